/*
 * Exercises the engine as a hub between a host, an optional listener and a MIDI controller map.
 * Calls made on the engine are observed through a listener that records what it receives and
 * through a subclass that counts map notifications. The transport test feeds successive host
 * positions to one engine, because the change flag depends on the state left by the preceding
 * write. The other tests cover the defaults and the behaviour without a listener.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using Morvex::Engine;

namespace
{
// Keeps parameter changes in arrival order, but holds just the latest display block, since each
// new one replaces the last.
struct RecordingListener : Morvex::EngineListener
{
    juce::String getProductName() const override { return "Vantor 2"; }
    juce::String getProductVersion() const override { return "2.4.0"; }

    void engineParameterChanged (std::int64_t time, std::int32_t id, float value) override
    {
        changes.push_back ({ time, id, value });
    }

    void sendDisplayData (std::int32_t id, const float* samples, int count) override
    {
        displayId = id;
        // Copies the samples, so the record stays valid after the caller's array is gone.
        displaySamples.assign (samples, samples + count);
    }

    struct Change
    {
        std::int64_t time;
        std::int32_t id;
        float value;
    };

    std::vector<Change> changes;
    std::int32_t displayId = -1;
    std::vector<float> displaySamples;
};

// Overrides the engine's notification hook, so a test can count how often a map operation reports
// a change.
struct MapWatchingEngine : Engine
{
    void midiMapChanged() override { ++mapChanges; }
    int mapChanges = 0;
};

Engine::Transport positionAt (double ppq)
{
    Engine::Transport position;
    position.ppqPosition = ppq;
    // A non-zero reserved field lets the transport test see that the engine clears it instead of
    // storing it as given.
    position.reserved[1] = 77;
    return position;
}
} // namespace

TEST (Engine, NewEngineDefaults)
{
    Engine engine;
    const auto& transport = engine.getTransport();
    EXPECT_EQ (transport.tempo, 120.0);
    EXPECT_EQ (transport.timeSigNumerator, 4);
    EXPECT_EQ (transport.timeSigDenominator, 4);
    EXPECT_EQ (transport.ppqPosition, 0.0);
    EXPECT_EQ (transport.hostSampleRate, 1.0);
    EXPECT_EQ (transport.transportFlags, 0u);
    EXPECT_TRUE (engine.getEngineFlag());
    EXPECT_EQ (engine.getEngineValue(), 0.75);

    // The host tempo is kept apart from the transport tempo: setting 90 leaves getTempo() at 120.
    engine.setHostTempo (90.0);
    EXPECT_EQ (engine.getTempo(), 120.0);
    EXPECT_EQ (engine.getHostTempo(), 90.0);

    engine.setEngineFlag (false);
    engine.setEngineValue (0.25);
    EXPECT_FALSE (engine.getEngineFlag());
    EXPECT_EQ (engine.getEngineValue(), 0.25);
}

TEST (Engine, WithoutListenerForwardingDoesNothing)
{
    // The default engine is one shared object, so this test relies on no other test in the same
    // process having given it a listener.
    auto& engine = Engine::getDefaultEngine();
    EXPECT_EQ (engine.getListener(), nullptr);
    EXPECT_TRUE (engine.getProductName().isEmpty());
    EXPECT_TRUE (engine.getProductVersion().isEmpty());

    const float samples[] { 1.0f };
    engine.notifyParameterChanged (0, 5, 1.0f);
    engine.sendDisplayData (5, samples, 1);
    EXPECT_EQ (&engine, &Engine::getDefaultEngine());
}

TEST (Engine, ForwardsToItsListener)
{
    RecordingListener listener;
    Engine engine (&listener);
    EXPECT_EQ (engine.getProductName(), "Vantor 2");
    EXPECT_EQ (engine.getProductVersion(), "2.4.0");

    engine.notifyParameterChanged (0, 4096, 0.5f);
    ASSERT_EQ (listener.changes.size(), 1u);
    EXPECT_EQ (listener.changes[0].id, 4096);
    EXPECT_EQ (listener.changes[0].value, 0.5f);

    const float samples[] { 0.1f, 0.2f, 0.3f };
    engine.sendDisplayData (12, samples, 3);
    EXPECT_EQ (listener.displayId, 12);
    EXPECT_EQ (listener.displaySamples, (std::vector<float> { 0.1f, 0.2f, 0.3f }));
}

TEST (Engine, TransportFlagsMarkChangesForOneBlock)
{
    Engine engine;
    constexpr auto host = Engine::hostBits;

    struct Step
    {
        double ppq;
        bool playing, recording, looping;
        std::uint32_t flags;
    };

    // The change flag is set when playing, recording or looping differs from the row before, when
    // the position goes back, or when it leaps ahead. Going from 0.5 to 2.0 is a leap, while 2.9
    // to 3.9 is not. The row at 2.9 is only 0.9 ahead and is flagged because looping starts there.
    // The first row matches a new engine, stopped at 0, so it carries no change flag.
    const Step steps[] {
        { 0.0, false, false, false, host },
        { 0.0, true, false, false, host | Engine::transportPlaying | Engine::transportChanged },
        { 0.5, true, false, false, host | Engine::transportPlaying },
        { 2.0, true, false, false, host | Engine::transportPlaying | Engine::transportChanged }, // 1.5 ahead
        { 2.9, true, false, true, host | Engine::transportPlaying | Engine::transportLooping | Engine::transportChanged },
        { 3.9, true, false, true, host | Engine::transportPlaying | Engine::transportLooping },
        { 1.0, true, false, true, host | Engine::transportPlaying | Engine::transportLooping | Engine::transportChanged },
        { 1.0, true, true, true, host | 0xEu | Engine::transportChanged },
        { 1.0, false, false, false, host | Engine::transportChanged },
    };

    // The rows share one engine and each is judged against its predecessor, so inserting or
    // reordering rows alters the expected flags.
    for (auto& step : steps)
    {
        engine.writeHostTransport (positionAt (step.ppq), step.playing, step.recording, step.looping);
        EXPECT_EQ (engine.getTransport().transportFlags, step.flags) << step.ppq;
        EXPECT_EQ (engine.getTransport().ppqPosition, step.ppq);
        EXPECT_EQ (engine.getTransport().reserved[1], 0u);
    }
}

TEST (Engine, ForwardsControllerMapOperations)
{
    MapWatchingEngine engine;
    engine.setMIDILearnParameter (300);
    EXPECT_TRUE (engine.isMIDILearnActive());
    EXPECT_EQ (engine.getMIDILearnParameter(), 300);

    engine.cancelMIDILearn();
    EXPECT_FALSE (engine.isMIDILearnActive());
    // Starting and cancelling the learn mode together give one notification.
    EXPECT_EQ (engine.mapChanges, 1);

    engine.getMIDIMap().assign (300, 1, 2);
    engine.setMIDIRangeMinimum (300, 0.25f);
    engine.setMIDIRangeMaximum (300, 0.75f);
    std::int32_t channel = -1, controller = -1;
    ASSERT_TRUE (engine.findMIDIAssignment (300, channel, controller));
    EXPECT_EQ (channel, 1);
    EXPECT_EQ (controller, 2);
    // The entry stores the width of the range, 0.75 - 0.25 = 0.5, not its maximum.
    EXPECT_EQ (engine.getMIDIMap().getEntry (1, 2).span, 0.5f);

    engine.removeMIDIAssignment (300);
    EXPECT_FALSE (engine.findMIDIAssignment (300, channel, controller));

    engine.getMIDIMap().clearAssignments();
    // Everything since the cancel, from assigning through both range limits and the removal to
    // clearing, adds a single notification.
    EXPECT_EQ (engine.mapChanges, 2);

    engine.setMIDILearnParameter (5);
    // Passing noParameter ends the learn mode just as cancelling does, and the pair of calls again
    // adds one notification.
    engine.setMIDILearnParameter (Engine::noParameter);
    EXPECT_FALSE (engine.isMIDILearnActive());
    EXPECT_EQ (engine.mapChanges, 3);
}
