/*
 * Checks the factory library on disk against the code that describes it. Instruments and sounds
 * are loaded through their documents' stream readers, then their rows are compared with texts as a
 * user would type them, using FactoryPatch to turn row names into indices. Further tests cover
 * modulation assignments, sample paths and the pitch of the factory sample. The last one makes
 * sure that misspelt names are refused when a patch is written.
 */
#include "tools/factory/FactoryLibrary.h"

#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"
#include "samples/Sample.h"
#include "samples/SampleManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Morvex;

namespace
{
// The path is set at compile time. The tests only read below it; what they write goes to a
// temporary folder.
const juce::File factoryFolder { VANTOR_FACTORY_FOLDER };

struct Expectation
{
    const char* name;
    const char* text; // as typed in the editor
};

// One instrument with the rows to check. The file name has no extension and is also the name
// expected of both the instrument and its sound.
struct InstrumentCase
{
    const char* file;
    std::vector<Expectation> values;
};

/** What each instrument is meant to show, by a few of its rows. */
const std::vector<InstrumentCase> instrumentCases {
    { "Default", { { "Sound Osc 1 Type", "Saw" }, { "Sound Osc 2 Type", "Saw" }, { "Sound Filter 1 Type", "LP 24" },
                   { "Sound Filter 1 Cutoff", "2400" }, { "Sound FX2 Active", "On" }, { "Sound FX4 Active", "On" } } },
    { "Saw Lead", { { "Sound Osc 1 Type", "Saw" }, { "Sound Unison Count", "3" }, { "Sound Filter 1 Type", "LP 12" } } },
    { "Pulse Bass", { { "Sound Osc 1 Type", "Pulse" }, { "Sound Osc 1 Octave", "-1" }, { "Sound Osc 1 Shape", "-40" },
                    { "Sound Osc 1 Asymmetry", "100" } } },
    { "Sine FM Bell", { { "Sound Osc 1 Type", "Sine" }, { "Sound Osc 2 Type", "Sine" }, { "Sound FM Algorithm", "8" },
                        { "Sound Osc 2 Octave", "1" } } },
    { "Super Wave Pad", { { "Sound Osc 1 Type", "Dizuzi Zor" }, { "Sound Osc 1 Super Wave Mix", "70" } } },
    { "Noise Wind", { { "Sound Osc 1 Type", "White Noise" }, { "Sound Filter 1 Type", "BP 24" } } },
    { "Granular Cloud", { { "Sound Osc 1 Type", "Granular" }, { "Sound Osc 1 Grain Density", "70" } } },
    { "Sample Pluck", { { "Sound Osc 1 Type", "Sample" }, { "Sound Osc 1 Active", "On" } } },
    { "Filter Sweep", { { "Sound Filter 1 Type", "LP 24" }, { "Sound Filter 1 Cutoff", "300" },
                        { "Sound Filter 1 Resonance", "55" } } },
    { "Band Pass Vowel", { { "Sound Filter 1 Type", "BP 12" }, { "Sound Filter 2 Active", "On" },
                           { "Sound Filter 2 Type", "BP 12" } } },
    { "Ladder Bass", { { "Sound Filter 1 Type", "Ladder LP 24" }, { "Sound Osc 1 Octave", "-1" } } },
    { "Tube Drive", { { "Sound Drive Active", "On" }, { "Sound Drive Type", "Tube" }, { "Sound Drive Overdrive", "60" } } },
    { "Effects Showcase", { { "Sound FX1 Type", "Chorus" }, { "Sound FX2 Type", "Phaser" }, { "Sound FX3 Type", "Delay" },
                            { "Sound FX4 Type", "Reverb Plate" }, { "Sound FX3 Active", "On" } } },
    { "Compressed Keys", { { "Sound FX1 Type", "Compressor" }, { "Sound FX1 Active", "On" } } },
    { "Arp Sequence", { { "Sound Arp Active", "On" }, { "Sound Arp Direction", "Up" }, { "Sound Arp Octave Range", "2" } } },
    { "MPE Expressive", { { "Sound MPE Active", "On" }, { "Sound Pitch Bend Up", "48" } } },
};

ParameterManager* manager() { return CorvantParameterManager::getInstance(); }

/** Loads a document from a file through its stream reader. */
bool load (BaseDocument& document, const juce::File& file)
{
    juce::FileInputStream in (file);
    // The stream is tested first, so a missing file gives false without reaching the reader.
    return in.openedOk() && document.readFromStream (in);
}

SoundDocument& soundOf (VantorInstrumentDocument& instrument)
{
    auto* sound = dynamic_cast<SoundDocument*> (instrument.getChild (SoundDocument::documentType, 0));
    EXPECT_NE (sound, nullptr);
    return *sound;
}

// Compares rows with their expected texts. Each text is converted by the sound document itself, so
// the table needs no knowledge of how values are stored.
void expectValues (SoundDocument& sound, const std::vector<Expectation>& values, const juce::String& where)
{
    FactoryPatch patch (sound);

    for (const auto& e : values)
    {
        const auto index = patch.indexOf (e.name);
        const auto expected = sound.getValueForText (index, e.text, -1.0f);
        EXPECT_NEAR (sound.getValue (index), expected, 1.0e-4f) << where << ": " << e.name;

        // Texts with a digit are compared by value only. "Saw" must also read back as "Saw", while
        // "LP 24" and "2400" skip this step.
        if (! juce::String (e.text).containsAnyOf ("0123456789"))
        {
            EXPECT_EQ (sound.getParameterText (index, sound.getValue (index)), juce::String (e.text)) << where << ": " << e.name;
        }
    }
}
} // namespace

