/*
 * Renders the same voice twice, step by step and with oscillator runs, and requires equal samples.
 * Each case sets up a sound and names the oscillators expected to run; renderCase plays it in
 * pieces of a given size from a fixed random seed, and the first test compares both renders over
 * piece sizes and SIMD levels. Runs depend on the modulation demand the sound publishes, so it is
 * rebuilt once the sound is set up, before the first piece. The other tests cover a demand that is
 * out of date and allocations while playing.
 */
#include "VoiceTestKit.h"

#include "engine/dsp/SimdDispatch.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace voice_test;

namespace
{

using Level = Morvex::SimdDispatch::Level;

enum : int
{
    lfo1 = 14, envelope1 = 18, sourceMax = 1,
    oscDetune = 106, superWaveMix = 2411, superWaveDetune = 2412
};

using ScopedLevel = Morvex::SimdDispatch::ScopedLevel;

struct RunCase
{
    const char* name;
    std::function<void (TestSound&)> setUp;
    float glideFrom;            // the note a glide starts from (60: no glide)
    // Bit k stands for oscillator k + 1: 0b1100 is oscillators 3 and 4. A moving pitch takes an
    // oscillator out of the mask, and a carrier drops out with its modulator: an LFO on 4's pitch
    // leaves 0, one on 3's pitch still leaves 0b1000.
    std::uint32_t runs;         // the oscillators a run renders in one call (pieces of 17 and more)
};

// Oscillator 2 is switched on after playOnly has picked oscillator 1; its rows lie one oscStride
// higher.
void twoOscillators (TestSound& sound, int typeOf1, int typeOf2)
{
    sound.playOnly (typeOf1, 0);
    sound.setParameter (oscActive + oscStride, 1.0f);
    sound.setParameter (oscType + oscStride, (float) typeOf2);
    sound.setParameter (oscStartPhase + oscStride, 0.6f);
}

// Algorithm 1: oscillator 4 modulates the frequency of oscillator 3.
void fourIntoThree (TestSound& sound, int modulator, int carrier)
{
    // Index 2 is oscillator 3, the carrier; the rows at 3 * oscStride belong to oscillator 4, the
    // modulator.
    sound.playOnly (carrier, 2);
    sound.setParameter (oscActive + 3 * oscStride, 1.0f);
    sound.setParameter (oscType + 3 * oscStride, (float) modulator);
    sound.setParameter (oscLevel + 3 * oscStride, 0.3f);
    sound.setParameter (oscStartPhase + 3 * oscStride, 0.1f);
    sound.setParameter (fmAlgorithm, 1.0f);
}

// Each oscillator type with a still and a moving pitch, plus FM, hard sync, ring modulation and
// a level that an envelope moves.
const RunCase cases[] = {
    { "sine", [] (TestSound& s) { s.playOnly (sine); }, 60.0f, 1 },
    { "triangle", [] (TestSound& s) { s.playOnly (triangle); }, 60.0f, 1 },
    { "pulse", [] (TestSound& s) { s.playOnly (pulse); s.setParameter (oscAsymmetry, 0.3f); }, 60.0f, 1 },
    { "saw", [] (TestSound& s) { s.playOnly (saw); }, 60.0f, 1 },
    { "super wave", [] (TestSound& s) { s.playOnly (superWave); s.setParameter (superWaveDetune, 0.4f); }, 60.0f, 1 },
    { "saw, LFO on its pitch", [] (TestSound& s) { s.playOnly (saw); s.assign (0, lfo1, sourceMax, oscPitch, 0.3f); }, 60.0f, 0 },
    { "super wave, envelope on the pitch",
      [] (TestSound& s) { s.playOnly (superWave); s.assign (0, envelope1, sourceMax, 100, 0.3f); }, 60.0f, 0 },
    { "sine, LFO on its pitch", [] (TestSound& s) { s.playOnly (sine); s.assign (0, lfo1, sourceMax, oscPitch, 0.2f); }, 60.0f, 0 },
    { "super wave gliding", [] (TestSound& s) { s.playOnly (superWave); s.setParameter (glideActive, 1.0f); s.setParameter (glideRate, 0.3f); },
      48.0f, 0 },
    { "saw and super wave, LFO on the second's level",
      [] (TestSound& s) { twoOscillators (s, saw, superWave); s.assign (0, lfo1, sourceMax, oscLevel + oscStride, 0.5f); }, 60.0f, 1 },
    { "saw after a trigger delay", [] (TestSound& s) { s.playOnly (saw); s.setParameter (triggerDelayTime, 0.0021f); }, 60.0f, 1 },
    { "saw with hard sync", [] (TestSound& s) { s.playOnly (saw); s.setParameter (oscSyncFrequency, 0.2f); }, 60.0f, 1 },
    { "super wave with hard sync",
      [] (TestSound& s) { s.playOnly (superWave); s.setParameter (oscSyncFrequency, 0.15f); s.setParameter (superWaveDetune, 0.4f); },
      60.0f, 1 },
    { "FM: 4 (saw) into 3 (triangle)", [] (TestSound& s) { fourIntoThree (s, saw, triangle); }, 60.0f, 0b1100 },
    { "FM: 2 (sine) into 1 (sine), as algorithm 7 plays with 3 and 4 off",
      [] (TestSound& s) { twoOscillators (s, sine, sine); s.setParameter (fmAlgorithm, 7.0f); s.setParameter (oscLevel + oscStride, 0.4f); },
      60.0f, 0b0011 },
    { "FM: 4 (saw) into 3 (sine), an LFO on 3's pitch",
      [] (TestSound& s) { fourIntoThree (s, saw, sine); s.assign (0, lfo1, sourceMax, oscPitch + 2 * oscStride, 0.3f); }, 60.0f, 0b1000 },
    { "FM: 4 (sine) into 3 (saw), an LFO on 4's pitch",
      [] (TestSound& s) { fourIntoThree (s, sine, saw); s.assign (0, lfo1, sourceMax, oscPitch + 3 * oscStride, 0.3f); }, 60.0f, 0 },
    { "ring modulation of 1 and 2", [] (TestSound& s) { twoOscillators (s, pulse, sine); s.setParameter (ringMod, 0.7f); }, 60.0f, 3 },
    { "ring modulation of 1 and 4 (the last to render), algorithm 6",
      [] (TestSound& s)
      {
          twoOscillators (s, saw, sine);
          s.setParameter (oscActive + 3 * oscStride, 1.0f);
          s.setParameter (oscType + 3 * oscStride, (float) triangle);
          s.setParameter (fmAlgorithm, 6.0f);
          s.setParameter (ringMod, 0.6f);
      },
      60.0f, 0b1011 },
    { "ring modulation moved by an LFO",
      [] (TestSound& s) { twoOscillators (s, saw, triangle); s.setParameter (ringMod, 0.5f); s.assign (0, lfo1, sourceMax, ringMod, 0.4f); },
      60.0f, 0 },
};

// The samples by channel, and the union over all pieces of the oscillators that ran.
struct Render
{
    std::vector<std::vector<float>> out;
    std::uint32_t runs = 0;
};

/** The case rendered in pieces of `piece` samples, with a change of detune and mix between two
    pieces halfway, with or without runs. */
Render renderCase (const RunCase& c, std::size_t piece, bool runs)
{
    // The oscillators' random start phases too come from the generator.
    DspRandom generator (DspRandom::seedFor (3));
    // Lent before the rig is made and held until the return, so that both renders of a case draw
    // the same numbers in the same order.
    const DspRandom::Scope lent (generator);
    VoiceRig rig;
    c.setUp (rig.sound);
    rig.sound.setParameter (filter1Active, 1.0f);
    rig.sound.setParameter (superWaveMix, 1.0f);
    // After the last change to the sound: with an unpublished demand every oscillator counts as
    // moving and none would run.
    rig.sound.rebuildModulationDemand();
    rig.voice.setRendersOscillatorRuns (runs);
    rig.voice.start (0, 60, 0.0f, c.glideFrom, 0.9f, false, 0, nullptr, nullptr, 0, &rig.sound);

    // Rounded up to whole pieces, so the length depends on the piece: 17 gives 142 pieces (2414
    // samples), 1000 gives 3 (3000 samples). Only renders with the same piece can be compared.
    const std::size_t pieces = (2400 + piece - 1) / piece;
    Render result;
    Outputs out (pieces * piece);

    for (std::size_t p = 0; p < pieces; ++p)
    {
        // Between two process calls, so both renders take the change at the same sample: with
        // pieces of 1000, p = 1, at sample 1000.
        if (p == pieces / 2)
        {
            rig.set (oscDetune, 0.3f);
            rig.set (superWaveMix, 0.2f); // the mix glides a tenth per step from here
        }

        float* at[4];

        for (std::size_t ch = 0; ch < 4; ++ch)
            at[ch] = out.pointers[ch] + p * piece;

        rig.voice.process (nullptr, at, piece);
        // Gathered over the pieces, as the voice reports only its latest call; one piece with a
        // run is enough to set the bit.
        result.runs |= rig.voice.getRunOscillators();
    }

    result.out = std::move (out.data);
    return result;
}

} // namespace

