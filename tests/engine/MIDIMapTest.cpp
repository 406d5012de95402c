/*
 * Checks a table that ties a channel and controller number to a parameter id, a value range and a
 * possible block. Entries are filled either by direct assignment or by arming a parameter for
 * learning and then feeding a controller value, and they are read back by lookup, by reverse
 * search or as whole entries. A parameter sits on one controller at a time and a controller serves
 * one parameter, so an assignment can displace another. Listeners and a change callback are
 * separate channels, and the tests count them separately.
 */
#include "engine/MIDIMap.h"

#include <gtest/gtest.h>

using morvex::MIDIMap;

namespace
{
struct CountingListener : MIDIMap::Listener
{
    void midiMapChanged (MIDIMap&) override { ++changes; }
    void midiAssignmentRemoved (MIDIMap&, std::int32_t id) override { removed.push_back (id); }

    int changes = 0;
    std::vector<std::int32_t> removed;
};

bool lookUpValue (const MIDIMap& map, int channel, int controller, int value, std::int32_t& id, float& normalised)
{
    return map.lookUp (channel, controller, value, id, normalised);
}
} // namespace

TEST (MIDIMap, NewMapIsEmptyAndAllowsEverything)
{
    MIDIMap map;
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (map.getLearnParameter(), MIDIMap::unassigned);

    std::int32_t id = 0;
    float value = 0.0f;

    // Controllers run to 129, two past the usual 0 to 127, because the table accepts them too; 130
    // is the first number refused.
    for (int channel = 0; channel < 16; ++channel)
        for (int controller = 0; controller < 130; ++controller)
        {
            ASSERT_FALSE (map.lookUp (channel, controller, 64, id, value));
            ASSERT_TRUE (map.isControllerAllowed (channel, controller));
        }
}

TEST (MIDIMap, BlockedDefaultControllersCannotBeLearnt)
{
    MIDIMap map;
    map.blockDefaultControllers();

    for (int controller : { 0, 7, 11, 32, 64, 66, 120, 123, 127 })
        EXPECT_FALSE (map.isControllerAllowed (9, controller)) << controller;

    // These numbers border the blocked ones: 11 is blocked and 12 allowed, 32 is blocked between
    // 31 and 33, and the upper block runs from 120 through 127 but leaves 128 free.
    for (int controller : { 12, 31, 33, 65, 67, 119, 128 })
        EXPECT_TRUE (map.isControllerAllowed (9, controller)) << controller;

    map.setLearnParameter (1234);
    std::int32_t id = 0;
    float value = 0.0f;
    // A blocked controller does not use up the armed parameter: the call returns false, learning
    // goes on and the entry keeps its blocked mark.
    EXPECT_FALSE (map.handleController (9, 64, 100, id, value));
    EXPECT_TRUE (map.isLearning());
    EXPECT_EQ (map.getEntry (9, 64).parameter, MIDIMap::blocked);
}

TEST (MIDIMap, LearningAssignsTheNextController)
{
    MIDIMap map;
    int callbacks = 0;
    map.changeCallback = [&callbacks] { ++callbacks; };

    map.setLearnParameter (1234);
    EXPECT_TRUE (map.isLearning());

    std::int32_t id = 0;
    float value = 0.0f;
    ASSERT_TRUE (map.handleController (0, 74, 64, id, value));
    EXPECT_EQ (id, 1234);
    // The full range is 0 to 1 and the value counts from 1, so 64 gives (64 - 1) / 126 = 0.5.
    EXPECT_FLOAT_EQ (value, 0.5f);
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (callbacks, 1);

    std::int32_t channel = -1, controller = -1;
    ASSERT_TRUE (map.findAssignment (1234, channel, controller));
    EXPECT_EQ (channel, 0);
    EXPECT_EQ (controller, 74);
}

TEST (MIDIMap, RangeMapsValuesOneToOneHundredTwentySeven)
{
    MIDIMap map;
    map.assign (55, 3, 20);
    map.setRangeMinimum (55, 0.2f);
    map.setRangeMaximum (55, 0.6f);

    struct Case { int value; float expected; };
    // The result is minimum + (value - 1) * span / 126. Value 64 gives 0.2 + 63 * 0.4 / 126 = 0.4.
    // Value 0 is not clamped and lands one step below the minimum, near 0.1968.
    const Case cases[] { { 1, 0.2f }, { 127, 0.6f }, { 0, 0.2f - 0.4f / 126.0f }, { 64, 0.4f } };

    for (auto& c : cases)
    {
        std::int32_t id = 0;
        float value = -1.0f;
        ASSERT_TRUE (lookUpValue (map, 3, 20, c.value, id, value));
        EXPECT_EQ (id, 55);
        EXPECT_NEAR (value, c.expected, 1e-6f) << c.value;
    }

    EXPECT_NEAR (0.2f - 0.4f / 126.0f, 0.1968f, 1e-4f);
}

TEST (MIDIMap, RangeBoundsMustStayOrdered)
{
    MIDIMap map;
    map.assign (7, 0, 1);
    map.setRangeMaximum (7, 0.5f);
    map.setRangeMinimum (7, 0.5f); // not below the maximum
    map.setRangeMinimum (7, 0.7f);
    map.setRangeMaximum (7, 0.0f); // not above the minimum
    map.setRangeMinimum (99, 0.1f); // not assigned

    const auto entry = map.getEntry (0, 1);
    EXPECT_EQ (entry.minimum, 0.0f);
    EXPECT_EQ (entry.maximum, 0.5f);
    // The span has to follow the accepted bounds, as lookups scale by the range; the refused calls
    // leave 0.5 - 0.0.
    EXPECT_EQ (entry.span, 0.5f);
}

