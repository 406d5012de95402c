#pragma once

#include "StereoEffectKit.h"

#include <cmath>

/** Helpers for the reverb tests. */
namespace reverb_test
{

/** Runs an empty block, which lays out the network when a size or pre-delay change is pending. */
template <typename Reverb>
void layOut (Reverb& reverb)
{
    float* none[] { nullptr, nullptr };
    reverb.process (none, none, 0);
}

/** Length of line i (write - read) in samples. */
template <typename Reverb>
int lineLength (const Reverb& reverb, int i)
{
    return (int) ((std::uint32_t) (reverb.getLine (i).write - reverb.getLine (i).read) & reverb.networkMask());
}

/** Energy in dB of x over [from, to). */
inline double energyDb (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 1.0e-30;
    for (std::size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum);
}

/** Energy change in dB from each loop-length window to the next, for the impulse response of a
    reverb with its wet level at 1. */
template <typename Reverb>
std::vector<double> decayPerLoop (Reverb& reverb, int loops)
{
    layOut (reverb);
    const auto loop = (std::size_t) reverb.getLoopLength();
    const auto out = effect_test::render (reverb, effect_test::impulse (loop * (std::size_t) loops));
    std::vector<double> steps;
    for (int k = 1; k + 1 < loops; ++k)
        steps.push_back (energyDb (out.left, (std::size_t) (k + 1) * loop, (std::size_t) (k + 2) * loop)
                         - energyDb (out.left, (std::size_t) k * loop, (std::size_t) (k + 1) * loop));
    return steps;
}

} // namespace reverb_test
