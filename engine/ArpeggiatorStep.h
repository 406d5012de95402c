#pragma once

#include <cstdint>

namespace Morvex
{

/** An entry of an arpeggiator's pattern; type 10 marks the end, whose position is the pattern's
    length. Type 2 plays a random note of the window, 3 plays the step as a chord. Times in
    pattern units (beats at clock 1). */
struct ArpeggiatorStep
{
    std::int32_t type = 1;
    double position = 0.0;
    double length = 0.0;
    std::int32_t transpose = 0;
    std::int32_t velocityOffset = 0;

    bool operator== (const ArpeggiatorStep& other) const noexcept
    {
        return type == other.type && position == other.position && length == other.length
               && transpose == other.transpose && velocityOffset == other.velocityOffset;
    }
};

} // namespace Morvex