TEST (FactoryLibrary, EveryInstrumentLoadsWithTheValuesItShows)
{
    const auto files = factoryFolder.getChildFile ("Instruments").findChildFiles (juce::File::findFiles, false, "*.vantor2inst");
    // Equal counts here and below, together with the load of each listed file, catch an instrument
    // that was added in one place and forgotten in another.
    ASSERT_EQ (files.size(), (int) FactoryLibrary::instruments().size());
    ASSERT_EQ (instrumentCases.size(), FactoryLibrary::instruments().size()); // every instrument has a row here

    for (const auto& c : instrumentCases)
    {
        const auto file = factoryFolder.getChildFile ("Instruments").getChildFile (juce::String (c.file) + ".vantor2inst");
        VantorInstrumentDocument instrument (manager());
        ASSERT_TRUE (load (instrument, file)) << c.file;

        auto& sound = soundOf (instrument);
        // The file name, the document's name and the sound's own name row must all agree.
        EXPECT_EQ (instrument.getName(), juce::String (c.file));
        EXPECT_EQ (sound.getStringValue (FactoryPatch (sound).indexOf ("Sound Name")), juce::String (c.file));
        EXPECT_EQ (instrument.getNumChildrenOfType (SoundDocument::documentType), 1) << c.file;
        expectValues (sound, c.values, c.file);
    }
}

TEST (FactoryLibrary, InstrumentSummariesShowTheArpeggiatorAndMpePatches)
{
    // The instrument's summary rows are gathered from its sounds when it loads; its own arpeggiator
    // switch follows its sound's.
    const std::map<juce::String, std::pair<bool, bool>> expected {
        { "Default", { false, false } }, { "Arp Sequence", { true, false } }, { "MPE Expressive", { false, true } },
    };

    for (const auto& [name, arpAndMpe] : expected)
    {
        VantorInstrumentDocument instrument (manager());
        ASSERT_TRUE (load (instrument, factoryFolder.getChildFile ("Instruments/" + name + ".vantor2inst")));
        // Switches are read as floats, with anything above 0.5 taken as on.
        EXPECT_EQ (instrument.getValueInternal (VantorInstrumentDocument::anyArpActiveRow) > 0.5f, arpAndMpe.first) << name;
        EXPECT_EQ (instrument.getValueInternal (VantorInstrumentDocument::arpActiveRow) > 0.5f, arpAndMpe.first) << name;
        EXPECT_EQ (instrument.getValueInternal (VantorInstrumentDocument::anyMpeActiveRow) > 0.5f, arpAndMpe.second) << name;
    }
}

