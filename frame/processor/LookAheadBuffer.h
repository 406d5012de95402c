#pragma once

#include <vector>

namespace brackvane::plugins
{

/** The delay line of a look-ahead: data, write position, capacity and delay length in samples. */
struct LookAheadBuffer
{
    std::vector<float> data;
    int writePosition = 0;
    int capacity = 0;
    float delayLength = 0.0f;

    /** Makes room for a delay of n samples (n + 1 of storage), zeroing the data. Allocates: call
        it from prepare, never while processing. */
    void setMaximumLength (int n);
};

} // namespace brackvane::plugins
