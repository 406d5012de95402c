/*
 * Renders notes through the Corvant voice and checks the sound that comes out, by spectral
 * magnitude, by rms level or sample for sample. In the usual path a rig's sound gets its
 * parameters, the rig starts a note, render collects the channels and the measurements follow;
 * rig.set then changes a parameter on the way, even mid-note. Exact comparisons are used where two
 * ways of rendering must agree, such as split blocks, threads or reused delay lines. The later
 * tests leave the plain rig and drive voices through a synthesizer's pool, through a sound's group
 * render and with a pool of comb lines, where reference counts and returned lines are checked too.
 */
#include "VoiceTestKit.h"

#include "engine/Bus.h"
#include "samples/Sample.h"
#include "samples/SampleData.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace voice_test;

namespace
{
// One second of samples at 48 kHz, so second / 5 is 9600 samples. The trigger delay test relies on
// the same rate when it expects 0.5 s to last 24000 samples.
constexpr std::size_t second = 48000;
// The start offset given to the measurements, 100 ms. A render has to be longer than this to leave
// something to measure: second / 5 leaves 4800 samples, which hold 44 whole cycles of 440 Hz.
constexpr std::size_t settle = 4800; // skip the attack when measuring

// Ratio of the harmonic h to the fundamental of a note-69 render.
double harmonicRatio (const std::vector<float>& x, int h)
{
    // Dividing by the fundamental cancels the overall level, so the limits below hold whatever
    // gain the voice applies. The fundamental must be present, or the ratio means nothing.
    return magnitudeAt (x, 440.0 * h, settle) / magnitudeAt (x, 440.0, settle);
}
} // namespace

TEST (CorvantVoice, PlaysTheNoteAtItsPitchWithTheAmplitudeEnvelope)
{
    // These are 220 Hz, 440 Hz and about 659.3 Hz: an octave and a fifth apart, so a wrong tuning
    // slope shows as well as a wrong offset.
    for (int note : { 57, 69, 76 })
    {
        VoiceRig rig;
        rig.sound.playOnly (saw);
        rig.start (note);
        // After the settle time 0.4 s remain, long enough to tell a note from its neighbour: for
        // note 57 the semitone above is only about 13 Hz away.
        const auto out = render (rig.voice, second / 2);
        const double f = frequencyOfNote (note);

        EXPECT_GT (magnitudeAt (out[0], f, settle), 0.05) << note;
        // A level check at the right pitch alone would also pass for a broad or smeared spectrum,
        // so the semitone above must hold less than a tenth of it.
        EXPECT_LT (magnitudeAt (out[0], f * std::pow (2.0, 1.0 / 12.0), settle), 0.1 * magnitudeAt (out[0], f, settle)) << note;
        EXPECT_EQ (out[0], out[1]) << "centred pan plays the same on both sides";
        EXPECT_GT (rig.voice.getLevel(), 0.0f);
        EXPECT_FALSE (rig.voice.isFinished());
    }
}

TEST (CorvantVoice, EachOscillatorTypeSoundsAsItself)
{
    // Pitched types by their harmonics; the noises by having no dominant partial.
    struct Case { int type; float asymmetry; double minSecond, maxSecond, minThird, maxThird; };
    // The limits bracket the ideal ratios to the fundamental. For the pulse, harmonic h goes as
    // sin (pi h / 4) / h: h 2 gives 0.5 / 0.707 = 0.71 and h 3 gives 0.236 / 0.707 = 0.33. The
    // triangle's third is 1/9 = 0.11, and the saw has 0.5 and 0.33.
    const Case cases[] = {
        { sine, 0.0f, 0.0, 0.05, 0.0, 0.05 },
        { triangle, 0.0f, 0.0, 0.02, 0.07, 0.16 }, // odd harmonics falling as 1/h^2
        { saw, 0.0f, 0.4, 0.6, 0.25, 0.42 },       // every harmonic as 1/h
        { pulse, 0.5f, 0.6, 0.8, 0.28, 0.38 },     // a quarter-width pulse: h 2 at cos (pi/4)
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.sound.playOnly (c.type);
        rig.sound.setParameter (oscAsymmetry, c.asymmetry);
        rig.start (69);
        const auto out = render (rig.voice, second / 5);

        EXPECT_GT (magnitudeAt (out[0], 440.0, settle), 0.02) << c.type;
        EXPECT_GE (harmonicRatio (out[0], 2), c.minSecond) << c.type;
        EXPECT_LE (harmonicRatio (out[0], 2), c.maxSecond) << c.type;
        EXPECT_GE (harmonicRatio (out[0], 3), c.minThird) << c.type;
        EXPECT_LE (harmonicRatio (out[0], 3), c.maxThird) << c.type;
    }

    // The super wave spreads the note over detuned copies: less of it sits at the note itself.
    auto partialShare = [] (int type) {
        // Both types get the same mix and detune settings, so the two shares differ by the
        // oscillator type alone.
        VoiceRig rig;
        rig.sound.playOnly (type);
        rig.sound.setParameter (2411, 1.0f); // mix
        rig.sound.setParameter (2412, 1.0f); // detune
        rig.start (69);
        const auto out = render (rig.voice, second / 2);
        // Dividing by the rms gives the part of the signal that sits at 440 Hz, independent of how
        // loud the two types are.
        return magnitudeAt (out[0], 440.0, settle) / rms (out[0], settle);
    };

    EXPECT_LT (partialShare (superWave), 0.5 * partialShare (saw));

    for (int type : { whiteNoise, pinkNoise })
    {
        VoiceRig rig;
        rig.sound.playOnly (type);
        rig.start (69);
        const auto out = render (rig.voice, second / 5);
        // The level is checked as well as the missing partial, because silence would have no
        // partial at the note either.
        const double level = rms (out[0], settle);

        EXPECT_GT (level, 0.01) << type;
        EXPECT_LT (magnitudeAt (out[0], 440.0, settle), 0.2 * level) << "no partial at the note: " << type;
    }
}

