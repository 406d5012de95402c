/*
 * Checks a player that merges the events of several tracks, and the note-offs they cause, into one
 * stream ordered by time. A caller prepares it, starts it, looks at the current event and then
 * advances past it; event times come out in samples counted from the current position. Reading
 * events does not move that position, which changes through locating or advancing by samples.
 * Recorded messages are held back and reach their track when the loop wraps.
 */
#include "engine/MIDISequencePlayer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvex;

namespace
{
MIDIEvent note (double time, int number, double length)
{
    MIDIEvent event;
    event.setNote (0, 0, number, 100, 64, 64, time, length);
    return event;
}

std::unique_ptr<MIDISequence> track (std::initializer_list<std::pair<double, int>> notes, double length = 0.5)
{
    auto sequence = std::make_unique<MIDISequence>();

    for (auto& [time, number] : notes)
        sequence->insertEvent (note (time, number, length));

    return sequence;
}

struct Played
{
    double samples;
    int status, note;
};

/** Reads every event the player offers, in order. */
std::vector<Played> drain (MIDISequencePlayer& player, int limit = 50)
{
    std::vector<Played> played;
    MIDIMessage message;

    // The limit ends the loop when the stream itself does not, as with metronome clicks.
    while (limit-- > 0 && player.getCurrentEvent (message))
    {
        // The channel bits are masked off so that the tests compare the kind of message alone.
        played.push_back ({ message.getTime(), message.getData()[0] & 0xF0, message.getData()[1] });
        player.advance();
    }

    return played;
}

MIDISequencePlayer& prepared (MIDISequencePlayer& player)
{
    player.prepare (48000.0f, 256); // 120 bpm: 24000 samples per beat
    return player;
}
} // namespace

TEST (MIDISequencePlayer, MergesTracksAndSchedulesNoteOffs)
{
    MIDISequencePlayer player;
    prepared (player);
    player.addTrack (track ({ { 0.0, 60 }, { 1.0, 62 } }));
    player.addTrack (track ({ { 0.25, 70 } }, 2.0));
    player.play();

    const auto played = drain (player);
    ASSERT_EQ (played.size(), 6u);

    struct Expected { double beats; int status, note; };
    // Sorted across both tracks: note 70 starts at 0.25, lasts 2 beats and so ends at 2.25, after
    // both notes of the other track. At 24000 samples per beat that is sample 54000.
    const Expected expected[] {
        { 0.0, 0x90, 60 }, { 0.25, 0x90, 70 }, { 0.5, 0x80, 60 }, { 1.0, 0x90, 62 }, { 1.5, 0x80, 62 }, { 2.25, 0x80, 70 },
    };

    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_DOUBLE_EQ (played[i].samples, expected[i].beats * 24000.0) << i;
        EXPECT_EQ (played[i].status, expected[i].status) << i;
        EXPECT_EQ (played[i].note, expected[i].note) << i;
    }
}

TEST (MIDISequencePlayer, SoloAndMuteChooseTheTracksThatSound)
{
    // Muting the first track and soloing the second must give the same stream: one note-on and one
    // note-off of 70.
    for (int mode = 0; mode < 2; ++mode)
    {
        MIDISequencePlayer player;
        prepared (player);
        player.addTrack (track ({ { 0.0, 60 } }));
        player.addTrack (track ({ { 0.0, 70 } }));

        if (mode == 0)
            player.getTrack (0)->setMuted (true);
        else
            player.setTrackSoloed (1, true);

        player.play();
        const auto played = drain (player);
        ASSERT_EQ (played.size(), 2u) << mode;
        EXPECT_EQ (played[0].note, 70);
        EXPECT_EQ (player.isAnyTrackSoloed(), mode == 1);
    }
}

TEST (MIDISequencePlayer, LocatingReleasesSoundingNotes)
{
    MIDISequencePlayer player;
    prepared (player);
    player.addTrack (track ({ { 0.0, 60 }, { 3.0, 64 } }, 2.0));
    player.play();

    MIDIMessage message;
    ASSERT_TRUE (player.getCurrentEvent (message));
    player.advance(); // the note-on of 60 was played

    // Note 60 would have ended at beat 2, before the new position, so its release cannot wait for
    // its own time. Note 64 at beat 3 is now half a beat away, 12000 samples.
    player.locate (2.5);
    const auto played = drain (player);
    ASSERT_GE (played.size(), 2u);
    EXPECT_EQ (played[0].status, 0x80);
    EXPECT_EQ (played[0].samples, 0.0); // at once
    EXPECT_EQ (played[1].note, 64);
    EXPECT_DOUBLE_EQ (played[1].samples, 0.5 * 24000.0);
}