TEST (VoiceOscillatorRuns, RenderTheSamplesOfTheStepByStepRender)
{
    std::vector<Level> levels { Level::plain };

    // The AVX2 level is tried only where the processor supports it.
    if (Morvex::SimdDispatch::supported() == Level::avx2)
        levels.push_back (Level::avx2);

    for (const auto level : levels)
    {
        ScopedLevel scoped (level);

        for (const auto& c : cases)
        {
            // Up to 16 samples fit in one step; 17 is the shortest piece that goes past it, and
            // 1000 spans many steps without being a multiple of 16.
            for (const std::size_t piece : { 1, 15, 16, 17, 1000 })
            {
                SCOPED_TRACE (testing::Message() << c.name << ", pieces of " << piece << ", " << (level == Level::avx2 ? "AVX2" : "plain"));
                const auto steps = renderCase (c, piece, false);
                const auto run = renderCase (c, piece, true);

                // Two silent renders would be equal too, so the case must be heard.
                EXPECT_GT (rms (steps.out[0]), 1.0e-3);
                // Exact equality, with no tolerance: a run must give the very samples of the
                // steps.
                EXPECT_TRUE (run.out == steps.out);
                EXPECT_EQ (steps.runs, 0u);
                EXPECT_EQ (run.runs, piece > 16 ? c.runs : 0u) << "a piece of one step renders step by step";
            }
        }
    }
}