TEST (FactoryLibrary, ModulationAssignmentsLoad)
{
    struct Case { const char* file; int source1; int destination; float depth; };
    // The numbers findAssignment() takes as sources and destination; max is the second source in
    // all three cases.
    constexpr int max = 1, env3 = 20, lfo1 = 14, timbre = 94, cutoff = 196;
    const Case cases[] = {
        { "Filter Sweep", env3, cutoff, 0.7f },
        { "Noise Wind", lfo1, cutoff, 0.5f },
        { "MPE Expressive", timbre, cutoff, 0.6f },
    };

    for (const auto& c : cases)
    {
        VantorInstrumentDocument instrument (manager());
        ASSERT_TRUE (load (instrument, factoryFolder.getChildFile ("Instruments").getChildFile (juce::String (c.file) + ".vantor2inst")));
        auto& sound = soundOf (instrument);
        // Both are filled in by findAssignment(); only firstRow is used, as the base for reading
        // the depth three rows further on.
        int k = 0, firstRow = 0;
        ASSERT_TRUE (sound.findAssignment (c.source1, max, c.destination, k, firstRow)) << c.file;
        EXPECT_NEAR (sound.getRealValue (firstRow + 3), c.depth, 1.0e-4f) << c.file;
    }
}

TEST (FactoryLibrary, SoundsLoadOnTheirOwn)
{
    // Goes through the library's own list, so a sound added there is tested without a change here.
    for (const auto& patch : FactoryLibrary::sounds())
    {
        SoundDocument sound (nullptr, manager(), 0);
        ASSERT_TRUE (load (sound, factoryFolder.getChildFile ("Sounds").getChildFile (juce::String (patch.name) + ".vantor2sound")))
            << patch.name;
        EXPECT_EQ (sound.getStringValue (FactoryPatch (sound).indexOf ("Sound Name")), juce::String (patch.name));
        EXPECT_GT (sound.getRealValue (FactoryPatch (sound).indexOf ("Sound Osc 1 Active")), 0.5f) << patch.name;
    }
}

TEST (FactoryLibrary, SamplePatchesNameTheFactorySampleInItsLibrary)
{
    for (const char* name : { "Sample Pluck", "Granular Cloud" })
    {
        VantorInstrumentDocument instrument (manager());
        ASSERT_TRUE (load (instrument, factoryFolder.getChildFile ("Instruments").getChildFile (juce::String (name) + ".vantor2inst")));
        auto& sound = soundOf (instrument);
        const auto path = sound.getStringValue (FactoryPatch (sound).indexOf ("Sound Osc 1 Sample Path"));

        ASSERT_TRUE (path.startsWith ("[public samples]/")) << path;
        // Cuts the library prefix off: "[public samples]/a.wav" leaves "a.wav", which must exist
        // below the Samples folder.
        EXPECT_TRUE (factoryFolder.getChildFile ("Samples").getChildFile (path.fromFirstOccurrenceOf ("]/", false, false)).existsAsFile())
            << path;
    }
}

