/*
 * Checks recording into automation lanes and playing them back. Recording turns touches and values
 * into time-ordered points, one lane per parameter index, with times in beats. The player moves a
 * position through a loop, reads each lane there and sends the value to a target node or, without
 * one, to the engine; recording subclasses of both keep what arrives. The player holds one cursor
 * per lane, which must follow lanes as they are added, dropped, loaded or cleared. It also
 * remembers the last value sent, so the order of the playback calls within a test matters.
 */
#include "engine/Automation.h"
#include "engine/AutomationPlayer.h"
#include "engine/Engine.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvex;

namespace
{
using Points = std::vector<std::pair<double, float>>;

// A missing lane and a lane without points both give an empty list, so a comparison with an empty
// list does not tell them apart.
Points pointsOf (const Automation& automation, int index)
{
    Points out;

    if (const auto* lane = automation.getLane (index))
        for (const auto& p : lane->getPoints())
            out.emplace_back (p.time, p.value);

    return out;
}

/** Records what a player sends its target. */
struct RecordingTarget : AudioObject
{
    // Valid indices are 0 to 99, a limit the test for skipped lanes relies on.
    RecordingTarget() { setNumParameters (100); }
    // Only records the call. The base is not called, so the node's own parameter values do not
    // follow what the player sends.
    void setParameterNormalised (int index, float normalised) override { received.emplace_back (index, normalised); }
    std::vector<std::pair<int, float>> received;
};

/** Records what a player sends the engine, both ways. */
struct RecordingEngine : Engine
{
    void setParameterNormalised (int id, float normalised) override { set.emplace_back (id, normalised); }
    void notifyParameterChanged (std::int64_t, std::int32_t id, float value) override { notified.emplace_back (id, value); }
    std::vector<std::pair<int, float>> set, notified;
};

/** A recording with one lane of index 7 holding the given points. */
void fill (Automation& automation, const Points& points, bool continuous = false, int index = 7)
{
    automation.beginTouch (0.0, index, continuous);
    automation.setResolution (0.0);
    automation.beginTouch (0.0, index, continuous); // quantisation off for exact times

    for (auto& [time, value] : points)
    {
        // recordValue erases from lastTime up to the new time. Moving lastTime onto the new time
        // makes that span empty, so points already in the lane survive.
        automation.getLane (index)->lastTime = time; // nothing erased between the points
        automation.recordValue (time, index, value, 0.0f);
    }

    // Ending at the time of the last point adds no held point, so the lane has exactly the given
    // ones.
    automation.endTouch (points.back().first, index);
}

/** A player at 48 kHz, 120 bpm (24000 samples per beat), playing. */
struct PlayerFixture : ::testing::Test
{
    // The player is built from the three members before it, so it has to stay last: members are
    // created in this order and destroyed in reverse.
    Automation automation;
    RecordingTarget target;
    RecordingEngine engine;
    AutomationPlayer player { automation, &target, &engine };

    void SetUp() override
    {
        player.prepare (48000.0f, 256);
        player.setActive (true);
    }

    /** The value sent to the target when the player plays at beats. */
    std::vector<float> playAt (double beats)
    {
        target.received.clear();
        player.setPosition (beats);
        // A block of zero samples sends the values at the position just set without moving it.
        player.playBlock (0);
        // The cursors keep their last sent value between calls. An empty result therefore means
        // that nothing changed or that the lane was skipped, not that its value is 0.
        std::vector<float> values;
        for (auto& r : target.received)
            values.push_back (r.second);
        return values;
    }
};
} // namespace

TEST (Automation, TouchesQuantiseToTheStepUnlessInItsLastQuarter)
{
    struct Case { double time; double recordedAt; };

    // The default step is a quarter beat. 1.1 lies 40% into the step from 1.0 and falls back to
    // 1.0; 1.2 lies 80% in, past the three-quarter mark, and moves on to 1.25.
    for (auto c : { Case { 1.1, 1.0 }, Case { 1.2, 1.25 }, Case { 0.05, 0.0 }, Case { 2.0, 2.0 } })
    {
        Automation automation;
        automation.beginTouch (c.time, 3, false);
        EXPECT_DOUBLE_EQ (automation.getLane (3)->lastTime, c.recordedAt) << c.time;
    }

    // Resolution 0 turns quantisation off from the first touch on.
    Automation automation;
    automation.setResolution (0.0);
    automation.beginTouch (1.1, 3, false);
    automation.recordValue (1.37, 3, 0.5f, 0.0f);
    EXPECT_DOUBLE_EQ (automation.getLane (3)->lastTime, 1.37);
}

