/*
 * Checks that a sound can tell which LFOs, envelopes and modifiers its readers need, and that
 * voices skipping the rest still render the same samples. The rendering comparisons build two rigs
 * alike, make one compute every source as the reference, lend both equally seeded generators and
 * compare the outputs exactly. The demand, the moving oscillators and the moving routes are
 * results the sound stores: a change to a reader drops them to the widest answer (everything, all
 * oscillators, no routes) until rebuildModulationDemand() works them out again. So a test sets its
 * rows first, rebuilds, and then plays or checks.
 */
#include "VoiceTestKit.h"

#include "support/AllocationCounter.h"
#include "support/LockRecorder.h"

#include "engine/dsp/DspRandom.h"

#include <functional>
#include <gtest/gtest.h>

using namespace voice_test;

namespace
{
// Source indexes.
constexpr float maximum = 1, velocity = 3, modWheel = 9, lfo1 = 14, lfo2 = 15, env1 = 18, env2 = 19, env3 = 20,
                random1 = 22, lfo5 = 90;

// Modifier outputs follow one another in the source list from index 26, so modifier 3 is read as
// source 29.
constexpr float modifierSource (int m) { return 26.0f + (float) m; }

// Modifier operations.
constexpr float multiply = 0, average = 3, lag = 19, sampleAndHold = 21;

using D = ModulationDemand;

// Writes four of a modifier's five rows. The constant comes before the operation in the rows,
// unlike in the arguments: modifier 3 takes firstModifier + 15 to + 18, with the constant at + 17.
void setModifier (TestSound& sound, int m, float a, float b, float operation, float constant = 0.5f)
{
    sound.setParameter (firstModifier + 5 * m, a);
    sound.setParameter (firstModifier + 5 * m + 1, b);
    sound.setParameter (firstModifier + 5 * m + 2, constant);
    sound.setParameter (firstModifier + 5 * m + 3, operation);
}

// An LFO's slots start 8 rows after its clock row and lie 6 rows apart, so slot 7 is at + 50. The
// row after the type is the slot's rate.
int lfoSlotType (int n, int slot)
{
    return CatalogueRows::soundLfo1ClockActive + CatalogueRows::soundLfoStride * n + 8 + 6 * slot;
}

// A saw through the low-pass, so that cutoff, pitch and level changes all reach the output.
void filteredSaw (TestSound& sound)
{
    sound.playOnly (saw);
    sound.setParameter (filter1Active, 1.0f);
    sound.setParameter (filter1Type, 6.0f);
}

// One way of setting up a sound and the exact set of bits its demand must hold after a rebuild: a
// missing bit would freeze a source that is read, an extra one would run a source for nothing.
struct Case
{
    const char* name;
    std::function<void (TestSound&)> setUp;
    std::uint64_t demand; // what the sound's readers need
};

const Case cases[] = {
    { "catalogue default (Envelope 3 at depth 0 reads nothing)", [] (TestSound&) {}, 0 },
    { "LFO 1 into cutoff", [] (TestSound& s) { s.assign (6, lfo1, maximum, filter1Cutoff, 0.4f); }, D::lfoBit (0) },
    { "LFO 5 as source 2 into pitch, envelope 3 into level",
      [] (TestSound& s) {
          // LFO 5 counts although it is only the second source of the assignment. The mod wheel
          // and velocity add no bit, as the demand covers LFOs, envelopes and modifiers.
          s.assign (6, modWheel, lfo5, 100, 0.3f);
          s.assign (7, env3, velocity, oscLevel, -0.5f);
      },
      D::lfoBit (4) | D::envelopeBit (2) },
    { "modifiers chained on modifiers, below and above",
      [] (TestSound& s) {
          // The demand follows the chain from the assignment: modifier 3 needs 0 and 20, modifier
          // 0 needs LFO 2 and envelope 1, modifier 20 needs envelope 2.
          setModifier (s, 3, modifierSource (0), modifierSource (20), average); // read by the assignment
          setModifier (s, 0, lfo2, env1, sampleAndHold);                        // below 3: this step
          setModifier (s, 20, env2, 0, lag, 0.3f);                              // above 3: the last step
          // Tests that the search starts at real readers: neither modifier 5 nor LFO 1, which only
          // it reads, may appear in the demand.
          setModifier (s, 5, lfo1, random1, lag);                               // read by nothing
          s.assign (6, modifierSource (3), maximum, filter1Cutoff, 0.6f);
      },
      D::modifierBit (3) | D::modifierBit (0) | D::modifierBit (20) | D::lfoBit (1) | D::envelopeBit (0)
          | D::envelopeBit (1) },
    { "a modifier reading itself",
      [] (TestSound& s) {
          // A cycle: following the inputs leads back to modifier 7, so the search has to end there
          // and still pick up LFO 2.
          setModifier (s, 7, modifierSource (7), lfo2, lag);
          s.assign (6, modifierSource (7), maximum, pan, 0.5f);
      },
      D::modifierBit (7) | D::lfoBit (1) },
    { "a mono LFO and a triggered envelope hand their state over",
      [] (TestSound& s) {
          // No assignment reads LFO 3 or envelope 2 here; the mono switch and the trigger mode
          // alone must put them into the demand, as indexes 2 and 1.
          s.setParameter (CatalogueRows::soundLfo1MonoActive + 2 * CatalogueRows::soundLfoStride, 1.0f);
          s.setParameter (CatalogueRows::soundEnv1Trigger + CatalogueRows::soundEnvStride, 1.0f);
      },
      D::lfoBit (2) | D::envelopeBit (1) },
    { "a sample-and-hold LFO nobody reads draws from the generator the noise shares",
      [] (TestSound& s) {
          // Oscillator 2 makes the shared generator audible: if a drawing LFO were skipped, its
          // draws would be missing and the noise after them would differ from the reference.
          s.setParameter (oscActive + oscStride, 1.0f);
          s.setParameter (oscType + oscStride, (float) whiteNoise);
          s.setParameter (CatalogueRows::soundLfo1SlotCount + 3 * CatalogueRows::soundLfoStride, 0.0f);
          s.setParameter (lfoSlotType (3, 0), 7.0f); // S & H
          s.setParameter (lfoSlotType (3, 0) + 1, 1.0f); // fast: it draws often
          s.setParameter (lfoSlotType (5, 6), 8.0f); // Noise, in a slot
      },
      D::lfoBit (3) | D::lfoBit (5) },
    { "an assignment into an LFO's slot type",
      [] (TestSound& s) { s.assign (6, modWheel, maximum, lfoSlotType (6, 0), 0.5f); },
      D::lfoBit (6) },
};

// Renders a note with a release in host blocks that end between steps, drawing from a generator
// of its own as the synthesizer lends each voice.
std::vector<std::vector<float>> playNote (VoiceRig& rig)
{
    // A fresh generator with a fixed seed per call gives both rigs of a pair the same random
    // sequence, without which their noise could not be compared exactly.
    DspRandom generator (DspRandom::seedFor (5));
    const DspRandom::Scope lent (generator);
    rig.start (57, 0.7f);
    auto held = render (rig.voice, 9600, 100);
    rig.voice.release (0.4f);
    auto released = render (rig.voice, 4800, 100);

    // Joins the release to the held part channel by channel, giving 9600 + 4800 = 14400 samples
    // each.
    for (std::size_t c = 0; c < held.size(); ++c)
        held[c].insert (held[c].end(), released[c].begin(), released[c].end());

    return held;
}
} // namespace