TEST (CorvantVoice, FMAlgorithmsSoundOnlyTheirCarriers)
{
    // carriers[a][k]: oscillator k + 1 is heard on its own in algorithm a.
    const bool carriers[11][4] = {
        { true, true, true, true },   { true, true, true, false }, { true, true, true, false },
        { true, false, true, false }, { true, true, false, false }, { true, true, false, false },
        { true, false, false, false }, { true, false, false, false }, { true, false, false, false },
        { true, false, false, false }, { true, true, true, false },
    };

    // Runs one past the table's last row, 10, to cover the wrap: 11 % 11 = 0 picks the first row
    // as the expected one.
    for (int algorithm = 0; algorithm <= 11; ++algorithm)
    {
        for (int k = 0; k < 4; ++k)
        {
            VoiceRig rig;
            // With a single oscillator on, a carrier reaches the output, while a modulator has no
            // sounding carrier to act on and leaves silence. That is how the routing can be read
            // from the level.
            rig.sound.playOnly (sine, k);
            rig.sound.setParameter (fmAlgorithm, (float) algorithm);
            rig.start (69);
            const auto out = render (rig.voice, second / 20);
            // The render is just 2400 samples, shorter than settle, so the measurement starts at
            // 960, after 20 ms.
            const bool heard = rms (out[0], 960) > 1.0e-3;

            // Algorithm 11 is outside the table and plays as algorithm 0.
            EXPECT_EQ (heard, carriers[algorithm % 11][k]) << "algorithm " << algorithm << " oscillator " << k + 1;
        }
    }
}

TEST (CorvantVoice, AModulatorChangesItsCarrier)
{
    auto renderWith = [] (float modulatorLevel) {
        VoiceRig rig;
        // Index 2 is oscillator 3, the carrier. The rows offset by three strides below belong to
        // oscillator 4, its modulator in this algorithm.
        rig.sound.playOnly (sine, 2);
        rig.sound.setParameter (oscActive + oscStride * 3, 1.0f);
        rig.sound.setParameter (oscType + oscStride * 3, (float) sine);
        rig.sound.setParameter (oscAsymmetry + oscStride * 3, 0.0f);
        rig.sound.setParameter (oscLevel + oscStride * 3, modulatorLevel);
        rig.sound.setParameter (fmAlgorithm, 1.0f); // 4 -> 3
        rig.start (69);
        return render (rig.voice, second / 5)[0];
    };

    // The modulator is switched on in both renders and differs in level alone, so a change in the
    // spectrum comes from the modulation depth.
    const auto plain = renderWith (0.0f);
    const auto modulated = renderWith (1.0f);

    EXPECT_LT (harmonicRatio (plain, 2), 0.05);
    // Carrier and modulator both play 440 Hz, so the sidebands fall 440 Hz apart, on the harmonics
    // of the note. The second harmonic, near zero in a pure sine, therefore shows them.
    EXPECT_GT (harmonicRatio (modulated, 2), 0.1) << "FM adds sidebands at multiples of the note";
}

TEST (CorvantVoice, RingModulationMultipliesOscillatorsOneAndTwo)
{
    VoiceRig rig;
    rig.sound.playOnly (sine);
    rig.sound.setParameter (oscLevel, 0.0f);                 // both oscillators mixed silent
    rig.sound.setParameter (oscLevel + oscStride, 0.0f);
    rig.sound.setParameter (oscType + oscStride, (float) sine);
    rig.sound.setParameter (oscAsymmetry + oscStride, 0.0f);
    // The pitch value counts 192 semitones to 1, so 7 / 192 is seven semitones and puts oscillator
    // 2 at the frequency of note 76.
    rig.sound.setParameter (oscPitch + oscStride, 7.0f / 192.0f); // a fifth above
    rig.sound.setParameter (ringMod, 1.0f);
    rig.start (69);
    const auto out = render (rig.voice, second / 5)[0];
    // The product of two sines holds their difference and their sum: 659.3 - 440 = 219.3 Hz and
    // 659.3 + 440 = 1099.3 Hz.
    const double fifth = frequencyOfNote (76);

    EXPECT_GT (magnitudeAt (out, fifth - 440.0, settle), 0.05) << "difference tone";
    EXPECT_GT (magnitudeAt (out, fifth + 440.0, settle), 0.05) << "sum tone";
    // The mix levels of zero must silence the oscillators themselves without silencing their
    // product.
    EXPECT_LT (magnitudeAt (out, 440.0, settle), 0.01) << "no dry oscillator";
}

