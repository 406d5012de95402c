/*
 * Drives one voice through start, release, stop and destruction, and reads the effects from two
 * probe nodes and a reference-counted sound. The sound's reference count and its list of attached
 * voices are separate: starting takes a reference, while attachVoice adds the list entry. A voice
 * must give up both when it detaches or is destroyed. Probe logs show when a note-off really
 * reaches the blocks, which pedals can delay.
 */
#include "engine/Voice.h"

#include "SynthTestKit.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

using namespace Morvex;
using vantor_test::ProbeNode;
using vantor_test::TestSound;
using vantor_test::TestVoice;

namespace
{
struct VoiceRig
{
    VoiceRig()
    {
        // The heap node is handed over to the voice, while false marks the second one as owned by
        // the rig.
        voice.addBlock (new ProbeNode (1.0f, 0, true));
        voice.addBlock (&member, false);
    }

    // Drops only the rig's own reference. A voice still playing holds another, which its
    // destructor gives back afterwards, because members are destroyed after this body.
    ~VoiceRig() { sound->decReferenceCount(); }

    ProbeNode& block() { return *static_cast<ProbeNode*> (voice.getBlock (0)); }

    void start (int note = 60) { voice.start (2, note, 0.5f, 58.0f, 0.75f, false, 1, nullptr, nullptr, 9, sound); }

    // Members are destroyed in reverse order, so the voice goes first, while the probe and
    // synthesizer it points to still exist.
    Synthesizer synth;
    TestSound* sound = new TestSound (&synth);
    ProbeNode member { 1.0f, 0, true };
    TestVoice voice { &synth };
};
} // namespace

TEST (Voice, StartTakesOneReferenceAndTellsTheBlocks)
{
    VoiceRig rig;
    rig.start();

    EXPECT_TRUE (rig.voice.isPlaying());
    EXPECT_TRUE (rig.voice.isKeyDown());
    EXPECT_EQ (rig.sound->getReferenceCount(), 2);
    EXPECT_EQ (rig.voice.getPitch(), 60.5f);
    EXPECT_EQ (rig.voice.getGlideFrom(), 58.0f);
    EXPECT_EQ (rig.voice.getVoiceNumber(), 9);
    EXPECT_EQ (rig.block().log, std::vector<std::string> { "on t0 c2 n60 l0 v9" });
    // Owned and borrowed blocks must receive the same events.
    EXPECT_EQ (rig.member.log, rig.block().log);

    // Starting again for the same sound (a legato restart) keeps the one reference.
    rig.voice.start (2, 62, 0.0f, 60.5f, 0.5f, true, 0, &rig.voice, &rig.voice, 9, rig.sound);
    EXPECT_EQ (rig.sound->getReferenceCount(), 2);
    EXPECT_EQ (rig.block().log.back(), "on t0 c2 n62 l1 v9");

    rig.voice.detach();
    EXPECT_FALSE (rig.voice.isPlaying());
    EXPECT_EQ (rig.sound->getReferenceCount(), 1);
}

TEST (Voice, PedalsHoldTheReleaseUntilTheyGoUp)
{
    struct Case
    {
        bool sustain, sostenuto;
    };

    for (auto c : { Case { true, false }, Case { false, true }, Case { true, true } })
    {
        VoiceRig rig;
        rig.start();
        rig.voice.setSustain (c.sustain);
        rig.voice.setSostenuto (c.sostenuto);
        // Removes the note-on line, so the later comparison covers just what the release sends.
        rig.block().log.clear();

        rig.voice.release (0.3f);
        EXPECT_TRUE (rig.block().log.empty());
        EXPECT_FALSE (rig.voice.isKeyDown());

        rig.voice.setSustain (false);
        // With both pedals down, lifting sustain alone must not end the note; this second lift
        // does. The exact log comparison also catches a note-off sent twice.
        rig.voice.setSostenuto (false);
        EXPECT_EQ (rig.block().log, std::vector<std::string> { "off t0 c2 n60 v9" }) << c.sustain << c.sostenuto;
        EXPECT_EQ (rig.block().lastVelocity, 0.3f);
    }
}

TEST (Voice, ReleaseWithoutPedalsTellsTheBlocksAtOnce)
{
    VoiceRig rig;
    rig.start();
    rig.voice.release (0.2f);
    EXPECT_EQ (rig.block().log.back(), "off t0 c2 n60 v9");
    EXPECT_EQ (rig.voice.getReleaseVelocity(), 0.2f);

    rig.voice.setSustain (false); // the pedal was never down: nothing more
    EXPECT_EQ (rig.block().log.size(), 2u);
}

TEST (Voice, StopWithFadeReleasesWithoutFadeDetaches)
{
    VoiceRig rig;
    rig.sound->attachVoice (&rig.voice);
    rig.start();

    rig.voice.stop (true);
    EXPECT_TRUE (rig.voice.isStolen());
    EXPECT_TRUE (rig.voice.isPlaying());
    // No release velocity was passed, so the stop supplies 0.5, not the 0.75 of the note-on.
    EXPECT_EQ (rig.voice.getReleaseVelocity(), 0.5f);
    EXPECT_EQ (rig.sound->getNumVoices(), 1u);

    rig.voice.stop (false);
    EXPECT_FALSE (rig.voice.isPlaying());
    EXPECT_EQ (rig.sound->getNumVoices(), 0u);
    EXPECT_EQ (rig.sound->getReferenceCount(), 1);

    rig.start();
    EXPECT_FALSE (rig.voice.isStolen()); // a new start clears the steal
}

TEST (Voice, PreparesItsBlocksOnlyOnChanges)
{
    VoiceRig rig;
    rig.voice.prepare (48000.0f, 16);
    EXPECT_EQ (rig.block().getSampleRate(), 48000.0f);
    EXPECT_EQ (rig.member.getBlockSize(), 16u);

    // Changes the probe behind the voice's back. If the voice passed on its unchanged settings,
    // the block size would return to 16; staying at 8 proves the call was skipped.
    rig.member.prepare (44100.0f, 8);
    rig.voice.prepare (48000.0f, 16);
    EXPECT_EQ (rig.member.getBlockSize(), 8u);
}

TEST (Voice, DestructionLeavesTheSound)
{
    Synthesizer synth;
    auto* sound = new TestSound (&synth);
    {
        // The inner scope destroys the voice while it is playing and attached, so its destructor
        // has to undo both.
        TestVoice voice (&synth);
        voice.start (0, 60, 0.0f, 60.0f, 1.0f, false, 0, nullptr, nullptr, 0, sound);
        sound->attachVoice (&voice);
        EXPECT_EQ (sound->getReferenceCount(), 2);
    }
    EXPECT_EQ (sound->getReferenceCount(), 1);
    EXPECT_EQ (sound->getNumVoices(), 0u);
    sound->decReferenceCount();
}
