#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// The sanitizers bring their own malloc; replacing it under them would hand their free blocks
// they never made. There only operator new is counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VANTOR_COUNT_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VANTOR_COUNT_MALLOC 0
 #endif
#endif

#ifndef VANTOR_COUNT_MALLOC
 #define VANTOR_COUNT_MALLOC 1
#endif

namespace
{
// Initial-exec: reading it never calls into the allocator (it is read from inside malloc).
__attribute__ ((tls_model ("initial-exec"))) thread_local std::int64_t threadAllocations = 0;
std::atomic<std::int64_t> globalAllocations { 0 };

inline void noteAllocation() noexcept
{
    ++threadAllocations;
    globalAllocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if VANTOR_COUNT_MALLOC

// The C allocation functions of the binary replace the C library's for every module of the
// process (JUCE's HeapBlock, MidiBuffer and any C code allocate through them). Each counts and
// calls the C library's own implementation, so free() and everything else stay the library's:
// no lookup (dlsym itself allocates) and nothing to set up before the first call.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    if (size != 0) // realloc (p, 0) frees
        noteAllocation();

    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;

    noteAllocation();

    if (void* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}

void* valloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_pvalloc (size);
}
} // extern "C"
#endif

namespace
{
/** Where the C functions count, operator new is counted by the one it calls. */
inline void noteNew() noexcept
{
    if (! VANTOR_COUNT_MALLOC)
        noteAllocation();
}

void* allocateOrThrow (std::size_t size)
{
    noteNew();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteNew();
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteNew();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteNew();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace vantor_test
{

AllocationCounter::AllocationCounter (Scope s)
    : scope (s),
      threadStart (threadAllocations),
      globalStart (globalAllocations.load (std::memory_order_relaxed))
{
}

AllocationCounter::~AllocationCounter() = default;

std::int64_t AllocationCounter::count() const
{
    if (scope == Scope::thisThread)
        return threadAllocations - threadStart;

    return globalAllocations.load (std::memory_order_relaxed) - globalStart;
}

} // namespace vantor_test
