/*
 * Builds small sounds with chosen modifier operations and filter types, and checks how many delay
 * histories and comb lines they call for. The history count is a share for each delay modifier in
 * the list plus the highest count within one sound times the voices; the comb line count has just
 * the second part. Two further checks pin down which parameter rows can change these results, so
 * that edits to other rows leave the demand alone.
 */
#include "product/DelayHistoryDemand.h"

#include "engine/Sound.h"
#include "product/CorvantVoice.h"
#include "product/SoundParameter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

using namespace Morvex;

namespace
{
constexpr int operationOffset = 3; // within a modifier's rows

// Slots count from zero. Passing numModifiers gives the row of a slot past the last one, which the
// tests use both for sizing and as a row that must be rejected.
int operationRow (int modifier)
{
    return SoundParameter::firstModifierParameter + SoundParameter::modifierStride * modifier + operationOffset;
}

// A sound whose modifier slots run the given operations, in slot order.
struct ModifierRows : Sound
{
    explicit ModifierRows (std::initializer_list<float> operations)
    {
        incReferenceCount(); // owned by the test, never by a voice
        // Has to come before the setParameter calls, and is large enough to make the operation row
        // of the last slot a valid index.
        setNumParameters (operationRow (CorvantVoice::numModifiers) + 1);
        int modifier = 0;

        for (auto operation : operations)
            setParameter (operationRow (modifier++), operation);
    }
};
} // namespace

TEST (DelayHistoryDemand, CountsDelayModifiersOnceAndThoseOfTheBusiestSoundPerVoice)
{
    // Operations 23 and 24 are the delays; the slots around them are not.
    ModifierRows none { 22.0f, 25.0f, 0.0f };
    ModifierRows one { 23.0f };
    ModifierRows two { 24.0f, 1.0f, 23.0f };

    struct Case { std::vector<Sound*> sounds; std::uint64_t voices; std::size_t expected; };
    // For { one, null, two } with 10 voices, the sounds hold 1 and 2 delays: 1 + 2 = 3 once, plus
    // the larger count 2 for each of 10 voices, 23 in all. A sound listed twice counts twice in
    // the first part, hence 2 + 2 = 4 even with no voices.
    const Case cases[] = {
        { {}, 16, 0 },
        { { &none }, 16, 0 },
        { { &one }, 16, 1 + 16 },
        { { &one, nullptr, &two }, 10, 3 + 2 * 10 }, // null places are skipped
        { { &two, &two }, 0, 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DelayHistoryDemand::of (c.sounds, c.voices), c.expected) << c.sounds.size() << " sounds, " << c.voices << " voices";
}

TEST (DelayHistoryDemand, OnlyTheOperationRowOfAModifierChangesTheDemand)
{
    const int last = CorvantVoice::numModifiers - 1;

    for (int row : { operationRow (0), operationRow (last) })
        EXPECT_TRUE (DelayHistoryDemand::isModifierOperationRow (row)) << row;

    // The rows directly beside an operation row, the operation row of a slot past the last, and a
    // row before the first modifier.
    for (int row : { operationRow (0) - 1, operationRow (0) + 1, operationRow (last + 1), SoundParameter::firstModifierParameter - 2 })
        EXPECT_FALSE (DelayHistoryDemand::isModifierOperationRow (row)) << row;
}

TEST (DelayHistoryDemand, CountsTheCombFiltersOfTheBusiestSoundPerVoice)
{
    // Type 10 (and its fractions) is the comb; its neighbours are not. Only filter type rows
    // change the demand.
    auto withFilters = [] (float type1, float type2) {
        auto sound = std::make_unique<ModifierRows> (std::initializer_list<float> {});
        sound->setParameter (SoundParameter::filter1Type, type1);
        sound->setParameter (SoundParameter::filter2Type, type2);
        return sound;
    };
    // These own the sounds, and the cases below hold raw pointers into them. The 10.5 counts as a
    // comb while 9 and 11 do not, so one has a single comb and two has a pair.
    const auto none = withFilters (9.0f, 11.0f), one = withFilters (2.0f, 10.5f), two = withFilters (10.0f, 10.0f);

    struct Case { std::vector<Sound*> sounds; std::uint64_t voices; std::size_t expected; };
    // Unlike the history count there is no share per sound: 2 combs at 10 voices give 20, and with
    // no voices the result is 0.
    const Case cases[] = {
        { {}, 16, 0 },
        { { none.get() }, 16, 0 },
        { { none.get(), one.get() }, 16, 16 },
        { { one.get(), nullptr, two.get() }, 10, 2 * 10 },
        { { two.get() }, 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DelayHistoryDemand::combLinesOf (c.sounds, c.voices), c.expected) << c.sounds.size() << " sounds, " << c.voices << " voices";

    for (int row : { (int) SoundParameter::filter1Type, (int) SoundParameter::filter2Type })
        EXPECT_TRUE (DelayHistoryDemand::isFilterTypeRow (row)) << row;

    for (int row : { SoundParameter::filter1Type - 1, SoundParameter::filter1Type + 1, SoundParameter::filter2Type + 1 })
        EXPECT_FALSE (DelayHistoryDemand::isFilterTypeRow (row)) << row;
}