// Compares a voice forced to compute every source with one that follows the rebuilt demand, for
// each case above.
TEST (ModulationDemand, VoicesRunOnlyWhatIsReadAndRenderAsTheAlwaysRunningStep)
{
    for (const auto& c : cases)
    {
        VoiceRig former, current;

        for (auto* rig : { &former, &current })
        {
            filteredSaw (rig->sound);
            c.setUp (rig->sound);
        }

        // The reference's sound is also never rebuilt, so its stored demand stays at everything.
        former.voice.setComputesEverySource (true);
        EXPECT_EQ (current.sound.getModulationDemand(), D::everything) << c.name << ": stale until rebuilt";
        current.sound.rebuildModulationDemand();
        EXPECT_EQ (current.sound.getModulationDemand(), c.demand) << c.name;

        // Both notes are played in full one after the other, each with its own generator, so
        // neither takes draws from the other.
        const auto expected = playNote (former);
        const auto actual = playNote (current);

        for (std::size_t ch = 0; ch < expected.size(); ++ch)
            EXPECT_EQ (actual[ch], expected[ch]) << c.name << ", channel " << ch;

        // Two silent renders would be equal too, so the reference has to be audible.
        EXPECT_GT (rms (expected[0]), 0.01) << c.name;
    }
}

// The sound demands nothing here, so an LFO that runs in a voice does so because the voice is
// shown in the displays or computes every source.
TEST (ModulationDemand, TheLastVoiceRunsTheLFOsItsDisplaysShowAndOtherVoicesLeaveThemStill)
{
    VoiceRig former, shown, hidden;
    // Three copies of one seeded generator. The rigs render in turns, and a single shared
    // generator would hand each of them different draws.
    std::vector<DspRandom> generators (3, DspRandom (DspRandom::seedFor (9)));
    VoiceRig* rigs[] = { &former, &shown, &hidden };

    for (int r = 0; r < 3; ++r)
    {
        const DspRandom::Scope lent (generators[(std::size_t) r]);
        filteredSaw (rigs[r]->sound);
        rigs[r]->sound.rebuildModulationDemand();
        rigs[r]->start (60);
    }

    former.voice.setComputesEverySource (true);
    shown.sound.showInDisplays (&shown.voice);
    // Read after the start and before the first block, as the value the hidden voice's LFO must
    // keep throughout.
    const float stillPhase = hidden.voice.getLFO (2).getParameter (2);
    bool moved = false;

    for (int block = 0; block < 40; ++block)
    {
        for (int r = 0; r < 3; ++r)
        {
            const DspRandom::Scope lent (generators[(std::size_t) r]);
            render (rigs[r]->voice, 256, 256);
        }

        for (int n = 0; n < 8; ++n)
            for (int p : { 0, 2 })
                EXPECT_EQ (shown.voice.getLFO (n).getParameter (p), former.voice.getLFO (n).getParameter (p)) << n;

        // Shows that the LFO would have run: without a moving reference, a still phase in the
        // hidden voice would prove nothing.
        moved = moved || former.voice.getLFO (2).getParameter (2) != stillPhase;
        EXPECT_EQ (hidden.voice.getLFO (2).getParameter (2), stillPhase) << "an LFO nothing reads does not run";
    }

    EXPECT_TRUE (moved);
    // Takes the voice off the displays again before the rigs are destroyed.
    shown.sound.showInDisplays (nullptr);
}

