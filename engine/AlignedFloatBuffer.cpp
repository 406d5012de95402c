/*
 * Owns one aligned, zero-filled float block, which is freed and replaced when the count changes.
 */
#include "engine/AlignedFloatBuffer.h"

#include <algorithm>
#include <new>

namespace Morvex
{

AlignedFloatBuffer::~AlignedFloatBuffer()
{
    release();
}

void AlignedFloatBuffer::setSize (std::int32_t n)
{
    if (n == numSamples)
        return;

    release();

    if (n > 0)
    {
        samples = new (std::align_val_t (alignment)) float[(std::size_t) n];
        std::fill_n (samples, n, 0.0f);
        numSamples = n;
    }
}

void AlignedFloatBuffer::release() noexcept
{
    // The block came from the aligned form of new, so it must be freed with the same alignment.
    if (samples != nullptr)
        ::operator delete[] (samples, std::align_val_t (alignment));

    samples = nullptr;
    numSamples = 0;
}

} // namespace Morvex
