#pragma once

#include "engine/AudioObject.h"
#include "engine/NanReporter.h"
#include "engine/dsp/StereoDelayLines.h"

#include <array>
#include <cstdint>

namespace Morvex
{

/** A stereo chorus of up to three modulated taps ("voices") per channel.

    Each voice reads one 65536-sample line per channel with allpass interpolation, at a base delay
    plus a squared-parabola LFO times a depth plus a slow random walk times a random depth. The
    right channel reads the same voices with the LFO phases shifted by the spread. Delay, depth,
    random depth and spread glide with a 0.227 s time constant; speed and voice count act at once.

    Parameters: 0 wet level ("Mix", sets 9 = 1 - wet), 1 voice count value 0..2 ("Stages"),
    2 auto depth (on at 0.5), 3 LFO speed in cycles per sample, 4 LFO depth, 5 random depth,
    6 spread, 7 base delay in samples, 8 feedback -1..1, 9 dry level.

    Processes two channels per `process` call; in and out may be the same blocks. Allocates its
    lines at construction only. A block whose last left and right outputs multiply to a non-finite
    value is silenced and the chorus restarts from cleared lines.
*/
class Chorus : public AudioObject
{
public:
    Chorus();
    ~Chorus() override;

    /** Clears both lines and the interpolators; phases, random walks and smoothed values stay. */
    void reset() override;

    /** Sets the smoothing rate for the new sample rate; clears nothing. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Per index: 1 gives 3x in 0..2, 4 and 5 give c^3, 7 gives x^3 * sampleRate * 0.2 samples
        (up to 200 ms), 8 the feedback curve; the others c. c is x clamped to 0..1 and a non-finite
        x counts as 0. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    /** Two channels: inputs[0..1] into outputs[0..1]. An empty block does nothing at all. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** The process-wide sites that count non-finite first output samples, left and right. */
    static NanReporter& leftNanReport();
    static NanReporter& rightNanReport();

    static constexpr int numVoices = 3;
    static constexpr int lanes = 4; // voices run as four-lane vectors; lane 3 feeds no output

private:
    using Lanes = std::array<float, lanes>;

    void setVoiceCount (float value);
    void setUpVoices();
    void randomWalkStep (int lane);

    StereoDelayLines lines;

    Lanes targetDelay, delay, targetDepth, depth, targetRandomDepth, randomDepth;
    Lanes phase, increment;
    Lanes walk, walkTarget, walkSlope;
    float targetSpread = 0.0f, spread = 0.0f;
    float smoothing = 0.0001f;

    float voiceGain[numVoices] { 1.0f, 0.0f, 0.0f };
    int voiceCount = 0; // the highest sounding voice index, 0..2

    float interpolatorL[lanes] {}, interpolatorR[lanes] {};

    bool needsSetUp = true;
    bool firstBlock = true;
};

} // namespace Morvex