TEST (CorvantVoice, FilterTypesShapeTheSpectrum)
{
    // Saw at 110 Hz; low-pass types keep the fundamental and cut 3.5 kHz, high-pass types the
    // reverse. Types: 0 LP 6, 1 HP 6, 2 LP 12, 4 HP 12, 6 LP 24, 8 HP 24, 13 ladder LP 12,
    // 15 ladder LP 24, 16 Sallen-Key LP.
    struct Case { int type; bool lowPass; };
    const Case cases[] = { { 0, true }, { 1, false }, { 2, true }, { 4, false }, { 6, true },
                           { 8, false }, { 13, true }, { 15, true }, { 16, true } };

    VoiceRig reference;
    reference.sound.playOnly (saw);
    reference.start (45);
    const auto dry = render (reference.voice, second / 5)[0];
    // 3520 Hz is the 32nd harmonic of 110 Hz, so the saw has a partial there, though a weak one.
    // Relating each filtered magnitude to the dry one at the same frequency removes that slope and
    // leaves the filter's own response.
    const double dryLow = magnitudeAt (dry, 110.0, settle), dryHigh = magnitudeAt (dry, 3520.0, settle);

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.sound.playOnly (saw);
        rig.sound.setParameter (filter1Active, 1.0f);
        rig.sound.setParameter (filter1Type, (float) c.type);
        // The cutoff lies between the two measured partials. Even an ideal 6 dB low-pass at 550 Hz
        // passes about 0.98 at 110 Hz and 0.15 at 3520 Hz, well beyond the factor of 2 asked for
        // below.
        rig.sound.setParameter (filter1Cutoff, 0.5f); // about 550 Hz
        rig.sound.setParameter (filter1Resonance, 0.0f);
        rig.start (45);
        const auto out = render (rig.voice, second / 5)[0];
        const double low = magnitudeAt (out, 110.0, settle) / dryLow, high = magnitudeAt (out, 3520.0, settle) / dryHigh;

        if (c.lowPass)
            EXPECT_GT (low, 2.0 * high) << "type " << c.type;
        else
            EXPECT_GT (high, 2.0 * low) << "type " << c.type;
    }
}

TEST (CorvantVoice, DriveTypesAddHarmonicsToASine)
{
    for (int type = 0; type < 6; ++type)
    {
        VoiceRig rig;
        rig.sound.playOnly (sine);
        rig.sound.setParameter (driveActive, 1.0f);
        rig.sound.setParameter (driveType, (float) type);
        rig.sound.setParameter (overdrive, 1.0f);
        rig.start (69);
        const auto out = render (rig.voice, second / 5)[0];

        // The two harmonics are summed because a symmetric curve makes odd harmonics only, while
        // an asymmetric one also makes even ones. Either kind passes, and a clean sine gives
        // nearly zero.
        EXPECT_GT (harmonicRatio (out, 2) + harmonicRatio (out, 3), 0.02) << "drive type " << type;
    }
}

TEST (CorvantVoice, SplitBlocksRenderTheSameAsWholeOnes)
{
    // A 37-sample block renders two steps directly and one into the carry, whose 11 samples
    // open the next block: any split must give the same samples.
    auto renderSplit = [] (std::size_t blockSize) {
        VoiceRig rig;
        rig.sound.playOnly (saw);
        rig.start (60);
        return render (rig.voice, 4000, blockSize);
    };

    // 4000 samples are exactly 250 steps of 16, so the reference render needs no carry at all.
    const auto whole = renderSplit (4000);

    // 1 and 5 are shorter than a step and live mostly off the carry, 16 matches a step, 37 ends
    // inside one and 256 holds sixteen.
    for (std::size_t blockSize : { 1, 5, 16, 37, 256 })
        EXPECT_EQ (renderSplit (blockSize), whole) << "block size " << blockSize;
}

TEST (CorvantVoice, TriggerDelayKeepsTheVoiceSilent)
{
    VoiceRig rig;
    rig.sound.playOnly (saw);
    rig.sound.setParameter (triggerDelayTime, 0.5f);
    rig.start (69);
    // Blocks of 100 are not a multiple of the 16-sample step, so the countdown of the delay has to
    // work across blocks that end between steps.
    const auto out = render (rig.voice, 30000, 100)[0];

    // 0.5 s is 24000 samples. The comparison with zero is exact: nothing may leak out during the
    // delay, and together with the next check it pins the start to a single sample.
    EXPECT_EQ (rms (out, 0, 24000), 0.0);
    EXPECT_NE (out[24000], 0.0f) << "the first sample after the delay plays";
    EXPECT_GT (rms (out, 24000), 0.01);
}

TEST (CorvantVoice, EqualiserGainsThatCancelLeaveItBypassed)
{
    // The equaliser is switched on in every render here, so a bypass can come from the gains
    // alone.
    auto renderWithGains = [] (float low, float high) {
        VoiceRig rig;
        rig.sound.playOnly (saw);
        rig.sound.setParameter (eqActive, 1.0f);
        rig.sound.setParameter (eqLowGain, low);
        rig.sound.setParameter (eqMid1Gain, 0.0f);
        rig.sound.setParameter (eqMid2Gain, 0.0f);
        rig.sound.setParameter (eqHighGain, high);
        rig.start (57);
        return render (rig.voice, 4800)[0];
    };

    const auto bypassed = renderWithGains (0.0f, 0.0f);
    // The mid gains are zero, so 0.5 and -0.5 leave a sum of zero. The result must equal the flat
    // render bit for bit, although a running equaliser with these two gains would change the saw.
    EXPECT_EQ (renderWithGains (0.5f, -0.5f), bypassed);
    // Shows that the low gain is heard when nothing cancels it; otherwise the equality above would
    // hold for an equaliser that does nothing.
    EXPECT_NE (renderWithGains (0.5f, 0.0f), bypassed);
}