TEST (MIDIMap, AnotherParameterTakesTheControllerAway)
{
    MIDIMap map;
    CountingListener listener;
    map.addListener (&listener);

    map.assign (1, 0, 10);
    map.setRangeMinimum (1, 0.3f);
    map.assign (2, 0, 10);

    std::int32_t channel, controller;
    EXPECT_FALSE (map.findAssignment (1, channel, controller));
    EXPECT_TRUE (map.findAssignment (2, channel, controller));
    EXPECT_EQ (map.getEntry (0, 10).parameter, 2);
    EXPECT_EQ (map.getEntry (0, 10).minimum, 0.0f); // a new parameter starts with the full range
    EXPECT_EQ (listener.removed, std::vector<std::int32_t> { 1 });
    // Three calls ran and the second assignment also displaced parameter 1, yet the total is two
    // change notices.
    EXPECT_EQ (listener.changes, 2);
    // The listener is declared after the map and so is destroyed first; it has to be unregistered
    // before that.
    map.removeListener (&listener);
}

TEST (MIDIMap, AParameterMovedToASecondControllerReleasesTheFirst)
{
    MIDIMap map;
    map.assign (5, 0, 10);
    map.assign (5, 2, 11);

    std::int32_t id;
    float value;
    EXPECT_FALSE (map.lookUp (0, 10, 64, id, value));
    EXPECT_TRUE (map.lookUp (2, 11, 64, id, value));

    // Assigning something else to the old controller leaves the parameter's new one alone.
    map.assign (6, 0, 10);
    std::int32_t channel, controller;
    ASSERT_TRUE (map.findAssignment (5, channel, controller));
    EXPECT_EQ (controller, 11);
}

TEST (MIDIMap, ClearingKeepsBlockedControllers)
{
    MIDIMap map;
    int callbacks = 0;
    map.changeCallback = [&callbacks] { ++callbacks; };
    map.setControllerAllowed (false, 1, 7);
    map.assign (3, 1, 8);
    map.assign (4, 1, 7); // blocked: stays blocked

    map.clearAssignments();
    EXPECT_EQ (callbacks, 1);
    EXPECT_TRUE (map.getAssignments().empty());
    EXPECT_EQ (map.getEntry (1, 7).parameter, MIDIMap::blocked);
    EXPECT_EQ (map.getEntry (1, 8).parameter, MIDIMap::unassigned);

    EXPECT_EQ (map.setControllerAllowed (true, 1, 7), MIDIMap::unassigned);
    EXPECT_TRUE (map.isControllerAllowed (1, 7));
}

TEST (MIDIMap, RemoveAndCancelOnlyActWhenThereIsSomethingToDo)
{
    MIDIMap map;
    CountingListener listener;
    map.addListener (&listener);
    int callbacks = 0;
    map.changeCallback = [&callbacks] { ++callbacks; };

    map.cancelLearn();
    map.removeAssignment (42);
    // Blocked is a marker stored in the parameter field, so it must not be treated as an
    // assignment that can be removed.
    map.removeAssignment (MIDIMap::blocked);
    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (listener.changes, 0);
    EXPECT_TRUE (listener.removed.empty());

    map.assign (42, 4, 4);
    // The assignment may have set the mark, so it is reset here to tie the later value of 1 to the
    // removal.
    map.setChanged (0);
    map.removeAssignment (42);
    EXPECT_EQ (map.hasChanged(), 1);
    EXPECT_EQ (listener.removed, std::vector<std::int32_t> { 42 });
    EXPECT_EQ (map.getEntry (4, 4).parameter, MIDIMap::unassigned);

    map.setLearnParameter (9);
    map.setLearnParameter (MIDIMap::unassigned); // cancels
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (callbacks, 1);
    map.removeListener (&listener);
}

TEST (MIDIMap, OutOfRangeArgumentsChangeNothing)
{
    MIDIMap map;
    map.assign (1, 16, 0);
    map.assign (1, 0, 130);
    map.assign (1, -1, 5);
    EXPECT_TRUE (map.getAssignments().empty());

    map.assign (8, 0, 0);
    // An out-of-range request falls back to the first entry, which is why parameter 8 was put
    // there.
    EXPECT_EQ (map.getEntry (99, 300).parameter, 8); // channel 0, controller 0

    // The arguments are first and last channel, then first and last controller. After limiting,
    // only controllers 126 and 127 on channel 15 are blocked; 128 stays open although the table
    // has an entry for it.
    map.setControllersAllowed (false, 15, 40, 126, 500); // upper ends limited to 15 and 127
    EXPECT_FALSE (map.isControllerAllowed (15, 127));
    EXPECT_FALSE (map.isControllerAllowed (15, 126));
    EXPECT_TRUE (map.isControllerAllowed (15, 125));
    EXPECT_TRUE (map.isControllerAllowed (15, 128));
    EXPECT_TRUE (map.isControllerAllowed (14, 127));
}
