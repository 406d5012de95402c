#pragma once

#include "engine/AudioObject.h"
#include "engine/dsp/FilterValue.h"
#include "engine/NanReporter.h"

#include <cmath>

namespace Morvex
{

/** A feed-forward, stereo-linked RMS compressor with a soft knee, an input gain before the
    detector and a make-up gain after the gain computer.

    Parameters (real values): 0 threshold as a linear amplitude, 1 ratio, 2 attack in ms,
    3 release in ms, 4 input gain, 5 make-up gain (both linear), 6 knee in dB (the knee spans
    threshold -K dB to threshold +K dB), 7 detector envelope, 8 input level, 9 gain factor
    (1 = no reduction) and 10 output level. 7 to 10 are written after every block for the meters.

    Attack and release coefficients are computed from the sample rate in force when they are set;
    `prepare` does not recompute them, so owners set them again after preparing.
*/
class StereoCompressor : public AudioObject
{
public:
    StereoCompressor();
    ~StereoCompressor() override;

    /** Gain smoothers jump to their targets; both detectors forget their levels. The envelope and
        the meters keep their values. */
    void reset() override;

    /** Sets the detector and smoother rates, then `reset`. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** 0: 1000^c * 0.001 (-60..0 dB), 1: 100^c, 2: 1000^c * 0.1 ms, 3: 1000^c ms, 4 and 5:
        100^c * 0.1, 6: 60c dB, others c; c is x clamped to 0..1, a non-finite x counts as 0. */
    float toValue (int index, float normalised) const override;

    void setParameter (int index, float value) override;

    /** Two channels: inputs[0..1] into outputs[0..1]; in and out may be the same blocks. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** The static curve for the display: x is an input level on the 0 (-60 dB) .. 1 (0 dB) scale;
        the result is the output level on the same scale. Input and make-up gain are not part of
        it; a non-finite gain counts as 2. */
    virtual float getTransferValue (float x);

    /** The process-wide site that counts blocks ending with a non-finite envelope. */
    static NanReporter& nanReport();

private:
    /** A stereo mean-square detector: one 100 Hz one-pole on the squares per channel. */
    struct LevelDetector
    {
        float meanSquare[2] {};
        float coefficient = 0.0f;

        void prepare (float sampleRate) noexcept;
        void clear() noexcept { meanSquare[0] = meanSquare[1] = 0.0f; }
        bool isFinite() const noexcept { return std::isfinite (meanSquare[0] + meanSquare[1]); }

        /** The RMS of the louder channel after this sample pair; levels below 1e-5 give 0. */
        float next (float left, float right) noexcept;
    };

    void updateCurve();
    float gainFor (float level) const noexcept;
    float timeCoefficient (float milliseconds) const noexcept;

    float logThreshold = 0.0f, logKneeStart = 0.0f, slope = 0.0f, kneeFactor = 0.0f;
    float kneeStart = 0.0f, kneeEnd = 0.0f;
    bool curveChanged = true;

    float attack = 0.0f, release = 0.0f;

    LevelDetector inputDetector, outputDetector;
    FilterValue inputGain, makeUpGain;
};

} // namespace Morvex
