// The product framework's controller: libraries, set-up, automation aliases, texts, files and
// modulation assignments.

#include "ControllerTestKit.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/CorvantBus.h"
#include "product/CorvantSynthesizer.h"

#include "../support/FifoWatchdog.h"
#include "../support/TestFolders.h"
#include "gui/builder/LookAndFeelManager.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "gui/lookandfeel/Vantor2LookAndFeel.h"
#include "content/converter/FactoryContentConverter.h"
#include "utilities/platform/SpecialFolders.h"

#include <gtest/gtest.h>

using namespace controller_test;

namespace
{
constexpr int firstAssign = 1308;

int assignRow (int slot, int row) { return firstAssign + 4 * slot + row; }

/** Frees every assignment slot of a sound (a new sound's slots are all in use). */
void clearAssignments (Fixture& f, int sound)
{
    for (int k = 0; k < CorvantController::numAssignments; ++k)
        f.document()->setRealValue (globalId (soundPart, sound, assignRow (k, 0)), 0.0f);
}
} // namespace

//==============================================================================
TEST (NamedLibraries, EightLibrariesWithTheirFoldersAndWildcards)
{
    Fixture f;
    auto& registry = brackvane_utilities::getLibraryRegistry();
    const auto root = juce::File (juce::SystemStats::getEnvironmentVariable ("VANTOR_ROOT", {}));

    EXPECT_EQ (library ("public instruments"), root.getChildFile ("share/Brackvane/Vantor/Instruments"));
    EXPECT_EQ (library ("private samples"), root.getChildFile ("config/Brackvane/Vantor/Samples"));
    EXPECT_EQ (registry.getLibraryExtension ("public instruments"), "vantor2inst");
    EXPECT_EQ (registry.getLibraryExtension ("private images"), "");

    EXPECT_TRUE (library ("private sounds").isDirectory());
    EXPECT_FALSE (library ("public sounds").exists());
    EXPECT_FALSE (library ("private images").exists());

    const auto instruments = registry.getLibraryWildcard ("public instruments");
    EXPECT_TRUE (juce::String ("Old.vantorinstrument").matchesWildcard ("*.vantorinstrument", true));
    EXPECT_TRUE (instruments.contains ("*.vantorinstrument"));
    EXPECT_FALSE (instruments.contains ("vantor2sound"));
    EXPECT_EQ (registry.getLibraryWildcard ("public images"), "*.*");

    // A second instance keeps a location changed in the first.
    const auto moved = vantor_test::makeTempFolder ("moved");
    brackvane_utilities::setNamedFolder ("private sounds", moved);
    Fixture second;
    EXPECT_EQ (library ("private sounds"), moved);
}

TEST (CorvantSetup, ContentCheckAndLibraryPreferences)
{
    Fixture f;
    const int missing = manager().findGlobalIdByName ("Global Sample Content Missing");
    EXPECT_EQ (f.controller().getSideDocument()->getRealValue (missing), 1.0f);

    library ("public instruments").getChildFile ("Pack/Lead.vantor2inst").create();
    library ("public samples").getChildFile ("Pack/Piano C3.wav").create();
    f.controller().checkPublicLibraries();
    EXPECT_EQ (f.controller().getSideDocument()->getRealValue (missing), 0.0f);

    // The private sounds preference moves the library there; a missing folder leaves it.
    const auto sounds = vantor_test::makeTempFolder ("sounds");
    f.controller().getSideDocument()->setStringValue (globalId (globalPart, 0, 14), sounds.getFullPathName());
    f.controller().getSideDocument()->setStringValue (globalId (globalPart, 0, 16), "/no/such/folder");
    const auto samplesBefore = library ("private samples");
    f.controller().registerSampleFormats();
    EXPECT_EQ (library ("private sounds"), sounds);
    EXPECT_EQ (library ("private samples"), samplesBefore);

    EXPECT_EQ (f.controller().getLibraryFolderName (globalId (globalPart, 0, 14)),
               brackvane_utilities::getLibraryRegistry().find ("private sounds")->defaultFolder.getFullPathName());
    EXPECT_EQ (f.controller().getLibraryFolderName (globalId (globalPart, 0, 17)), "");
}

// The converter is offered where a "designer.txt" marker lies beside the module, and one
// converter serves every instance.
TEST (CorvantSetup, ConverterIsAvailableBesideADesignerMarkerAndSharedByAllInstances)
{
    const int available = manager().findGlobalIdByName ("Global Convert Available");
    const auto marker = brackvane_utilities::SpecialFolders::moduleFolder().getChildFile ("designer.txt");
    ASSERT_FALSE (marker.exists());

    Fixture plain;
    EXPECT_EQ (plain.controller().getSideDocument()->getRealValue (available), 0.0f);

    ASSERT_TRUE (marker.create());
    Fixture designer;
    EXPECT_EQ (designer.controller().getSideDocument()->getRealValue (available), 1.0f);
    marker.deleteFile();

    EXPECT_NE (plain.controller().getFactoryContentConverter(), nullptr);
    EXPECT_EQ (plain.controller().getFactoryContentConverter(), designer.controller().getFactoryContentConverter());
}

