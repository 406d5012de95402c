#include "VoiceTestKit.h"

#include "engine/dsp/DspRandom.h"
#include "product/VoiceRouteRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

using namespace voice_test;

namespace
{
constexpr int inertRow = 1200; // an effect row: no voice reads or binds it
constexpr int lfo1Source = 14, firstEnvelopeSource = 18;

/** A voice with the packed route table beside one with a route for every row, each with its
    own sound and its own random numbers (noise and grains draw them), set and played alike. */
struct PackedAndFull
{
    DspRandom packedRandom { 1 }, fullRandom { 1 };
    std::unique_ptr<VoiceRig> packedRig = made (packedRandom, CorvantVoice::RouteForm::packed);
    std::unique_ptr<VoiceRig> fullRig = made (fullRandom, CorvantVoice::RouteForm::everyRow);
    VoiceRig& packed = *packedRig;
    VoiceRig& full = *fullRig;

    static std::unique_ptr<VoiceRig> made (DspRandom& random, CorvantVoice::RouteForm form)
    {
        DspRandom::Scope scope (random); // blocks draw their first phases as they are made
        return std::make_unique<VoiceRig> (form);
    }

    /** Calls f (rig) for each voice with its own random numbers lent. */
    template <typename Function>
    void forBoth (Function&& f)
    {
        for (auto* rig : { &packed, &full })
        {
            // The pools as full as they get, whenever the builder thread last ran.
            rig->histories.fill();
            rig->combLines.fill();
        }

        const juce::ScopedNoDenormals noDenormals; // as on the audio thread, which starts voices too

        {
            DspRandom::Scope scope (packedRandom);
            f (packed);
        }

        DspRandom::Scope scope (fullRandom);
        f (full);
    }

    void set (int row, float value)
    {
        forBoth ([=] (VoiceRig& rig) { rig.set (row, value); });
    }

    void start()
    {
        forBoth ([] (VoiceRig& rig) { rig.voice.start (0, 60, 0.0f, 55.0f, 0.8f, false, 1, nullptr, nullptr, 0, &rig.sound); });
    }

