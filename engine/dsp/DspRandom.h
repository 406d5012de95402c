#pragma once

#include <cstdint>

namespace Morvex
{

/** The random source of the blocks: values 0..32767 with the bipolar mapping r * 2/32767 - 1
    (32767 gives exactly 1) and the unipolar mapping r / 32767.

    Each thread draws from its own generator, so any rendering thread may call it without a lock.
    A block takes `forThisThread` once per processing call and draws from the reference per sample.
    A `Scope` lends a generator of its own to the calling thread for a while: a voice that renders
    with its own generator draws the same numbers on whichever thread renders it, so renders
    repeat exactly, on one thread or on several. Lent generators are found in a fixed table by
    the thread's handle, without thread-local storage (whose first use on a new host thread
    allocates in a plug-in module), so the audio path, which always renders inside scopes, never
    touches any.
*/
class DspRandom
{
public:
    /** The generator lent to the calling thread by the innermost Scope, else the thread's own
        (seeded once per thread). */
    static DspRandom& forThisThread() noexcept;

    /** Lends a generator to the calling thread until the scope ends; scopes nest. */
    class Scope
    {
    public:
        explicit Scope (DspRandom& generator) noexcept;
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        /** Lends another generator for the rest of the scope (or until the next call), as a new
            inner scope would, without looking up the thread's slot again. */
        void lend (DspRandom& generator) noexcept;

        /** Lends again what the thread drew from before the scope began. */
        void lendPrevious() noexcept;

    private:
        DspRandom* previous = nullptr;
        void* lent = nullptr; // the thread's lending slot, when it got one
        bool claimed = false; // whether this scope took the slot (and frees it at its end)
    };

    /** A seed far from the seeds of neighbouring numbers (splitmix64). */
    static std::uint64_t seedFor (std::uint64_t number) noexcept;

    /** 0..32767. */
    int nextInt() noexcept
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int) (state >> 49);
    }

    /** -1..1 in steps of 2/32767. */
    float nextBipolar() noexcept { return (float) nextInt() * (2.0f / 32767.0f) - 1.0f; }

    /** 0..1 in steps of 1/32767. */
    float nextUnipolar() noexcept { return (float) nextInt() * (1.0f / 32767.0f); }

    static float bipolar() noexcept { return forThisThread().nextBipolar(); }
    static float unipolar() noexcept { return forThisThread().nextUnipolar(); }

    explicit DspRandom (std::uint64_t seed) noexcept : state (seed) {}

private:
    std::uint64_t state;
};

} // namespace Morvex
