#include "ProcessorTestKit.h"
#include "product/CorvantSound.h"
#include "product/CorvantSynthesizer.h"
#include "plugin/CorvantParameter.h"
#include "support/AllocationCounter.h"
#include "support/FifoWatchdog.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <utility>

using namespace plugin_test;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (CorvantAudioProcessor, IdentityBusesAndTheOneProgram)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Vantor 2");
    EXPECT_EQ (p->getProductVersion(), "2.4.0");
    EXPECT_EQ (p->getEngine()->getProductVersion(), "2.4.0");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);

    const auto info = p->getPluginInfo();
    EXPECT_EQ (info.manufacturerName, "Brackvane");
    EXPECT_EQ (info.identifier, "BKCVantor2");
    EXPECT_EQ (info.manufacturerCode, 0x424B4D4B); // "BKMK"
    EXPECT_EQ (info.productCode, 0x424B5632);      // "BKV2"
    EXPECT_TRUE (info.isInstrument);
    EXPECT_EQ (info.numInputs, 0);
    EXPECT_EQ (info.numOutputs, 2);

    EXPECT_EQ (p->getTotalNumInputChannels(), 0);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getProgramName (5), p->getProgramName (0));
    p->changeProgramName (0, "Glass Pad");
    EXPECT_EQ (p->getProgramName (3), "Glass Pad");
    EXPECT_EQ (p->getController()->getCurrentDocument()->getName(), "Glass Pad");
}

TEST (CorvantAudioProcessor, OneHostParameterPerGlobalIdWithCatalogueNamesAndSteps)
{
    auto p = makeProcessor();
    const auto& parameters = p->getParameters();
    ASSERT_EQ (parameters.size(), 24576);
    ASSERT_EQ (p->getNumParameters(), 24576);

    for (int i : { 0, 39, 4100, 8192 + 196, 24575 })
    {
        auto* parameter = dynamic_cast<CorvantParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getIndex(), i);
        EXPECT_EQ (parameter->getParameterID(), juce::String (i));
        EXPECT_EQ (parameter->getParameterIndex(), i);
    }

    // Automation slots: catalogue names, reserved slots and the named controls.
    EXPECT_EQ (parameters[0]->getName (100), "Auto 001");
    EXPECT_EQ (parameters[22]->getName (100), "Reserved 23");
    EXPECT_EQ (parameters[31]->getName (100), "Reserved 32");
    EXPECT_EQ (parameters[37]->getName (100), "Master Volume");
    EXPECT_EQ (parameters[37]->getName (4), "Mast");
    EXPECT_TRUE (parameters[37]->isAutomatable());
    EXPECT_TRUE (parameters[37]->isMetaParameter());

    // Host rows have their catalogue names and steps; a continuous row reports INT_MAX steps.
    const int cutoff = globalId (soundPart, 0, 196);
    EXPECT_EQ (parameters[cutoff]->getName (100), manager().getName (cutoff));
    EXPECT_EQ (p->getParameterNumSteps (0), INT_MAX);

    int stepped = -1;
    for (int i = 4096; i < 24576 && stepped < 0; ++i)
        if (manager().isAutomatable (i) && manager().getNumSteps (i) >= 2.0f)
            stepped = i;
    ASSERT_GE (stepped, 0);
    EXPECT_EQ (p->getParameterNumSteps (stepped), (int) manager().getNumSteps (stepped));
    EXPECT_EQ (parameters[stepped]->getNumSteps(), (int) manager().getNumSteps (stepped) + 1);
    EXPECT_TRUE (parameters[stepped]->isDiscrete());
    EXPECT_FALSE (parameters[cutoff]->isDiscrete());
    EXPECT_EQ (parameters[stepped]->getName (100), manager().getName (stepped));

    // Not a host parameter: no name, no value, no text, INT_MAX steps.
    int hidden = -1;
    for (int i = 40; i < 24576 && hidden < 0; ++i)
        if (! manager().isAutomatable (i))
            hidden = i;
    ASSERT_GE (hidden, 0);
    EXPECT_FALSE (parameters[hidden]->isAutomatable());
    EXPECT_TRUE (parameters[hidden]->getName (100).isEmpty());
    EXPECT_EQ (p->getParameterNumSteps (hidden), INT_MAX);
    EXPECT_EQ (p->getParameter (INT_MAX), 0.0f);
    EXPECT_TRUE (p->getParameterTextForValue (INT_MAX, 0.5f).isEmpty());
}

// The parameters live outside JUCE's tree: every one keeps its place in the flat list, and the
// VST3 wrapper's unit lookup (the innermost group holding it) finds none, the root unit.
TEST (CorvantAudioProcessor, HostParametersKeepTheirIndicesAndLandInTheRootUnit)
{
    auto p = makeProcessor();
    const auto& parameters = p->getParameters();
    const auto& tree = p->getParameterTree();
    EXPECT_TRUE (tree.getParameters (true).isEmpty());

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<CorvantParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        ASSERT_EQ (parameter->getIndex(), i);
        ASSERT_EQ (parameter->getParameterIndex(), i);
        ASSERT_TRUE (tree.getGroupsForParameter (parameter).isEmpty()) << i;
    }
}

