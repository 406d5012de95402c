#include "engine/DelayModifiers.h"

#include <cmath>

namespace Morvex
{

std::uint64_t ModDelay::toSteps (double steps) noexcept
{
    return steps >= 0.0 && steps < 4.0e18 ? (std::uint64_t) steps : 0;
}

float ModDelay::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = ModFilter::prepare (newSampleRate, newBlockSize);
    const auto needed = toSteps ((double) (blocksPerSecond * 4.0f));
    std::uint64_t size = needed > 0 ? 1 : 0;

    while (size < needed)
        size <<= 1;

    history.resize ((std::size_t) size, 0.0f);
    mask = size > 0 ? size - 1 : 0;
    writeIndex &= mask;
    return duration;
}

std::uint64_t ModDelay::delayIndex (float b)
{
    return (writeIndex - toSteps ((double) (b * b * blocksPerSecond))) & mask;
}

float ModDelay::modify (float a, float b)
{
    if (history.empty())
        return a;

    const auto readIndex = delayIndex (b);
    history[(std::size_t) writeIndex] = a;
    writeIndex = (writeIndex + 1) & mask;
    return history[(std::size_t) readIndex];
}

std::uint64_t ModClockDelay::delayIndex (float b)
{
    const float clocks = convert (b);
    const auto tempo = (float) engine->getHostTempo();
    return (writeIndex - toSteps ((double) (blocksPerSecond * 60.0f / tempo / 24.0f * clocks))) & mask;
}

} // namespace Morvex
