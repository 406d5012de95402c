#pragma once

#include "engine/dsp/PitchLaw.h"

/** A zero-delay-feedback one-pole stage (trapezoidal integrator) of the Korg35 filter: low-pass
    (mode 0) or high-pass (mode 1, x minus the low-pass) with one state, flushed to 0 below about
    2^-119. The enclosing filter sets G and reads z and beta directly. */
class CVAOnePoleFilter
{
public:
    virtual ~CVAOnePoleFilter() = default;

    /** z = 0. */
    virtual void reset() { z = 0.0f; }
    /** G from the stage's own cutoff and sample rate (prewarped). */
    virtual void updateCoefficients();
    /** One sample. */
    virtual float tick (float x) { return step (x); }

    /** The same step without a virtual call, for the enclosing filter's loop. */
    float step (float x) noexcept
    {
        const float v = (x - z) * G;
        const float lp = v + z;
        z = Morvex::flushTiny (lp + v);
        return mode == 0 ? lp : x - lp;
    }

    float sampleRate = 44100.0f, cutoff = 1000.0f;
    int mode = 0;
    float G = 1.0f;
    float beta = 1.0f;
    float z = 0.0f;
};