TEST (CorvantAudioProcessor, MacroSlotsAreNamedAfterTheirMacrosAndHostsRereadThemAfterALoad)
{
    struct Changes : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            parameterInfo += details.parameterInfoChanged ? 1 : 0;
            program += details.programChanged ? 1 : 0;
        }
        int parameterInfo = 0, program = 0;
    } changes;

    auto p = makeProcessor();
    p->addListener (&changes);
    auto* document = p->getController()->getCurrentDocument();
    const int nameId = globalId (instrumentPart, 0, Controller::instrumentMacroNameRow);

    document->setStringValue (nameId, "");
    EXPECT_EQ (p->getParameters()[0]->getName (100), "Auto 001");

    document->setStringValue (nameId, "Brightness");
    EXPECT_EQ (p->getParameters()[0]->getName (100), "Brightness");
    EXPECT_EQ (p->getParameters()[1]->getName (100), document->getStringValue (nameId + 1).isEmpty()
                                                          ? juce::String ("Auto 002")
                                                          : document->getStringValue (nameId + 1));

    // A restored instrument brings its own macro names: hosts read the names again.
    juce::MemoryBlock state;
    p->getStateInformation (state);
    changes.parameterInfo = changes.program = 0;
    p->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (changes.program, 1);
    EXPECT_EQ (changes.parameterInfo, 1);
    EXPECT_EQ (p->getParameters()[0]->getName (100), "Brightness");

    // The former document, now the spare one, no longer names the slots.
    document->setStringValue (nameId, "Old");
    EXPECT_EQ (p->getParameters()[0]->getName (100), "Brightness");

    // Unreadable state changes nothing, so the host is not told.
    changes.parameterInfo = changes.program = 0;
    p->setStateInformation ("junk", 4);
    EXPECT_EQ (changes.program, 0);
    p->removeListener (&changes);
}

// Text typed into the host comes back as a normalised value whose text is the same, for every
// display kind (effect rows read through their effect, depths through their destination).
TEST (CorvantAudioProcessor, TextToValueToTextRoundTrips)
{
    auto p = makeProcessor();
    const auto& parameters = p->getParameters();
    std::set<int> kinds;

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        if (! parameter->isAutomatable())
            continue;

        for (float x : { 0.0f, 0.05f, 0.37f, 0.5f, 0.83f, 1.0f })
        {
            const auto text = parameter->getText (x, 100);
            const float back = parameter->getValueForText (text);
            ASSERT_GE (back, 0.0f) << i;
            ASSERT_LE (back, 1.0f) << i;
            EXPECT_EQ (parameter->getText (back, 100), text) << i << " " << manager().getName (i) << " kind " << manager().getParameterInfo (i).kind;
        }
        kinds.insert (manager().getParameterInfo (i).kind);
    }

    for (int kind : { 82, 84, 105, 106, 139, 140, 141, 142, 145 })
        EXPECT_EQ (kinds.count (kind), 1u) << kind;
}

TEST (CorvantAudioProcessor, TransportJumpFlag)
{
    struct Step { double ppq; bool playing; bool jump; };
    struct Case { const char* name; std::vector<Step> steps; };

    const Case cases[] = {
        { "first block at 0", { { 0.0, false, false } } },
        { "first block at 0.5", { { 0.5, false, true } } },
        { "forward up to a quarter", { { 4.0, false, true }, { 4.9, false, false } } },
        { "forward past a quarter", { { 4.0, false, true }, { 5.1, false, true } } },
        { "backwards", { { 4.0, false, true }, { 3.99, false, true } } },
        { "start and stop", { { 0.0, false, false }, { 0.0, true, true }, { 0.5, true, false }, { 0.5, false, true }, { 0.5, false, false } } },
        { "not a number", { { 0.0, false, false }, { std::nan (""), false, false } } },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        TestPlayHead head;
        p->setPlayHead (&head);
        p->prepareToPlay (48000.0, 64);

        for (size_t s = 0; s < c.steps.size(); ++s)
        {
            head.info.setPpqPosition (c.steps[s].ppq);
            head.info.setIsPlaying (c.steps[s].playing);
            render (*p, 64);
            const auto flags = p->getEngine()->getTransport().transportFlags;
            EXPECT_EQ ((flags & 0x3F00u), 0x3F00u) << c.name;
            EXPECT_EQ ((flags & 1u) != 0, c.steps[s].jump) << c.name << " step " << s;
            EXPECT_EQ ((flags & 2u) != 0, c.steps[s].playing) << c.name << " step " << s;
        }

        p->releaseResources();
    }
}

TEST (CorvantAudioProcessor, ABlockOfNoSamplesTouchesNothing)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 128);
    TestPlayHead head;
    head.info.setPpqPosition (8.0);
    p->setPlayHead (&head);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p->getParameters()[37]->setValue (0.5f);

    const auto waiting = p->getHostToEngineQueue().getNumWaiting();
    ASSERT_GE (waiting, 1u);

    juce::AudioBuffer<float> empty (2, 0);
    p->processBlock (empty, midi);

    EXPECT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ (p->getEngine()->getTransport().ppqPosition, 0.0);
    EXPECT_EQ (p->getHostToEngineQueue().getNumWaiting(), waiting);
    p->releaseResources();
}

