#pragma once

#include "engine/dsp/StateVariableFilterOversample.h"

#include <cstddef>

namespace Morvex
{

/** The sample loop of up to eight state-variable filters of one form run side by side, one filter
    per SIMD lane: four lanes per SSE register on plain x86-64 (two registers for more than four
    filters), eight per AVX register when SimdDispatch allows it.

    Every filter keeps its own coefficients, glide, guards and state: the kernel gathers what each
    filter's beginBlock hands out into lanes, runs the block and gives every filter its state back
    through endBlock, so a NaN guard resets only the filter whose state went bad. A lane performs
    the scalar loop's operations in the scalar loop's order (no FMA), so each filter's output is
    the one its own processChannel gives, bit for bit. Allocates nothing.
*/
class StateVariableFilterLanes
{
public:
    static constexpr int maxLanes = 8;
    static constexpr std::size_t maxBlock = 16;

    /** Whether two filters can share a run: same form (12 or 24 dB), tap kind and whether the
        cutoff follows the signal. */
    static bool canShare (const StateVariableFilterOversample& a, const StateVariableFilterOversample& b) noexcept
    {
        return a.hasTwoStages() == b.hasTwoStages() && a.getTap() == b.getTap() && a.followsSignal() == b.followsSignal();
    }

    /** Runs count (up to maxBlock) samples of filters[0..numFilters) (up to maxLanes, all able to
        share with the first), filter v from inputs[v] into outputs[v]; an output may be its
        input. */
    static void process (StateVariableFilterOversample* const* filters, int numFilters, const float* const* inputs,
                         float* const* outputs, std::size_t count) noexcept;
};

} // namespace Morvex