//==============================================================================
TEST (CorvantFacade, AutomationAliasesReadTheirTargets)
{
    Fixture f;
    f.addSounds (2);
    const int lfo2Pos = globalId (automationPart, 0, 33);
    const int lfo2Select = globalId (instrumentPart, 0, 2620);

    f.document()->setValue (globalId (soundPart, 1, 300), 0.7f);
    f.document()->setValue (globalId (soundPart, 0, 300), 0.2f);

    f.document()->setRealValue (lfo2Select, 1.0f);
    EXPECT_NEAR (f.controller().getParameterValue (lfo2Pos), 0.7f, 1.0e-6f);

    f.document()->removeChild (soundPart, 1, true);
    EXPECT_NEAR (f.controller().getParameterValue (lfo2Pos), 0.2f, 1.0e-6f) << "limited to the last sound";

    const int macro5 = globalId (instrumentPart, 0, 2304);
    f.document()->setValue (macro5, 0.9f);
    EXPECT_NEAR (f.controller().getParameterValue (globalId (automationPart, 0, 4)), 0.9f, 1.0e-6f);
}

TEST (CorvantFacade, GesturesOnAliasedParametersReachTheHostAsAutomationSlots)
{
    Fixture f;
    f.addSounds (3);
    HostListener host;
    f.processor->addListener (&host);

    f.controller().beginParameterGesture (globalId (instrumentPart, 0, 2304));
    f.controller().endParameterGesture (globalId (instrumentPart, 0, 2304));
    EXPECT_EQ (host.gestures, (std::vector<int> { 4, -5 }));

    // "Sound LFO 1 Level" of sound 2 is "LFO 1 Level" only while LFO 1 follows sound 2.
    const int level = globalId (soundPart, 2, 244);
    const auto sawLfo1Level = [&host] { return std::find (host.gestures.begin(), host.gestures.end(), 38) != host.gestures.end(); };
    host.gestures.clear();
    f.controller().beginParameterGesture (level);
    EXPECT_FALSE (sawLfo1Level());

    f.document()->setRealValue (globalId (instrumentPart, 0, 2619), 2.0f);
    f.controller().beginParameterGesture (level);
    f.processor->removeListener (&host);
    EXPECT_TRUE (sawLfo1Level());
}

// An Automation slot is a view of its target: a host write of either is told to the host for the
// other (never echoed to the one written), both read the new value, and a write the host already
// knows of is not told again.
TEST (CorvantFacade, HostWritesOfASlotOrItsTargetAreToldForTheOther)
{
    Fixture f;
    f.addSounds (2);
    f.document()->setRealValue (globalId (instrumentPart, 0, 2620), 1.0f); // LFO 2 follows sound 1
    f.document()->sendDocumentChanged();
    f.renderAndDeliver();
    HostListener host;
    f.processor->addListener (&host);
    const auto& parameters = f.processor->getParameters();

    struct Pair { int slot, target; };
    const Pair pairs[] = { { 38, globalId (soundPart, 0, 244) },   // "LFO 1 Level", sound 0's "Sound LFO 1 Level"
                           { 32, globalId (soundPart, 0, 243) },   // "LFO 1 Pos"
                           { 33, globalId (soundPart, 1, 300) },   // "LFO 2 Pos", sound 1
                           { 39, globalId (soundPart, 1, 301) } }; // "LFO 2 Level"
    float value = 0.548f;

    for (const auto& [slot, target] : pairs)
    {
        for (const bool writeSlot : { false, true })
        {
            const int written = writeSlot ? slot : target, other = writeSlot ? target : slot;
            value = value > 0.5f ? value - 0.31f : value + 0.27f;
            host.told.clear();

            parameters[written]->setValue (value);
            f.renderAndDeliver();
            f.renderAndDeliver();

            const auto where = juce::String (written) + " written";
            EXPECT_FLOAT_EQ (parameters[written]->getValue(), value) << where;
            EXPECT_FLOAT_EQ (parameters[other]->getValue(), value) << where;
            EXPECT_EQ (host.told, (std::vector<std::pair<int, float>> { { other, value } })) << where;
        }
    }

    // "Sound LFO 2 Level" of sound 0 stands for no slot while LFO 2 follows sound 1, and a macro's
    // slot has no host parameter to tell.
    host.told.clear();
    parameters[globalId (soundPart, 0, 301)]->setValue (0.9f);
    parameters[4]->setValue (0.6f);
    f.renderAndDeliver();
    f.renderAndDeliver();
    EXPECT_TRUE (host.told.empty());
    EXPECT_NE (parameters[39]->getValue(), 0.9f);
    EXPECT_FLOAT_EQ (parameters[4]->getValue(), 0.6f);

    // After a state restore the host reads every value again: a write that repeats a value shown
    // before the restore is shown again.
    const int level = globalId (soundPart, 0, 244);
    parameters[level]->setValue (0.3f);
    f.renderAndDeliver();
    f.document()->setValue (level, 0.9f);
    juce::MemoryBlock state;
    f.processor->getStateInformation (state);
    f.processor->setStateInformation (state.getData(), (int) state.getSize());
    f.renderAndDeliver();
    ASSERT_FLOAT_EQ (parameters[38]->getValue(), 0.9f);
    host.told.clear();
    parameters[level]->setValue (0.3f);
    f.renderAndDeliver();
    EXPECT_EQ (host.told, (std::vector<std::pair<int, float>> { { 38, 0.3f } }));

    // Written from the controller (the editor's route), both are told once, at the write.
    host.told.clear();
    f.controller().setParameterValue (globalId (soundPart, 1, 301), 0.125f);
    f.renderAndDeliver();
    f.renderAndDeliver();
    f.processor->removeListener (&host);
    EXPECT_EQ (host.told, (std::vector<std::pair<int, float>> { { globalId (soundPart, 1, 301), 0.125f }, { 39, 0.125f } }));
}