// Goes through the change, the block rendered while stale and the rebuild, with allocations and
// locks counted across all of it.
TEST (ModulationDemand, AChangeOfAReaderRunsEverythingUntilTheRebuildWithoutAllocatingOrLocking)
{
    VoiceRig rig;
    filteredSaw (rig.sound);
    rig.sound.rebuildModulationDemand();
    rig.start (60);
    Outputs out (256);
    auto block = [&rig, &out] { rig.voice.process (nullptr, out.pointers, 256); };
    // The buffers and the first block come before the counters, so what they may allocate once is
    // not counted.
    block();

    vantor_test::AllocationCounter allocations;
    vantor_test::LockRecorder locks;

    // An assignment row, a modifier input, a mono switch, an LFO slot type and a trigger mode make
    // it stale.
    for (int row : { firstAssignment + 1, firstAssignment + 4 * 199 + 3, firstModifier + 5 * 31 + 1,
                     CatalogueRows::soundLfo1MonoActive, lfoSlotType (7, 7),
                     CatalogueRows::soundEnv1Trigger + 2 * CatalogueRows::soundEnvStride })
    {
        // Writing a row's own value back is enough to make the demand stale. As nothing really
        // changed, the rebuild has to return to 0.
        rig.sound.setParameter (row, rig.sound.getParameter (row));
        EXPECT_EQ (rig.sound.getModulationDemand(), D::everything) << row;
        block();
        rig.sound.rebuildModulationDemand();
        EXPECT_EQ (rig.sound.getModulationDemand(), 0u) << row;
    }

    // Rows that name no source leave the set as it is: a modifier's constant and operation, a
    // destination's value, an LFO slot's rate.
    for (int row : { firstModifier + 2, firstModifier + 3, (int) filter1Cutoff, lfoSlotType (0, 0) + 1 })
    {
        // A demand that wrongly went stale would show as everything here, since no rebuild follows
        // the write.
        rig.sound.setParameter (row, 0.25f);
        EXPECT_EQ (rig.sound.getModulationDemand(), 0u) << row;
    }

    // Ends with a demand that is not empty, so that a rebuild that finds a source and a block that
    // runs it are counted as well.
    rig.sound.assign (20, lfo1, maximum, filter1Cutoff, 0.5f);
    rig.sound.rebuildModulationDemand();
    block();

    EXPECT_EQ (rig.sound.getModulationDemand(), D::lfoBit (0));
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_EQ (locks.count(), 0);
}

