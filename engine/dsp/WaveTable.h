#pragma once

#include <cstdint>
#include <vector>

/** One single-cycle table of 4096 samples with 4 guard samples on each side.

    The trailing guards repeat samples 0..3 and the leading guards samples 4092..4095, so an
    interpolating reader may look up to 4 samples past either end without masking. The shifts turn
    a 32-bit phase into an index and an 8-bit fraction; 31-bit phases use shifts one smaller.
*/
class WaveTable
{
public:
    /** Copies 4096 samples from `cycle` and fills the guards. */
    explicit WaveTable (const float* cycle);

    /** Replaces the cycle with 4096 samples from `cycle`. */
    void setCycle (const float* cycle);

    /** Sample 0 of the cycle; positions -4..4099 are readable. */
    const float* getSamples() const noexcept { return storage.data() + guardCount; }

    /** 4096; the size exponent is 12. */
    static constexpr std::uint64_t getSize() noexcept { return size; }
    static constexpr int getSizeExponent() noexcept { return 12; }

    static constexpr std::uint64_t guardCount = 4;
    static constexpr std::uint64_t size = 4096;
    static constexpr std::uint64_t mask = size - 1;
    static constexpr std::uint64_t indexShift = 20;
    static constexpr std::uint64_t fractionShift = 12;

private:
    std::vector<float> storage;
};