TEST (CorvantFacade, DisplayTexts)
{
    Fixture f;
    const int fx2Type = manager().findGlobalIdByName ("Sound FX2 Type");
    ASSERT_NE (fx2Type, INT_MAX);

    struct Case { float real; const char* text; };
    for (const auto c : { Case { 7.0f, "Plate" }, Case { 0.0f, "Dist" }, Case { 8.0f, "NonLin" } })
        EXPECT_EQ (f.controller().getParameterDisplayText (fx2Type, f.controller().toNormalisedValue (fx2Type, c.real)), c.text);

    const int destination = globalId (soundPart, 0, assignRow (0, 2));
    EXPECT_EQ (f.controller().getParameterText (destination, 0.0f), "Off");

    const float stepped = f.controller().toNormalisedValue (destination, 195.4f); // "Sound Filter 1 Type"
    ASSERT_EQ ((int) f.controller().toRealValue (destination, stepped), 195);
    EXPECT_EQ (f.controller().getParameterText (destination, stepped), "");

    EXPECT_EQ (f.controller().getParameterText (globalId (instrumentPart, 0, 2616), 1.0f), "");
}

// The four player commands reach the engine's sequence-player commands with their index (-1 the
// active sound, other negatives 0) and argument; with no player attached they change nothing.
TEST (CorvantFacade, PlayerCommandsReachTheEngineAndChangeNothingWithoutAPlayer)
{
    struct Call
    {
        int command, index;
        double argument;
        bool operator== (const Call& other) const { return command == other.command && index == other.index && argument == other.argument; }
    };

    struct RecordingSynthesizer : Synthesizer
    {
        using Synthesizer::Synthesizer;
        void sequencePlayerCommand0 (int index, double argument) override { calls.push_back ({ 0, index, argument }); }
        void sequencePlayerCommand1 (int index, double argument) override { calls.push_back ({ 1, index, argument }); }
        void sequencePlayerCommand2 (int index, double argument) override { calls.push_back ({ 2, index, argument }); }
        void sequencePlayerCommand3 (int index, double argument) override { calls.push_back ({ 3, index, argument }); }
        std::vector<Call> calls;
    };

    struct RecordingProcessor : CorvantAudioProcessor
    {
        RecordingProcessor() : CorvantAudioProcessor ({ "Vantor 2", true, false }) { previous = std::exchange (engine, std::make_unique<RecordingSynthesizer> (this)); }
        ~RecordingProcessor() override { controller.reset(); }
        RecordingSynthesizer& recorder() { return static_cast<RecordingSynthesizer&> (*engine); }
        std::unique_ptr<Synthesizer> previous; // the documents' listener, kept alive
    };

    RecordingProcessor p;
    auto& c = *static_cast<CorvantController*> (p.getController());
    auto* document = c.getCurrentDocument();

    while (document->getNumChildrenOfType (soundPart) < 3)
        document->insertChild (soundPart, -1, false);

    document->setRealValue (globalId (instrumentPart, 0, 2616), 2.0f); // the active sound
    ASSERT_EQ (c.getActiveInstance (soundPart), 2);

    c.playerCommand0 (1, 0.25);
    c.playerCommand1 (-1, 4.0);
    c.playerCommand2 (-7, -1.5);
    c.playerCommand3 (5, 96.0);
    EXPECT_EQ (p.recorder().calls, (std::vector<Call> { { 0, 1, 0.25 }, { 1, 2, 4.0 }, { 2, 0, -1.5 }, { 3, 5, 96.0 } }));

    // The product engine has no player: nothing in the instrument or the sound changes.
    Fixture f;
    f.renderAndDeliver();
    juce::MemoryBlock before, after;
    f.processor->getStateInformation (before);

    for (const int index : { -1, 0, 3, 1000 })
    {
        f.controller().playerCommand0 (index, 1.0);
        f.controller().playerCommand1 (index, -1.0);
        f.controller().playerCommand2 (index, 1.0e9);
        f.controller().playerCommand3 (index, 0.0);
    }

    f.renderAndDeliver();
    f.processor->getStateInformation (after);
    EXPECT_EQ (before, after);
}