// Host automation travels through the queues: the audio thread hands it to the engine within
// the block and never writes a document; the value reaches its document on the message thread.
TEST (CorvantAudioProcessor, AutomationReachesTheEngineInOneBlockAndTheDocumentOnlyFromTheTimer)
{
    struct ThreadWatch : DocumentWatch
    {
        void parameterChanged (BaseDocument*, int, int, int, float) override
        {
            offMessageThread = offMessageThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++changes;
        }
        std::atomic<bool> offMessageThread { false };
        std::atomic<int> changes { 0 };
    } watch;

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);
    render (*p, 256);
    p->deliverEngineChanges();
    p->getController()->getCurrentDocument()->addListenerRecursive (&watch);

    const int cutoff = globalId (soundPart, 0, 196);
    const float before = p->getParameter (cutoff);
    const float target = before > 0.5f ? 0.2f : 0.8f;

    std::thread host ([&] { p->getParameters()[cutoff]->setValue (target); });
    host.join();
    EXPECT_EQ (p->getParameter (cutoff), before);

    std::thread audio ([&] { render (*p, 256); });
    audio.join();

    EXPECT_NEAR (p->getEngineValue (cutoff), target, 1.0e-6f);
    EXPECT_EQ (p->getParameter (cutoff), before);
    EXPECT_EQ (watch.changes.load(), 0);

    p->deliverEngineChanges();
    EXPECT_NEAR (p->getParameter (cutoff), target, 1.0e-6f);
    EXPECT_GT (watch.changes.load(), 0);
    EXPECT_FALSE (watch.offMessageThread.load());

    p->getController()->getCurrentDocument()->removeListenerRecursive (&watch);
    p->releaseResources();
}

// Between two timer calls a long render of eight sounds never crowds out what must all arrive
// (the echoes of host writes, loading progress); the values reported every block arrive as their
// latest, and after blocks that changed none of them the timer sends nothing.
TEST (CorvantAudioProcessor, PerBlockValuesNeverCrowdOutWhatMustArrive)
{
    struct Counter : DocumentWatch
    {
        void parameterChanged (BaseDocument*, int type, int part, int index, float value) override
        {
            sent.push_back ({ globalId (type, part, index), value });
        }
        std::vector<std::pair<int, float>> sent;
    } counter;

    constexpr int sounds = 8, block = 64;
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, block);
    auto* controller = p->getController();
    auto* document = controller->getCurrentDocument();

    while (document->getNumChildrenOfType (soundPart) < sounds)
        document->insertChild (soundPart, -1, false);

    loadSaw (*p);
    render (*p, block);
    p->deliverEngineChanges();
    ASSERT_EQ (p->getEngine()->getNumSounds(), sounds);

    const auto cutoff = [] (int sound) { return globalId (soundPart, sound, 196); };
    const int progress = globalId (instrumentPart, 0, 2703);

    constexpr int hostSounds = 4; // the sounds with host parameters
    for (int s = 0; s < hostSounds; ++s)
        p->getParameters()[cutoff (s)]->setValue (0.1f + 0.1f * (float) s);

    controller->setProgress (0.37f);
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    render (*p, block, notes);

    for (int b = 0; b < 2000; ++b)
        render (*p, block);

    p->deliverEngineChanges();

    for (int s = 0; s < hostSounds; ++s)
        EXPECT_NEAR (document->getValue (cutoff (s)), 0.1f + 0.1f * (float) s, 1.0e-6f) << s;

    EXPECT_NEAR (document->getValue (progress), 0.37f, 1.0e-6f);

    // The latest meters and LFO displays of every sound, as the engine holds them now.
    for (int s = 0; s < sounds; ++s)
        for (int row = CorvantSound::vuSumRow; row < CorvantSound::lfoSlotOutputRow; ++row)
            EXPECT_EQ (document->getValue (globalId (soundPart, s, row)),
                       juce::jlimit (0.0f, 1.0f, p->getEngine()->getSound (s)->getParameter (row))) << s << " " << row;

    EXPECT_GT (document->getValue (globalId (soundPart, 0, CorvantSound::vuSumRow)), 0.0f) << "the held note";

    // Silence until every hold has run out: the meters stay at 0 and are not sent again; only the
    // LFO displays, which run on, send their new values.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    render (*p, block, off);

    for (int b = 0; b < 3 * 48000 / block; ++b)
        render (*p, block);

    p->deliverEngineChanges();
    EXPECT_EQ (document->getValue (globalId (soundPart, 0, CorvantSound::vuSumRow)), 0.0f);

    std::map<int, float> shown;
    for (int s = 0; s < sounds; ++s)
        for (int row = CorvantSound::vuSumRow; row <= CorvantSound::compressorOutputRow + 3; ++row)
            shown[globalId (soundPart, s, row)] = document->getValue (globalId (soundPart, s, row));

    for (const int row : { 2627, 2697, 2698 }) // the sequencer position and the instrument's meters
        shown[globalId (instrumentPart, 0, row)] = document->getValue (globalId (instrumentPart, 0, row));

    document->addListenerRecursive (&counter);

    for (int b = 0; b < 20; ++b)
        render (*p, block);

    p->deliverEngineChanges();
    document->removeListenerRecursive (&counter);

    for (const auto& [id, value] : counter.sent)
    {
        const auto known = shown.find (id);
        ASSERT_NE (known, shown.end()) << id;
        EXPECT_NE (known->second, value) << "an unchanged value was sent again: " << id;
    }

    p->releaseResources();
}

