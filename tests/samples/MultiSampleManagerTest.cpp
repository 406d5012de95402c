/*
 * Writes small audio files and sample sets into a temporary folder, loads them by path through the
 * shared multisample manager, and asks the resulting multisamples which sample serves a note and
 * velocity. The loads cover plain WAV files, Waldorf XML, EXS and SoundFont sets, and a scrambled
 * container. Progress reports, result codes and the refusal of paths that are not ordinary files
 * are checked along the way. The caller of a load holds a reference to each multisample in the
 * returned list and has to release it. Because the manager outlives a single test, a target handed
 * to it must be taken back before that target dies.
 */
#include "AudioFileFixtures.h"
#include "SetFileFixtures.h"
#include "engine/Engine.h"
#include "samples/MultiSampleManager.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/SampleManager.h"
#include "support/FifoWatchdog.h"
#include "support/TestFolders.h"
#include "utilities/LibraryRegistry.h"

#include <gtest/gtest.h>

using namespace Morvex;

namespace
{
// Owns one reference to each multisample in the list and gives it back at scope end, which also
// covers the early return of a failed ASSERT. Copying a filled object would release the same
// references twice.
struct Loaded
{
    std::vector<MultiSample*> list;
    // Starts at a code none of the tests expects, so a load that never sets it fails the
    // comparison.
    int result = -1;

    ~Loaded()
    {
        for (auto* m : list)
            m->decReferenceCount();
    }
};

// Fills the caller's object so that the references have a single owner. Use a fresh Loaded for
// each call: assigning over a filled list would drop its pointers without releasing them. The
// final argument turns streaming off.
void load (Loaded& loaded, const juce::String& path)
{
    loaded.list = MultiSampleManager::getInstance()->loadMultiSamples (path, loaded.result, false);
}

/** A Waldorf set over two WAV files, with a zone per file. */
juce::File writeWaldorfSet (const juce::File& folder, int programs)
{
    // The lambda is called on the spot to build the metadata. Only this file carries unity note
    // 40, which the set test later reads back as the root note.
    sample_test::writeWav (folder.getChildFile ("low.wav"), 1, 1000, 44100.0,
                           [] { juce::StringPairArray v; v.set ("MidiUnityNote", "40"); return v; }());
    sample_test::writeWav (folder.getChildFile ("high.wav"), 1, 1000);
    juce::String xml ("<?xml version=\"1.0\"?>\n<WaldorfSampleSet>\n");
    // Each program names the same two files, which lets the set test check that programs share
    // sample data. Only upper keys are written: the first zone ends at 59, and the second is
    // expected to begin at 60.
    for (int p = 0; p < programs; ++p)
        xml << "<SampleProgram Name=\"P" << p << "\"><Sample HighKey=\"59\" Path=\"" << folder.getChildFile ("low.wav").getFullPathName()
            << "\"/><Sample HighKey=\"127\" Path=\"" << folder.getChildFile ("high.wav").getFullPathName() << "\"/></SampleProgram>\n";
    xml << "</WaldorfSampleSet>\n";
    const auto file = folder.getChildFile ("Set Name.xml");
    file.replaceWithText (xml);
    return file;
}

// Keeps the notifications in order instead of passing them to the base class; ids[i] and values[i]
// belong to the same call.
class ProgressEngine : public Engine
{
public:
    void notifyParameterChanged (std::int64_t, std::int32_t id, float value) override
    {
        ids.push_back (id);
        values.push_back (value);
    }

    std::vector<std::int32_t> ids;
    std::vector<float> values;
};
} // namespace