//==============================================================================
TEST (CorvantTexts, NamesMetadataAndSamplePathRules)
{
    Fixture f;
    f.addSounds (3);
    const int name = globalId (instrumentPart, 0, 2638);
    const int soundName = globalId (soundPart, 2, 2493);
    const int category = globalId (instrumentPart, 0, 2641);
    const int samplePath = globalId (soundPart, 0, 116);

    struct Case { int id; juce::String text, stored; };
    const auto inside = library ("public samples").getChildFile ("Keys/Rhodes.wav");
    const std::vector<Case> cases {
        { name, "  Warm Pad  ", "Warm Pad" },
        { name, "\"#@,;:<>*^|?\\/", "Untitled Instrument" },
        { name, "   ", "Untitled Instrument" },
        { name, juce::String::repeatedString ("a", 200), juce::String::repeatedString ("a", 128) },
        { soundName, "", "Sound 3" },
        { category, "  Bass ", "Bass" },
        { samplePath, inside.getFullPathName(), "[public samples]/Keys/Rhodes.wav" },
        { samplePath, "/elsewhere/Drum.wav", "/elsewhere/Drum.wav" },
        { samplePath, "[private samples]/Kick.wav", "[private samples]/Kick.wav" },
    };

    for (const auto& c : cases)
    {
        f.controller().setParameterText (c.id, c.text);
        EXPECT_EQ (f.controller().getParameterStringValue (c.id), c.stored) << c.text;
    }
}

TEST (CorvantFiles, DroppedFilesReplaceTheInstrumentOrAddASound)
{
    Fixture f;
    const auto folder = vantor_test::makeTempFolder();
    const int volume = globalId (instrumentPart, 0, 230);
    const int sounds = f.document()->getNumChildrenOfType (soundPart);

    f.controller().loadDroppedSample (f.writeInstrument (folder.getChildFile ("Keys.vantor2inst"), 0.42f));
    EXPECT_NEAR (f.document()->getValue (volume), 0.42f, 1.0e-6f);

    const auto soundFile = folder.getChildFile ("Bass.vantor2sound");
    ASSERT_TRUE (f.controller().saveSoundToFile (0, soundFile).wasOk());
    f.controller().loadDroppedSample (soundFile);
    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), sounds + 1);

    // Not a document and no sample list open: nothing changes.
    const auto text = folder.getChildFile ("notes.vantor2inst");
    text.replaceWithText ("not an instrument");
    auto* current = f.document();
    f.controller().loadDroppedSample (text);
    EXPECT_EQ (f.document(), current);
    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), sounds + 1);

    // A FIFO named like an instrument is refused at once, never read.
    const auto fifo = vantor_test::makeFifo (folder, "pipe.vantor2inst");
    ASSERT_NE (fifo, juce::File());
    vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));
    f.controller().loadDroppedSample (fifo);
    EXPECT_FALSE (watchdog.stop()) << "blocked on the FIFO";
    EXPECT_EQ (f.document(), current);
}

TEST (CorvantFiles, SavesAreAtomicReportFailuresAndKeepOnePresetEntry)
{
    Fixture f;
    const auto folder = library ("private instruments");
    const auto file = folder.getChildFile ("Mine.vantor2inst");

    f.controller().setParameterText (globalId (instrumentPart, 0, 2642), "Ambient");
    ASSERT_TRUE (f.controller().saveInstrumentToFile (file).wasOk());
    f.controller().setParameterText (globalId (instrumentPart, 0, 2642), "Techno");
    ASSERT_TRUE (f.controller().saveInstrumentToFile (file).wasOk());
    EXPECT_EQ (f.controller().getLastInstrumentFile(), file);

    auto tree = f.controller().getPresetLibrary()->getTree();
    int entries = 0;
    for (const auto& preset : tree)
        entries += preset.getProperty ("path").toString() == file.getFullPathName() ? 1 : 0;
    EXPECT_EQ (entries, 1);

    // The file reads back as the instrument; a failed save (a folder in the way) is reported
    // and leaves no temporary file behind.
    Fixture other;
    other.controller().loadDroppedSample (file);
    EXPECT_EQ (other.controller().getParameterStringValue (globalId (instrumentPart, 0, 2642)), "Techno");

    const auto blocked = folder.getChildFile ("Blocked.vantor2inst");
    blocked.createDirectory();
    EXPECT_TRUE (f.controller().saveInstrumentToFile (blocked).failed());
    // The favourites list keeps its own lock file beside it; no other hidden file may remain.
    for (const auto& hidden : folder.findChildFiles (juce::File::findFiles, false, ".*"))
        EXPECT_TRUE (hidden.getFileName().endsWith (".lock")) << hidden.getFileName();
}