    /** One step of each: whether they wrote the same bits and hold the same routes. */
    ::testing::AssertionResult stepsAlike (const std::vector<bool>& carried)
    {
        std::vector<std::vector<float>> a, b;
        forBoth ([&] (VoiceRig& rig) { (&rig == &packed ? a : b) = render (rig.voice, 16, 16); });

        for (std::size_t c = 0; c < a.size(); ++c)
        {
            for (std::size_t i = 0; i < a[c].size(); ++i)
                if (std::memcmp (&a[c][i], &b[c][i], sizeof (float)) != 0)
                    return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": " << a[c][i] << " vs " << b[c][i];
        }

        for (int row = 0; row < (int) carried.size(); ++row)
        {
            if (! carried[(std::size_t) row])
                continue;

            const auto& x = packed.voice.getRoute (row);
            const auto& y = full.voice.getRoute (row);

            if (std::memcmp (&x.value, &y.value, sizeof (float)) != 0 || std::memcmp (&x.lastSent, &y.lastSent, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "route " << row << " differs";
        }

        if (! packed.voice.getRouteTable().inertRouteIsUnbound())
            return ::testing::AssertionFailure() << "a row the table does not carry was bound";

        return ::testing::AssertionSuccess();
    }
};

/** Row's catalogue value at fraction (0..1) of its range, on a step for stepped rows. */
float valueAt (int row, float fraction)
{
    const auto& info = manager().getParameterInfo (5, 0, row);
    const float span = info.maximum - info.minimum;

    if (info.steps > 0.0f)
        return info.minimum + std::round (fraction * info.steps) * span / info.steps;

    return info.minimum + fraction * span;
}
} // namespace

TEST (VoiceRouteRows, APackedVoicePlaysEveryRowAsAFullTableDoes)
{
    // A row the voice reads but its table does not carry would read the inert route, which
    // holds whatever an uncarried row wrote last: here a poison written after each change, and
    // before a start, which picks the samples. Every oscillator plays and picks a sample, every
    // stage of the signal path is on and some sources modulate, so that as many reads as
    // possible reach the output; in one the equaliser's gains cancel, which leaves it out, so
    // that one gain read wrongly switches it in.
    struct Config { const char* name; int types[4]; int filter1, filter2, drive, fmAlgorithm; bool cancellingGains; };
    const Config configs[] = {
        { "sample, granular, super wave, pulse; state variable into comb", { sample, granular, superWave, pulse }, 2, 10, 0, 5, false },
        { "sine, triangle, saw, white noise; Sallen-Key into ladder", { sine, triangle, saw, whiteNoise }, 16, 12, 3, 9, true },
        { "pink noise, super wave, sample, granular; one-pole into redux", { pinkNoise, superWave, sample, granular }, 0, 11, 5, 0, false },
    };

    const auto carried = VoiceRouteRows::carriedRows (manager());
    ASSERT_FALSE (carried[inertRow]);
    Sample* packedSample = makeSample (48000, 0.5f);
    Sample* fullSample = makeSample (48000, 0.5f);

    for (const auto& config : configs)
    {
        SCOPED_TRACE (config.name);
        PackedAndFull voices;

        for (int k = 0; k < 4; ++k)
        {
            voices.packed.sound.samples[k] = packedSample;
            voices.full.sound.samples[k] = fullSample;
            voices.set (oscType + oscStride * k, (float) config.types[k]);
            voices.set (oscActive + oscStride * k, 1.0f);
            voices.set (oscLevel + oscStride * k, 0.5f);
        }

        const std::pair<int, float> common[] = {
            { filter1Type, (float) config.filter1 }, { CatalogueRows::soundFilter2Type, (float) config.filter2 }, { driveType, (float) config.drive },
            { fmAlgorithm, (float) config.fmAlgorithm }, { ringMod, 0.5f }, { filter1Active, 1.0f }, { CatalogueRows::soundFilter2Active, 1.0f },
            { driveActive, 1.0f }, { eqActive, 1.0f }, { eqLowGain, valueAt (eqLowGain, 0.7f) },
            { eqHighGain, config.cancellingGains ? -valueAt (eqLowGain, 0.7f) : valueAt (eqHighGain, 0.3f) }, { glideActive, 1.0f }, { glideRate, valueAt (glideRate, 0.5f) },
            { unisonCount, 2.0f }, { CatalogueRows::soundFxLevel, 0.5f }, { CatalogueRows::soundEffectMix, 0.5f }
        };

        for (const auto& [row, value] : common)
            voices.set (row, value);

        for (auto* rig : { &voices.packed, &voices.full })
        {
            rig->sound.assign (0, lfo1Source, 1, volume, -0.3f);
            rig->sound.assign (1, firstEnvelopeSource, 1, filter1Cutoff, 0.4f);
            rig->sound.assign (2, lfo1Source, 1, firstModifier + 2, 0.5f); // a modifier's constant
            rig->sound.assign (3, 26, 1, pan, 0.5f);                       // modifier 1
        }

        voices.set (firstModifier, (float) lfo1Source); // modifier 1: LFO 1 and its constant
        voices.set (firstModifier + 1, 0.0f);
        voices.start();
        ASSERT_TRUE (voices.stepsAlike (carried));

        std::mt19937 random (7);
        std::uniform_real_distribution<float> fraction (0.0f, 1.0f);

        for (int row = 0; row < CorvantVoice::numSoundParameters; ++row)
        {
            if (row == inertRow)
                continue;

            const float base = voices.packed.sound.getParameter (row);
            voices.set (row, valueAt (row, fraction (random)));

            voices.set (inertRow, 0.5f);
            voices.start();
            ASSERT_EQ (voices.packed.sound.lastKey, voices.full.sound.lastKey) << "row " << row;
            ASSERT_EQ (voices.packed.sound.lastVelocity, voices.full.sound.lastVelocity) << "row " << row;

            for (float poison : { NAN, 1.0f, 3.0f, -3.0f })
            {
                voices.set (inertRow, poison);
                ASSERT_TRUE (voices.stepsAlike (carried)) << "row " << row << " changed, poison " << poison;
            }

            // Restored, and started again: a change can end the note or silence it for good.
            voices.set (row, base);
            voices.start();
            ASSERT_TRUE (voices.stepsAlike (carried)) << "row " << row << " restored";
        }

        voices.forBoth ([] (VoiceRig& rig) { rig.voice.release (0.3f); });

        for (int step = 0; step < 8; ++step)
            ASSERT_TRUE (voices.stepsAlike (carried)) << "released, step " << step;
    }

    packedSample->decReferenceCount();
    fullSample->decReferenceCount();
}

TEST (VoiceRouteRows, ARowAVoiceDoesNotCarryShowsTheModulationVoicesValue)
{
    VoiceRig rig;
    CorvantVoice modulationVoice { manager(), &rig.synth, CorvantVoice::RouteForm::everyRow };
    ASSERT_FALSE (rig.voice.getRouteTable().carries (inertRow));

    rig.set (inertRow, 0.25f);
    rig.start();
    EXPECT_EQ (rig.voice.getRouteValue (inertRow), 0.25f) << "no modulation voice: the sound's value";

    // The sound's own voice modulates the row; a playing voice shows that, as the sound's
    // modulated rows are driven by it.
    rig.sound.assign (0, 1, 1, inertRow, 0.5f); // Max x Max
    modulationVoice.start (0, 60, 0.0f, 60.0f, 1.0f, false, 0, nullptr, nullptr, 0, &rig.sound);
    rig.sound.modulationVoice = &modulationVoice;
    modulationVoice.runModulationStep();
    rig.voice.runModulationStep();

    EXPECT_FLOAT_EQ (modulationVoice.getRouteValue (inertRow), 0.25f + 0.25f); // depth shaped: 0.5 x 0.5
    EXPECT_EQ (rig.voice.getRouteValue (inertRow), modulationVoice.getRouteValue (inertRow));
    EXPECT_TRUE (rig.voice.getRouteTable().inertRouteIsUnbound());
    modulationVoice.detach();
}

TEST (VoiceRouteRows, ThePackedTableCarriesTheRowsTheVoiceUsesAndFewerThanHalfOfAll)
{
    const auto carried = VoiceRouteRows::carriedRows (manager());
    const auto count = std::count (carried.begin(), carried.end(), true);
    EXPECT_LT (count, CorvantVoice::numSoundParameters / 2);

    VoiceRig rig;
    EXPECT_EQ (rig.voice.getRouteTable().routeCount(), (std::size_t) count + 1);

    // Rows bound by one type or another, and rows only read.
    for (int row : std::initializer_list<int> { oscPitch, oscSyncFrequency + 3 * oscStride, 2398 /* grain density */, 2411 /* super-wave mix */,
                     filter1Cutoff, filter1Cutoff + 2, overdrive, eqLowGain, volume, pan, glideActive, triggerDelayTime,
                     firstMacro + 31, firstModifier + 2 })
        EXPECT_TRUE (carried[(std::size_t) row]) << row;

    for (int row : std::initializer_list<int> { 0, firstAssignment, firstAssignment + 2, inertRow, muteParameter })
        EXPECT_FALSE (carried[(std::size_t) row]) << row;
}

TEST (VoiceRouteRows, EveryPackedVoiceStartsEachCarriedRouteWithItsRowsSteps)
{
    // The steps come from a table shared by every voice: two voices, each checked row by row.
    const auto carried = VoiceRouteRows::carriedRows (manager());
    VoiceRig first, second;
    int stepped = 0;

    for (std::size_t row = 0; row < carried.size(); ++row)
    {
        if (! carried[row])
            continue;

        const auto steps = (float) manager().getNumSteps (5, 0, (int) row);
        stepped += steps > 0.0f ? 1 : 0;

        for (auto* rig : { &first, &second })
            ASSERT_EQ (rig->voice.getRoute ((int) row).steps, steps) << row;
    }

    EXPECT_GT (stepped, 0);
}
