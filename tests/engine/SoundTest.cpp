/*
 * Drives Sound through the test kit, from the choice of notes to the voices that play them and the
 * bus they reach. A note-on enters the sound's stack of held notes and starts or moves voices
 * taken from the synthesizer's pool; a note-off removes it and, in mono mode, may bring back an
 * older note. Tests that need voices use a TestRig, while those on filtering, controllers and
 * mixing manage with a bare TestSound. No audio is rendered in the voice tests, so a released
 * voice has not yet faded out.
 */
#include "engine/Sound.h"

#include "SynthTestKit.h"

#include <gtest/gtest.h>

using namespace Morvex;
using vantor_test::TestRig;
using vantor_test::TestSound;
using vantor_test::TestVoice;

namespace
{
// Looks only at voices still attached to the sound, and leaves out those whose key is up.
int heldVoices (Sound& sound)
{
    int held = 0;

    for (std::size_t i = 0; i < sound.getNumVoices(); ++i)
        held += sound.getVoice (i)->isKeyDown() ? 1 : 0;

    return held;
}
} // namespace

TEST (Sound, ChannelZonesAndMuteDecideWhichNotesItTakes)
{
    TestSound sound;
    // Channel -1 takes notes from every channel.
    sound.setChannel (-1);

    for (int channel : { 0, 5, 15 })
        EXPECT_TRUE (sound.acceptsNote (0, channel, 60, 100));

    sound.setChannel (3);
    EXPECT_TRUE (sound.acceptsNote (0, 3, 60, 100));
    EXPECT_FALSE (sound.acceptsNote (0, 4, 60, 100));

    // The bounds are sorted and inclusive: notes 48 to 72, velocities 20 to 100.
    sound.setZones (72, 48, 100, 20); // either order
    struct Case { int note, velocity; bool accepted; };
    // A note or velocity of -1 skips its own check, so { -1, 50 } passes on velocity alone.
    const Case cases[] {
        { 48, 20, true }, { 72, 100, true }, { 47, 50, false }, { 73, 50, false },
        { 60, 19, false }, { 60, 101, false }, { -1, 50, true }, { 60, -1, true },
    };

    for (auto& c : cases)
        EXPECT_EQ (sound.acceptsNote (0, 3, c.note, c.velocity), c.accepted) << c.note << " " << c.velocity;

    sound.muted = true;
    sound.updateMuteGain();
    EXPECT_FALSE (sound.acceptsNote (0, 3, 60, 50));
}

TEST (Sound, FullVelocityStaysInsideTheDefaultZone)
{
    TestRig rig;
    MIDIMessage message (0x90, 60, 127, 64, 0.0);
    rig.synth.handleMIDI (0, message.getData());
    ASSERT_EQ (heldVoices (rig.sound()), 1);

    rig.sound().releaseOutsideZones();
    EXPECT_EQ (heldVoices (rig.sound()), 1);

    // With the top velocity at 126 the note played at 127 falls outside, and its voice is
    // released.
    rig.sound().setZones (0, 127, 0, 126);
    rig.sound().releaseOutsideZones();
    EXPECT_EQ (heldVoices (rig.sound()), 0);
}

TEST (Sound, DecodedVelocityBytesRoundTrip)
{
    // The scaled value may land just below a whole number, so the way back must not lose a step by
    // cutting off the fraction.
    for (int byte = 0; byte < 128; ++byte)
        EXPECT_EQ (Sound::toVelocityByte ((float) byte * AudioObject::velocityScale), byte);
}

TEST (Sound, NoteStackDropsTheOldestBeyond256)
{
    TestRig rig (4);
    auto& sound = rig.sound();

    // The notes run 0 to 127 twice and then 0 again. The 257th entry pushes out the first 0, so
    // the stack begins with note 1 and ends with 256 % 128 = 0. Four voices are enough, as the
    // stack is not bound by the pool.
    for (int i = 0; i < 257; ++i)
        sound.noteOn (0, 0, i % 128, 0.0f, 0.5f, 0, 0);

    EXPECT_EQ (sound.getNoteCount(), 256);
    EXPECT_EQ (sound.getHeldNote (0).note, 1);
    EXPECT_EQ (sound.getHeldNote (255).note, 0);

    // Each note is in the stack twice by now, yet one note-off apiece empties it: a note-off
    // removes every entry of its note.
    for (int note = 0; note < 128; ++note)
        sound.noteOff (0, 0, note, 0.5f, 0);

    EXPECT_EQ (sound.getNoteCount(), 0);
    // An index past the end yields note -1.
    EXPECT_EQ (sound.getHeldNote (0).note, -1);
}