TEST (MultiSampleManager, AWavFileBecomesOneMultisampleOverEveryKey)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto wav = folder.getChildFile ("one.wav");
    ASSERT_TRUE (sample_test::writeWav (wav, 1, 500));

    Loaded loaded;
    load (loaded, wav.getFullPathName());
    ASSERT_EQ (loaded.list.size(), 1u);
    EXPECT_EQ (loaded.result, 0);
    EXPECT_EQ (loaded.list[0]->getName(), wav.getFullPathName());
    EXPECT_NE (loaded.list[0]->getSample (0, 1), nullptr);
    // The same sample at both extreme corners shows that one zone covers the whole key and
    // velocity range.
    EXPECT_EQ (loaded.list[0]->getSample (127, 127), loaded.list[0]->getSample (0, 1));
    // Velocity 0 is outside every zone, since mapped velocities start at 1.
    EXPECT_EQ (loaded.list[0]->getSample (60, 0), nullptr);

    // A path written on Windows ('\') and one through a bracketed library resolve too.
    brackvane_utilities::getLibraryRegistry().add ("public samples", folder, "Sample", "wav", "*.wav");
    for (const auto& path : { wav.getFullPathName().replaceCharacter ('/', '\\'), juce::String ("[public samples]/one.wav") })
    {
        Loaded again;
        load (again, path);
        EXPECT_EQ (again.list.size(), 1u) << path;
    }
}

TEST (MultiSampleManager, ResultCodesForMissingAndUnreadableFiles)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto text = folder.getChildFile ("notes.xml");
    text.replaceWithText ("<?xml version=\"1.0\"?><Other/>");
    const auto waldorfWithoutPrograms = folder.getChildFile ("empty.xml");
    waldorfWithoutPrograms.replaceWithText ("<?xml version=\"1.0\"?><WaldorfSampleSet/>");

    struct Case { juce::String path; int result; };
    // Code 1 stands for a file that does not exist. Code 2 covers files that exist but yield no
    // multisample, whether the root element is foreign or the set holds no programs.
    for (const auto& c : { Case { folder.getChildFile ("missing.sf2").getFullPathName(), 1 }, Case { text.getFullPathName(), 2 },
                           Case { waldorfWithoutPrograms.getFullPathName(), 2 } })
    {
        Loaded loaded;
        load (loaded, c.path);
        EXPECT_TRUE (loaded.list.empty()) << c.path;
        EXPECT_EQ (loaded.result, c.result) << c.path;
    }
}

TEST (MultiSampleManager, SetFilesLoadEveryItemWithItsZonesAndProgress)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto set = writeWaldorfSet (folder, 4);
    auto* manager = MultiSampleManager::getInstance();
    ProgressEngine engine;
    manager->setProgressTarget (&engine, 2703);
    manager->setProgressRange (0.0f, 1.0f);

    Loaded loaded;
    // "set file/item name" names no file of its own: the whole set loads.
    load (loaded, set.getFullPathName() + "/P2");
    // The engine is a local object, so the manager must let go of it before the test returns.
    // Doing this ahead of the first ASSERT keeps a failed check from leaving a dangling pointer.
    manager->setProgressTarget (nullptr, 0);
    ASSERT_EQ (loaded.list.size(), 4u);
    EXPECT_EQ (loaded.result, 0);

    for (auto* m : loaded.list)
    {
        EXPECT_EQ (m->getFileName(), "Set Name");
        // Notes 59 and 60 sit on either side of the split, so an error of one key in the zone
        // limits shows up here.
        auto* low = m->getSample (59, 64);
        auto* high = m->getSample (60, 64);
        ASSERT_TRUE (low != nullptr && high != nullptr);
        EXPECT_NE (low, high);
        EXPECT_EQ (low->getRootNote(), 40.0f); // not overridden: the file's own
        EXPECT_EQ (m->getSample (0, 1), low);
        EXPECT_EQ (m->getSample (127, 127), high);
    }
    // Programs 0 and 3 refer to the same WAV; comparing the pointers shows that its data is shared
    // rather than held once per program.
    EXPECT_EQ (loaded.list[0]->getSample (0, 1)->getSampleData(), loaded.list[3]->getSample (0, 1)->getSampleData());

    // Four programs with two zones each give 8 steps over the range 0 to 1, so the first reports
    // 1/8 = 0.125 and the second 2/8 = 0.25.
    ASSERT_EQ (engine.values.size(), 8u); // one step per zone
    EXPECT_EQ (engine.ids[0], 2703);
    EXPECT_FLOAT_EQ (engine.values[0], 0.125f);
    EXPECT_FLOAT_EQ (engine.values[1], 0.25f);
    EXPECT_FLOAT_EQ (manager->getProgress(), 1.0f);

    bool several = false;
    EXPECT_EQ (manager->inspectFile (set.getFullPathName(), several), 0);
    EXPECT_TRUE (several);
    // The flag is still true from the set above, so the check after this call also proves that
    // inspecting a single WAV resets it.
    EXPECT_EQ (manager->inspectFile (folder.getChildFile ("low.wav").getFullPathName(), several), 0);
    EXPECT_FALSE (several);
    // Inspecting a missing file gives 3, while loading one gives 1; the two calls do not share
    // that code.
    EXPECT_EQ (manager->inspectFile (folder.getChildFile ("none").getFullPathName(), several), 3);
}

