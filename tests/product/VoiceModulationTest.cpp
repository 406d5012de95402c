#include "VoiceTestKit.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace voice_test;

namespace
{
// The note Osc k Pitch sends to its oscillator (ConverterPitch: 192 x + 60).
float oscillatorNote (const CorvantVoice& voice, int k = 0)
{
    return voice.getRouteValue (oscPitch + oscStride * k) * 192.0f + 60.0f;
}

// One 16-sample step of the voice.
void step (CorvantVoice& voice)
{
    render (voice, 16, 16);
}
} // namespace

TEST (VoiceModulation, KeyTrackingMovesEachOscillatorOneSemitonePerKey)
{
    // The catalogue's default matrix: Key x Max at depth 1 into the four Osc Pitch routes.
    for (int note : { 0, 36, 60, 61, 127 })
    {
        VoiceRig rig;
        rig.start (note);
        step (rig.voice);

        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (oscillatorNote (rig.voice, k), (float) note, 1.0e-3f) << note << " osc " << k + 1;
    }
}

TEST (VoiceModulation, VelocityIntoVolumeLowersItAndStopsAtZero)
{
    // Vel x Max at depth 1: value + vel - 1, times MIDI Expression, MIDI Volume and the mute gain.
    struct Case { float velocity, expression, volume, expected; };
    const Case cases[] = {
        { 1.0f, 1.0f, 0.8f, 0.8f },
        { 0.5f, 1.0f, 0.8f, 0.3f },
        { 0.5f, 0.5f, 0.8f, 0.15f },
        { 0.1f, 1.0f, 0.8f, 0.0f }, // below 0
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.sound.assign (4, 3, 1, volume, 1.0f);
        rig.sound.setParameter (volume, c.volume);
        rig.sound.setParameter (midiExpression, c.expression);
        rig.start (60, c.velocity);
        step (rig.voice);

        EXPECT_NEAR (rig.voice.getRouteValue (volume), c.expected, 1.0e-5f) << c.velocity << " " << c.expression;
    }

    VoiceRig broken; // a volume that is not a number plays silent
    broken.sound.setParameter (volume, NAN);
    broken.start (60);
    step (broken.voice);
    EXPECT_EQ (broken.voice.getRouteValue (volume), 0.0f);

    VoiceRig muted;
    muted.sound.assign (4, 3, 1, volume, 1.0f);
    muted.sound.muted = true;
    muted.sound.updateMuteGain();
    muted.start (60);
    muted.set (muteParameter, 1.0f);
    step (muted.voice);
    EXPECT_EQ (muted.voice.getRouteValue (volume), 0.0f);
}