//==============================================================================
TEST (CorvantModulation, DestinationEditsCreateAndClearAssignments)
{
    Fixture f;
    f.addSounds (5);
    f.document()->setRealValue (globalId (instrumentPart, 0, 2616), 4.0f); // a sound beyond the host ids
    auto& c = f.controller();
    const int sound = 4;
    const int cutoff = 230;
    const int dest = globalId (CorvantParameterManager::soundDestPart, 0, cutoff);
    clearAssignments (f, sound);

    // No source picked: nothing changes.
    c.setParameterValue (dest, 0.8f);
    EXPECT_EQ (c.getModulationAssignment (sound, 0).source1, 0);

    c.setParameterValue (globalId (globalPart, 0, 23 + 3), 1.0f); // "Vel"
    EXPECT_EQ (c.getAssignSources(), std::make_pair (3, 1));
    EXPECT_EQ (c.getSideDocument()->getValue (globalId (globalPart, 0, 22)), 1.0f);

    c.setParameterValue (dest, 0.75f);
    const auto a = c.getModulationAssignment (sound, 0);
    EXPECT_EQ (a.source1, 3);
    EXPECT_EQ (a.source2, 1);
    EXPECT_EQ (a.destination, cutoff);
    EXPECT_FLOAT_EQ (a.depth, 0.75f);
    EXPECT_FLOAT_EQ (c.getParameterValue (dest), 0.75f);
    EXPECT_TRUE (c.getModulationText (globalId (soundPart, sound, assignRow (0, 3))).endsWith ("%"));
    EXPECT_EQ (c.getParameterStringValue (globalId (CorvantParameterManager::soundSourcePart, 0, cutoff)), "0|");
    EXPECT_EQ (c.getModulationsForParameter (globalId (soundPart, sound, cutoff)).size(), 1);

    c.setParameterValue (dest, 0.5f);
    EXPECT_EQ (c.getModulationAssignment (sound, 0).source1, 0);
    EXPECT_FLOAT_EQ (c.getParameterValue (dest), 0.5f);
    EXPECT_EQ (c.getParameterStringValue (globalId (CorvantParameterManager::soundSourcePart, 0, cutoff)), "");
}

TEST (CorvantModulation, AtMostTwoSourcesOrderedByNumber)
{
    Fixture f;
    auto& c = f.controller();
    const auto button = [] (int s) { return globalId (globalPart, 0, 23 + s); };

    c.setParameterValue (button (14), 1.0f); // "LFO 1"
    c.setParameterValue (button (3), 1.0f);  // "Vel"
    EXPECT_EQ (c.getAssignSources(), std::make_pair (3, 14));

    c.setParameterValue (button (9), 1.0f);
    EXPECT_EQ (c.getSideDocument()->getValue (button (9)), 0.0f) << "a third source stays unpicked";
    EXPECT_EQ (c.getAssignSources(), std::make_pair (3, 14));

    c.setParameterValue (globalId (globalPart, 0, 22), 0.0f);
    EXPECT_EQ (c.getAssignSources(), std::make_pair (0, 1));
    EXPECT_EQ (c.getSideDocument()->getValue (button (3)), 0.0f);
}

TEST (CorvantModulation, GlobalAssignmentFillsTheFirstFreeSlotUntilNoneIsLeft)
{
    Fixture f;
    f.addSounds (5);
    f.document()->setRealValue (globalId (instrumentPart, 0, 2616), 4.0f);
    auto& c = f.controller();
    const int target = globalId (soundPart, 4093, 230);
    clearAssignments (f, 4);

    const int depth = c.findGlobalAssignment (globalId (globalPart, 0, 23 + 9), target);
    EXPECT_EQ (depth, globalId (soundPart, 4, assignRow (0, 3)));
    EXPECT_NEAR (f.document()->getValue (depth), 0.6f, 1.0e-6f);
    EXPECT_EQ (c.findGlobalAssignment (globalId (globalPart, 0, 23 + 9), target), depth) << "found again";

    for (int k = 1; k < CorvantController::numAssignments; ++k)
        ASSERT_TRUE (c.setModulationAssignment (4, 2, 1, 100 + k, 0.7f));

    EXPECT_EQ (c.findGlobalAssignment (globalId (globalPart, 0, 23 + 10), target), INT_MAX);
    EXPECT_FALSE (c.setModulationAssignment (4, 5, 1, 99, 0.7f));
}

