#pragma once

namespace Morvex
{

/** Left and right gains of a panned signal. */
struct PanGains
{
    float left, right;
};

/** The pan law of the stereo amp and of the effects' wet signal, for pan 0 (left) .. 1 (right):
    left (1 - pan^2) gain, right (1 - (1 - pan)^2) gain. The centre gives 0.75 gain on both
    sides; each end silences the far side. */
inline PanGains panGains (float pan, float gain) noexcept
{
    return { (1.0f - pan * pan) * gain, (1.0f - (1.0f - pan) * (1.0f - pan)) * gain };
}

} // namespace Morvex