TEST (MIDISequencePlayer, StopReleasesFirstThenStops)
{
    MIDISequencePlayer player;
    prepared (player);
    player.addTrack (track ({ { 0.0, 60 }, { 1.0, 62 } }, 4.0));
    player.play();
    player.advance(); // 60 sounds

    player.stop();
    // Stopping is done in two steps: the player counts as playing until the pending note-off has
    // been read. Note 62 is not offered any more.
    EXPECT_TRUE (player.isPlaying());
    const auto played = drain (player);
    ASSERT_EQ (played.size(), 1u);
    EXPECT_EQ (played[0].status, 0x80);
    EXPECT_FALSE (player.isPlaying());
}

TEST (MIDISequencePlayer, TransportAndLoopRecording)
{
    MIDISequencePlayer player;
    prepared (player);
    player.setTempo (60.0); // 48000 samples per beat
    EXPECT_EQ (player.getSamplesPerBeat(), 48000.0);
    EXPECT_EQ (player.beatsToSamples (1.5), 72000);

    player.addTrack (std::make_unique<MIDISequence>());
    player.setLoopStart (0.0);
    player.setLoopEnd (2.0);
    player.setLooping (true);
    player.play();
    player.setRecording (true);

    player.advanceSamples (24000); // half a beat
    EXPECT_DOUBLE_EQ (player.getPosition(), 0.5);
    // The loop spans 2 beats or 96000 samples, of which 24000 have passed.
    EXPECT_EQ (player.samplesUntilLoopEnd(), 72000);

    // The message time is an offset in samples from the position: 480 / 48000 = 0.01, so the note
    // starts at beat 0.51.
    player.recordMessage (MIDIMessage (0x90, 60, 100, 64, 480.0)); // 480 samples from now
    player.advanceSamples (24000);
    player.recordMessage (MIDIMessage (0x80, 60, 64, 64, 0.0));
    EXPECT_EQ (player.getTrack (0)->getNumEvents(), 0); // not committed yet

    player.advanceSamples (47000); // past the loop end less 1/32 beat: back to the start
    // The total is 95000 samples, while the wrap point is 2 - 1/32 beats or 94500. One loop length
    // is subtracted, so the position becomes about -0.0208 and no time is lost.
    EXPECT_NEAR (player.getPosition(), 95000.0 / 48000.0 - 2.0, 1e-9);
    // The wrap committed the take: the note-on and its note-off now form one event.
    ASSERT_EQ (player.getTrack (0)->getNumEvents(), 1);
    EXPECT_DOUBLE_EQ (player.getTrack (0)->getEvent (0)->getTime(), 0.51);
    EXPECT_DOUBLE_EQ (player.getTrack (0)->getEvent (0)->getNoteOff().getTime(), 1.0);
}

TEST (MIDISequencePlayer, BackupRestoresATrack)
{
    MIDISequencePlayer player;
    player.addTrack (track ({ { 0.0, 60 } }));
    EXPECT_FALSE (player.restoreBackup (0));

    player.backupTrack (0);
    player.getTrack (0)->clear();
    EXPECT_TRUE (player.restoreBackup (0));
    EXPECT_EQ (player.getTrack (0)->getNumEvents(), 1);

    // Setting index 3 on a player with one track extends the list to four; an empty slot still
    // counts as a track.
    player.setTrack (3, nullptr);
    EXPECT_EQ (player.getNumTracks(), 4);
    EXPECT_EQ (player.getTrack (3), nullptr);
    player.removeTrack (player.getTrack (0));
    EXPECT_EQ (player.getNumTracks(), 3);
}

TEST (MIDISequencePlayer, MetronomeClicksOnBeats)
{
    MIDISequencePlayer player;
    prepared (player);
    player.setMetronomeActive (true);
    player.play();

    // Every beat gives two events, a click and its release, so six of them cover three beats. The
    // player has no tracks here; the clicks come from the metronome alone.
    const auto played = drain (player, 6);
    ASSERT_EQ (played.size(), 6u);
    EXPECT_EQ (played[0].note, 65);
    EXPECT_EQ (played[1].status, 0x80);
    EXPECT_DOUBLE_EQ (played[1].samples, 0.125 * 24000.0);
    EXPECT_EQ (played[2].note, 60);
    EXPECT_DOUBLE_EQ (played[2].samples, 24000.0);
}