TEST (CorvantVoice, TwoVoicesPlayedAlikeRenderTheSameBitsWhicheverRendersFirst)
{
    // Each voice's output depends on its own state only: voices render on the mixer's threads
    // in any order. Silent oscillators leave the equaliser's own tiny values in the output, where
    // a state shared between voices shows in every bit.
    for (int silentOscillators : { 0, 1 })
    {
        VoiceRig a, b;

        for (auto* rig : { &a, &b })
        {
            rig->sound.playOnly (saw);
            rig->set (oscLevel, silentOscillators != 0 ? 0.0f : 0.5f);
            rig->set (eqActive, 1.0f);
            rig->set (eqMid1Gain, 0.4f);
        }

        // Later rounds start the note again on voices that are still running, so state left over
        // from the previous round takes part in the comparison.
        for (int round = 0; round < 3; ++round)
        {
            for (auto* rig : { &a, &b })
            {
                rig->set (eqLowGain, 0.1f * (float) (round + 1)); // changed just before the start
                rig->start (57);
            }

            for (int step = 0; step < 4; ++step)
            {
                // a first, then b; in the next step b first.
                auto* first = step % 2 == 0 ? &a : &b;
                // Inside this loop the name hides the sample count second declared at the top.
                auto* second = first == &a ? &b : &a;
                // 16 samples are one modulation step, so the two voices take turns step by step,
                // the finest interleaving before the order swaps.
                const auto x = render (first->voice, 16, 16);
                const auto y = render (second->voice, 16, 16);

                for (std::size_t c = 0; c < 2; ++c)
                {
                    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 are equal as
                    // floats but differ here.
                    ASSERT_EQ (std::memcmp (x[c].data(), y[c].data(), 16 * sizeof (float)), 0)
                        << "silent " << silentOscillators << " round " << round << " step " << step << " channel " << c
                        << ": " << x[c][0] << " vs " << y[c][0];
                }
            }
        }
    }
}

TEST (CorvantVoice, OscillatorTypeChangeRebindsItsRoutes)
{
    VoiceRig rig;
    rig.sound.playOnly (pulse, 1);
    rig.start (69);
    ASSERT_TRUE (rig.voice.getRoute (oscAsymmetry + oscStride).isBound());

    // Changes the type while the note runs. The routes must then lead to the noise block, and
    // those of parameters it lacks must be unbound, or modulation would go on writing to the old
    // type's targets.
    rig.set (oscType + oscStride, (float) whiteNoise);
    const auto& pitchRoute = rig.voice.getRoute (oscPitch + oscStride);

    // The pitch row stays bound but changes its meaning: for noise it goes through the density
    // converter.
    EXPECT_EQ (pitchRoute.converter, &SharedConverters::noiseDensity);
    EXPECT_EQ (pitchRoute.module, rig.voice.getOscillatorBlockInfo (1));
    for (int index = oscSyncFrequency; index <= 123; ++index)
        EXPECT_FALSE (rig.voice.getRoute (index + oscStride).isBound()) << index;

    // Selectors outside their choices change nothing.
    for (float bad : { 9.0f, -1.0f, NAN })
    {
        // 9 is one past the last oscillator type, 8, and NAN has no integer value to convert to,
        // so a selector has to be checked before it is used as an index.
        rig.set (oscType + oscStride, bad);
        EXPECT_EQ (rig.voice.getRoute (oscPitch + oscStride).converter, &SharedConverters::noiseDensity);
        // Doubling turns 9 into 18, beyond the filter types 0 to 16; for the drive, with types 0
        // to 5, 9 is already outside.
        rig.set (filter1Type, bad * 2.0f);
        rig.set (driveType, bad);
    }

    EXPECT_FALSE (rig.voice.isFinished());
}

TEST (CorvantVoice, ASampleOscillatorWhoseSampleEndedFinishesTheVoice)
{
    // The test owns one reference from here on. The inner scope destroys the rig first, so that
    // the count can be checked before this reference is dropped.
    Sample* sample = makeSample (2000, 0.5f);
    {
        VoiceRig rig;
        rig.sound.samples[0] = sample;
        rig.sound.playOnly (OscType::sample);
        rig.start (60, 0.5f);

        // Nothing has been rendered yet, so the start itself must have run that first step.
        EXPECT_EQ (rig.voice.getCurrentSample (0), sample) << "picked at the first modulation step";
        EXPECT_EQ (rig.sound.lastKey, 60);
        EXPECT_EQ (rig.sound.lastVelocity, 64);
        // One reference is the test's and the other the voice's; the sound's sample slot is a
        // plain pointer here and adds none.
        EXPECT_EQ (sample->getReferenceCount(), 2);

        // The render runs well past the 2000-sample length, so the sample ends within it.
        const auto out = render (rig.voice, 4800)[0];
        EXPECT_GT (rms (out, 0, 1500), 0.01);
        // The open envelope rules it out as the reason for finishing, which leaves the ended
        // sample.
        EXPECT_GT (rig.voice.getLevel(), 1.0e-3f) << "the envelope is still open";
        EXPECT_TRUE (rig.voice.isFinished());
    }
    EXPECT_EQ (sample->getReferenceCount(), 1) << "the voice let go of its sample";
    sample->decReferenceCount();
}

