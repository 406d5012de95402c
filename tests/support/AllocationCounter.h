#pragma once

#include <cstdint>

namespace vantor_test
{

/** Counts heap allocations made through operator new / malloc-backed new while alive.

    The test binaries replace the global operator new, so every allocation passes through a
    counter. A counter counts either the allocations of the thread that made it, or those of
    every thread (for paths that render on worker threads too).
*/
class AllocationCounter
{
public:
    enum class Scope { thisThread, allThreads };

    explicit AllocationCounter (Scope scope = Scope::thisThread);
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations counted since construction. */
    std::int64_t count() const;

private:
    Scope scope;
    std::int64_t threadStart = 0, globalStart = 0;
};

} // namespace vantor_test