//==============================================================================
namespace
{
/** The value the controller reads once the engine's echoes of host values have arrived. */
float settled (Fixture& f, int id)
{
    f.renderAndDeliver();
    f.renderAndDeliver();
    return f.controller().getParameterValue (id);
}

int fxRow (int slot, int position) { return 1182 + 32 * slot + position; }
} // namespace

// A slot's values are remembered per effect type, across slots and sounds; a type never used
// brings its defaults and zeros past its rows.
TEST (CorvantCommands, EffectSlotsRememberTheirValuesPerType)
{
    Fixture f;
    f.addSounds (2);
    auto& c = f.controller();
    const auto typeValue = [&c] (int sound, int slot, int type)
    { return c.toNormalisedValue (globalId (soundPart, sound, 1181 + 32 * slot), (float) type); };

    c.setParameterValue (globalId (soundPart, 0, 1181), typeValue (0, 0, 2));
    f.renderAndDeliver();
    c.setParameterValue (globalId (soundPart, 0, fxRow (0, 0)), 0.125f);
    c.setParameterValue (globalId (soundPart, 0, fxRow (0, 3)), 0.75f);
    f.renderAndDeliver();

    // Reverb Plate (7) never used: its defaults, then zeros past its 16 rows.
    c.setParameterValue (globalId (soundPart, 0, 1181), typeValue (0, 0, 7));
    for (int p = 0; p < 30; ++p)
        EXPECT_FLOAT_EQ (settled (f, globalId (soundPart, 0, fxRow (0, p))), c.getEffectTypeValues()[7][(size_t) p]) << p;
    EXPECT_EQ (c.getEffectTypeValues()[7][16], 0.0f);
    EXPECT_GT (c.getEffectTypeValues()[7][0] + c.getEffectTypeValues()[7][1], 0.0f);

    // Phaser in another sound's third slot takes what the first slot last set.
    c.setParameterValue (globalId (soundPart, 1, 1181 + 64), typeValue (1, 2, 2));
    EXPECT_FLOAT_EQ (settled (f, globalId (soundPart, 1, fxRow (2, 0))), 0.125f);
    EXPECT_FLOAT_EQ (settled (f, globalId (soundPart, 1, fxRow (2, 3))), 0.75f);

    c.setParameterValue (globalId (soundPart, 1, fxRow (2, 3)), 0.25f);
    f.renderAndDeliver();
    c.setParameterValue (globalId (soundPart, 0, 1181), typeValue (0, 0, 2));
    EXPECT_FLOAT_EQ (settled (f, globalId (soundPart, 0, fxRow (0, 3))), 0.25f) << "last set in another sound";
    EXPECT_FLOAT_EQ (c.getParameterValue (globalId (soundPart, 0, fxRow (0, 0))), 0.125f);
}

// A bus slot has the shape of a sound's: a new type brings the values remembered for it (its
// defaults at first), and what is set on a bus is remembered for the sounds' slots too.
TEST (CorvantCommands, BusEffectSlotsTakeTheRememberedValuesOfTheirType)
{
    constexpr int busPart = 4, busType = 2, busEffect = 3, delay = 5;
    Fixture f;
    auto& c = f.controller();
    plugin_test::loadSaw (*f.processor);
    c.setParameterValue (globalId (soundPart, 0, 236), 1.0f); // all of the sound through its bus's effects

    const int typeId = globalId (busPart, 0, busType);
    c.setParameterValue (globalId (busPart, 0, 1), 1.0f);
    c.setParameterValue (typeId, c.toNormalisedValue (typeId, (float) delay));

    for (int p = 0; p < 30; ++p)
        EXPECT_FLOAT_EQ (settled (f, globalId (busPart, 0, busEffect + p)), c.getEffectTypeValues()[delay][(size_t) p]) << p;

    // The bus's delay comes from the effect builder's thread, installed at a block start.
    auto& busSlots = dynamic_cast<CorvantSynthesizer&> (*f.processor->getEngine()).getCorvantBus (0)->getEffectSlots();

    for (int tries = 0; tries < 500 && busSlots.isBuildPending (0); ++tries)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        plugin_test::render (*f.processor, 512);
    }

    ASSERT_FALSE (busSlots.isBuildPending (0));

    // The sound is heard through the bus's delay (with the rows left at zero it was silent).
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    float peak = 0.0f;

    for (int block = 0; block < 40; ++block, midi.clear())
        peak = juce::jmax (peak, plugin_test::render (*f.processor, 512, midi).getMagnitude (0, 0, 512));

    EXPECT_GT (peak, 0.01f);

    c.setParameterValue (globalId (busPart, 0, busEffect + 1), 0.375f);
    f.renderAndDeliver();
    c.setParameterValue (globalId (soundPart, 0, 1181), c.toNormalisedValue (globalId (soundPart, 0, 1181), (float) delay));
    EXPECT_FLOAT_EQ (settled (f, globalId (soundPart, 0, fxRow (0, 1))), 0.375f) << "set on the bus";
}