TEST (VoiceModulation, PitchBendFollowsItsRanges)
{
    // bend: the Pitch Bend value 0..1 (0.5 centred); semitones: the move it must make.
    struct Case { float bend, up, down, semitones; };
    const Case cases[] = {
        { 1.0f, 3.0f, -3.0f, 3.0f },
        { 0.0f, 3.0f, -3.0f, -3.0f },
        { 0.0f, 3.0f, 3.0f, 3.0f },   // a positive down range raises the pitch
        { 0.75f, 12.0f, -3.0f, 6.0f },
        { 0.5f, 12.0f, -12.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.sound.setParameter (pitchBendUp, c.up);
        rig.sound.setParameter (pitchBendDown, c.down);
        rig.sound.setParameter (pitchBend, c.bend);
        rig.start (60);
        step (rig.voice);

        EXPECT_NEAR (oscillatorNote (rig.voice), 60.0f + c.semitones, 1.0e-3f) << c.bend << " " << c.down;
    }
}

TEST (VoiceModulation, GlissandoGlidesInWholeSemitonesTowardLowerNotes)
{
    VoiceRig rig;
    rig.sound.setParameter (glideActive, 1.0f);
    rig.sound.setParameter (glideType, 1.0f);
    rig.sound.setParameter (glideRate, 0.5f);
    rig.voice.start (0, 60, 0.0f, 64.0f, 1.0f, false, 0, nullptr, nullptr, 0, &rig.sound);

    std::vector<float> notes;

    for (int i = 0; i < 5000; ++i) // the glide takes 1.25 s
    {
        step (rig.voice);
        notes.push_back (rig.voice.getPitchNote());
    }

    EXPECT_EQ (notes.front(), 63.0f) << "64 less a little rounds down to 63";
    EXPECT_EQ (notes.back(), 60.0f);
    EXPECT_TRUE (std::is_sorted (notes.rbegin(), notes.rend()));

    for (float n : notes)
        EXPECT_EQ (n, std::floor (n));
}

TEST (VoiceModulation, ModifiersSeeLowerSlotsFromThisStepAndHigherOnesFromTheLast)
{
    auto setModifier = [] (VoiceRig& rig, int m, float a, float b, float operation) {
        rig.set (firstModifier + 5 * m, a);
        rig.set (firstModifier + 5 * m + 1, b);
        rig.set (firstModifier + 5 * m + 3, operation);
    };

    constexpr float modifier1 = 26, modifier2 = 27, velocity = 3, maximum = 1, multiply = 0;

    VoiceRig upward; // modifier 2 reads modifier 1
    upward.start (60, 0.75f);
    setModifier (upward, 0, velocity, maximum, multiply);
    setModifier (upward, 1, modifier1, maximum, multiply);
    step (upward.voice);
    EXPECT_EQ (upward.voice.getSource ((int) modifier2), 0.75f);

    VoiceRig downward; // modifier 1 reads modifier 2
    downward.start (60, 0.75f);
    setModifier (downward, 0, modifier2, maximum, multiply);
    setModifier (downward, 1, velocity, maximum, multiply);
    step (downward.voice);
    EXPECT_EQ (downward.voice.getSource ((int) modifier1), 0.0f);
    step (downward.voice);
    EXPECT_EQ (downward.voice.getSource ((int) modifier1), 0.75f);

    // Source B Off reads the slot's Constant.
    VoiceRig constant;
    constant.start (60);
    constant.set (firstModifier + 2, 0.4f);
    setModifier (constant, 0, maximum, 0, multiply);
    step (constant.voice);
    EXPECT_FLOAT_EQ (constant.voice.getSource ((int) modifier1), 0.4f);
}

TEST (VoiceModulation, EveryModifierOperationGivesAFiniteResult)
{
    VoiceRig rig;
    rig.start (60, 0.6f);
    rig.set (firstModifier, 22);     // Random 1
    rig.set (firstModifier + 1, 9);  // Mod Wheel
    rig.set (2531, 0.3f);

    for (int operation = -1; operation <= 26; ++operation)
    {
        rig.set (firstModifier + 3, (float) operation);

        for (int i = 0; i < 8; ++i)
        {
            step (rig.voice);
            EXPECT_TRUE (std::isfinite (rig.voice.getSource (CorvantVoice::firstModifierSource))) << operation;
        }

        const int expected = operation >= 0 && operation <= 24 ? operation : 0;
        EXPECT_EQ (rig.voice.getModifierSlot (0).getOperation(), expected);
    }

    // Re-selecting an operation, delays included once used, allocates nothing.
    vantor_test::AllocationCounter counter;

    for (int operation = 0; operation <= 24; ++operation)
        rig.set (firstModifier + 3, (float) operation);

    EXPECT_EQ (counter.count(), 0);
}

TEST (VoiceModulation, DamagedAssignmentsAndSourceIndexesAreInert)
{
    VoiceRig rig;
    rig.sound.putRawAssignment (10, 1u << 20, 1, 196, 1.0f);   // source past the table
    rig.sound.putRawAssignment (11, 1, 1, 99999, 1.0f);        // destination past the parameters
    rig.sound.putRawAssignment (12, 1, 1, -5, 1.0f);
    rig.sound.putRawAssignment (13, 1, 1, 196, NAN);           // a product that is not finite adds nothing
    const float cutoff = rig.sound.getParameter (filter1Cutoff);
    rig.start (60);
    rig.set (firstModifier, 1.0e9f);
    rig.set (firstModifier + 1, -3.0f);
    step (rig.voice);

    EXPECT_FLOAT_EQ (rig.voice.getRouteValue (filter1Cutoff), cutoff);
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::firstModifierSource), 0.0f) << "Off x Constant 0";
    rig.voice.setParameter (2603, 1.0f);
    rig.voice.setParameter (-1, 1.0f);
    EXPECT_EQ (rig.voice.getRouteValue (2603), 0.0f);
}

TEST (VoiceModulation, AssignmentsAddSourceProductsToTheSoundValue)
{
    // Mod Wheel x Macro 1 into Filter 1 Cutoff, recomputed from the sound's value every step.
    VoiceRig rig;
    rig.sound.assign (6, 9, 58, filter1Cutoff, 0.5f); // depth stored as 0.25
    rig.sound.setParameter (filter1Cutoff, 0.3f);
    rig.start (60);

    rig.set (2531, 0.8f);
    rig.set (firstMacro, 0.5f);
    step (rig.voice);
    EXPECT_FLOAT_EQ (rig.voice.getRouteValue (filter1Cutoff), 0.3f + 0.8f * 0.5f * 0.25f);

    step (rig.voice);
    EXPECT_FLOAT_EQ (rig.voice.getRouteValue (filter1Cutoff), 0.3f + 0.8f * 0.5f * 0.25f) << "not accumulated";

    rig.set (firstMacroPolarity, 1.0f); // bipolar: 2 x 0.5 - 1 = 0
    step (rig.voice);
    EXPECT_FLOAT_EQ (rig.voice.getRouteValue (filter1Cutoff), 0.3f);

    // The route reaches its block: the filter switch's cutoff follows.
    rig.set (firstMacroPolarity, 0.0f);
    rig.set (firstMacro, 1.0f);
    step (rig.voice);
    EXPECT_FLOAT_EQ (rig.voice.getRoute (filter1Cutoff).lastSent, 0.3f + 0.8f * 0.25f);
}