TEST (MultiSampleManager, OverriddenZoneMetadataReplacesTheFiles)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto wav = folder.getChildFile ("s.wav");
    ASSERT_TRUE (sample_test::writeWav (wav, 1, 2000));

    // An EXS set whose zones name the WAV file (in its folder) and override its metadata.
    set_test::ExsLayout layout;
    layout.samples = { { "s.wav", folder.getFullPathName().toStdString(), {} } };
    set_test::ExsZone zone;
    zone.rootNote = 60;
    zone.coarseTune = 12;
    zone.level = -6;
    zone.loopOn = true;
    zone.loopStart = 100;
    zone.loopEnd = 50; // before its start: added as an off loop ending at 100
    zone.lowVel = 1;
    zone.highVel = 127;
    // Copied after the other fields are filled in, so it differs only in its lowest key and in a
    // velocity range of 1 to 0, which contains no velocity.
    set_test::ExsZone unused = zone;
    unused.highVel = 0;
    unused.lowKey = 100;
    layout.zones = { zone, unused };
    const auto exs = folder.getChildFile ("o.exs");
    const auto bytes = set_test::makeExs (layout);
    ASSERT_TRUE (exs.replaceWithData (bytes.data(), bytes.size()));

    Loaded loaded;
    load (loaded, exs.getFullPathName());
    ASSERT_EQ (loaded.list.size(), 1u);
    auto* sample = loaded.list[0]->getSample (60, 100);
    ASSERT_NE (sample, nullptr);
    // Tuning a zone up by 12 semitones is the same as lowering its root: 60 - 12 = 48.
    EXPECT_FLOAT_EQ (sample->getRootNote(), 48.0f);
    // A level of -6 dB becomes a linear gain of 10^(-6/20), about 0.501.
    EXPECT_NEAR (sample->getBaseLevel(), 0.501f, 0.001f);
    ASSERT_EQ (sample->getNumLoops(), 1);
    EXPECT_EQ (sample->getLoopType (0), 0);
    EXPECT_EQ (sample->getLoopEnd (0), 100.0);
    EXPECT_NE (loaded.list[0]->getSample (100, 64), nullptr); // the "HighVel" 0 zone adds nothing
}

TEST (MultiSampleManager, SoundFontZonesShareTheirEmbeddedData)
{
    set_test::SoundFontLayout layout;
    // A constant value of 1000 makes the scaling easy to check at any frame, and 300 frames make
    // 299 the last one. The closing 200 is the loop end expected below.
    layout.samples = { { "S", std::vector<std::int16_t> (300, 1000), 44100, 60, 0, 1, 0, 10, 200 } };
    set_test::SfZone low, high;
    // The zones split at 63/64, so note 10 reaches the first and note 100 the second.
    low.keyHigh = 63;
    low.sampleModes = 1;
    high.keyLow = 64;
    high.sampleModes = 3; // loops until release
    // Given in cents per key: 50 is half a semitone per key, read back as a key tracking of 0.5.
    // The other zone leaves it unset and gets full tracking, 1.0.
    high.scaleTuning = 50;
    layout.instruments = { { "I", { low, high } } };
    // Two presets over the single instrument must still come back as two multisamples.
    layout.presets = { { "A", 0, 0 }, { "B", 1, 0 } };
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("Kit.sf2");
    const auto bytes = set_test::makeSoundFont (layout);
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    // Also through the older scrambled container.
    auto& registry = SampleFileTypeRegistry::getInstance();
    // The extension has to be registered before scrambleFile is asked for it.
    registry.registerType ("Vantor Sample", "scramble_bin", "corvantsample", "*.corvantsample;*.vantorsample", false);
    // A copy goes into the call, so the original path stays available for the loop below.
    auto container = file;
    ASSERT_TRUE (registry.scrambleFile (container, folder, "corvantsample"));

    for (const auto& path : { file, container })
    {
        Loaded loaded;
        load (loaded, path.getFullPathName());
        ASSERT_EQ (loaded.list.size(), 2u) << path.getFileName();
        auto* a = loaded.list[0]->getSample (10, 64);
        auto* b = loaded.list[1]->getSample (100, 64);
        ASSERT_TRUE (a != nullptr && b != nullptr);
        // The samples come from different presets and zones and differ in loop type and key
        // tracking, yet they must point to the same data object.
        EXPECT_EQ (a->getSampleData(), b->getSampleData());
        EXPECT_EQ (a->getReadPointer (0)[299], 1000.0f / 32768.0f);
        EXPECT_EQ (a->getNumLoops(), 1);
        EXPECT_EQ (a->getLoopType (0), 1);
        EXPECT_EQ (a->getLoopEnd (0), 200.0);
        EXPECT_EQ (a->getPitchKeyTracking(), 1.0f);
        ASSERT_EQ (b->getNumLoops(), 1);
        EXPECT_EQ (b->getLoopType (0), 3);
        EXPECT_EQ (b->getPitchKeyTracking(), 0.5f);
    }
}