TEST (CorvantVoice, SilenceFinishesAReleasedVoiceButNotASlowAttack)
{
    VoiceRig rig;
    rig.sound.playOnly (saw);
    rig.start (69);
    render (rig.voice, 4800);
    rig.voice.release (0.5f);
    EXPECT_EQ (rig.voice.getSource (CorvantVoice::sourceReleaseVelocity), 0.5f);

    // The bound of 2000 blocks, about 10.7 s, makes a voice that does not finish fail the check
    // below instead of looping forever.
    for (int block = 0; block < 2000 && ! rig.voice.isFinished(); ++block)
        render (rig.voice, 256);

    EXPECT_TRUE (rig.voice.isFinished());

    // An attack of about 60 s stays below the silence threshold for its first steps.
    VoiceRig slow;
    slow.sound.playOnly (saw);
    slow.sound.setParameter (711 + 118 * 3, 1.0f); // envelope 4, stage 1 time
    slow.sound.setParameter (708 + 118 * 3, 0.0f);
    slow.start (69);
    render (slow.voice, 16);
    // On a straight ramp, 16 of 2880000 samples bring the level to about 5.6e-6. The voice must
    // not take such a low level for the end of a note that has hardly begun.
    EXPECT_LT (slow.voice.getLevel(), 1.0e-5f);
    EXPECT_FALSE (slow.voice.isFinished());
}

TEST (CorvantVoice, AFadingStopEndsTheVoiceQuickly)
{
    VoiceRig rig;
    rig.sound.playOnly (saw);
    rig.start (69);
    render (rig.voice, 4800);
    // Passing true asks for a fade instead of a cut, so the voice counts as stolen but still has
    // samples to render.
    rig.voice.stop (true);

    EXPECT_TRUE (rig.voice.isStolen());
    EXPECT_TRUE (rig.voice.isFading());
    const auto out = render (rig.voice, 960)[0];
    EXPECT_TRUE (rig.voice.isFinished()) << "within 20 ms";
    // The last sample must be close to zero, since a jump at the end of the fade would be heard as
    // a click.
    EXPECT_LT (std::abs (out.back()), 1.0e-3f);
}

TEST (CorvantVoice, RendersAndTakesParametersWithoutAllocating)
{
    VoiceRig rig;
    rig.sound.playOnly (superWave);
    rig.sound.setParameter (filter1Active, 1.0f);
    rig.sound.setParameter (driveActive, 1.0f);
    rig.sound.setParameter (eqActive, 1.0f);
    rig.sound.setParameter (eqLowGain, 0.3f);
    rig.sound.setParameter (firstModifier + 3, 18.0f);
    rig.start (60);
    // Brings the voice into normal running before the count begins, so setup does not enter it.
    render (rig.voice, 512);

    // The buffers are made before the counter, and process is called directly below because render
    // returns new vectors, whose allocations would be counted.
    Outputs out (256);
    vantor_test::AllocationCounter counter;

    // Repeating the rounds covers switching back to a type used before as well as the first switch
    // to it.
    for (int round = 0; round < 3; ++round)
    {
        for (int type = 0; type < 9; ++type)
            rig.set (oscType, (float) type);

        for (int type = 0; type < 17; ++type)
            rig.set (filter1Type, (float) type);

        for (int type = 0; type < 6; ++type)
            rig.set (driveType, (float) type);

        for (int operation = 0; operation < 23; ++operation)
            rig.set (firstModifier + 3, (float) operation);

        rig.set (volume, 0.5f);
        rig.set (muteParameter, 1.0f);
        rig.set (pitchBend, 0.9f);
        rig.start (60 + round);
        // 37 samples end inside a step, so the carry is filled here and emptied by the second
        // call; 37 + 219 = 256 ends on a step again.
        rig.voice.process (nullptr, out.pointers, 37);
        rig.voice.release (0.3f);
        rig.voice.process (nullptr, out.pointers, 219);
    }

    EXPECT_EQ (counter.count(), 0);
}

TEST (CorvantVoice, PedalsHoldTheNoteOnlyWhenTheirSwitchIsOn)
{
    // Pedal Active (234 sustain, 235 sostenuto) x pedal value must exceed 0.5 to hold.
    struct Case { int activeRow, pedalRow; float active; bool holds; };
    const Case cases[] = { { 234, 2537, 1.0f, true }, { 234, 2537, 0.0f, false },
                           { 235, 2538, 1.0f, true }, { 235, 2538, 0.0f, false } };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.sound.playOnly (saw);
        rig.sound.setParameter (c.activeRow, c.active);
        rig.start (69);
        render (rig.voice, 4800);
        // The pedal goes down before the release, since it is the release that it has to hold
        // back.
        rig.set (c.pedalRow, 1.0f);
        rig.voice.release (0.5f);
        render (rig.voice, 48000);

        // Compares two booleans, so it fails both when a note that should hold dies away and when
        // one that should end is still sounding after a second.
        EXPECT_EQ (rig.voice.getLevel() > 0.1f, c.holds) << c.pedalRow << " active " << c.active;

        rig.set (c.pedalRow, 0.0f); // letting go releases a held note
        render (rig.voice, 96000);
        EXPECT_LT (rig.voice.getLevel(), 1.0e-3f) << c.pedalRow;
    }
}

TEST (CorvantVoice, TheSoundsModulationVoicePicksNoSamples)
{
    Sample* sample = makeSample (2000, 0.5f);
    {
        VoiceRig rig;
        rig.sound.samples[0] = sample;
        // Makes the rig's voice the sound's own modulation voice. An ordinary voice picks its
        // sample at the first step, so this one has to be recognised before that.
        rig.sound.modulationVoice = &rig.voice;
        rig.sound.playOnly (OscType::sample);
        rig.start (60);
        // Runs a further step by hand, so the check covers later steps as well as the start.
        rig.voice.runModulationStep();

        EXPECT_EQ (rig.voice.getCurrentSample (0), nullptr);
        EXPECT_EQ (rig.sound.lastKey, -1) << "no sample was looked up";
    }
    sample->decReferenceCount();
}