// An oscillator moves when a source that changes from step to step reaches its rows; otherwise
// what was worked out at the first step can stay.
TEST (ModulationDemand, OscillatorsMoveOnlyWhenAStepSourceReachesTheirRowsOrEveryPitch)
{
    constexpr float key = 2, ampEnvelope = 21;
    // Bit 0 stands for oscillator 1, so oscillator 4's level gives 0b1000. The ring modulation
    // moves the first two, and rows that act on the whole pitch move all four. A route at depth 0
    // moves none.
    const struct
    {
        const char* name;
        std::function<void (TestSound&)> setUp;
        std::uint32_t moving;
    } movingCases[] = {
        { "key tracking and velocity into levels", [] (TestSound& s) {
              // Key tracking and velocity reach oscillators 2 and 3 but are not step sources, so
              // no bit is set.
              s.assign (6, key, maximum, oscPitch + oscStride, 0.5f);
              s.assign (7, velocity, maximum, oscLevel + 2 * oscStride, 0.5f); }, 0 },
        { "LFO 1 into the cutoff", [] (TestSound& s) { s.assign (6, lfo1, maximum, filter1Cutoff, 0.4f); }, 0 },
        { "LFO 1 at depth 0 into oscillator 1's pitch", [] (TestSound& s) { s.assign (6, lfo1, maximum, oscPitch, 0.0f); }, 0 },
        { "LFO 1 into oscillator 2's pitch", [] (TestSound& s) { s.assign (6, lfo1, maximum, oscPitch + oscStride, 0.3f); }, 0b0010 },
        { "mod wheel x envelope 2 into oscillator 4's level",
          [] (TestSound& s) { s.assign (6, modWheel, env2, oscLevel + 3 * oscStride, 0.3f); }, 0b1000 },
        { "amplitude envelope into oscillator 3's super-wave mix",
          [] (TestSound& s) { s.assign (6, ampEnvelope, maximum, 2411 + 2 * oscStride, 0.3f); }, 0b0100 },
        { "a modifier into oscillator 1's sync", [] (TestSound& s) { s.assign (6, modifierSource (4), maximum, oscSyncFrequency, 0.3f); }, 0b0001 },
        { "LFO 5 into the ring modulation", [] (TestSound& s) { s.assign (6, lfo5, maximum, ringMod, 0.3f); }, 0b0011 },
        { "envelope 1 into the sound's pitch", [] (TestSound& s) { s.assign (6, env1, maximum, 100, 0.3f); }, 0b1111 },
        { "LFO 2 into a unison transpose", [] (TestSound& s) { s.assign (6, lfo2, maximum, 76 + 3, 0.3f); }, 0b1111 },
        { "LFO 2 into the glide switch", [] (TestSound& s) { s.assign (6, lfo2, maximum, glideActive, 0.3f); }, 0b1111 },
    };

    for (const auto& c : movingCases)
    {
        TestSynth synth;
        TestSound sound (&synth);
        c.setUp (sound);
        // movingOscillators() works from the rows as they stand and is right before the rebuild;
        // getMovingOscillators() returns the stored answer, which is still the widest one.
        EXPECT_EQ (D::movingOscillators (sound), c.moving) << c.name;
        EXPECT_EQ (sound.getMovingOscillators(), D::allOscillators) << c.name << ": stale until rebuilt";
        sound.rebuildModulationDemand();
        EXPECT_EQ (sound.getMovingOscillators(), c.moving) << c.name;
    }
}