TEST (CorvantAudioProcessor, StateRestoresIntoASecondInstance)
{
    auto first = makeProcessor();
    first->getController()->getCurrentDocument()->setRealValue (globalId (soundPart, 0, 196), 0.3f);
    loadSaw (*first);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    const auto text = state.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("\r\n"));

    auto second = makeProcessor();
    const auto formerCurrent = second->getController()->holdCurrentDocument();
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NE (second->getController()->getCurrentDocument(), formerCurrent.get());
    EXPECT_NE (second->getController()->getSpareDocument(), formerCurrent.get());

    const int cutoff = globalId (soundPart, 0, 196);
    EXPECT_EQ (second->getParameter (cutoff), first->getParameter (cutoff));
    EXPECT_EQ (second->getController()->getCurrentDocument()->getChild (soundPart, 0)->getRealValue (102), 4.0f);

    // A loaded instrument names its empty macros, so a second round trip is byte-identical.
    juce::MemoryBlock restored;
    second->getStateInformation (restored);
    auto third = makeProcessor();
    third->setStateInformation (restored.getData(), (int) restored.getSize());
    juce::MemoryBlock again;
    third->getStateInformation (again);
    EXPECT_EQ (again, restored);

    // The binary value-tree form of the same instrument restores as well.
    juce::MemoryOutputStream binary;
    auto tree = juce::ValueTree::fromXml (restored.toString());
    ASSERT_TRUE (tree.isValid());
    tree.writeToStream (binary);
    auto fourth = makeProcessor();
    fourth->setStateInformation (binary.getData(), (int) binary.getDataSize());
    EXPECT_EQ (fourth->getParameter (cutoff), first->getParameter (cutoff));

    second->prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 17);
    EXPECT_EQ (firstNonSilent (render (*second, 256, midi)), 17);
    second->releaseResources();
}

// Unreadable state leaves the instrument as it was and the instance keeps playing.
TEST (CorvantAudioProcessor, UnreadableStateKeepsTheCurrentInstrument)
{
    auto p = makeProcessor();
    loadSaw (*p);
    p->prepareToPlay (44100.0, 512);
    render (*p, 512);

    juce::MemoryBlock good;
    p->getStateInformation (good);

    juce::Random random (7);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    const auto newer = juce::String (good.toString()).replace ("<Instrument", "<Instrument2").toStdString();

    struct Blob { const char* name; juce::MemoryBlock data; };
    const Blob blobs[] = {
        { "empty", {} },
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "random", noise },
        { "another root", juce::MemoryBlock (newer.data(), newer.size()) },
    };

    for (const auto& blob : blobs)
    {
        auto* current = p->getController()->getCurrentDocument();
        p->setStateInformation (blob.data.getData(), (int) blob.data.getSize());
        EXPECT_EQ (p->getController()->getCurrentDocument(), current) << blob.name;

        juce::MemoryBlock after;
        p->getStateInformation (after);
        EXPECT_EQ (after, good) << blob.name;

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        auto out = render (*p, 512, midi);
        EXPECT_GE (firstNonSilent (out), 0) << blob.name;
        EXPECT_TRUE (allFinite (out));
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        render (*p, 512, off);
    }

    p->releaseResources();
}

// A state with more sounds than the engine builds: the instrument keeps the first of them in file
// order, the ones that play, and saves only those.
TEST (CorvantAudioProcessor, AStateKeepsOnlyTheSoundsTheEngineBuilds)
{
    constexpr int kept = CorvantSynthesizer::maxSounds, inState = kept + 6, nameRow = 2493;
    juce::MemoryBlock state;

    {
        auto source = makeProcessor();
        auto* document = source->getController()->getCurrentDocument();

        while (document->getNumChildrenOfType (soundPart) < inState)
            document->insertChild (soundPart, -1, false);

        for (int i = 0; i < inState; ++i)
            document->getChild (soundPart, i)->setStringValue (nameRow, "Sound " + juce::String (i));

        source->getStateInformation (state);
    }

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);
    p->setStateInformation (state.getData(), (int) state.getSize());
    render (*p, 64);

    auto* loaded = p->getController()->getCurrentDocument();
    ASSERT_EQ (loaded->getNumChildrenOfType (soundPart), kept);
    ASSERT_EQ (p->getEngine()->getNumSounds(), kept);

    for (int i = 0; i < kept; ++i)
    {
        EXPECT_EQ (loaded->getChild (soundPart, i)->getStringValue (nameRow), "Sound " + juce::String (i));
        auto* sound = dynamic_cast<CorvantSound*> (p->getEngine()->getSound (i));
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (&sound->getDocument(), loaded->getChild (soundPart, i));
    }

    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    const auto text = saved.toString();
    EXPECT_TRUE (text.contains ("\"Sound " + juce::String (kept - 1) + "\""));
    EXPECT_FALSE (text.contains ("\"Sound " + juce::String (kept) + "\""));
    p->releaseResources();
}