TEST (CorvantVoice, AStartTakesEveryOscillatorsNoteOffTriggerFromItsSound)
{
    // A pool voice moves between sounds: what one sound set must not stay for the next.
    VoiceRig rig;
    // Declared after the rig and so destroyed before it; the voice must not still be tied to this
    // sound by then.
    TestSound other { &rig.synth };

    for (int k = 0; k < 4; ++k)
    {
        other.setParameter (oscType + oscStride * k, (float) OscType::sample);
        rig.sound.setParameter (oscType + oscStride * k, (float) OscType::sample);
        // The two sounds get opposite values for all four oscillators, so a value carried over
        // from the other sound cannot pass unnoticed.
        other.setParameter (2415 + oscStride * k, 1.0f);
        rig.sound.setParameter (2415 + oscStride * k, 0.0f);
    }

    rig.voice.start (0, 60, 0.0f, 60.0f, 1.0f, false, 0, nullptr, nullptr, 0, &other);
    // Reads the value in the oscillator block itself, which shows that the start copied it there
    // from the sound.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (rig.voice.getOscillatorBlockInfo (k)->getParameter (12), 1.0f) << k;

    // The voice is released from the first sound before it starts on the second, as when it goes
    // back to the pool.
    rig.voice.detach();
    rig.start (60);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (rig.voice.getOscillatorBlockInfo (k)->getParameter (12), 0.0f) << "oscillator " << k + 1;
}

TEST (CorvantVoice, NotesAndChannelsOutsideMIDIAreClamped)
{
    VoiceRig rig;
    rig.sound.playOnly (saw);
    // The channel 40 and the unison index 99 must both become 15, and the note 300 must become
    // 127.
    rig.voice.start (40, 300, 0.0f, 300.0f, 1.0f, false, 99, nullptr, nullptr, 0, &rig.sound);

    EXPECT_EQ (rig.voice.getNote(), 127);
    EXPECT_EQ (rig.voice.getChannel(), 15);
    EXPECT_EQ (rig.voice.getUnisonIndex(), 15);
    const auto out = render (rig.voice, 1024);
    // A pitch far out of range could turn into infinities or NaN further down, so the output is
    // checked along with the clamped values.
    EXPECT_TRUE (std::all_of (out[0].begin(), out[0].end(), [] (float x) { return std::isfinite (x); }));
}

TEST (CorvantVoice, AMonoLegatoNoteKeepsTheSampleOnlyWithSampleLegato)
{
    // One second long, so the sample is still playing when the second note arrives; the test's
    // reference outlives both rigs.
    Sample* sample = makeSample (48000, 0.5f);

    for (bool sampleLegato : { true, false })
    {
        VoiceRig rig;
        rig.sound.mono = true;
        rig.sound.samples[0] = sample;
        rig.sound.playOnly (OscType::sample);
        rig.sound.setParameter (115, sampleLegato ? 1.0f : 0.0f);
        rig.start (60);
        render (rig.voice, 4800);

        // The cast to a reference throws if the block is of another type, so a wrong oscillator
        // fails the test at once.
        auto& player = dynamic_cast<SampleOscillator&> (*rig.voice.getOscillatorBlockInfo (0));
        const double before = player.getPosition();
        // The position must be far along before the legato note, or the limit of 100 below could
        // not tell a restart from playing on.
        ASSERT_GT (before, 1000.0);

        // Starts note 62 on the same voice as a legato continuation of note 60, with the voice
        // itself passed as the previous one.
        rig.voice.start (0, 62, 0.0f, 60.0f, 1.0f, true, 0, &rig.voice, &rig.voice, 0, &rig.sound);
        render (rig.voice, 16);

        if (sampleLegato)
        {
            EXPECT_EQ (rig.sound.lastKey, 60) << "no new sample chosen";
            EXPECT_GT (player.getPosition(), before) << "the sample plays on";
        }
        else
        {
            EXPECT_EQ (rig.sound.lastKey, 62);
            EXPECT_LT (player.getPosition(), 100.0) << "the new note's sample starts over";
        }
    }

    sample->decReferenceCount();
}

TEST (CorvantVoice, PooledVoicesRenderTheSameOnOneThreadOrSeveral)
{
    // Product voices in the synthesizer's pool, a chord with unison; voices may also render on
    // the voice mixer's threads, which must not change a sample.
    auto renderChord = [] (bool multiCPU) {
        TestSynth synth;
        auto* sound = new TestSound (&synth);
        sound->playOnly (saw);
        sound->setParameter (unisonCount, 2.0f);
        sound->setParameter (74, 0.3f);  // unison detune
        sound->setParameter (75, 0.3f);  // unison stereo spread
        sound->setVoicesPerNote (2);
        synth.addSound (sound);
        sound->decReferenceCount();
        sound->decReferenceCount(); // the synthesizer holds the one reference left

        // Six notes with two unison voices take 12 of the 16, so no voice has to be stolen and the
        // count below is exact.
        for (int v = 0; v < 16; ++v)
            synth.addVoice (new CorvantVoice (manager(), &synth));

        synth.addBus (new Bus (&synth));
        synth.getVoiceMixer().setNumThreads (multiCPU ? 3 : 0, rate, 256);
        synth.setMultiCPU (multiCPU);

        for (int note : { 48, 55, 60, 64, 67, 71 })
            synth.noteOn (0, 0, note, 0.0f, 0.8f, 0, 0);

        std::vector<float> left (256 * 40), right (left.size());

        for (std::size_t block = 0; block < 40; ++block)
        {
            float* outs[] = { left.data() + 256 * block, right.data() + 256 * block };
            synth.processWithMIDI (nullptr, outs, 256, nullptr, nullptr);
        }

        EXPECT_EQ (synth.getNumActiveVoices(), 12u);
        return std::make_pair (left, right);
    };

    const auto single = renderChord (false);
    EXPECT_GT (rms (single.first), 0.05);
    // Also guards the comparison below: with identical channels, a mix-up between voices could go
    // unseen.
    EXPECT_NE (single.first, single.second) << "unison spreads the voices apart";
    // Compares both channels exactly. Float sums depend on their order, so the threaded mixer has
    // to add the voices up in the same order as a single thread.
    EXPECT_EQ (renderChord (true), single);
}

