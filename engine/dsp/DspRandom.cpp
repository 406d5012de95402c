#include "engine/dsp/DspRandom.h"

#include <atomic>

namespace Morvex
{

DspRandom& DspRandom::forThisThread() noexcept
{
    static std::atomic<std::uint64_t> threadCounter { 0 };
    thread_local DspRandom generator ([] {
        // splitmix64 of a per-thread number, so threads start far apart
        std::uint64_t z = (threadCounter.fetch_add (1) + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }());
    return generator;
}

} // namespace Morvex
