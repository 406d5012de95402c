#include "engine/dsp/DspRandom.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace Morvex
{

namespace
{
// The generators lent by Scopes, one slot per thread that holds a scope, found by the thread's
// handle. No thread_local: in a plug-in module, the first use of one on a new host thread
// allocates that thread's storage for the module.
struct alignas (64) Lending
{
    std::atomic<std::uintptr_t> thread { 0 }; // 0: free
    DspRandom* generator = nullptr;           // touched by the owning thread only
};

constexpr std::size_t numLendings = 128;
std::array<Lending, numLendings> lendings;

std::uintptr_t currentThread() noexcept { return (std::uintptr_t) ::pthread_self(); }

std::size_t firstSlotOf (std::uintptr_t thread) noexcept
{
    return (std::size_t) ((thread >> 12) ^ (thread >> 20)) % numLendings;
}

Lending* findLending (std::uintptr_t thread) noexcept
{
    for (std::size_t i = 0, slot = firstSlotOf (thread); i < numLendings; ++i, slot = (slot + 1) % numLendings)
        if (lendings[slot].thread.load (std::memory_order_relaxed) == thread)
            return &lendings[slot];

    return nullptr;
}

Lending* claimLending (std::uintptr_t thread) noexcept
{
    for (std::size_t i = 0, slot = firstSlotOf (thread); i < numLendings; ++i, slot = (slot + 1) % numLendings)
    {
        std::uintptr_t expected = 0;

        if (lendings[slot].thread.compare_exchange_strong (expected, thread, std::memory_order_acquire))
            return &lendings[slot];
    }

    return nullptr;
}

// A thread with a generator of its own, for draws outside any scope (never the audio path,
// which renders inside the synthesizer's and the voices' scopes).
DspRandom& ownGenerator() noexcept
{
    static std::atomic<std::uint64_t> threadCounter { 0 };
    thread_local DspRandom generator (DspRandom::seedFor (threadCounter.fetch_add (1))); // threads start far apart
    return generator;
}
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
    if (auto* lending = findLending (currentThread()); lending != nullptr && lending->generator != nullptr)
        return *lending->generator;

    return ownGenerator();
}

DspRandom::Scope::Scope (DspRandom& generator) noexcept
{
    const auto thread = currentThread();
    auto* lending = findLending (thread);

    if (lending == nullptr)
    {
        lending = claimLending (thread);
        claimed = lending != nullptr;
    }

    if (lending == nullptr) // more threads in scopes than slots: this one draws from its own
    {
        previous = nullptr;
        return;
    }

    previous = lending->generator;
    lending->generator = &generator;
    lent = lending;
}

void DspRandom::Scope::lend (DspRandom& generator) noexcept
{
    if (lent != nullptr)
        static_cast<Lending*> (lent)->generator = &generator;
}

void DspRandom::Scope::lendPrevious() noexcept
{
    // Without an outer scope the slot stays claimed but lends nothing: draws use the thread's own.
    if (lent != nullptr)
        static_cast<Lending*> (lent)->generator = previous;
}

DspRandom::Scope::~Scope()
{
    if (lent == nullptr)
        return;

    auto* lending = static_cast<Lending*> (lent);
    lending->generator = previous;

    if (claimed)
        lending->thread.store (0, std::memory_order_release);
}

} // namespace Morvex