TEST (Automation, AFirstValueAfterZeroAlsoHoldsThePreviousValueAtZero)
{
    Automation automation;
    // No beginTouch is needed first: recording a value creates the lane. The last argument is the
    // value held before the change, 0.3, so playback from 0 to 2 keeps the old setting and does
    // not jump to 0.8 early.
    automation.recordValue (2.0, 5, 0.8f, 0.3f);
    EXPECT_EQ (pointsOf (automation, 5), (Points { { 0.0, 0.3f }, { 2.0, 0.8f } }));

    // A lane that already starts at 0 gets no second start point.
    automation.recordValue (3.0, 5, 0.9f, 0.1f);
    EXPECT_EQ (pointsOf (automation, 5), (Points { { 0.0, 0.3f }, { 2.0, 0.8f }, { 3.0, 0.9f } }));
}

TEST (Automation, RecordingErasesWhatItPassesAlsoAcrossTheLoopStart)
{
    Automation automation;
    automation.setResolution (0.0);
    fill (automation, { { 0.0, 0.f }, { 0.5, 0.1f }, { 1.0, 0.2f }, { 2.0, 0.3f }, { 3.5, 0.4f }, { 3.75, 0.5f } });

    // From 1.0 on to 2.5: 2.0 goes, 1.0 stays.
    automation.getLane (7)->lastTime = 1.0;
    automation.recordValue (2.5, 7, 0.9f, 0.0f);
    EXPECT_EQ (pointsOf (automation, 7),
               (Points { { 0.0, 0.f }, { 0.5, 0.1f }, { 1.0, 0.2f }, { 2.5, 0.9f }, { 3.5, 0.4f }, { 3.75, 0.5f } }));

    // From 3.5 wrapping to 0.5: what lies after 3.5 and up to 0.5 goes.
    automation.getLane (7)->lastTime = 3.5;
    automation.recordValue (0.5, 7, 0.7f, 0.65f);
    // The lane no longer starts at 0, so the previous value is put there again.
    EXPECT_EQ (pointsOf (automation, 7),
               (Points { { 0.0, 0.65f }, { 0.5, 0.7f }, { 1.0, 0.2f }, { 2.5, 0.9f }, { 3.5, 0.4f } }));
}

TEST (Automation, TimesThatAreNotFiniteRecordNothing)
{
    Automation automation;
    automation.recordValue (1.0, 2, 0.5f, 0.1f);

    // Each of the three calls has to refuse such a time by itself. The lane keeps its points and
    // its lastTime of 1.0, so a later recording still erases from a usable place.
    for (double bad : { std::nan (""), (double) INFINITY, -(double) INFINITY })
    {
        automation.beginTouch (bad, 2, false);
        automation.recordValue (bad, 2, 0.9f, 0.0f);
        automation.endTouch (bad, 2);
    }

    EXPECT_EQ (pointsOf (automation, 2), (Points { { 0.0, 0.1f }, { 1.0, 0.5f } }));
    EXPECT_DOUBLE_EQ (automation.getLane (2)->lastTime, 1.0);
}

TEST (Automation, EndTouchHoldsTheLastValueUpToTheEnd)
{
    Automation automation;
    automation.beginTouch (1.0, 2, false);
    automation.recordValue (1.0, 2, 0.6f, 0.2f);
    // The touch was held for one more beat without a new value, so 0.6 is written again at 2.0. A
    // continuous lane then stays level up to the release and does not start sliding at 1.0.
    automation.endTouch (2.0, 2);

    EXPECT_EQ (pointsOf (automation, 2), (Points { { 0.0, 0.2f }, { 1.0, 0.6f }, { 2.0, 0.6f } }));
    EXPECT_FALSE (automation.getLane (2)->touching);
}

