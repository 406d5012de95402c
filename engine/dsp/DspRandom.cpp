#include "engine/dsp/DspRandom.h"

#include <atomic>

namespace Morvex
{

namespace
{
thread_local DspRandom* lent = nullptr;
} // namespace

std::uint64_t DspRandom::seedFor (std::uint64_t number) noexcept
{
    std::uint64_t z = (number + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

DspRandom& DspRandom::forThisThread() noexcept
{
    if (lent != nullptr)
        return *lent;

    static std::atomic<std::uint64_t> threadCounter { 0 };
    thread_local DspRandom generator (seedFor (threadCounter.fetch_add (1))); // threads start far apart
    return generator;
}

DspRandom::Scope::Scope (DspRandom& generator) noexcept : previous (lent)
{
    lent = &generator;
}

DspRandom::Scope::~Scope()
{
    lent = previous;
}

} // namespace Morvex
