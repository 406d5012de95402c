#pragma once

#include "engine/dsp/LadderFilter.h"

#include <cstddef>

namespace Morvex
{

/** The sample loop of up to eight ladder filters without FM run side by side, one filter per
    SIMD lane (four per SSE register on plain x86-64, eight per AVX register when SimdDispatch
    allows it), as StateVariableFilterLanes does for the state-variable filters: each filter's
    beginBlock and endBlock around one lane kernel, every lane bit-identical to the filter's own
    processChannel. Allocates nothing. */
class LadderFilterLanes
{
public:
    static constexpr int maxLanes = 8;
    static constexpr std::size_t maxBlock = 16;

    /** Whether two filters can share a run: neither follows the signal, and both take the same
        stage's output. */
    static bool canShare (const LadderFilter& a, const LadderFilter& b) noexcept;

    /** Runs count (up to maxBlock) samples of filters[0..numFilters) (up to maxLanes, all able to
        share with the first), filter v from inputs[v] into outputs[v]; an output may be its
        input. */
    static void process (LadderFilter* const* filters, int numFilters, const float* const* inputs, float* const* outputs,
                         std::size_t count) noexcept;
};

} // namespace Morvex