TEST (Automation, StreamRoundTripKeepsLanesAndRefusesOtherData)
{
    Automation automation;
    automation.setResolution (0.0);
    fill (automation, { { 0.0, 0.25f }, { 1.5, 0.75f } }, false, 4);
    fill (automation, { { 0.0, 1.0f }, { 3.0, 0.5f } }, true, 9);
    automation.beginTouch (0.0, 11, false); // no points: not written

    juce::MemoryOutputStream out;
    automation.writeToStream (out);

    Automation read;
    // The false makes the stream read the memory of out in place, so out must outlive it and must
    // not be written to meanwhile.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (read.readFromStream (in));
    EXPECT_EQ (read.getNumLanes(), 2);
    EXPECT_EQ (pointsOf (read, 4), pointsOf (automation, 4));
    EXPECT_EQ (pointsOf (read, 9), pointsOf (automation, 9));

    // The byte form starts with the tag and the lane count.
    const auto* bytes = static_cast<const char*> (out.getData());
    EXPECT_EQ (juce::String (bytes, 8).substring (0, 4), "Auto");
    // The count follows the four tag bytes with its low byte first. It is 2 and not 3, because
    // lane 11 has no points.
    EXPECT_EQ (bytes[4], 2);

    // Another tag: refused, nothing changed.
    juce::MemoryBlock wrong (out.getData(), out.getDataSize());
    static_cast<char*> (wrong.getData())[0] = 'X';
    juce::MemoryInputStream wrongIn (wrong, false);
    EXPECT_FALSE (read.readFromStream (wrongIn));
    // The lanes loaded before are still there, so the tag is checked before the old content is
    // given up.
    EXPECT_EQ (read.getNumLanes(), 2);

    // A stream cut short inside the points, or claiming more lanes than it holds: refused.
    for (auto length : { out.getDataSize() - 5, (size_t) 12 })
    {
        Automation cut;
        juce::MemoryInputStream cutIn (out.getData(), length, false);
        EXPECT_FALSE (cut.readFromStream (cutIn)) << length;
    }
}

TEST (Automation, ALoadedLaneQuantisesWithItsStoredStep)
{
    Automation automation;
    automation.setResolution (64.0); // 16 steps per beat
    // The lane is touched after the resolution is set, so it carries the finer step into the
    // stream.
    automation.beginTouch (0.0, 1, false);
    automation.recordValue (1.0, 1, 0.5f, 0.0f);

    juce::MemoryOutputStream out;
    automation.writeToStream (out);
    Automation read;
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (read.readFromStream (in));

    // 1.1 beats at 16 steps per beat lie on the step at 1.0625, not four beats later.
    read.recordValue (1.1, 1, 0.9f, 0.0f);
    // 1.1 * 16 = 17.6. The remainder of 0.6 is below three quarters, so the step is 17, and 17 /
    // 16 = 1.0625.
    EXPECT_DOUBLE_EQ (read.getLane (1)->lastTime, 1.0625);
}

TEST (Automation, ScaleTimesMultipliesEveryPointAndIgnoresBadFactors)
{
    Automation automation;
    automation.setResolution (0.0);
    fill (automation, { { 0.0, 0.1f }, { 2.0, 0.2f } });

    // Every time is multiplied and the values stay: 2.0 * 1.5 = 3.0, while the point at 0 remains
    // at 0.
    automation.scaleTimes (1.5);
    EXPECT_EQ (pointsOf (automation, 7), (Points { { 0.0, 0.1f }, { 3.0, 0.2f } }));

    // Zero would fold all points onto one time, a negative factor would reverse their order, and
    // NaN or infinity would leave times that cannot be compared or reached.
    for (double bad : { 0.0, -1.0, std::nan (""), (double) INFINITY })
        automation.scaleTimes (bad);

    EXPECT_EQ (pointsOf (automation, 7), (Points { { 0.0, 0.1f }, { 3.0, 0.2f } }));
}