namespace
{
// What the stored routes must name: the assignments in ascending order, one bit per oscillator
// whose pitch is affected, and whether the pan is.
struct MovingCase
{
    const char* name;
    std::function<void (TestSound&)> setUp;
    std::vector<int> assignments; // the assignments a step after the first works out again
    std::uint32_t pitchOscillators;
    bool pan;
};

// The catalogue's matrix holds key tracking into the four oscillator pitches (assignments 0-3),
// velocity into the volume (4) and envelope 3 into the cutoff (5), each at depth 0 but the first.
const MovingCase movingRouteCases[] = {
    { "catalogue default", [] (TestSound&) {}, {}, 0, false },
    { "LFO 1 into the cutoff beside velocity into it",
      [] (TestSound& s) {
          // Assignments 5 and 7 have no moving source, but they go into the cutoff as LFO 1 does,
          // and a row is worked out again from all its assignments.
          s.assign (6, lfo1, maximum, filter1Cutoff, 0.4f);
          s.assign (7, velocity, maximum, filter1Cutoff, 0.3f);
      },
      { 5, 6, 7 }, 0, false },
    { "envelope 2 into oscillator 1's pitch, after its key tracking",
      [] (TestSound& s) { s.assign (6, env2, maximum, oscPitch, 0.3f); }, { 0, 6 }, 0b0001, false },
    { "LFO 2 into the detune, beside the key tracking",
      [] (TestSound& s) { s.assign (6, lfo2, maximum, CatalogueRows::soundDetune, 0.4f); }, { 0, 1, 2, 3, 6 }, 0b1111, false },
    { "a modifier into oscillator 3's octave",
      [] (TestSound& s) {
          // The octave is part of the pitch, so oscillator 3's key tracking (assignment 2) is
          // listed although it goes into another row.
          setModifier (s, 2, lfo1, env1, multiply);
          s.assign (6, modifierSource (2), maximum, CatalogueRows::soundOsc1Octave + 2 * oscStride, 0.5f);
      },
      { 2, 6 }, 0b0100, false },
    { "the amplitude envelope into the unison stereo spread, beside velocity into the pan",
      [] (TestSound& s) {
          // The spread moves the pan, so velocity into the pan (assignment 6) has to be worked out
          // again with it.
          s.setParameter (unisonCount, 3.0f);
          s.assign (6, velocity, maximum, pan, 0.3f);
          s.assign (7, 21, maximum, CatalogueRows::soundUnisonStereoSpread, 0.8f);
      },
      { 6, 7 }, 0, true },
    { "LFO 5 into the volume and velocity into it",
      [] (TestSound& s) {
          // Volume belongs to neither pitch nor pan, so just the list grows; assignment 4 is the
          // catalogue's own velocity route at depth 0.
          s.assign (6, lfo5, maximum, volume, 0.5f);
          s.assign (7, velocity, maximum, volume, 0.4f);
      },
      { 4, 6, 7 }, 0, false },
    { "LFO 1 at depth 0 into the pan moves nothing", [] (TestSound& s) { s.assign (6, lfo1, maximum, pan, 0.0f); }, {}, 0, false },
};
} // namespace

