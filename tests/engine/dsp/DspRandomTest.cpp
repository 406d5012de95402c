#include "engine/dsp/DspRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Morvex::DspRandom;

TEST (DspRandom, ScopesLendTheirGeneratorToTheirThreadOnly)
{
    // Many threads at once, each with nested scopes, as the audio thread and the voice mixer's
    // workers render: every draw comes from the innermost generator its own thread lent.
    constexpr int threads = 24;
    std::atomic<int> wrong { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> renderers;

    for (int t = 0; t < threads; ++t)
        renderers.emplace_back ([&, t]
        {
            while (! go.load())
                std::this_thread::yield();

            for (int round = 0; round < 2000; ++round)
            {
                DspRandom outer (DspRandom::seedFor ((std::uint64_t) t)), inner (7);

                {
                    const DspRandom::Scope lendOuter (outer);
                    wrong += &DspRandom::forThisThread() != &outer ? 1 : 0;

                    {
                        const DspRandom::Scope lendInner (inner);
                        wrong += &DspRandom::forThisThread() != &inner ? 1 : 0;
                    }

                    wrong += &DspRandom::forThisThread() != &outer ? 1 : 0;
                }

                wrong += &DspRandom::forThisThread() == &outer ? 1 : 0;
            }
        });

    go = true;

    for (auto& renderer : renderers)
        renderer.join();

    EXPECT_EQ (wrong.load(), 0);
}

TEST (DspRandom, AThreadOutsideAnyScopeKeepsItsOwnSequence)
{
    auto& own = DspRandom::forThisThread();
    own = DspRandom (11);
    DspRandom reference (11);

    DspRandom lent (3);
    {
        const DspRandom::Scope scope (lent);
        DspRandom::forThisThread().nextInt(); // from the lent one
    }

    EXPECT_EQ (&DspRandom::forThisThread(), &own);
    EXPECT_EQ (DspRandom::forThisThread().nextInt(), reference.nextInt());
}
