#include "utilities/platform/ThreadScheduling.h"

#include <benchmark/benchmark.h>

namespace
{

// The voice mixer reads the calling thread's scheduling once per render call.
void BM_ThreadSchedulingOfCurrentThread (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (brackvane_utilities::ThreadScheduling::ofCurrentThread());
}
BENCHMARK (BM_ThreadSchedulingOfCurrentThread);

} // namespace
