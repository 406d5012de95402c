#pragma once

#include "engine/AudioObject.h"

#include <complex>
#include <memory>

/** Feedback comb filter: output = input + the delayed, limited (+-1) signal; the delay is
    2 / f samples (2..16383), read with first-order all-pass interpolation for fractions. Delay
    and feedback glide once per block; a note-on clears the line at the start of the next block.
    The 16384-sample line is either allocated with the object (Line::owned), or lent to it later
    (Line::borrowed, useLine) so that an object holding an unused comb (every voice does) owns no
    line; processing never allocates. A comb without a line passes its input through.

    Parameters: 0 comb frequency f as a fraction of half the sample rate, 1 feedback control
    0..1 (0 gives -1, 0.5 none, 1 +1, steep around 0.5).
*/
class CombFilter : public Morvex::AudioObject
{
public:
    enum class Line { owned, borrowed };

    explicit CombFilter (Line line = Line::owned);

    /** For a comb made with Line::borrowed: the line to use from now on (bufferSize floats,
        cleared here; never allocates), or null to give it up and pass the input through. */
    void useLine (float* newLine) noexcept;
    bool hasLine() const noexcept { return line != nullptr; }

    void reset() override;
    bool respondsToNotes() const override { return true; }
    void setParameter (int index, float value) override;
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

    /** The magnitude of the response at x (a fraction of the sample rate) as the real part,
        from the delay and feedback targets. */
    virtual std::complex<float> getResponse (float x);
    /** Recomputes the delay and feedback targets and the delay glide. */
    virtual void updateCoefficients();

    static constexpr std::uint32_t bufferSize = 16384, mask = bufferSize - 1;

private:
    float delayTarget = 10.0f, feedbackTarget = 0.0f;
    float delay = 10.0f, feedback = 0.0f;
    float delayGlide = 1.0f;
    static constexpr float feedbackGlide = 0.05f;
    float y = 0.0f;
    bool stale = true, resetRequested = false;
    std::unique_ptr<float[]> ownedLine;
    float* line = nullptr;
    std::uint32_t writeIndex = 0;
};
