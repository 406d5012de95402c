#pragma once

#include <cstdint>

namespace vantor_test
{

/** Counts heap allocations made while alive.

    The test binaries replace the global operator new and the C allocation functions (malloc,
    calloc, realloc to a non-zero size, aligned_alloc, posix_memalign, memalign, valloc,
    pvalloc), so every allocation of the process passes through a counter, whichever module
    makes it. Under a sanitizer, which brings its own C allocator, only operator new is counted.
    A counter counts either the allocations of the thread that made it, or those of every thread
    (for paths that render on worker threads too).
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
