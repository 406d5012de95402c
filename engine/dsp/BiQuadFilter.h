#pragma once

#include "engine/AudioObject.h"
#include "engine/RampValue.h"

#include <complex>

/** Second-order recursive filter with nine types: 0 low shelf, 1 high shelf, 2 peak, 3 low-pass,
    4 band-pass, 5 high-pass, 6 notch, 7 one-pole low-pass, 8 one-pole high-pass; any other type
    passes the signal through.

    Cutoff, resonance and gain glide in linear ramps of 100 units per second of audio, one step per
    block; a new filter, a note-on and a type change jump to the targets. Types 3 to 5 have a fixed
    Butterworth Q unless resonance is switched on. A tiny noise from the filter's own generator,
    added to every input, keeps the recursion out of denormals; the stored output is limited to
    +-40. Processing allocates nothing.

    Parameters: 0 cutoff angle pi f / fs (1.0; set normalised at most 1.5), 1 resonance 0..1, 2 gain -1..1 (20 |g| dB),
    4 type (3), 5 last output sample (written by the block).
*/
class BiQuadFilter : public Morvex::AudioObject
{
public:
    BiQuadFilter();

    void reset() override;
    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** Lets resonance act on the low-pass, band-pass and high-pass types. */
    virtual void setUseResonance (bool shouldUseResonance);
    /** The complex response at x, a fraction of the sample rate; completes running ramps first. */
    virtual std::complex<float> getResponse (float x);
    virtual void setUpdatePending (bool pending) { updatePending = pending; }
    virtual bool isUpdatePending() const { return updatePending; }
    /** Advances each ramp one step and computes the coefficients. */
    virtual void computeCoefficients();

    /** The largest cutoff angle toValue gives (about 0.477 of the rate), and the low-pass's limit. */
    static constexpr float maxCutoffAngle = 1.5f;

protected:
    bool rampsSettled() const noexcept;
    void jumpRamps() noexcept;
    void clearState() noexcept;

    int type = 3;
    Morvex::RampValue cutoff, resonance, gain;
    float feedback1 = 0.0f, feedback2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f, x1 = 0.0f, x2 = 0.0f;
    /** The denormal-guard noise generator, each filter's own (voices render on several threads);
        restarts with reset(), so a note's output does not depend on what the filter played before. */
    std::uint32_t noiseState = 1;
    bool updatePending = true, stale = true, useResonance = false;
};
