#include "product/OscillatorSampleSets.h"
#include "samples/MultiSample.h"
#include "samples/Sample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvex;

namespace
{
/** Sets on oscillator 0, each serving every key from one sample named by a letter. */
struct Sets
{
    std::vector<Sample*> samples;
    OscillatorSampleSets sets;

    explicit Sets (const std::string& letters) { exchange (letters); }

    ~Sets()
    {
        sets.exchange (0, {});

        for (auto* s : samples)
            s->decReferenceCount();
    }

    int exchange (const std::string& letters)
    {
        std::vector<MultiSample*> list;

        for (char letter : letters)
        {
            samples.push_back (new Sample (std::string ("/") + letter));
            auto* set = new MultiSample();
            set->setSample (samples.back());
            list.push_back (set);
        }

        return sets.exchange (0, list);
    }

    /** The letter of the sample found, '-' for none. */
    char pick (int mode, int setIndex = 0, int unisonIndex = 0, int oscillator = 0)
    {
        const auto* s = sets.find (oscillator, mode, setIndex, 60, 100, unisonIndex);
        return s == nullptr ? '-' : s->getFilePath().back();
    }
};
} // namespace

TEST (OscillatorSampleSets, RobbingModeChoosesTheSet)
{
    Sets s ("ABC");

    std::string chosen;
    for (int setIndex : { -1, 1, 9 }) // capped to the sets there are
        chosen += s.pick (0, setIndex);
    EXPECT_EQ (chosen, "ABC");

    chosen.clear();
    for (int unison : { 0, 1, 0, 0, 0 }) // round robin: only unison index 0 moves on
        chosen += s.pick (1, 0, unison);
    EXPECT_EQ (chosen, "ABBCA");

    EXPECT_EQ (s.pick (2, 0, 4), 'B'); // the unison index, wrapped
    EXPECT_EQ (s.pick (1), 'B');       // ... and the round robin goes on from there
    EXPECT_EQ (s.pick (2, 0, -1), 'A');

    std::string seen;
    for (int i = 0; i < 300; ++i)
    {
        const char c = s.pick (3);
        ASSERT_NE (std::string ("ABC").find (c), std::string::npos);
        if (seen.find (c) == std::string::npos)
            seen += c;
    }
    EXPECT_EQ (seen.size(), 3u) << "random reaches every set";

    EXPECT_EQ (s.pick (0, 0, 0, 1), '-'); // an oscillator without sets
    EXPECT_TRUE (s.sets.hasSets (0));
    EXPECT_FALSE (s.sets.hasSets (1));
}

TEST (OscillatorSampleSets, ExchangeReleasesTheOldSetsAndRestartsTheRoundRobin)
{
    Sets s ("AB");
    auto* old = s.sets.find (0, 0, 0, 60, 100, 0);
    ASSERT_NE (old, nullptr);
    EXPECT_EQ (s.pick (1), 'A'); // the round robin moves on to B

    EXPECT_EQ (s.exchange ("CDE"), 3);
    EXPECT_EQ (old->getReferenceCount(), 1) << "the old set gave its sample back";
    EXPECT_EQ (s.pick (1), 'C');

    EXPECT_EQ (s.sets.exchange (0, {}), 0);
    EXPECT_EQ (s.pick (0), '-');
    EXPECT_FALSE (s.sets.hasSets (0));
}