TEST (CorvantVoice, ASoundWritesEverySampleOfItsVoicesOutputs)
{
    // The synthesizer leaves the voices' mix buffers as the last block left them; the sound's
    // render must replace all of it with what the voices add into cleared buffers: alone and side
    // by side, through a trigger delay longer than a block and one that ends inside a block, with
    // blocks that end between steps.
    constexpr std::size_t block = 100;
    // NaN is unequal even to itself and survives addition, so a sample left unwritten, or added to
    // instead of replaced, fails the comparison.
    const float garbage = std::numeric_limits<float>::quiet_NaN();

    // In blocks of 100, a delay of 150 samples ends in the middle of the second block and one of
    // 1000 lasts ten whole blocks.
    for (float delaySeconds : { 0.0f, 150.0f / rate, 1000.0f / rate })
    {
        for (std::size_t numVoices : { 1u, 3u })
        {
            TestSynth synth;
            TestSound sound (&synth);
            sound.playOnly (saw);
            sound.setParameter (filter1Active, 1.0f);
            sound.setParameter (filter1Type, 6.0f);
            sound.setParameter (triggerDelayTime, delaySeconds);
            sound.rebuildModulationDemand();

            std::vector<std::unique_ptr<CorvantVoice>> added, written;
            std::vector<Voice*> writtenVoices;

            for (std::size_t v = 0; v < numVoices; ++v)
            {
                // Makes twins with the same start arguments: one of each pair renders on its own
                // through process, the other through the sound's group render.
                for (auto* voices : { &added, &written })
                {
                    auto& voice = *voices->emplace_back (std::make_unique<CorvantVoice> (manager(), &synth));
                    voice.setNumChannels (4);
                    voice.prepare (rate, 16);
                    voice.start (0, 48 + 7 * (int) v, 0.0f, 48.0f, 0.8f, false, 0, nullptr, nullptr, 0, &sound);
                }

                writtenVoices.push_back (written.back().get());
            }

            std::vector<Outputs> expected, actual;
            std::vector<float* const*> actualPointers;
            expected.reserve (numVoices);
            // The pointer arrays live inside the Outputs elements, and actualPointers keeps their
            // addresses. Without the reservation a growing vector would move the elements and
            // leave those addresses dangling.
            actual.reserve (numVoices);

            for (std::size_t v = 0; v < numVoices; ++v)
            {
                expected.emplace_back (block);
                actual.emplace_back (block);
                actualPointers.push_back (actual.back().pointers);
            }

            for (int b = 0; b < 20; ++b)
            {
                for (std::size_t v = 0; v < numVoices; ++v)
                {
                    for (auto& channel : expected[v].data)
                        std::fill (channel.begin(), channel.end(), 0.0f);

                    for (auto& channel : actual[v].data)
                        std::fill (channel.begin(), channel.end(), garbage);

                    // Makes the direct process call draw from this voice's own random generator,
                    // so that the twins can draw the same numbers whatever rendered before them.
                    const DspRandom::Scope ownRandom (added[v]->getRandom());
                    added[v]->process (nullptr, expected[v].pointers, block);
                }

                sound.renderVoices (writtenVoices.data(), numVoices, nullptr, actualPointers.data(), block);

                for (std::size_t v = 0; v < numVoices; ++v)
                    for (std::size_t c = 0; c < 4; ++c)
                        ASSERT_EQ (actual[v].data[c], expected[v].data[c])
                            << "delay " << delaySeconds << ", " << numVoices << " voices, block " << b << ", voice " << v << ", channel " << c;
            }

            // Looks at the last block, samples 1900 to 1999, which lies past the longest delay;
            // otherwise two silent renders could agree.
            EXPECT_GT (rms (expected[0].data[0]), 0.01) << "delay " << delaySeconds;

            for (auto* voices : { &added, &written })
                for (auto& voice : *voices)
                    voice->detach();
        }
    }
}

