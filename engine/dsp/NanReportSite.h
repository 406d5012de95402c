#pragma once

#include <atomic>

namespace Morvex
{

/** One process-wide site at which blocks report non-finite values.

    A block class keeps one site per place it checks, as a function-local static named after the
    block ("BFilter", "SFilter12", ...). Reporting counts the event atomically and takes the next
    process-wide order number on the first event; it allocates nothing and takes no lock, so it is
    safe on every rendering thread. The engine's periodic reporter reads the counts.
*/
class NanReportSite
{
public:
    explicit NanReportSite (const char* siteName) noexcept : name (siteName) {}

    /** Records one processing call that found a non-finite value. */
    void report() noexcept;

    const char* getName() const noexcept { return name; }

    /** Events since construction. */
    int getCount() const noexcept { return count.load (std::memory_order_relaxed); }

    /** 0 before the first event, then this site's place among all sites by first event. */
    int getOrder() const noexcept { return order.load (std::memory_order_relaxed); }

private:
    const char* name;
    std::atomic<int> count { 0 };
    std::atomic<int> order { 0 };
};

} // namespace Morvex