TEST (FactoryLibrary, SampleFilePlaysAtItsRootKey)
{
    const auto file = factoryFolder.getChildFile ("Samples").getChildFile (FactoryLibrary::sampleFile);
    // Set before the call so that the failure message below has a defined value to show.
    int error = -1;
    auto* sample = SampleManager::getInstance().loadSample (file.getFullPathName().toStdString(), error);
    ASSERT_NE (sample, nullptr) << error;

    EXPECT_FLOAT_EQ (sample->getRootNote(), (float) FactoryLibrary::sampleRootNote);
    const auto rate = (double) sample->getSampleRate();
    const auto frames = (int) sample->getNumSamples();
    const auto* data = sample->getReadPointer (0);
    // More than one second of frames also keeps the correlation below within the data: at 44100 Hz
    // it reads up to index 8191 + 882 = 9073.
    ASSERT_GT (frames, (int) rate); // long enough to be played as a note

    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (data[i]));

    EXPECT_GT (peak, 0.25f);  // well above silence
    EXPECT_LT (peak, 0.99f);  // and never at full scale
    EXPECT_LT (std::abs (data[frames - 1]), 0.01f); // it has died away at its end

    // Its period: the lag of the strongest autocorrelation between 50 Hz and 1 kHz, refined by
    // a parabola through the peak.
    const auto bestCorrelation = [&] (int lag)
    {
        // The window has the same length for each lag, so the sums can be compared directly.
        double sum = 0.0;
        for (int i = 0; i < 8192; ++i)
            sum += (double) data[i] * data[i + lag];
        return sum;
    };

    int bestLag = 0;
    double best = -1.0;
    // At 44100 Hz this tries lags 44 to 881. The strict comparison keeps the shortest of equal
    // lags, which favours the period itself over its multiples.
    for (int lag = (int) (rate / 1000.0); lag < (int) (rate / 50.0); ++lag)
        if (const auto c = bestCorrelation (lag); c > best)
            best = c, bestLag = lag;

    const auto a = bestCorrelation (bestLag - 1), b = best, c = bestCorrelation (bestLag + 1);
    // A whole-sample lag is too coarse for the tolerance at high notes. The vertex moves towards
    // the larger neighbour: a = 8, b = 10, c = 9 gives 0.5 * -1 / -3, about 0.17 of a sample
    // later.
    const auto lag = bestLag + 0.5 * (a - c) / (a - 2.0 * b + c);
    // Equal temperament with note 69 at 440 Hz; note 60 would give about 261.6 Hz. The tolerance
    // of 0.5 percent is roughly 9 cents, well under a semitone.
    const auto expectedHz = 440.0 * std::pow (2.0, (FactoryLibrary::sampleRootNote - 69) / 12.0);
    EXPECT_NEAR (rate / lag, expectedHz, expectedHz * 0.005);

    // Gives up this test's reference, so data must not be read after this line.
    sample->decReferenceCount();
}

// A wrong name in a patch must throw rather than be skipped, or a misspelt row would silently
// leave its default in the written file.
TEST (FactoryPatch, NamesAndChoicesThatDoNotExistThrow)
{
    SoundDocument sound (nullptr, manager(), 0);
    FactoryPatch patch (sound);
    // The first slot holds a chorus, which makes the delay row in the cases below one of another
    // effect.
    patch.effect (0, "Chorus");

    // The cases share one patch and run in order. Each has a single wrong part, such as "Sawtooth"
    // where the choice is called "Saw".
    const std::vector<std::pair<const char*, std::function<void()>>> cases {
        { "unknown row", [&] { patch.text ("Sound Osc 1 Colour", "Red"); } },
        { "row of another part", [&] { patch.text ("Instrument Sound Select", "1"); } },
        { "unknown choice", [&] { patch.text ("Sound Osc 1 Type", "Sawtooth"); } },
        { "unknown effect type", [&] { patch.effect (1, "Flanger"); } },
        { "row of another effect", [&] { patch.effectText (0, "Sound Delay Mix", "30"); } },
        { "unknown source", [&] { patch.assign ("Env 9", "Max", "Sound Filter 1 Cutoff", 0.5f); } },
    };

    for (const auto& [what, call] : cases)
        EXPECT_THROW (call(), std::runtime_error) << what;

    // writeSound() reports the same mistake as a failed result instead of an exception, and its
    // message must name the patch so that the culprit can be found among many.
    const auto failed = FactoryLibrary::writeSound ({ "Broken", [] (FactoryPatch& p) { p.text ("Sound Osc 1 Type", "Sawtooth"); } },
                                                    vantor_test::makeTempFolder().getChildFile ("Broken.vantor2sound"));
    EXPECT_TRUE (failed.failed());
    EXPECT_TRUE (failed.getErrorMessage().contains ("Broken")) << failed.getErrorMessage();
}
