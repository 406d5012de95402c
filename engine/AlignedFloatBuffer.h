#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvex
{

/** One channel of float samples in a block aligned to 16 bytes for vector arithmetic.

    Allocates only in setSize (called from prepare and channel-count changes, never while
    rendering). A new or emptied buffer has no block and a count of 0.
*/
class AlignedFloatBuffer
{
public:
    AlignedFloatBuffer() = default;
    ~AlignedFloatBuffer();

    AlignedFloatBuffer (const AlignedFloatBuffer&) = delete;
    AlignedFloatBuffer& operator= (const AlignedFloatBuffer&) = delete;

    /** Makes the buffer hold n zeroed samples (none for n <= 0). Nothing happens when n already
        equals the count, so the samples are not cleared then. */
    void setSize (std::int32_t n);

    std::int32_t getSize() const noexcept { return numSamples; }

    /** The samples, or null when the buffer is empty. */
    float* getData() noexcept { return samples; }
    const float* getData() const noexcept { return samples; }

    static constexpr std::size_t alignment = 16;

private:
    void release() noexcept;

    float* samples = nullptr;
    std::int32_t numSamples = 0;
};

} // namespace Morvex