//==============================================================================
TEST_F (PlayerFixture, ContinuousLanesInterpolateAlsoAcrossTheLoopEnd)
{
    fill (automation, { { 0.0, 0.0f }, { 2.0, 1.0f } }, true);
    player.setLoopLength (4.0);

    EXPECT_EQ (playAt (1.0), std::vector<float> { 0.5f });
    // Past the last point the lane heads for its first point, placed one loop length later.
    // Position 3.0 is halfway between 1 and 0; 3.5 is three quarters of the way, hence 0.25.
    EXPECT_EQ (playAt (3.0), std::vector<float> { 0.5f }); // from (2, 1) towards (4, 0)
    EXPECT_EQ (playAt (3.5), std::vector<float> { 0.25f });

    // Without interpolation the lane steps.
    player.setInterpolate (false);
    // Stepping holds the point at 0 until 2.0 is reached. The 0 is sent because the last value
    // sent was 0.25.
    EXPECT_EQ (playAt (1.0), std::vector<float> { 0.0f });
}

TEST_F (PlayerFixture, StepLanesSendOnlyChangesAndTouchedLanesAreLeftAlone)
{
    fill (automation, { { 0.0, 0.0f }, { 2.0, 1.0f } });

    EXPECT_EQ (playAt (1.9), std::vector<float> {}); // 0 is the value it had: no change
    EXPECT_EQ (playAt (2.1), std::vector<float> { 1.0f });
    EXPECT_EQ (playAt (3.0), std::vector<float> {});
    // Going back has to find the earlier point again, and 0 now counts as a change because 1 was
    // sent last.
    EXPECT_EQ (playAt (1.0), std::vector<float> { 0.0f }); // seeking back

    automation.getLane (7)->touching = true;
    // The lane's value at 2.5 is 1 and the last one sent was 0, so without the touch a 1 would go
    // out and work against the hand on the control.
    EXPECT_EQ (playAt (2.5), std::vector<float> {});
}

TEST_F (PlayerFixture, ThePositionWrapsIntoTheLoop)
{
    struct Case { double set, expected; };

    // No length is set, so the default loop of 4 beats applies. Its end is exclusive: 4.0 becomes
    // 0.0. Negative positions count back from the end, 4 - 0.5 = 3.5, and a position a million
    // loops away still lands exactly.
    for (auto c : { Case { 4.5, 0.5 }, Case { -0.5, 3.5 }, Case { 4.0, 0.0 }, Case { 4.0e6 + 1.0, 1.0 } })
    {
        player.setPosition (c.set);
        EXPECT_DOUBLE_EQ (player.getPosition(), c.expected) << c.set;
    }

    // A block advances by its samples at the tempo: 24000 samples are one beat here.
    player.setPosition (3.5);
    player.advanceTime (24000);
    EXPECT_DOUBLE_EQ (player.getPosition(), 0.5);
}

TEST_F (PlayerFixture, WithoutLoopingPlaybackStopsAtTheLoopEnd)
{
    fill (automation, { { 0.0, 0.0f }, { 2.0, 1.0f } }, true);
    player.setLooping (false);
    // Without looping the position is not folded, so 4.5 stays beyond the loop end, where no lane
    // is read.
    player.setPosition (4.5);
    EXPECT_DOUBLE_EQ (player.getPosition(), 4.5);

    target.received.clear();
    player.playBlock (24000);
    EXPECT_TRUE (target.received.empty());
    EXPECT_DOUBLE_EQ (player.getPosition(), 5.5); // still moving on
}

TEST_F (PlayerFixture, TheLoopLengthHasAFloor)
{
    fill (automation, { { 0.0, 0.0f }, { 2.0, 1.0f } }, true);

    for (double bad : { 0.0, -3.0 })
    {
        player.setLoopLength (bad);
        EXPECT_DOUBLE_EQ (player.getLoopLength(), AutomationPlayer::minimumLoopLength);
    }

    // NaN is tried separately because every ordering comparison with it is false, so a clamp
    // written as a single less-than test could let it through.
    player.setLoopLength (std::nan (""));
    EXPECT_DOUBLE_EQ (player.getLoopLength(), AutomationPlayer::minimumLoopLength);

    player.setPosition (1000.3);
    EXPECT_GE (player.getPosition(), 0.0);
    EXPECT_LT (player.getPosition(), AutomationPlayer::minimumLoopLength);

    // At the shortest loop the distance between neighbouring points can become very small, so the
    // interpolated values are checked for infinity and NaN.
    for (float v : playAt (0.001))
        EXPECT_TRUE (std::isfinite (v));
}

