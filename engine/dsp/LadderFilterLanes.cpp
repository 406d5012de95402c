/*
 * Runs several ladder filters through one sample loop by laying their block values out in rows,
 * one column per filter. LadderFilterLanes::process begins each filter's block, gathers the
 * inputs, lets Kernel pick the loop for the shared output stage, then scatters the outputs and
 * hands each lane's end state back through endBlock.
 */
#include "engine/dsp/LadderFilterLanes.h"

#include "engine/dsp/LadderStage.h"
#include "engine/dsp/SimdLanes.h"

#include <algorithm>
#include <array>

namespace Morvex
{

namespace
{

using namespace SimdLanes;

static_assert (LadderFilterLanes::maxLanes == maxLanes && LadderFilterLanes::maxBlock == maxBlock);

using Row = std::array<float, (std::size_t) maxLanes>;

/** The filters' blocks as rows of lanes, and their inputs and outputs sample by sample. */
struct LaneBlock
{
    alignas (32) LadderBlock<Row> values;
    SignalRows signal; // inputs, then outputs in place
};

template <typename V, int stage>
inline void runBlock (LaneBlock& lanes, std::size_t count) noexcept
{
    auto& r = lanes.values;
    // The braces fill LadderBlock by position, so this list must keep the order of its members.
    // The loop then works on this copy, not on the rows.
    LadderBlock<V> block { V::load (r.level.data()), V::load (r.p.data()), V::load (r.k.data()),
                           V::load (r.inputGain.data()), V::load (r.l.data()), V::load (r.f1.data()),
                           V::load (r.f2.data()), V::load (r.f3.data()), V::load (r.f4.data()),
                           V::load (r.xp.data()), V::load (r.y1.data()), V::load (r.y2.data()),
                           V::load (r.y3.data()), V::load (r.y4.data()) };

    runRows<V> (lanes.signal, count, block, [] (V x, LadderBlock<V>& b) { return ladderSample<stage> (x, b); });
    // ladderSample changes only these five states; the factors in the rows are still valid for
    // endBlock.
    block.xp.store (r.xp.data());
    block.y1.store (r.y1.data());
    block.y2.store (r.y2.data());
    block.y3.store (r.y3.data());
    block.y4.store (r.y4.data());
}

struct Kernel
{
    template <typename V>
    static void run (LaneBlock* lanes, std::size_t count, int stage) noexcept
    {
        // Turns the stage into a template argument here, so the choice is made once per block and
        // not per sample.
        switch (stage)
        {
            case 1: runBlock<V, 1> (*lanes, count); break;
            case 2: runBlock<V, 2> (*lanes, count); break;
            case 3: runBlock<V, 3> (*lanes, count); break;
            default: runBlock<V, 0> (*lanes, count); break;
        }
    }
};

} // namespace

// One run has a single stage for all its lanes, so the stages must match, not the modes: modes 0
// and 4 both give stage 0 and can share.
bool LadderFilterLanes::canShare (const LadderFilter& a, const LadderFilter& b) noexcept
{
    return ! a.followsSignal() && ! b.followsSignal() && a.getStage() == b.getStage();
}

void LadderFilterLanes::process (LadderFilter* const* filters, int numFilters, const float* const* inputs,
                                 float* const* outputs, std::size_t count) noexcept
{
    const int n = std::min (numFilters, maxLanes);
    count = std::min (count, maxBlock);

    // Leaves before any beginBlock, so no block stays unended and filters[0] exists below.
    if (n <= 0 || count == 0)
        return;

    LaneBlock lanes; // filled below; unused lanes run on zeros
    auto& r = lanes.values;

    // Covers all eight lanes, not just n, because the rows start uninitialised. beginBlock also
    // takes a smoothing step, so it must run once per filter and block.
    for (int v = 0; v < maxLanes; ++v)
    {
        const auto lane = (std::size_t) v;
        const auto b = v < n ? filters[v]->beginBlock() : LadderBlock<float> {};
        r.level[lane] = b.level;
        r.p[lane] = b.p;
        r.k[lane] = b.k;
        r.inputGain[lane] = b.inputGain;
        r.l[lane] = b.l;
        r.f1[lane] = b.f1;
        r.f2[lane] = b.f2;
        r.f3[lane] = b.f3;
        r.f4[lane] = b.f4;
        r.xp[lane] = b.xp;
        r.y1[lane] = b.y1;
        r.y2[lane] = b.y2;
        r.y3[lane] = b.y3;
        r.y4[lane] = b.y4;
    }

    lanes.signal.gather (inputs, n, count);
    // The first filter's stage stands for all of them, which holds only if canShare accepted each
    // one with it.
    runLanes<Kernel> (n, &lanes, count, filters[0]->getStage());

    lanes.signal.scatter (outputs, n, count);

    for (int v = 0; v < n; ++v)
    {
        const auto lane = (std::size_t) v;
        filters[v]->endBlock ({ r.level[lane], r.p[lane], r.k[lane], r.inputGain[lane], r.l[lane], r.f1[lane], r.f2[lane],
                               r.f3[lane], r.f4[lane], r.xp[lane], r.y1[lane], r.y2[lane], r.y3[lane], r.y4[lane] });
    }
}

} // namespace Morvex
