#pragma once

#include "engine/dsp/Envelope.h"

namespace Morvex
{

/** The envelope stepped once per sample (a voice's amplitude envelope). Its release runs down to
    zero instead of the 1e-5 floor, it has no release loop, and once past its end stage it outputs
    zeros. */
class SampleEnvelope : public Envelope
{
public:
    SampleEnvelope();

    void processChannel (const float* input, float* output, std::size_t count) override;

    static constexpr std::size_t maxSideBySide = 8;

    /** processChannel for up to maxSideBySide envelopes at once (null ones skipped): the ones inside
        a stage for the whole block step side by side, each with its own arithmetic, so the output is
        the one processChannel gives; any other runs processChannel itself. */
    static void processSideBySide (SampleEnvelope* const* envelopes, float* const* outputs, std::size_t numEnvelopes,
                                   std::size_t count);

protected:
    float stepRate() const override { return sampleRate; }

private:
    /** processChannel's work, in the caller's floating-point mode. */
    void render (float* output, std::size_t count);

    /** The current stage's curve, read from the parameters when the block or a stage starts. */
    void loadCurve() noexcept;

    /** Whether every further step leaves the level where it is: the note is held at (or past)
        the sustain stage with its target reached, and no loop or end follows. The rest of the
        block is then a fill. */
    bool holds (float level) const noexcept;

    /** Whether the block can step inside the current stage from the loaded curve: the envelope is
        running, needs no recompute and does not hold. Loads the curve. */
    bool stepsInStage() noexcept;

    struct Curve
    {
        float target = 0.0f, m = 1.0f, l = 0.0f;
        bool rising = false, falling = true;
    };
    Curve curve;
};

} // namespace Morvex
