#include "engine/dsp/NanReportSite.h"

namespace Morvex
{

void NanReportSite::report() noexcept
{
    static std::atomic<int> orderCounter { 0 };
    if (order.load (std::memory_order_relaxed) == 0)
    {
        // Two threads racing on the first event may both draw a number; the first one stands.
        int expected = 0;
        order.compare_exchange_strong (expected, orderCounter.fetch_add (1) + 1);
    }
    count.fetch_add (1, std::memory_order_relaxed);
}

} // namespace Morvex