TEST (VoiceModulation, MPEPressureAndTimbreCountFromTheirValueAtNoteStart)
{
    VoiceRig rig;
    rig.synth.setMPEActive (true);
    rig.sound.channelPressure[3] = 0.25f;
    rig.sound.channelTimbre[3] = 0.5f;
    rig.voice.start (3, 60, 0.0f, 60.0f, 1.0f, false, 0, nullptr, nullptr, 0, &rig.sound);
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::sourceChannelPressure), 0.0f);
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::sourceTimbre), 0.0f);

    rig.sound.channelPressure[3] = 0.75f;
    rig.voice.setParameter (2541, 0.75f);
    rig.sound.channelTimbre[3] = 0.25f;
    rig.voice.setParameter (mpeTimbre, 0.25f);

    EXPECT_FLOAT_EQ (rig.voice.getSource (CorvantVoice::sourceChannelPressure), 0.5f);
    EXPECT_FLOAT_EQ (rig.voice.getSource (CorvantVoice::sourceTimbre), -0.25f);

    // MPE pitch bend (0..1, centred) moves the note by up to 48 semitones.
    rig.voice.setParameter (2540, 0.75f);
    step (rig.voice);
    EXPECT_NEAR (oscillatorNote (rig.voice), 84.0f, 1.0e-3f);

    // Without MPE the channel pressure is the source itself.
    VoiceRig plain;
    plain.sound.channelPressure[0] = 0.25f;
    plain.start (60);
    EXPECT_EQ (plain.voice.getSource (CorvantVoice::sourceChannelPressure), 0.25f);
}

TEST (VoiceModulation, UnisonSpreadsPanAndDetune)
{
    // Two unison voices: the even one goes left and down, the odd one right and up.
    auto panAndNote = [] (int unisonIndex) {
        VoiceRig rig;
        rig.sound.setParameter (unisonCount, 2.0f);
        rig.sound.setParameter (74, 0.5f); // Unison Detune, semitones
        rig.sound.setParameter (75, 0.25f); // Unison Stereo Spread
        rig.start (60, 1.0f, unisonIndex);
        step (rig.voice);
        return std::make_pair (rig.voice.getRouteValue (pan), oscillatorNote (rig.voice));
    };

    const auto even = panAndNote (0), odd = panAndNote (1);
    EXPECT_FLOAT_EQ (even.first, 0.25f);
    EXPECT_FLOAT_EQ (odd.first, 0.75f);
    EXPECT_NEAR (even.second, 60.0f, 1.0e-3f) << "unison index 0 has no detune";
    EXPECT_NEAR (odd.second, 60.25f, 1.0e-3f);
}

TEST (VoiceModulation, TheDelayModifierDelaysBySquaredConstantSeconds)
{
    // Velocity through Delay with the Constant 0.1: 0.01 s, 30 steps of 16 samples at 48 kHz.
    VoiceRig rig;
    rig.start (60, 0.8f);
    rig.set (firstModifier, 3);
    rig.set (firstModifier + 1, 0);
    rig.set (firstModifier + 2, 0.1f);
    rig.set (firstModifier + 3, 24.0f); // clocked first: the slot's one delay serves both
    step (rig.voice);
    rig.set (firstModifier + 3, 23.0f);

    int steps = 0;

    while (rig.voice.getSource (CorvantVoice::firstModifierSource) == 0.0f && steps < 1000)
    {
        step (rig.voice);
        ++steps;
    }

    EXPECT_NEAR (steps, 31, 1) << "a fresh history, delayed by the plain rule";
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::firstModifierSource), 0.8f);
}

TEST (VoiceModulation, ADelayWithoutAFreeHistoryPassesItsInputUntilThePoolHasOne)
{
    VoiceRig rig;
    rig.histories.setDemand (0);
    rig.histories.fill();
    rig.start (60, 0.8f);
    rig.set (firstModifier, 3);     // velocity
    rig.set (firstModifier + 1, 0);
    rig.set (firstModifier + 2, 0.1f);
    rig.set (firstModifier + 3, 23.0f);
    step (rig.voice);
    EXPECT_FALSE (rig.voice.getModifierSlot (0).hasHistory());
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::firstModifierSource), 0.8f) << "passed through";

    rig.histories.setDemand (1);
    rig.histories.fill();
    step (rig.voice);
    EXPECT_TRUE (rig.voice.getModifierSlot (0).hasHistory());
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::firstModifierSource), 0.0f) << "a fresh history delays";

    // Another operation and a stopped voice give it back.
    rig.set (firstModifier + 3, 0.0f);
    EXPECT_EQ (rig.histories.getNumFree(), 1u);
    rig.set (firstModifier + 3, 24.0f);
    EXPECT_EQ (rig.histories.getNumFree(), 0u);
    rig.voice.stop (false);
    EXPECT_EQ (rig.histories.getNumFree(), 1u);
}