// A state whose sample paths name a FIFO (directly and through a link) restores at once: the
// host's state call never waits for a writer, and the instance keeps playing.
TEST (CorvantAudioProcessor, StateNamingAFifoAsSampleRestoresAtOnce)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto fifo = vantor_test::makeFifo (folder, "pipe.wav");
    ASSERT_NE (fifo, juce::File());
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (fifo.createSymbolicLink (link, true));

    auto first = makeProcessor();
    auto* sound = first->getController()->getCurrentDocument()->getChild (soundPart, 0);
    sound->setRealValue (101, 1.0f);
    sound->setRealValue (102, 0.0f); // oscillator 1 plays samples
    sound->setStringValue (116, fifo.getFullPathName());
    sound->setStringValue (139, link.getFullPathName());
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_TRUE (state.toString().contains ("pipe.wav"));

    auto second = makeProcessor();
    second->prepareToPlay (44100.0, 512);
    vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));
    second->setStateInformation (state.getData(), (int) state.getSize());
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto out = render (*second, 512, midi);
    EXPECT_FALSE (watchdog.stop()) << "the state call waited on the FIFO";
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (second->getController()->getCurrentDocument()->getChild (soundPart, 0)->getStringValue (116),
               fifo.getFullPathName());
    second->releaseResources();
}

// A state from a later version: rows, attributes and elements this version does not know are
// skipped, and what it knows loads as from the same state without them.
TEST (CorvantAudioProcessor, StateFromANewerVersionLoadsWhatIsKnown)
{
    auto first = makeProcessor();
    first->getController()->getCurrentDocument()->setRealValue (globalId (soundPart, 0, 196), 0.3f);
    loadSaw (*first);
    juce::MemoryBlock state;
    first->getStateInformation (state);

    const auto text = state.toString();
    ASSERT_TRUE (text.contains ("<Instrument ") && text.contains ("<params>") && text.contains ("</Instrument>"));
    const auto newer = text.replace ("<Instrument ", "<Instrument formatVersion=\"9\" ")
                           .replace ("<params>", "<params><param hash=\"1234567\" value=\"0.5\"/><param hash=\"-7654321\" value=\"x\"/>")
                           .replace ("</Instrument>", "<Hologram part=\"0\"><params/></Hologram></Instrument>")
                           .toStdString();

    const auto restored = [] (const void* data, size_t size)
    {
        auto p = makeProcessor();
        p->setStateInformation (data, (int) size);
        juce::MemoryBlock out;
        p->getStateInformation (out);
        return std::make_pair (std::move (p), out);
    };

    auto [plain, plainState] = restored (state.getData(), state.getSize());
    auto [later, laterState] = restored (newer.data(), newer.size());
    EXPECT_EQ (laterState, plainState);

    later->prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    const auto out = render (*later, 256, midi);
    EXPECT_EQ (firstNonSilent (out), 5);
    EXPECT_TRUE (allFinite (out));
    later->releaseResources();
}

TEST (CorvantAudioProcessor, StateRestoreDropsAutomationQueuedBeforeIt)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);
    render (*p, 64);

    const int cutoff = globalId (soundPart, 0, 196);
    juce::MemoryBlock state;
    p->getStateInformation (state);
    const float stored = p->getParameter (cutoff);

    p->getParameters()[cutoff]->setValue (stored > 0.5f ? 0.1f : 0.9f);
    p->setStateInformation (state.getData(), (int) state.getSize());
    render (*p, 64);

    EXPECT_NEAR (p->getEngineValue (cutoff), stored, 1.0e-6f);
    p->releaseResources();
}

// A host may write any row of its list, also one it cannot automate: what the engine then plays
// reaches the document, so a state saved at once (before the timer ran) plays the same in the
// next instance.
TEST (CorvantAudioProcessor, AHostWriteOfARowTheHostCannotAutomateReachesTheDocumentAndTheState)
{
    auto p = makeProcessor();
    loadSaw (*p);
    p->prepareToPlay (48000.0, 64);
    render (*p, 64);
    p->deliverEngineChanges();

    const int highKey = globalId (soundPart, 0, 3); // "Sound High Key", 0..127
    auto* parameter = p->getParameters()[highKey];
    ASSERT_FALSE (parameter->isAutomatable());
    const float key = 40.0f, target = key / 127.0f; // the engine answers keys, the host 0..1
    ASSERT_NE (p->getEngineValue (highKey), key);

    parameter->setValue (target);
    render (*p, 64);
    ASSERT_FLOAT_EQ (p->getEngineValue (highKey), key);

    juce::MemoryBlock state;
    p->getStateInformation (state);
    auto* document = p->getController()->getCurrentDocument();
    EXPECT_NEAR (document->getValue (highKey), target, 1.0e-6f);

    auto restored = makeProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->prepareToPlay (48000.0, 64);
    render (*restored, 64);
    EXPECT_FLOAT_EQ (restored->getEngineValue (highKey), key);
    restored->releaseResources();

    // An edit in the editor writes its document itself: no echo of it lands on a later edit.
    p->getController()->setParameterValue (highKey, 60.0f / 127.0f);
    render (*p, 64);
    p->getController()->setParameterValue (highKey, 80.0f / 127.0f);
    p->deliverEngineChanges();
    EXPECT_NEAR (document->getValue (highKey), 80.0f / 127.0f, 1.0e-6f);
    p->releaseResources();
}