TEST (CorvantVoice, CombFiltersBorrowClearedLinesWhileTheyAreCombs)
{
    // A voice whose pool lines were scribbled on by other borrowers between all blocks renders
    // what a voice with fresh lines renders, and differs from one whose combs pass their input:
    // for a comb chosen at the start, by automation mid-note, given up and chosen again, and two.
    constexpr int comb = CorvantVoice::combFilterType, lowPass = 2;
    constexpr int filter2Active = filter1Active + 19, filter2Type = filter1Type + 19;
    struct Change { std::size_t block; int row; float value; };
    struct Case { const char* name; int type1, type2; std::vector<Change> changes; };
    const Case cases[] = {
        { "comb at the start", comb, lowPass, {} },
        { "comb by automation", lowPass, lowPass, { { 7, filter1Type, (float) comb } } },
        { "comb given up and chosen again", comb, lowPass,
          { { 5, filter1Type, (float) lowPass }, { 9, filter1Type, (float) comb } } },
        { "two combs", comb, comb, { { 6, filter2Type, (float) lowPass }, { 11, filter2Type, (float) comb } } },
    };
    constexpr std::size_t blocks = 24, blockSize = 256;

    // Borrows until the pool is empty and only then gives the lines back. Returning each at once
    // could hand out the same line again and leave others untouched. Lines lent to the voice are
    // not in the pool and keep their contents.
    auto scribble = [] (DelayHistoryPool& pool) {
        std::vector<DelayHistoryPool::History*> taken;

        while (auto* line = pool.borrow())
            taken.push_back (line);

        for (auto* line : taken)
        {
            std::fill (line->samples.get(), line->samples.get() + line->length, 0.7f);
            pool.giveBack (line);
        }
    };

    auto play = [&] (const Case& c, bool dirty, bool combPool, std::int64_t& allocations) {
        VoiceRig rig;

        // Without a pool the combs have no line and pass their input, which gives the render that
        // the real combs must differ from.
        if (! combPool)
            rig.voice.setCombLinePool (nullptr);

        rig.sound.playOnly (saw);
        rig.sound.setParameter (filter1Active, 1.0f);
        rig.sound.setParameter (filter2Active, 1.0f);
        rig.sound.setParameter (filter1Type, (float) c.type1);
        rig.sound.setParameter (filter2Type, (float) c.type2);
        rig.sound.setParameter (filter1Cutoff, 0.6f);
        rig.sound.setParameter (filter1Resonance, 0.8f);
        Outputs out (blocks * blockSize);
        std::vector<Change> changes (c.changes);
        allocations = 0;

        for (std::size_t b = 0; b < blocks; ++b)
        {
            if (dirty)
                scribble (rig.combLines);

            // Begins after the scribbling, whose vector allocates, and covers the start, the
            // parameter changes and the render of this block.
            vantor_test::AllocationCounter counter;

            if (b == 0)
                rig.start (45);

            for (const auto& change : changes)
                if (change.block == b)
                    rig.set (change.row, change.value);

            float* pieces[4];

            // Moves the pointers along one long buffer: block 7 begins at sample 1792. Changes
            // were applied just before, so they take effect from the block's first step.
            for (std::size_t k = 0; k < 4; ++k)
                pieces[k] = out.pointers[k] + b * blockSize;

            rig.voice.process (nullptr, pieces, blockSize);
            allocations += counter.count();

            for (int f = 0; f < 2; ++f)
            {
                const int type = (int) rig.sound.getParameter (f == 0 ? filter1Type : filter2Type);
                // Follows the type the sound holds now, so a line must arrive in the same block in
                // which the filter becomes a comb and be gone in the block in which it stops being
                // one.
                EXPECT_EQ (rig.voice.hasCombLine (f), combPool && type == comb) << c.name << ", block " << b;
            }
        }

        rig.voice.detach();
        EXPECT_EQ (rig.combLines.getNumFree(), 2u) << c.name << ": the stopped voice gave its lines back";
        return out.data[0];
    };

    for (const auto& c : cases)
    {
        std::int64_t allocations = 0, ignored = 0;
        const auto reference = play (c, false, true, ignored);
        // The scribbled run is the one whose allocations are checked, since there lines also have
        // to be cleared when they are borrowed.
        const auto scribbled = play (c, true, true, allocations);
        const auto passing = play (c, false, false, ignored);

        EXPECT_EQ (scribbled, reference) << c.name;
        EXPECT_NE (passing, reference) << c.name << ": the comb is heard";
        EXPECT_EQ (allocations, 0) << c.name;
    }
}

TEST (CorvantVoice, ACombWithoutALinePassesItsInputUntilThePoolHasOne)
{
    // Two combs, one line: filter 2 waits, passing its input, and takes the line the pool makes
    // later at the next step; a stopped voice leaves no line lent.
    constexpr int filter2Active = filter1Active + 19, filter2Type = filter1Type + 19;
    VoiceRig rig;
    // One line for two combs; filter 1 is expected to get it.
    rig.combLines.setDemand (1);
    rig.combLines.fill();
    rig.sound.playOnly (saw);
    rig.sound.setParameter (filter1Active, 1.0f);
    rig.sound.setParameter (filter2Active, 1.0f);
    rig.sound.setParameter (filter1Type, (float) CorvantVoice::combFilterType);
    rig.sound.setParameter (filter2Type, (float) CorvantVoice::combFilterType);
    rig.start (45);
    render (rig.voice, 256);
    EXPECT_TRUE (rig.voice.hasCombLine (0));
    EXPECT_FALSE (rig.voice.hasCombLine (1));

    rig.combLines.setDemand (2);
    rig.combLines.fill();
    // 32 samples are two steps, so at least one step begins after the pool was filled and can take
    // the new line.
    render (rig.voice, 32);
    EXPECT_TRUE (rig.voice.hasCombLine (1));
    for (const auto& channel : render (rig.voice, 2048))
        for (const float x : channel)
            ASSERT_TRUE (std::isfinite (x));

    rig.voice.detach();
    // Both lines are back, including the one taken mid-note; a line still lent would be lost to
    // other voices.
    EXPECT_EQ (rig.combLines.getNumFree(), 2u);
}
