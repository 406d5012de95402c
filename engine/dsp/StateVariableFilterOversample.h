#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/SvfStage.h"

#include <algorithm>
#include <cmath>
#include <complex>

/** The voice's 12 dB multimode filter: a Chamberlin state-variable stage run three times per
    input sample on the held sample, its band integrator limited to +-1, the output the sum of the
    three taps of the mode (0 low-pass, 1 band-pass, 2 high-pass, 3 notch; others low-pass).

    Cutoff, damping and the mode's gain compensation glide once per block by the glide
    coefficient; a new filter, a reset and a note-on start at the targets. The cutoff may follow
    the input signal (FM). A 1e-20 offset on the two integrators keeps them out of denormals.
    Processing allocates nothing.

    Parameters: 0 cutoff as a fraction of the sample rate (0..0.5; 0.5), 1 resonance (0..1),
    2 input level (0..1; 1), 3 FM amount, 4 mode, 5 glide coefficient (set by prepare).
*/
class StateVariableFilterOversample : public Morvex::AudioObject
{
public:
    static constexpr float denormalOffset = 1e-20f; // on the integrators, against denormals

    StateVariableFilterOversample();

    void reset() override;
    bool respondsToNotes() const override { return true; }
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** The low-pass response of one step of the stage at x, a fraction of the sample rate. */
    virtual std::complex<float> getResponse (float x);
    /** Recomputes the targets from the parameters (and the current values after a reset). */
    virtual void updateCoefficients();

    /** Starts a block of the sample loop (this filter's or a lanes kernel's): coefficients when
        stale, one glide step and the guards. Pair it with endBlock. */
    virtual Morvex::SvfBlock<float> beginBlock();

    /** Ends the block begun by beginBlock: keeps the loop's state and what it glided to; a
        non-finite state reports and resets (the 24 dB form also silences `output`). */
    virtual void endBlock (const Morvex::SvfBlock<float>& block, float* output, std::size_t count);

    /** The tap kind of the mode (0 low, 1 band, 2 high, 3 notch). */
    int getTap() const noexcept { return mode >= 1 && mode <= 3 ? (int) mode : 0; }

    /** Whether the cutoff follows the input signal (a nonzero FM depth). */
    bool followsSignal() const noexcept { return modulationDepth != 0.0f; }

    /** Whether this is the 24 dB form (two stages per sample). */
    bool hasTwoStages() const noexcept { return twoStages; }

protected:
    /** Per-block values after glide and guards. */
    struct Working
    {
        float f, d, g;
    };
    Working glideAndGuard (bool secondStage)
    {
        const float a = parameters[5];
        cutoff += (cutoffTarget - cutoff) * a;
        damping += (dampingTarget - damping) * a;
        gain += (gainTarget - gain) * a;

        Working w { std::clamp (cutoff, 0.0f, 1.0f), std::clamp (damping, -1.0f, 2.0f), std::clamp (gain, 0.0f, 1.0f) };
        if (! (std::isfinite (w.f) && std::isfinite (w.d) && std::isfinite (w.g)))
            repairGuards (w, secondStage);
        return w;
    }
    /** Reports and replaces the non-finite values of a glide step. */
    void repairGuards (Working& w, bool secondStage);
    Morvex::SvfBlock<float> blockFrom (const Working& w) const noexcept
    {
        return { parameters[2], modulationDepth, w.f, w.d, w.g, 0.0f, band + denormalOffset, low + denormalOffset, 0.0f, 0.0f, w.f };
    }

    /** The sample loop over one block, the mode's tap and the modulation chosen once. */
    template <bool secondStage>
    void runSamples (Morvex::SvfBlock<float>& block, const float* input, float* output, std::size_t count) const noexcept
    {
        Morvex::withTapAndModulation (mode, block.depth != 0.0f, [&] (auto tap, auto modulated) {
            auto state = block; // a local copy: the output cannot alias it, so it stays in registers
            for (std::size_t i = 0; i < count; ++i)
                output[i] = Morvex::svfSample<decltype (tap)::value, decltype (modulated)::value, secondStage> (input[i], state);
            block = state;
        });
    }
    void storeCurrent (const Working& w, float lastModulatedCutoff, std::size_t count) noexcept;

    std::uint64_t mode = 0;
    float cutoffTarget = 0.0f, dampingTarget = 0.0f;
    float cutoff = 0.0f, damping = 0.0f, gain = 0.0f;
    float modulationDepth = 0.0f;
    float band = 0.0f, low = 0.0f;
    float gainTarget = 0.0f;
    float dampingLimit = 2.0f; // the highest damping the cutoff target allows
    bool stale = true, snap = true;
    bool twoStages = false;

private:
    // The 12 dB form's own begin and end, called without a virtual dispatch by processChannel.
    Morvex::SvfBlock<float> beginOneStage();
    void endOneStage (const Morvex::SvfBlock<float>& block, std::size_t count);
};
