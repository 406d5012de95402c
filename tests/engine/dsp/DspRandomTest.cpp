#include "engine/dsp/DspRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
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

TEST (DspRandom, AScopeLendsOneGeneratorAfterAnotherAndThenWhatCameBefore)
{
    // With and without an outer scope; a scope opened while nothing is lent gives back the slot
    // it found, so the later lends still reach the thread.
    auto& own = DspRandom::forThisThread();
    DspRandom outer (1), a (2), b (3), nested (4);

    for (const bool withOuter : { true, false })
    {
        std::optional<DspRandom::Scope> outerScope;

        if (withOuter)
            outerScope.emplace (outer);

        DspRandom* const before = withOuter ? &outer : &own;
        {
            DspRandom::Scope scope (a);
            EXPECT_EQ (&DspRandom::forThisThread(), &a);
            scope.lend (b);
            EXPECT_EQ (&DspRandom::forThisThread(), &b);
            scope.lendPrevious();
            EXPECT_EQ (&DspRandom::forThisThread(), before);

            {
                const DspRandom::Scope inner (nested);
                EXPECT_EQ (&DspRandom::forThisThread(), &nested);
            }

            EXPECT_EQ (&DspRandom::forThisThread(), before);
            scope.lend (a);
            EXPECT_EQ (&DspRandom::forThisThread(), &a) << withOuter;
        }

        EXPECT_EQ (&DspRandom::forThisThread(), before);
    }

    EXPECT_EQ (&DspRandom::forThisThread(), &own);
}