// Sound switches drive the instrument's summaries and the host-visible Automation slots.
TEST (CorvantCommands, SoundSwitchesSummariseIntoTheInstrumentAndItsAutomation)
{
    Fixture f;
    f.addSounds (3);
    auto& c = f.controller();
    const auto instrument = [] (int row) { return globalId (instrumentPart, 0, row); };
    const auto automation = [] (int row) { return globalId (automationPart, 0, row); };

    c.setParameterValue (globalId (soundPart, 1, 2372), 1.0f);
    EXPECT_EQ (settled (f, instrument (2372)), 1.0f);
    EXPECT_EQ (c.getParameterValue (instrument (2700)), 1.0f);
    EXPECT_EQ (f.processor->getParameters()[34]->getValue(), 1.0f);

    c.setParameterValue (globalId (soundPart, 2, 2372), 1.0f);
    f.renderAndDeliver();
    c.setParameterValue (globalId (soundPart, 1, 2372), 0.0f);
    EXPECT_EQ (settled (f, instrument (2700)), 1.0f) << "sound 2 still plays its arpeggiator";
    c.setParameterValue (globalId (soundPart, 2, 2372), 0.0f);
    EXPECT_EQ (settled (f, instrument (2700)), 0.0f);
    EXPECT_EQ (c.getParameterValue (instrument (2372)), 0.0f);
    EXPECT_EQ (f.processor->getParameters()[34]->getValue(), 0.0f);

    // Writing 0 to the instrument's MPE switch still switches every sound's on.
    c.setParameterValue (instrument (2490), 0.0f);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ (settled (f, globalId (soundPart, s, 2490)), 1.0f) << s;
    EXPECT_EQ (c.getParameterValue (instrument (2702)), 1.0f);

    // LFO levels reach the Automation slot only from the sound the LFO select names.
    const float before = f.processor->getParameters()[38]->getValue();
    c.setParameterValue (globalId (soundPart, 1, 244), before > 0.5f ? 0.1f : 0.9f);
    f.renderAndDeliver();
    EXPECT_EQ (f.processor->getParameters()[38]->getValue(), before);

    c.setParameterValue (instrument (2619), c.toNormalisedValue (instrument (2619), 1.0f));
    f.renderAndDeliver();
    c.setParameterValue (globalId (soundPart, 1, 244), 0.3f);
    EXPECT_FLOAT_EQ (settled (f, automation (38)), 0.3f);

    // Macros and the volume follow into their slots.
    c.setParameterValue (instrument (2304), 0.42f);
    c.setParameterValue (instrument (230), 0.61f);
    f.renderAndDeliver();
    EXPECT_FLOAT_EQ (f.processor->getParameters()[4]->getValue(), 0.42f);
    EXPECT_FLOAT_EQ (f.processor->getParameters()[37]->getValue(), 0.61f);
}

TEST (CorvantCommands, AddDuplicateAndRemoveSounds)
{
    Fixture f;
    auto& c = f.controller();
    const int add = globalId (globalPart, 0, 238), duplicate = globalId (globalPart, 0, 239), remove = globalId (globalPart, 0, 240);
    const int count = globalId (instrumentPart, 0, 2615);
    const auto sounds = [&f] { return f.document()->getNumChildrenOfType (soundPart); };
    ASSERT_EQ (sounds(), 1);

    c.setParameterValue (remove, 1.0f);
    EXPECT_EQ (sounds(), 1) << "the last sound stays";

    c.setParameterValue (add, 0.0f);
    EXPECT_EQ (sounds(), 2) << "any value runs a command";
    f.document()->setRealValue (globalId (soundPart, 1, 230), 0.25f);
    f.document()->setStringValue (globalId (soundPart, 1, 2493), "Copied");
    f.document()->setRealValue (globalId (instrumentPart, 0, 2616), 1.0f);

    c.setParameterValue (duplicate, 1.0f);
    ASSERT_EQ (sounds(), 3);
    auto* copy = f.document()->getChild (soundPart, 2);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getPartIndex(), 2);
    EXPECT_FLOAT_EQ (f.document()->getRealValue (globalId (soundPart, 2, 230)), 0.25f);
    EXPECT_EQ (f.document()->getStringValue (globalId (soundPart, 2, 2493)), "Copied");

    c.setParameterValue (remove, 1.0f);
    EXPECT_EQ (sounds(), 2);
    EXPECT_EQ (f.document()->getStringValue (globalId (soundPart, 1, 2493)), "Copied");

    c.refreshAfterChange();
    EXPECT_FLOAT_EQ (c.toRealValue (count, settled (f, count)), 2.0f);
}

namespace
{
/** The peak of the left output while a note is held for a few blocks; the note's release is
    rendered away before it returns. */
float heldNotePeak (Fixture& f)
{
    juce::MidiBuffer on, off, none;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);