TEST (MultiSampleManager, WildcardListsSetFormatsThenAudioFiles)
{
    juce::String wildcard;
    MultiSampleManager::getInstance()->getWildcard (wildcard);
    // Only the beginning is compared, which fixes the order of the set formats and leaves the list
    // of audio patterns after *.wav open.
    EXPECT_TRUE (wildcard.startsWith ("*.exs;*.sf2;*.corvantsample;*.xml;*.wav;")) << wildcard;
}

// A sample path may name anything: a FIFO (also behind a link, and under every set extension), a
// device or a folder is refused at once by every way in, never opened for a read that blocks.
TEST (MultiSampleManager, FifosDevicesAndFoldersAreRefusedAtOnce)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto fifo = vantor_test::makeFifo (folder, "pipe.wav");
    ASSERT_NE (fifo, juce::File());
    // Reading /dev/zero never reaches an end. The folder has an audio extension, so its name alone
    // cannot rule it out; it is created on the next line, while it is still the last entry.
    juce::Array<juce::File> paths { fifo, juce::File ("/dev/zero"), folder.getChildFile ("folder.wav") };
    ASSERT_TRUE (paths.getLast().createDirectory());

    for (const auto* name : { "pipe.sf2", "pipe.exs", "pipe.xml", "pipe.vantor2sample" })
    {
        paths.add (vantor_test::makeFifo (folder, name));
        ASSERT_NE (paths.getLast(), juce::File()) << name;
    }

    // The link points to the FIFO, so a check that looks at the link itself and not at its target
    // would miss it.
    ASSERT_TRUE (fifo.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    paths.add (folder.getChildFile ("link.wav"));

    auto* manager = MultiSampleManager::getInstance();

    for (const auto& path : paths)
    {
        // A new watchdog for each path ties a blocked call to the path named in the failure
        // message.
        vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));

        for (const bool streaming : { false, true })
        {
            int result = -1;
            const auto list = manager->loadMultiSamples (path.getFullPathName(), result, streaming);
            EXPECT_TRUE (list.empty()) << path.getFullPathName();
            EXPECT_NE (result, SampleManager::ok) << path.getFullPathName();

            // This loop calls the manager directly to vary streaming, so no Loaded object releases
            // the list if a load unexpectedly succeeds.
            for (auto* m : list)
                m->decReferenceCount();
        }

        bool several = false;
        EXPECT_NE (manager->inspectFile (path.getFullPathName(), several), SampleManager::ok) << path.getFullPathName();
        EXPECT_EQ (SampleManager::getInstance().checkFile (path), SampleManager::noFormat) << path.getFullPathName();
        // The loop's path is const, so the conversion gets a copy that it may change.
        auto converted = path;
        EXPECT_FALSE (manager->convertToContainer (converted, folder)) << path.getFullPathName();
        EXPECT_EQ (SampleFileTypeRegistry::getInstance().openInputStream (path), nullptr) << path.getFullPathName();

        EXPECT_FALSE (watchdog.stop()) << path.getFullPathName() << " blocked";
    }
}
