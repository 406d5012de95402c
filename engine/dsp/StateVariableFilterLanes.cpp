/*
 * Spreads the coefficients and integrators of up to eight filters over rows of lanes, runs one
 * vectorised sample loop on them and hands each filter its state back. process is the entry:
 * beginBlock fills the rows, runLanes calls Kernel::run with a vector type, and that turns the
 * run-time tap and flags into template arguments for runBlock. Nothing persists here between
 * calls; the state lives in the filters.
 */
#include "engine/dsp/StateVariableFilterLanes.h"

#include "engine/dsp/SimdLanes.h"
#include "engine/dsp/SvfStage.h"

#include <algorithm>
#include <array>

namespace Morvex
{

namespace
{

using namespace SimdLanes;

// process clamps with the class's constants while LaneBlock is sized by those of SimdLanes; if
// they differed, its loops could run past the rows.
static_assert (StateVariableFilterLanes::maxLanes == maxLanes && StateVariableFilterLanes::maxBlock == maxBlock);

/** The filters' blocks as rows of lanes, and their inputs and outputs sample by sample. */
struct LaneBlock
{
    template <typename T>
    using Row = std::array<T, (std::size_t) maxLanes>;

    alignas (32) SvfBlock<Row<float>> values;
    SignalRows signal; // inputs, then outputs in place
};

template <typename V>
SvfBlock<V> loadBlock (const SvfBlock<LaneBlock::Row<float>>& r) noexcept
{
    // The list is positional, so it must follow the member order of SvfBlock; all rows have one
    // type and a swap would still compile.
    return { V::load (r.level.data()), V::load (r.depth.data()), V::load (r.f.data()), V::load (r.d.data()),
             V::load (r.g.data()), V::load (r.d2.data()), V::load (r.band.data()), V::load (r.low.data()),
             V::load (r.band2.data()), V::load (r.low2.data()), V::load (r.fn.data()) };
}

template <typename V, int tap, bool modulated, bool twoStages>
inline void runBlock (LaneBlock& lanes, std::size_t count) noexcept
{
    auto block = loadBlock<V> (lanes.values);
    runRows<V> (lanes.signal, count, block, [] (V x, SvfBlock<V>& b) { return svfSample<tap, modulated, twoStages> (x, b); });
    auto& r = lanes.values;
    // Only the integrators and fn go back to the rows; process still holds every filter's
    // coefficients in its own blocks array.
    block.band.store (r.band.data());
    block.low.store (r.low.data());
    block.band2.store (r.band2.data());
    block.low2.store (r.low2.data());
    block.fn.store (r.fn.data());
}

struct Kernel
{
    template <typename V>
    static void run (LaneBlock* lanes, std::size_t count, int tap, bool modulated, bool twoStages) noexcept
    {
        withTap ((std::uint64_t) tap, [&] (auto kind) {
            constexpr int k = decltype (kind)::value;

            if (modulated)
                twoStages ? runBlock<V, k, true, true> (*lanes, count) : runBlock<V, k, true, false> (*lanes, count);
            else
                twoStages ? runBlock<V, k, false, true> (*lanes, count) : runBlock<V, k, false, false> (*lanes, count);
        });
    }
};

} // namespace

void StateVariableFilterLanes::process (StateVariableFilterOversample* const* filters, int numFilters,
                                        const float* const* inputs, float* const* outputs, std::size_t count) noexcept
{
    const int n = std::min (numFilters, maxLanes);
    count = std::min (count, maxBlock);

    if (n <= 0 || count == 0)
        return;

    LaneBlock lanes; // filled below; unused lanes run on zeros
    std::array<SvfBlock<float>, (std::size_t) maxLanes> blocks;
    auto& r = lanes.values;

    for (int v = 0; v < maxLanes; ++v)
    {
        const auto lane = (std::size_t) v;
        // The rows start uninitialised, so lanes from n up need values too: with three filters a
        // four-wide register also reads lane 3.
        const auto b = v < n ? filters[v]->beginBlock() : SvfBlock<float> {};
        blocks[lane] = b;
        r.level[lane] = b.level;
        r.depth[lane] = b.depth;
        r.f[lane] = b.f;
        r.d[lane] = b.d;
        r.g[lane] = b.g;
        r.d2[lane] = b.d2;
        r.band[lane] = b.band;
        r.low[lane] = b.low;
        r.band2[lane] = b.band2;
        r.low2[lane] = b.low2;
        r.fn[lane] = b.fn;
    }

    lanes.signal.gather (inputs, n, count);

    const auto& first = *filters[0];
    const int tap = first.getTap();
    const bool modulated = first.followsSignal(), twoStages = first.hasTwoStages();

    runLanes<Kernel> (n, &lanes, count, tap, modulated, twoStages);

    // Scatter has to come before endBlock: the 24 dB form silences its output there on a
    // non-finite state, and a later scatter would overwrite that silence.
    lanes.signal.scatter (outputs, n, count);

    for (int v = 0; v < n; ++v)
    {
        const auto lane = (std::size_t) v;
        auto& b = blocks[lane];
        b.band = r.band[lane];
        b.low = r.low[lane];
        b.band2 = r.band2[lane];
        b.low2 = r.low2[lane];
        b.fn = r.fn[lane];
        filters[v]->endBlock (b, outputs[v], count);
    }
}

} // namespace Morvex