TEST (Sound, MonoLastNotePriorityComesBackLegato)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.mono = true;

    sound.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    auto* voice = sound.getLastVoice();
    sound.noteOn (0, 0, 64, 0.0f, 1.0f, -1, 0);
    EXPECT_EQ (sound.getLastVoice(), voice); // the held C glides on: legato
    EXPECT_EQ (voice->getNote(), 64);
    EXPECT_TRUE (voice->isLegato());
    EXPECT_EQ (voice->getGlideFrom(), 60.0f);

    sound.noteOff (0, 0, 64, 0.5f, 0);
    EXPECT_EQ (voice->getNote(), 60); // C again, as a legato continuation
    EXPECT_TRUE (voice->isLegato());
    EXPECT_TRUE (voice->isKeyDown());
    EXPECT_EQ (sound.getNoteCount(), 1);

    sound.noteOff (0, 0, 60, 0.5f, 0);
    EXPECT_FALSE (voice->isKeyDown());
    EXPECT_EQ (sound.getNoteCount(), 0);
    // The key is up but the voice still counts as active, since it has to fade before it returns
    // to the pool.
    EXPECT_EQ (rig.synth.getNumActiveVoices(), 1u);
}

TEST (Sound, MonoWithoutLegatoRetriggersANewVoice)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.mono = true;
    sound.retrigger = true;

    sound.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    auto* first = sound.getLastVoice();
    sound.noteOn (0, 0, 64, 0.0f, 1.0f, -1, 0);
    auto* second = sound.getLastVoice();

    ASSERT_NE (first, second);
    EXPECT_TRUE (first->isStolen()); // faded out
    // A retriggered voice is linked to itself and not to the one it replaces, though it still
    // glides from that voice's pitch.
    EXPECT_EQ (second->getLinkedVoice(), second);
    EXPECT_EQ (second->getGlideFrom(), 60.0f);
    ASSERT_EQ (sound.started.size(), 2u);
    EXPECT_EQ (sound.started[1].previous, first);
}

TEST (Sound, UnisonTakesLinkedVoicesPerNote)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.setVoicesPerNote (3);
    sound.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);

    ASSERT_EQ (sound.getNumVoices(), 3u);
    auto* first = sound.getVoice (0);
    EXPECT_EQ (sound.getLastVoice(), first);
    EXPECT_EQ (first->getUnisonIndex(), 0);

    for (std::size_t i = 1; i < 3; ++i)
    {
        // The voices of one note are numbered from 0 and all link to the first, which is also the
        // one getLastVoice returns.
        EXPECT_EQ (sound.getVoice (i)->getUnisonIndex(), (int) i);
        EXPECT_EQ (sound.getVoice (i)->getLinkedVoice(), first);
        EXPECT_EQ (sound.getVoice (i)->getVoiceNumber(), (int) i);
    }

    sound.noteOn (0, 0, 64, 0.0f, 1.0f, -1, 0);
    EXPECT_EQ (sound.getVoice (3)->getLinkedVoice(), first); // a new note links to the sound's last voice
    EXPECT_EQ (sound.getVoice (3)->getVoiceNumber(), 3);

    // The rig's pool holds 16 voices, so asking for 99 can only bring the active count to 16.
    sound.setVoicesPerNote (99); // no more than the pool
    sound.noteOn (0, 0, 67, 0.0f, 1.0f, -1, 0);
    EXPECT_EQ (rig.synth.getNumActiveVoices(), 16u);
}

TEST (Sound, MonoUnisonLegatoMovesTheWholeGroup)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.mono = true;
    sound.setVoicesPerNote (3);
    sound.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    sound.noteOn (0, 0, 62, 0.0f, 1.0f, -1, 0); // first note played poly: the group of three

    ASSERT_EQ (sound.getNumVoices(), 3u);

    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (sound.getVoice (i)->getNote(), 62);
        EXPECT_TRUE (sound.getVoice (i)->isKeyDown());
    }

    // The second note reuses the three voices; starting new ones would make six.
    EXPECT_EQ (rig.synth.getNumActiveVoices(), 3u);
}

