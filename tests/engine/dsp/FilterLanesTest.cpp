#include "engine/dsp/LadderFilterLanes.h"
#include "engine/dsp/SimdDispatch.h"
#include "engine/dsp/StateVariableFilterLanes.h"
#include "engine/dsp/StateVariableFilterOversample24.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Morvex::LadderFilterLanes;
using Morvex::StateVariableFilterLanes;
using Level = Morvex::SimdDispatch::Level;

/** Restores the instruction set the process started with. */
struct ScopedLevel
{
    explicit ScopedLevel (Level wanted) { Morvex::SimdDispatch::setLevel (wanted); }
    ~ScopedLevel() { Morvex::SimdDispatch::setLevel (before); }
    Level before = Morvex::SimdDispatch::level();
};

struct Case
{
    bool twoStages; // the 24 dB form (state-variable filters)
    int mode;       // the tap (0 low, 1 band, 2 high, 3 notch) or the ladder's output stage
    bool modulated;
    int lanes;
};

/** The state-variable filters: the filter of lane `lane`, and their lanes kernel. */
struct StateVariable
{
    using Filter = StateVariableFilterOversample;
    using Lanes = StateVariableFilterLanes;
    static std::unique_ptr<Filter> make (const Case& c, int lane);
};

/** The ladder filters (without FM). */
struct Ladder
{
    using Filter = LadderFilter;
    using Lanes = LadderFilterLanes;

    static std::unique_ptr<Filter> make (const Case& c, int lane)
    {
        auto f = std::make_unique<LadderFilter>();
        f->prepare (48000.0f, 16);
        f->setParameter (4, (float) c.mode);
        f->setParameter (0, 0.004f + 0.03f * (float) lane);
        f->setParameter (1, 0.15f * (float) lane); // past self-oscillation: the clipper works
        f->setParameter (2, 1.0f - 0.05f * (float) lane);
        return f;
    }
};

std::unique_ptr<StateVariableFilterOversample> StateVariable::make (const Case& c, int lane)
{
    std::unique_ptr<StateVariableFilterOversample> f;
    if (c.twoStages)
        f = std::make_unique<StateVariableFilterOversample24>();
    else
        f = std::make_unique<StateVariableFilterOversample>();
    f->prepare (48000.0f, 16);
    f->setParameter (4, (float) c.mode);
    f->setParameter (0, 0.004f + 0.03f * (float) lane);
    f->setParameter (1, 0.1f * (float) lane);  // up to the edge of self-oscillation
    f->setParameter (2, 1.0f - 0.05f * (float) lane);
    if (c.modulated)
        f->setParameter (3, 0.2f + 0.1f * (float) lane);
    return f;
}

/** A different loud signal per lane (saw plus noise-like partials, over full scale). */
float input (int lane, std::size_t i)
{
    const double t = (double) i;
    return (float) (1.5 * std::fmod (t * (0.01 + 0.003 * lane), 2.0) - 1.5 + 0.4 * std::sin (t * (0.9 + 0.1 * lane)));
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

std::unique_ptr<StateVariableFilterOversample> makeFilter (const Case& c, int lane)
{
    return StateVariable::make (c, lane);
}

/** Runs lanes filters side by side and a twin set through their own processChannel for blocks of
    count samples, moving cutoff and resonance between blocks (the glide and a reset of the
    coefficients); `poisoned` feeds lane 1 an infinite sample in block 3. Answers the number of
    output samples that differ in any bit. */
template <typename Kind = StateVariable>
int mismatches (const Case& c, std::size_t count, bool poisoned = false)
{
    using Filter = typename Kind::Filter;
    using Lanes = typename Kind::Lanes;
    std::vector<std::unique_ptr<Filter>> side, alone;
    for (int v = 0; v < c.lanes; ++v)
    {
        side.push_back (Kind::make (c, v));
        alone.push_back (Kind::make (c, v));
    }

    int differing = 0;
    std::size_t position = 0;
    std::vector<std::vector<float>> buffers ((std::size_t) c.lanes, std::vector<float> (count));
    std::vector<float> expected (count);

    for (int block = 0; block < 40; ++block, position += count)
    {
        Filter* filters[Lanes::maxLanes] {};
        const float* inputs[Lanes::maxLanes] {};
        float* outputs[Lanes::maxLanes] {};

        for (int v = 0; v < c.lanes; ++v)
        {
            auto& buffer = buffers[(std::size_t) v];
            for (std::size_t i = 0; i < count; ++i)
                buffer[i] = input (v, position + i);
            if (poisoned && v == 1 && block == 3)
                buffer[count / 2] = std::numeric_limits<float>::infinity();

            if (block == 10 || block == 25)
            {
                for (auto* f : { side[(std::size_t) v].get(), alone[(std::size_t) v].get() })
                {
                    f->setParameter (0, 0.3f - 0.02f * (float) (v + block));
                    f->setParameter (1, 0.9f - 0.05f * (float) v);
                }
            }

            filters[v] = side[(std::size_t) v].get();
            inputs[v] = outputs[v] = buffer.data(); // in place, as the voice runs it
        }

        for (int v = 0; v < c.lanes; ++v)
            EXPECT_TRUE (Lanes::canShare (*filters[0], *filters[v]));

        Lanes::process (filters, c.lanes, inputs, outputs, count);

        for (int v = 0; v < c.lanes; ++v)
        {
            for (std::size_t i = 0; i < count; ++i)
                expected[i] = input (v, position + i);
            if (poisoned && v == 1 && block == 3)
                expected[count / 2] = std::numeric_limits<float>::infinity();

            alone[(std::size_t) v]->processChannel (expected.data(), expected.data(), count);

            for (std::size_t i = 0; i < count; ++i)
                differing += sameBits (expected[i], buffers[(std::size_t) v][i]) ? 0 : 1;
        }
    }

    return differing;
}

std::vector<Level> levels()
{
    std::vector<Level> available { Level::plain };
    if (Morvex::SimdDispatch::supported() == Level::avx2)
        available.push_back (Level::avx2);
    return available;
}

} // namespace

