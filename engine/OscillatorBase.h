#pragma once

#include "engine/AudioObject.h"

#include <algorithm>

namespace Morvex
{

/** The abstract oscillator: every oscillator gives its own tuning, note start and channel
    rendering, answers true to respondsToNotes, and may expose its phase.
*/
class OscillatorBase : public AudioObject
{
public:
    void setMasterTune (float referencePitch) override = 0;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override = 0;

    void processChannel (const float* inputSamples, float* outputSamples, std::size_t count) override = 0;

    bool respondsToNotes() const override { return true; }

    /** Sets the phase, normalised 0..1. Default: nothing. */
    virtual void setPhase (float normalisedPhase) { juce::ignoreUnused (normalisedPhase); }

    /** The phase, normalised. Default: 0. */
    virtual float getPhase() const { return 0.0f; }

    /** Renders count samples, exactly as consecutive processChannel calls of stepLength samples
        (the last one shorter) would with no parameter set between them; fmInput holds count
        samples or is null. A voice renders a stretch of unchanging parameters in one call:
        oscillators whose calls keep no per-call state render it in one long call; the default
        makes the calls. */
    virtual void renderSteps (const float* fmInput, float* output, std::size_t count, std::size_t stepLength)
    {
        for (std::size_t done = 0; done < count; done += stepLength)
            processChannel (fmInput != nullptr ? fmInput + done : nullptr, output + done, std::min (stepLength, count - done));
    }
};

} // namespace Morvex
