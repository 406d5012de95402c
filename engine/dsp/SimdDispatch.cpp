/*
 * Keeps one process-wide level in a relaxed atomic, which orders no other data. It starts from the
 * environment or the processor check, and later requests overwrite it, capped by a processor
 * result cached on first use.
 */
#include "engine/dsp/SimdDispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Morvex
{

namespace
{

SimdDispatch::Level detect() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? SimdDispatch::Level::avx2 : SimdDispatch::Level::plain;
}

SimdDispatch::Level initialLevel() noexcept
{
    const char* forced = std::getenv ("VANTOR_SIMD");
    if (forced != nullptr && std::strcmp (forced, "plain") == 0)
        return SimdDispatch::Level::plain;
    return detect();
}

std::atomic<int> current { (int) initialLevel() };

} // namespace

SimdDispatch::Level SimdDispatch::level() noexcept
{
    return (Level) current.load (std::memory_order_relaxed);
}

SimdDispatch::Level SimdDispatch::supported() noexcept
{
    static const Level best = detect();
    return best;
}

SimdDispatch::Level SimdDispatch::setLevel (Level wanted) noexcept
{
    // Relies on the enum ascending: without AVX2, 1 <= 0 fails and plain is used.
    const Level used = (int) wanted <= (int) supported() ? wanted : supported();
    current.store ((int) used, std::memory_order_relaxed);
    return used;
}

} // namespace Morvex