TEST (Sound, DetachedVoicesLeaveTheirPitchForTheNextGlide)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    sound.noteOn (0, 0, 67, 0.25f, 1.0f, -1, 0);
    auto* last = sound.getLastVoice();
    auto* older = sound.getVoice (0);

    // Stopping detaches the voice at once. Its pitch, note 67 plus the offset 0.25, stays behind
    // for the next glide, and the older voice becomes the last one.
    last->stop (false);
    EXPECT_EQ (sound.getLastPitch(), 67.25f);
    EXPECT_EQ (sound.getLastVoice(), older);

    older->stop (false);
    EXPECT_EQ (sound.getLastVoice(), nullptr);
    // With no voice left, the pitch is that of the voice detached most recently, not of the
    // highest or newest note.
    EXPECT_EQ (sound.getLastPitch(), 60.0f);

    sound.detachVoice (last); // not held any more: nothing
    EXPECT_EQ (sound.getNumVoices(), 0u);
}

TEST (Sound, ParametersReachItsPlayingVoices)
{
    TestRig rig;
    auto& sound = rig.sound();
    sound.noteOn (0, 1, 60, 0.0f, 1.0f, -1, 0);
    sound.noteOn (0, 2, 64, 0.0f, 1.0f, -1, 0);
    auto* onOne = sound.getVoice (0);
    auto* onTwo = sound.getVoice (1);

    sound.setParameter (1, 0.5f);
    EXPECT_EQ (onOne->getParameter (1), 0.5f);
    EXPECT_EQ (onTwo->getParameter (1), 0.5f);

    sound.setParameterForChannel (2, 2, 0.25f);
    EXPECT_EQ (onOne->getParameter (2), 0.0f);
    EXPECT_EQ (onTwo->getParameter (2), 0.25f);
    // The channel form also stores the value in the sound itself, although only voices on that
    // channel receive it.
    EXPECT_EQ (sound.getParameter (2), 0.25f);

    // Channel -1 matches the note on any channel.
    sound.setParameterForNote (-1, 60, 3, 0.75f);
    EXPECT_EQ (onOne->getParameter (3), 0.75f);
    EXPECT_EQ (onTwo->getParameter (3), 0.0f);

    sound.setParameterForNote (2, 60, 3, 0.1f); // note 60 is not on channel 2
    EXPECT_EQ (onOne->getParameter (3), 0.75f);
}

TEST (Sound, ResetControllersCoversEveryNote)
{
    TestSound sound;
    sound.setChannel (3);
    sound.resetControllers();

    ASSERT_EQ (sound.controllers.size(), 6u);
    EXPECT_EQ (sound.controllers[0].controller, 11);
    EXPECT_EQ (sound.controllers[0].value, 127);
    EXPECT_EQ (sound.controllers[0].channel, 3);
    // 8192 is the centre of MIDI's 14-bit pitch bend range.
    EXPECT_EQ (sound.bends, std::vector<int> { 8192 });
    // Poly pressure is cleared note by note, hence 128 calls ending with note 127 at 0.
    ASSERT_EQ (sound.pressures.size(), 128u);
    EXPECT_EQ (sound.pressures.back(), (std::pair<int, int> (127, 0)));
}

TEST (Sound, NewChannelReleasesTheOldOneOnlyInItsSynthesizer)
{
    TestRig rig;
    rig.sound().setChannel (0);
    rig.synth.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);

    TestSound pending (&rig.synth); // being built: not one of the synthesizer's sounds
    pending.setChannel (-1);
    EXPECT_TRUE (rig.synth.getActiveVoice (0)->isKeyDown());

    // The held note came in on channel 0, where its note-off would no longer reach this sound, so
    // the change itself has to release it.
    rig.sound().setChannel (5);
    EXPECT_FALSE (rig.synth.getActiveVoice (0)->isKeyDown());
    EXPECT_EQ (rig.sound().getNumVoices(), 0u);
}

TEST (Sound, ProcessAddsIntoTheBusAndMetersTheLargestMagnitude)
{
    TestSound sound;
    sound.prepare (48000.0f, 4);
    std::vector<float> a { -3.0f, 0.5f, 0.25f, -1.0f }, b { -1.0f, -2.0f, -0.5f, -4.0f };
    // Starting one bus at 1 shows that process adds and does not overwrite: 1 + -3 = -2.
    std::vector<float> busA (4, 1.0f), busB (4, 0.0f);
    const float* in[] { a.data(), b.data() };
    float* out[] { busA.data(), busB.data() };

    sound.process (in, out, 4);
    EXPECT_EQ (busA, (std::vector<float> { -2.0f, 1.5f, 1.25f, 0.0f }));
    EXPECT_EQ (sound.getMeter (0), 3.0f);
    EXPECT_EQ (sound.getMeter (1), 4.0f); // all negative: its magnitude counts

    // Requests above the limit are clamped to maxChannels.
    sound.setNumChannels (9);
    EXPECT_EQ (sound.getNumChannels(), Sound::maxChannels);
}