TEST (VoiceOscillatorRuns, WaitForTheModulationDemandOfAChangedSound)
{
    // Until the sound publishes its demand again, every oscillator counts as moving.
    VoiceRig rig;
    rig.sound.playOnly (saw);
    rig.start (60);
    render (rig.voice, 256);
    EXPECT_EQ (rig.voice.getRunOscillators(), 0u);

    rig.sound.rebuildModulationDemand();
    render (rig.voice, 256);
    EXPECT_EQ (rig.voice.getRunOscillators(), 1u);

    // The assignment outdates the published demand, and no rebuild follows, so the run ends at the
    // next render.
    rig.sound.assign (0, lfo1, sourceMax, oscPitch, 0.3f);
    render (rig.voice, 256);
    EXPECT_EQ (rig.voice.getRunOscillators(), 0u);
}

TEST (VoiceOscillatorRuns, RenderWithoutAllocating)
{
    VoiceRig rig;
    twoOscillators (rig.sound, superWave, saw);
    rig.sound.setParameter (filter1Active, 1.0f);
    rig.sound.rebuildModulationDemand();
    rig.start (60);
    // Played once before counting starts, so that what a first render sets up stays out of the
    // count; the output buffers are made ahead for the same reason.
    render (rig.voice, 512);

    Outputs out (1000);
    std::uint32_t runs = 0;
    vantor_test::AllocationCounter counter;

    for (int round = 0; round < 3; ++round)
    {
        rig.set (superWaveMix, 0.3f * (float) round);
        // Parameter changes and note starts fall inside the counted stretch, along with the
        // rendering.
        rig.start (60 + round);

        for (const std::size_t piece : { 37, 256, 1000 })
        {
            rig.voice.process (nullptr, out.pointers, piece);
            runs |= rig.voice.getRunOscillators();
        }
    }

    EXPECT_EQ (counter.count(), 0);
    // Both oscillators (0b11) ran while counting; without this the test could pass on the
    // step-by-step path alone.
    EXPECT_EQ (runs, 3u);
}
