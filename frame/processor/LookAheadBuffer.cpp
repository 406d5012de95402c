/*
 * Resizes the delay line when n + 1 differs from its capacity, cutting the delay to whole samples
 * that fit, and zeroes the contents either way.
 */
#include "LookAheadBuffer.h"

#include <algorithm>

namespace brackvane::plugins
{

void LookAheadBuffer::setMaximumLength (int n)
{
    if (n + 1 != capacity)
    {
        writePosition = 0;
        capacity = std::max (0, n + 1);
        data.assign ((size_t) capacity, 0.0f);
        delayLength = std::min ((float) capacity, (float) (int) delayLength);
    }

    std::fill (data.begin(), data.end(), 0.0f);
}

} // namespace brackvane::plugins