// Every form, tap, cutoff mode and lane count (one SSE register, two, one AVX register, a part
// of one) at every level the processor runs gives each filter its scalar output bit for bit.
TEST (StateVariableFilterLanes, EachLaneMatchesItsScalarFilterBitForBit)
{
    for (const Level level : levels())
    {
        const ScopedLevel scoped (level);

        for (const bool twoStages : { false, true })
            for (int mode = 0; mode < 4; ++mode)
                for (const bool modulated : { false, true })
                    for (const int lanes : { 1, 3, 4, 5, 8 })
                    {
                        const Case c { twoStages, mode, modulated, lanes };
                        EXPECT_EQ (mismatches (c, 16), 0) << "level " << (int) level << (twoStages ? " 24 dB" : " 12 dB")
                                                          << " mode " << mode << (modulated ? " FM" : "") << " lanes " << lanes;
                    }
    }
}

// A short block, and a lane driven to a non-finite state: that filter alone reports and resets
// (the 24 dB form silences its block), exactly as it does alone; the other lanes play on.
TEST (StateVariableFilterLanes, ShortBlocksAndANonFiniteLaneMatchTheScalarFilters)
{
    for (const Level level : levels())
    {
        const ScopedLevel scoped (level);

        for (const bool twoStages : { false, true })
        {
            EXPECT_EQ (mismatches ({ twoStages, 0, false, 6 }, 7), 0);
            EXPECT_EQ (mismatches ({ twoStages, 2, true, 8 }, 16, true), 0);
            EXPECT_EQ (mismatches ({ twoStages, 0, false, 3 }, 16, true), 0);
        }
    }
}

TEST (StateVariableFilterLanes, FiltersShareOnlyOneFormTapAndCutoffMode)
{
    const Case lowPass { false, 0, false, 1 };
    auto a = makeFilter (lowPass, 0);
    EXPECT_TRUE (StateVariableFilterLanes::canShare (*a, *makeFilter (lowPass, 3)));
    EXPECT_FALSE (StateVariableFilterLanes::canShare (*a, *makeFilter ({ true, 0, false, 1 }, 0)));
    EXPECT_FALSE (StateVariableFilterLanes::canShare (*a, *makeFilter ({ false, 1, false, 1 }, 0)));
    EXPECT_FALSE (StateVariableFilterLanes::canShare (*a, *makeFilter ({ false, 0, true, 1 }, 0)));

    auto ladder = Ladder::make (lowPass, 0);
    EXPECT_TRUE (LadderFilterLanes::canShare (*ladder, *Ladder::make (lowPass, 5)));
    EXPECT_FALSE (LadderFilterLanes::canShare (*ladder, *Ladder::make ({ false, 1, false, 1 }, 0)));
    auto withFm = Ladder::make (lowPass, 0);
    withFm->setParameter (3, 0.5f);
    EXPECT_FALSE (LadderFilterLanes::canShare (*ladder, *withFm));
}

// Every output stage and lane count of the ladder without FM, at every level, in 16-sample and
// short blocks and with a lane driven to a non-finite state, gives each filter its scalar output
// bit for bit.
TEST (LadderFilterLanes, EachLaneMatchesItsScalarFilterBitForBit)
{
    for (const Level level : levels())
    {
        const ScopedLevel scoped (level);

        for (int stage = 0; stage < 4; ++stage)
            for (const int lanes : { 1, 3, 4, 5, 8 })
                EXPECT_EQ (mismatches<Ladder> ({ false, stage, false, lanes }, 16), 0)
                    << "level " << (int) level << " stage " << stage << " lanes " << lanes;

        EXPECT_EQ (mismatches<Ladder> ({ false, 3, false, 6 }, 7), 0);
        EXPECT_EQ (mismatches<Ladder> ({ false, 3, false, 8 }, 16, true), 0);
    }
}
