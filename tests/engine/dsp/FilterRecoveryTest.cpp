/*
 * Puts nine filters through two stresses that can leave a recursive state unusable: a non-finite
 * input sample, and a long decay into silence. Both tests take their filters from one table of
 * factories, prepare each at 48 kHz and look only at the output. A filter added to that table is
 * covered by both tests.
 */
#include "DspTestSignals.h"

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/FormantFilter.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace dsp_test;

namespace
{

// Pairs a label for failure messages with a factory. Each call of the factory builds a new filter,
// so state damaged in one run cannot reach the next.
struct FilterCase
{
    const char* name;
    std::function<std::unique_ptr<Morvex::AudioObject>()> make;
};

// Sets the parameters before the tests call prepare. The same index takes a different value from
// filter to filter, such as 0.2 for the BiQuadFilter and 0.999 for the DCFilter, so an entry
// cannot be copied to another type unchecked.
std::vector<FilterCase> filterCases()
{
    return {
        { "BiQuadFilter", [] { auto f = std::make_unique<BiQuadFilter>(); f->setParameter (0, 0.2f); return f; } },
        { "SVF12", [] { auto f = std::make_unique<StateVariableFilterOversample>(); f->setParameter (0, 0.05f); return f; } },
        { "SVF24", [] { auto f = std::make_unique<StateVariableFilterOversample24>(); f->setParameter (0, 0.05f); return f; } },
        { "LadderFilter", [] { auto f = std::make_unique<LadderFilter>(); f->setParameter (0, 0.05f); f->setParameter (4, 3.0f); return f; } },
        { "CKorgThreeFiveFilter", [] { auto f = std::make_unique<CKorgThreeFiveFilter>(); f->setParameter (0, 0.05f); return f; } },
        { "OnePole", [] { auto f = std::make_unique<OnePole>(); f->setParameter (0, 0.05f); return f; } },
        { "DCFilter", [] { auto f = std::make_unique<DCFilter>(); f->setParameter (0, 0.999f); return f; } },
        { "CombFilter", [] { auto f = std::make_unique<CombFilter>(); f->setParameter (0, 0.05f); f->setParameter (1, 0.5f); return f; } },
        { "FormantFilter", [] { auto f = std::make_unique<FormantFilter>(); f->setParameter (0, 1.0f); return f; } },
    };
}

} // namespace

TEST (Filters, ANonFiniteInputNeverSticksInTheirState)
{
    const auto filters = filterCases();
    for (float poison : { NAN, INFINITY, -INFINITY })
    {
        for (const auto& c : filters)
        {
            auto f = c.make();
            f->prepare (48000.0f, 16);
            auto in = sine (300.0, 48000.0, 64, 0.1);
            in[21] = poison;
            // The output of this run is dropped, since only the state it leaves in the filter
            // matters.
            filter (*f, in);
            const auto after = filter (*f, sine (300.0, 48000.0, 4800, 0.1));
            EXPECT_TRUE (allFinite (after)) << c.name << " after " << poison;
            // Finite output alone would also pass for a filter that falls silent for good, so the
            // level has to come back too.
            EXPECT_GT (rms (after, 2400), 0.005) << c.name << " after " << poison;
        }
    }
}

TEST (Filters, ADecayEndsWithoutDenormals)
{
    // Without flushing on the thread, a state that decays into the denormal range stays there.
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
    auto in = sine (300.0, 48000.0, 48000 * 4, 0.5);
    // Leaves 0.1 s of tone followed by 3.9 s of silence, in which the state can decay through the
    // denormal range.
    std::fill (in.begin() + 4800, in.end(), 0.0f);
    for (const auto& c : filterCases())
    {
        auto f = c.make();
        f->prepare (48000.0f, 16);
        const auto out = filter (*f, in);
        int denormals = 0;
        for (float v : out)
            denormals += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
        EXPECT_EQ (denormals, 0) << c.name;
        // Checks that the tail has really died away: a filter still ringing at a normal level
        // would pass the denormal count.
        EXPECT_LT (std::abs (out.back()), 1.0e-15f) << c.name;
    }
}