// A restore that ends while the audio thread hands the host's values to the engine, after the
// block's swap: a value the host sets after the restore reaches the restored instrument, not the
// one the restore replaces in this block's render.
TEST (CorvantAudioProcessor, AHostValueSetAfterARestoreWinsOverTheRestoreSwappingInLater)
{
    struct Processor : CorvantAudioProcessor
    {
        Processor() : CorvantAudioProcessor (Configuration { "Vantor 2", true, false }) {}

        void engineParameterChanged (std::int64_t time, std::int32_t id, float value) override
        {
            CorvantAudioProcessor::engineParameterChanged (time, id, value);

            if (auto step = std::exchange (whileDraining, nullptr))
                step();
        }

        std::function<void()> whileDraining;
    } p;

    loadSaw (p);
    p.prepareToPlay (48000.0, 64);
    render (p, 64);

    const int cutoff = globalId (soundPart, 0, 196), resonance = globalId (soundPart, 0, 197);
    juce::MemoryBlock state;
    p.getStateInformation (state);
    const float stored = p.getEngineValue (cutoff);
    const float later = stored > 0.5f ? 0.25f : 0.75f;

    // The first value's echo (the engine has it) ends the restore and sets the later value; the
    // second waited with it and goes with the restore.
    p.getParameters()[cutoff]->setValue (0.5f);
    p.getParameters()[resonance]->setValue (0.5f);
    p.whileDraining = [&]
    {
        p.setStateInformation (state.getData(), (int) state.getSize());
        p.getParameters()[cutoff]->setValue (later);
    };

    render (p, 64);
    ASSERT_EQ (p.whileDraining, nullptr);
    render (p, 64);
    EXPECT_NEAR (p.getEngineValue (cutoff), later, 1.0e-6f);

    p.deliverEngineChanges();
    EXPECT_NEAR (p.getParameter (cutoff), later, 1.0e-6f);
    p.releaseResources();
}

// A host may save on a thread of its own while its UI thread, which runs the module's messages,
// waits for that save (a VST2 host holds its dispatch lock across both): the state call needs no
// message thread, and it holds what the engine reported last, queued and per block.
TEST (CorvantAudioProcessor, AStateSavedWhileTheMessageThreadWaitsForItReturnsWithWhatTheEngineReported)
{
    auto p = makeProcessor();
    const int cutoff = globalId (soundPart, 0, 196);
    const int position = globalId (instrumentPart, 0, CatalogueRows::instrumentModSeqPos);
    const float echoed = p->getParameter (cutoff) > 0.5f ? 0.25f : 0.75f;
    const float at = manager().normalise (position, 5.0f);
    ASSERT_NE (p->getController()->getCurrentDocument()->getValue (position), at);

    p->getEngine()->notifyParameterChanged (0, cutoff, echoed);
    p->getEngine()->reportBlockValue (position, at);

    std::promise<juce::MemoryBlock> saved;
    auto state = saved.get_future();
    std::thread host ([&]
    {
        juce::MemoryBlock block;
        p->getStateInformation (block);
        saved.set_value (block);
    });

    // This, the message thread, dispatches nothing until the save is back; should the save wait
    // for it all the same, it is let through afterwards, so the test fails instead of hanging.
    const auto back = [&] (int seconds)
    { return state.wait_for (std::chrono::seconds (seconds)) == std::future_status::ready; };
    const bool returned = back (20);

    if (! returned)
        vantor_test::runMessageLoopUntil ([&] { return back (0); }, 60000);

    host.join();
    ASSERT_TRUE (returned) << "the state call waited for the message thread";

    const auto block = state.get();
    auto restored = makeProcessor();
    restored->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_NEAR (restored->getParameter (cutoff), echoed, 1.0e-5f);
    EXPECT_EQ (restored->getController()->getCurrentDocument()->getValue (position), at);
}