    plugin_test::render (*f.processor, 512, on);
    float peak = 0.0f;
    for (int b = 0; b < 8; ++b)
        peak = juce::jmax (peak, plugin_test::render (*f.processor, 512, none).getMagnitude (0, 0, 512));

    plugin_test::render (*f.processor, 512, off);
    for (int b = 0; b < 200; ++b)
        plugin_test::render (*f.processor, 512, none);

    return peak;
}
} // namespace

// A sound added or duplicated by command is live: the engine plays it after the rebuild, and its
// parameters' changes reach both the engine and the open editor.
TEST (CorvantCommands, AddedAndDuplicatedSoundsPlayAndReportTheirChanges)
{
    Fixture f;
    auto& c = f.controller();
    TestEditor editor (*f.processor);
    const auto row = [] (int sound, int index) { return globalId (soundPart, sound, index); };
    const auto setReal = [&c] (int id, float real) { c.setParameterValue (id, c.toNormalisedValue (id, real)); };
    const auto oscillator = [&] (int sound, bool on)
    {
        setReal (row (sound, 101), on ? 1.0f : 0.0f); // "Sound Osc 1 Active"
        setReal (row (sound, 102), 4.0f);             // a saw
    };
    constexpr float audible = 0.01f, silent = 1.0e-4f;

    plugin_test::loadSaw (*f.processor);
    ASSERT_GT (heldNotePeak (f), audible);
    oscillator (0, false);
    ASSERT_LT (heldNotePeak (f), silent);

    // A new sound plays its own oscillator once the instrument is rebuilt; switching it off through
    // the controller silences it.
    c.setParameterValue (globalId (globalPart, 0, 238), 1.0f);
    ASSERT_EQ (f.document()->getNumChildrenOfType (soundPart), 2);
    EXPECT_GT (heldNotePeak (f), audible);

    editor.reset();
    oscillator (1, false);
    EXPECT_EQ (editor.values.count (row (1, 101)), 1u) << "the editor hears the new sound";
    EXPECT_LT (heldNotePeak (f), silent);
    oscillator (1, true);
    EXPECT_GT (heldNotePeak (f), audible);

    // The duplicate of the shown sound plays its oscillator alone once the original is silenced,
    // and follows its own changes.
    setReal (globalId (instrumentPart, 0, 2616), 1.0f);
    c.setParameterValue (globalId (globalPart, 0, 239), 1.0f);
    ASSERT_EQ (f.document()->getNumChildrenOfType (soundPart), 3);
    editor.reset();
    oscillator (1, false);
    EXPECT_GT (heldNotePeak (f), audible);

    oscillator (2, false);
    EXPECT_EQ (editor.values.count (row (2, 101)), 1u) << "the editor hears the duplicate";
    EXPECT_LT (heldNotePeak (f), silent);
}

// Every instance of the process shares one in-house and one product look-and-feel; the product's,
// registered last, is the default.
TEST (CorvantSetup, InstancesShareOneOfEachLookAndFeelWithTheProductsTheDefault)
{
    Fixture first, second;
    auto* registry = corvant::LookAndFeelManager::getInstance();
    auto* inHouse = registry->getLookAndFeel ("CorvantLookAndFeel");
    auto* product = registry->getLookAndFeel ("Vantor2LookAndFeel");
    ASSERT_NE (dynamic_cast<corvant::CorvantLookAndFeel*> (inHouse), nullptr);
    ASSERT_NE (dynamic_cast<Vantor2LookAndFeel*> (product), nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), product);

    // A name already registered is left alone, and nothing becomes the default again.
    juce::LookAndFeel_V4 other;
    juce::LookAndFeel::setDefaultLookAndFeel (&other);
    second.controller().createLookAndFeels();
    EXPECT_EQ (registry->getLookAndFeel ("CorvantLookAndFeel"), inHouse);
    EXPECT_EQ (registry->getLookAndFeel ("Vantor2LookAndFeel"), product);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &other);
    juce::LookAndFeel::setDefaultLookAndFeel (product);
}

TEST (CorvantFacade, AddingOrDuplicatingStopsAtTheSoundsTheEngineBuilds)
{
    // A sound past those the engine builds would play nothing and be dropped at the next load.
    Fixture f;
    const int limit = CorvantSynthesizer::buildLimit (f.controller().getParameterManager(), soundPart);
    ASSERT_GT (limit, 1);
    f.addSounds (limit - 1);

    const int add = globalId (globalPart, 0, CatalogueRows::globalAddSound);
    const int duplicate = globalId (globalPart, 0, CatalogueRows::globalDuplicateSound);

    f.controller().setParameterValue (add, 1.0f);
    EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), limit);

    // Each a change of value, so each runs its command.
    for (const auto& [command, value] : { std::pair { add, 0.0f }, std::pair { duplicate, 1.0f } })
    {
        f.controller().setParameterValue (command, value);
        EXPECT_EQ (f.document()->getNumChildrenOfType (soundPart), limit) << command;
    }
}
