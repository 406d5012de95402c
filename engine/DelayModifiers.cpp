/*
 * Delays a modulation signal through a ring buffer whose length is a power of two, so that a mask
 * does the wrapping. prepare or useHistory provides the memory and fitMask sets the usable length;
 * modify then moves one step per call. ModClockDelay replaces only delayIndex, the step that turns
 * b into a distance.
 */
#include "engine/DelayModifiers.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

std::uint64_t ModDelay::toSteps (double steps) noexcept
{
    // The upper bound also keeps the doubling in historyLengthFor from overflowing: it stops at
    // 2^62 at the latest.
    return steps >= 0.0 && steps < 4.0e18 ? (std::uint64_t) steps : 0;
}

std::uint64_t ModDelay::historyLengthFor (float stepsPerSecond) noexcept
{
    const auto needed = toSteps ((double) (stepsPerSecond * 4.0f));
    std::uint64_t size = needed > 0 ? 1 : 0;

    while (size < needed)
        size <<= 1;

    return size;
}

float ModDelay::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = ModFilter::prepare (newSampleRate, newBlockSize);

    if (! lent)
    {
        ownHistory.resize ((std::size_t) historyLengthFor (blocksPerSecond), 0.0f);
        history = ownHistory.empty() ? nullptr : ownHistory.data();
        historySize = ownHistory.size();
    }

    fitMask();
    // A smaller mask could leave the old write position outside the usable part.
    writeIndex &= mask;
    return duration;
}

void ModDelay::useHistory (float* samples, std::uint64_t length) noexcept
{
    lent = true;
    history = length > 0 ? samples : nullptr;
    historySize = history != nullptr ? length : 0;
    writeIndex = 0;
    fitMask();
}

void ModDelay::fitMask() noexcept
{
    // Both are powers of two (or 0): the smaller bounds the delay.
    const auto size = std::min (historyLengthFor (blocksPerSecond), historySize);
    mask = size > 0 ? size - 1 : 0;
}

std::uint64_t ModDelay::delayIndex (float b)
{
    return (writeIndex - toSteps ((double) (b * b * blocksPerSecond))) & mask;
}

float ModDelay::modify (float a, float b)
{
    if (history == nullptr)
        return a;

    // The read index is taken before writeIndex moves on, and a is written before the read, so a
    // delay of 0 steps returns a itself.
    const auto readIndex = delayIndex (b);
    history[(std::size_t) writeIndex] = a;
    writeIndex = (writeIndex + 1) & mask;
    return history[(std::size_t) readIndex];
}

std::uint64_t ModClockDelay::delayIndex (float b)
{
    const float clocks = convert (b);
    const auto tempo = (float) engine->getHostTempo();
    // At tempo 120 a clock lasts 60 / 120 / 24 s, about 20.8 ms, so 24 clocks at 800 steps per
    // second are 400 steps.
    return (writeIndex - toSteps ((double) (blocksPerSecond * 60.0f / tempo / 24.0f * clocks))) & mask;
}

} // namespace Morvex