// What the engine reported about the instrument a restore replaces, before the restore or while
// the audio thread still plays that instrument, never reaches the restored documents: saved at
// once, the state is the one restored. Once the restored instrument plays, its reports arrive.
TEST (CorvantAudioProcessor, ReportsAboutTheInstrumentARestoreReplacesStayOutOfTheRestoredOne)
{
    struct Processor : CorvantAudioProcessor
    {
        Processor() : CorvantAudioProcessor (Configuration { "Vantor 2", true, false }) {}

        void engineParameterChanged (std::int64_t time, std::int32_t id, float value) override
        {
            CorvantAudioProcessor::engineParameterChanged (time, id, value);

            if (id == watched)
                if (auto step = std::exchange (onReport, nullptr))
                    step();
        }

        int watched = -1;
        std::function<void()> onReport;
    } p;

    const int cutoff = globalId (soundPart, 0, 196);
    const int position = globalId (instrumentPart, 0, CatalogueRows::instrumentModSeqPos);
    p.prepareToPlay (48000.0, 64);
    render (p, 64);

    // A state as a restore leaves it (the first restore names the empty macros).
    juce::MemoryBlock first, state;
    p.getStateInformation (first);
    p.setStateInformation (first.getData(), (int) first.getSize());
    render (p, 64);
    p.deliverEngineChanges();
    p.getStateInformation (state);

    const auto stored = [&] (int id) { return p.getController()->getCurrentDocument()->getValue (id); };
    const float storedCutoff = stored (cutoff), storedPosition = stored (position);
    const auto report = [&] (float real)
    {
        p.getEngine()->notifyParameterChanged (0, cutoff, storedCutoff > 0.5f ? 0.1f * real : 1.0f - 0.1f * real);
        p.getEngine()->reportBlockValue (position, manager().normalise (position, real));
    };

    report (3.0f); // waiting when the restore begins
    p.setStateInformation (state.getData(), (int) state.getSize());
    report (4.0f); // the restored instrument is not swapped in yet
    p.deliverEngineChanges();

    juce::MemoryBlock after;
    p.getStateInformation (after);
    EXPECT_EQ (after, state);

    // The next block swaps the restored instrument in. The timer runs as the echo of a host write
    // that instrument took arrives: none of the block values it finds are the former one's.
    report (5.0f);
    p.getParameters()[cutoff]->setValue (0.6f);
    float positionAtSwap = -1.0f;
    p.watched = cutoff;
    p.onReport = [&]
    {
        p.deliverEngineChanges();
        positionAtSwap = stored (position);
    };

    render (p, 64);
    ASSERT_EQ (p.onReport, nullptr);
    EXPECT_EQ (positionAtSwap, storedPosition);

    p.deliverEngineChanges();
    EXPECT_NEAR (p.getParameter (cutoff), 0.6f, 1.0e-6f);

    // A host that prepares again after a block of the restored instrument empties the queue with
    // the restore's mark in it: what the engine reports next still arrives.
    p.setStateInformation (state.getData(), (int) state.getSize());
    render (p, 64);
    p.releaseResources();
    p.prepareToPlay (48000.0, 64);
    p.getParameters()[cutoff]->setValue (0.4f);
    render (p, 64);
    p.deliverEngineChanges();
    EXPECT_NEAR (p.getParameter (cutoff), 0.4f, 1.0e-6f);
    p.releaseResources();
}

// Any rate, any block size (varying, 0 and past the prepared size), prepare/release cycles:
// the output stays finite and notes sound.
TEST (CorvantAudioProcessor, RobustAgainstRatesBlockSizesAndCycles)
{
    auto p = makeProcessor();
    loadSaw (*p);
    juce::Random random (3);

    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int maximum : { 1, 64, 8192 })
        {
            p->prepareToPlay (rate, maximum);
            bool sounded = false;

            for (int b = 0; b < 24; ++b)
            {
                const int n = b == 3 ? 0 : (b == 5 ? maximum * 2 : 1 + random.nextInt (maximum));
                juce::MidiBuffer midi;
                if (b == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b, (juce::uint8) 100), 0);
                if (b == 20)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

                const auto out = render (*p, n, midi);
                ASSERT_TRUE (allFinite (out)) << rate << " " << maximum << " " << n;
                sounded = sounded || firstNonSilent (out) >= 0;
            }

            EXPECT_TRUE (sounded) << rate << " " << maximum;
            p->releaseResources();
        }
    }
}

TEST (CorvantAudioProcessor, SeveralInstancesRenderSideBySide)
{
    auto a = makeProcessor(), b = makeProcessor();
    loadSaw (*a);
    a->prepareToPlay (48000.0, 128);
    b->prepareToPlay (44100.0, 128);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    juce::MidiBuffer none;

    std::thread ta ([&] { for (int i = 0; i < 50; ++i) { juce::MidiBuffer m (i == 0 ? midi : none); EXPECT_TRUE (allFinite (render (*a, 128, m))); } });
    std::thread tb ([&] { for (int i = 0; i < 50; ++i) { juce::MidiBuffer m (i == 0 ? midi : none); EXPECT_TRUE (allFinite (render (*b, 128, m))); } });
    ta.join();
    tb.join();

    a->releaseResources();
    b->releaseResources();
}