TEST (ModulationDemand, MovingRoutesNameEveryAssignmentIntoARowAStepSourceReachesAndWhatReadsIt)
{
    for (const auto& c : movingRouteCases)
    {
        TestSynth synth;
        TestSound sound (&synth);
        c.setUp (sound);
        EXPECT_EQ (sound.getMovingRoutes(), nullptr) << c.name << ": none until rebuilt";
        sound.rebuildModulationDemand();
        const auto* moving = sound.getMovingRoutes();
        ASSERT_NE (moving, nullptr) << c.name;

        // The list has fixed storage, and just its first count entries are valid.
        const std::vector<int> listed (moving->assignments.begin(), moving->assignments.begin() + moving->count);
        EXPECT_EQ (listed, c.assignments) << c.name;
        EXPECT_EQ (moving->pitchOscillators, c.pitchOscillators) << c.name;
        EXPECT_EQ (moving->pan, c.pan) << c.name;

        // Has to come after the checks above: changing assignment 0's destination takes the routes
        // away, and the pointer is not used again.
        sound.setParameter (firstAssignment + 2, (float) filter1Cutoff);
        EXPECT_EQ (sound.getMovingRoutes(), nullptr) << c.name << ": a changed assignment makes them stale";
    }
}

TEST (ModulationDemand, StepsThatWorkOutOnlyTheMovingRoutesRenderAsStepsThatWorkOutEveryRoute)
{
    // Each case with a unison voice (its own detune and spread), a glide (the key moves, so every
    // step is worked out whole until the glide ends) and pitch bend, in blocks that end between steps.
    for (const auto& c : movingRouteCases)
    {
        for (bool glide : { false, true })
        {
            VoiceRig former, current;

            for (auto* rig : { &former, &current })
            {
                filteredSaw (rig->sound);
                c.setUp (rig->sound);
                rig->sound.setParameter (CatalogueRows::soundUnisonDetune, 0.3f);
                rig->sound.setParameter (glideActive, glide ? 1.0f : 0.0f);
                rig->sound.setParameter (glideLegato, 0.0f);
                rig->sound.setParameter (glideRate, 0.2f);
                // Both sounds are rebuilt here, so the pair differs in the voice's setting alone.
                rig->sound.rebuildModulationDemand();
            }

            former.voice.setComputesEverySource (true);
            std::vector<std::vector<float>> renders[2];

            for (int r = 0; r < 2; ++r)
            {
                auto& rig = r == 0 ? former : current;
                DspRandom generator (DspRandom::seedFor (5));
                const DspRandom::Scope lent (generator);
                rig.voice.start (0, 57, 0.0f, 45.0f, 0.7f, false, 1, nullptr, nullptr, 0, &rig.sound);
                renders[r] = render (rig.voice, 4800, 100);
                // The bend arrives while the note is held, so the second 4800 samples test a pitch
                // change that comes from no assignment.
                rig.set (pitchBend, 0.8f);
                const auto bent = render (rig.voice, 4800, 100);

                for (std::size_t ch = 0; ch < bent.size(); ++ch)
                    renders[r][ch].insert (renders[r][ch].end(), bent[ch].begin(), bent[ch].end());
            }

            for (std::size_t ch = 0; ch < renders[0].size(); ++ch)
                EXPECT_EQ (renders[1][ch], renders[0][ch]) << c.name << (glide ? ", gliding" : "") << ", channel " << ch;

            EXPECT_GT (rms (renders[0][0]), 0.01) << c.name;
        }
    }
}
