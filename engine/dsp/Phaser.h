#pragma once

#include "engine/AudioObject.h"
#include "engine/NanReporter.h"
#include "engine/dsp/NoteToPitch.h"

namespace Morvex
{

/** A stereo phaser: per channel a chain of 2 to 12 second-order allpass sections sharing one set
    of coefficients, swept by a triangle LFO around a centre pitch, with feedback from the chain's
    output to its input and a dry/wet mix. The right channel's LFO runs ahead by the spread.

    Parameters: 0 wet level ("Mix", sets 8 = 1 - wet), 1 stage value 0..5 (2 (N + 1) sections),
    2 LFO phase step per sample (one cycle takes 2 / step samples), 3 sweep depth, 4 centre pitch
    (0..1 for notes 0..128), 5 spacing 0.1..1, 6 feedback -1..1, 7 spread 0..2 (1 = half a cycle),
    8 dry level. Pitch and depth glide with a 0.227 s time constant; the rest act at once.

    The chain output fed back is limited to +-maxFeedbackSource, so that the loop stays bounded
    even where audio-rate sweeps raise the chain's gain.

    Processes two channels per `process` call; in and out may be the same blocks. A block whose
    last left and right outputs multiply to a non-finite value is silenced and the sections are
    cleared.
*/
class Phaser : public AudioObject
{
public:
    /** The coefficients of one second-order allpass section, shared by all sections of a channel,
        with the converter that turns the sweep pitch into a frequency.

        For a sweep frequency d (cycles per sample, 0..1) and spacing q, k = (2 - d) q d; the
        section is the allpass with denominator 1 - (2 - d^2 - k) z^-1 + (1 - k) z^-2, negated.
        It runs as a trapezoidal state-variable filter (allpass = input - 4 R band-pass) with
        g = d / sqrt (4 - d^2 - 2k) and R = (2 - d) q / sqrt (4 - d^2 - 2k). */
    struct AllpassCoefficients
    {
        AllpassCoefficients();

        /** Coefficients for a pitch (0..1 for notes 0..128, 69 = 440 Hz) and a spacing q;
            returns k - 1. */
        float update (float pitch, float q);

        float g = 0.0f, feedback = 0.0f, normaliser = 1.0f, bandGain = 0.0f;
        NoteToPitch pitchToFrequency;
    };

    /** The two integrator states of one section.

        The state-variable form keeps its energy bounded whatever the coefficients do from sample
        to sample, and a constant input leaves its states where they are, so fast and deep sweeps
        neither build up nor click. (A direct-form section with poles near z = 1 amplifies its own
        rounding without limit under such sweeps.) */
    struct AllpassState
    {
        /** One sample through the section; states below about 2^-119 are flushed to 0. */
        float process (float x, const AllpassCoefficients& k) noexcept;
        void clear() noexcept { band = low = 0.0f; }

        float band = 0.0f, low = 0.0f;
    };

    Phaser();
    ~Phaser() override;

    /** Clears every section and the feedback memories; LFO phase, pitch and depth stay. */
    void reset() override;

    /** Prepares both converters at the new rate, resets and sets the smoothing rate. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** 1: 6x in 0..5, 5: 0.1 + 0.9 min (x, 1) (0.1 below 0), 6: the feedback curve, 7: 2x in
        0..2, the others x clamped to 0..1; a non-finite x counts as 0. */
    float toValue (int index, float normalised) const override;

    /** Index 0 also sets the dry level; index 1 clears the sections from the old chain's last
        pair on before the new stage count takes effect. */
    void setParameter (int index, float value) override;

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** The process-wide site that counts blocks ending with a non-finite left sample. */
    static NanReporter& nanReport();

    static constexpr int maxSections = 12;

    /** The limit of the chain output fed back, 18 dB above full scale. */
    static constexpr float maxFeedbackSource = 8.0f;

private:
    template <int sections>
    void run (const float* const* inputs, float* const* outputs, std::size_t count);

    AllpassCoefficients coefficientsL, coefficientsR;
    AllpassState stateL[maxSections], stateR[maxSections];
    int stages = 0;
    float pitch = 0.5f, depth = 0.0f, smoothing = 0.0001f;
    float phase = 0.0f;
    float previousL = 0.0f, previousR = 0.0f;
};

} // namespace Morvex
