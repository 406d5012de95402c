#pragma once

#include "engine/dsp/AllpassDelayRead.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace Morvex
{

/** Two 65536-sample delay lines (left, right) with one 16-bit write position shared by both,
    so positions wrap by their width. Allocated once, at construction. */
struct StereoDelayLines
{
    StereoDelayLines()
        : left (new float[AllpassDelayRead::lineLength]), right (new float[AllpassDelayRead::lineLength])
    {
        clear();
    }

    /** Zeroes both lines; the write position stays. */
    void clear() noexcept
    {
        std::memset (left.get(), 0, AllpassDelayRead::lineLength * sizeof (float));
        std::memset (right.get(), 0, AllpassDelayRead::lineLength * sizeof (float));
    }

    std::unique_ptr<float[]> left, right;
    std::uint16_t writePosition = 0;
};

} // namespace Morvex