// Automation, state calls and parameter queries from other threads while the audio thread
// renders: every read sees a whole document and the output stays finite.
TEST (CorvantAudioProcessor, StateAndAutomationFromOtherThreadsWhileRendering)
{
    auto p = makeProcessor();
    loadSaw (*p);
    p->prepareToPlay (48000.0, 128);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    std::atomic<bool> stop { false }, finite { true };
    std::thread audio ([&]
    {
        for (int b = 0; ! stop; ++b)
        {
            juce::MidiBuffer midi;
            if (b % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 24, (juce::uint8) 100), 3);
            if (b % 16 == 8)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            finite = finite && allFinite (render (*p, 128, midi));
        }
    });
    std::thread automation ([&]
    {
        for (int i = 0; ! stop; ++i)
            p->getParameters()[globalId (soundPart, 0, 196)]->setValue ((float) (i % 100) / 100.0f);
    });
    std::thread reader ([&]
    {
        while (! stop)
            for (int id : { 0, 37, globalId (soundPart, 0, 196) })
                (void) p->getParameters()[id]->getText (p->getParameters()[id]->getValue(), 100);
    });

    // Restores in a tight loop: a document may be reloaded while sounds built from it still play.
    for (int i = 0; i < 20; ++i)
    {
        p->setStateInformation (state.getData(), (int) state.getSize());
        p->deliverEngineChanges();
        juce::MemoryBlock saved;
        p->getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);
    }

    stop = true;
    audio.join();
    automation.join();
    reader.join();
    EXPECT_TRUE (finite.load());
    p->releaseResources();
}

TEST (CorvantAudioProcessor, HostStressParametersFromSeveralThreadsWithStateSavesAndRestores)
{
    auto p = makeProcessor();
    loadSaw (*p);
    p->prepareToPlay (48000.0, 128);
    render (*p, 128);
    juce::MemoryBlock state;
    p->getStateInformation (state);

    auto& parameters = p->getParameters();
    const int count = parameters.size();
    ASSERT_GT (count, 0);

    // Envelope 4, the equaliser and the effect rows of the first sound, whose routes the sound
    // re-sends while its modulation voice still holds them in its list of changed routes.
    std::vector<int> soundRows;
    for (int row = 1047; row <= 1307; ++row)
        soundRows.push_back (globalId (soundPart, 0, row));

    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        for (int b = 0; ! stop; ++b)
        {
            juce::MidiBuffer midi;
            if (b % 64 == 0)
                for (int note : { 48, 55, 60 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            finite = finite && allFinite (render (*p, 128, midi));
            ++blocks;
        }
    });

    // Four host threads: two on the sound rows above, two on any parameter; each also reads.
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t)
    {
        hosts.emplace_back ([&, t]
        {
            juce::Random random (t + 1);
            while (! stop)
            {
                // Bursts, as a host sends them: a thread that never paused would keep the audio
                // thread draining its queue for ever.
                for (int k = 0; k < 16; ++k)
                {
                    const int id = t < 2 ? soundRows[(std::size_t) random.nextInt ((int) soundRows.size())] : random.nextInt (count);
                    parameters[id]->setValue (random.nextFloat());
                    (void) parameters[random.nextInt (count)]->getValue();
                }

                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
    }

    // The host saves and restores the state while all of that goes on; the timer work runs between.
    for (int i = 0; i < 12; ++i)
    {
        const int from = blocks.load();
        while (blocks.load() < from + 8)
            std::this_thread::yield();

        p->deliverEngineChanges();
        juce::MemoryBlock saved;
        p->getStateInformation (saved);
        EXPECT_GT (saved.getSize(), 0u);
        p->setStateInformation ((i % 2 == 0 ? saved : state).getData(), (int) (i % 2 == 0 ? saved : state).getSize());
    }

    stop = true;
    audio.join();
    for (auto& host : hosts)
        host.join();
    EXPECT_TRUE (finite.load());

    // The path from a host parameter to the engine still works afterwards. The value may wait
    // for a restored set that has not swapped in yet, and the playing voices take a changed row
    // in their own time: the blocks run until the engine answers it (a lost value never comes).
    const int cutoff = globalId (soundPart, 0, 196);
    parameters[cutoff]->setValue (0.25f);
    for (int block = 0; block < 256 && std::abs (p->getEngineValue (cutoff) - 0.25f) > 1.0e-6f; ++block)
        render (*p, 128);
    EXPECT_NEAR (p->getEngineValue (cutoff), 0.25f, 1.0e-6f);
    p->releaseResources();
}

TEST (CorvantAudioProcessor, TheAudioCallbackAllocatesNothing)
{
    auto p = makeProcessor();
    loadSaw (*p);
    p->prepareToPlay (48000.0, 512);
    TestPlayHead head;
    p->setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    p->processBlock (buffer, midi);

    const int cutoff = globalId (soundPart, 0, 196);
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7 };
    std::int64_t allocations = 0;

    std::thread audio ([&]
    {
        vantor_test::AllocationCounter counter;

        for (int b = 0; b < 64; ++b)
        {
            midi.clear();
            if (b % 8 == 0)
                for (int n = 0; n < 8; ++n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n + b / 8, (juce::uint8) 100), n * 13);
            if (b % 8 == 4)
            {
                midi.addEvent (sysex, (int) sizeof (sysex), 10);
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 20);
            }

            p->getParameters()[cutoff]->setValue ((float) (b % 10) / 10.0f);
            p->getParameters()[37]->setValue (0.5f);
            head.info.setPpqPosition (b * 0.25);
            head.info.setIsPlaying (b > 10);
            buffer.clear();
            p->processBlock (buffer, midi);
        }

        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    p->releaseResources();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
