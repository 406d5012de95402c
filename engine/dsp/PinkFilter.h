#pragma once

namespace Morvex
{

/** The economy pink-noise filter (three one-pole sections plus a direct term) shared by the pink
    noise blocks: about -3 dB per octave over the audio band for white input. */
struct PinkFilter
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;

    void reset() noexcept { b0 = b1 = b2 = 0.0f; }

    float process (float w) noexcept
    {
        b1 = 0.963f * b1 + 0.2965164f * w;
        b0 = 0.99765f * b0 + 0.099046f * w;
        b2 = 0.57f * b2 + 1.0526913f * w;
        return b0 + b1 + b2 + 0.1848f * w;
    }
};

} // namespace Morvex