TEST (AutomationPlayer, WithoutTargetTheEngineGetsTheValueAtTheOffsetIdAndThePosition)
{
    Automation automation;
    RecordingEngine engine;
    AutomationPlayer player (automation, nullptr, &engine);
    // The offset is added to the lane index, so lane 7 reaches the engine as id 1007.
    player.setParameterIdOffset (1000);
    player.setPositionParameter (42);
    player.setActive (true);
    fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f } });

    player.setPosition (1.5);
    player.playBlock (0);

    EXPECT_EQ (engine.set, (std::vector<std::pair<int, float>> { { 1007, 0.6f } }));
    // The lane's value goes out twice, once to set the parameter and once as a notification. The
    // position is only notified, after the lanes and scaled down by 10000, so 1.5 beats arrive as
    // 0.00015.
    EXPECT_EQ (engine.notified, (std::vector<std::pair<int, float>> { { 1007, 0.6f }, { 42, 1.5f / 10000.0f } }));

    // An inactive player sends nothing and stands still.
    player.setActive (false);
    engine.notified.clear();
    player.playBlock (1000);
    EXPECT_TRUE (engine.notified.empty());
    EXPECT_DOUBLE_EQ (player.getPosition(), 1.5);
}

TEST_F (PlayerFixture, LanesBeyondTheTargetsParametersAreSkipped)
{
    // As a stored recording can name them.
    for (int index : { -5, 100, 5000, 99 })
        fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f } }, false, index);

    target.received.clear();
    player.setPosition (1.5);
    player.playBlock (0);
    // All four lanes hold the same points, but the target has 100 parameters, so 99 is the last
    // index it can take.
    EXPECT_EQ (target.received, (std::vector<std::pair<int, float>> { { 99, 0.6f } }));
}

TEST_F (PlayerFixture, CursorsFollowTheLanes)
{
    fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f } }, false, 1);
    fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f } }, false, 2);
    EXPECT_EQ (player.getNumCursors(), 2);

    automation.beginTouch (0.0, 3, false); // an empty lane: dropped when written
    EXPECT_EQ (player.getNumCursors(), 3);
    juce::MemoryOutputStream out;
    // Writing changes the recording itself: lanes without points are removed from it, and the
    // player drops their cursors at the same moment.
    automation.writeToStream (out);
    EXPECT_EQ (player.getNumCursors(), 2);

    automation.removeLane (1);
    EXPECT_EQ (player.getNumCursors(), 1);
    EXPECT_EQ (playAt (1.5), std::vector<float> { 0.6f }); // lane 2 only

    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (automation.readFromStream (in));
    // Loading brings back lanes 1 and 2. Lane 2 was still present and must not end up with a
    // second cursor.
    EXPECT_EQ (player.getNumCursors(), 2);

    automation.clear();
    EXPECT_EQ (player.getNumCursors(), 0);

    // A player made later, over an existing recording, makes its cursors at once.
    fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f } });
    AutomationPlayer display (automation, nullptr, nullptr);
    // The lanes existed before this player, so it has seen none of them being added and needs this
    // call to make its cursors.
    display.makeAllCursors();
    std::map<int, float> values;
    // Values are returned in a map by lane index, so neither a target nor an engine is needed.
    EXPECT_TRUE (display.getValuesAt (1.5, values));
    EXPECT_EQ (values, (std::map<int, float> { { 7, 0.6f } }));
    values.clear();
    EXPECT_FALSE (display.getValuesAt (5.0, values)); // beyond the loop
}

TEST_F (PlayerFixture, PlayingDoesNotAllocate)
{
    fill (automation, { { 0.0, 0.0f }, { 1.0, 0.6f }, { 2.5, 0.2f } }, true, 1);
    fill (automation, { { 0.0, 0.0f }, { 2.0, 1.0f } }, false, 2);
    // The first block may have to find its place in each lane, so it is played before counting
    // begins.
    player.playBlock (256); // first seek
    // Room is reserved up front so that growth of the recording vectors is not counted as the
    // player's own allocation.
    target.received.reserve (10000);
    engine.notified.reserve (10000);

    vantor_test::AllocationCounter counter;

    // 2000 * 256 samples are about 21.3 beats, so the loop of 4 beats wraps five times and the
    // return to the first point is covered as well.
    for (int block = 0; block < 2000; ++block)
        player.playBlock (256);

    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (target.received.size(), 100u);
}
