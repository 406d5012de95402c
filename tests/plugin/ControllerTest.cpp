// The controller behind a real product processor: id mapping, the three write routes, state,
// document swaps, notifications to the editor, program loading and the default program.

#include "ControllerTestKit.h"

#include "../support/MessageLoop.h"
#include "../support/TestFolders.h"
#include "gui/builder/ButtonTypeHandler.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/ParameterClipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace controller_test;

TEST (ControllerIds, PrototypeIdsMapOntoTheSelectedSoundAndBack)
{
    Fixture f;
    f.addSounds (3);
    f.document()->setRealValue (globalId (instrumentPart, 0, 2616), 2.0f);

    // Instance 4093 is no real sound. It stands for whichever sound is selected, so an editor
    // control can keep one id while the selection changes.
    const int prototype = globalId (soundPart, 4093, 101);
    // The Sound part starts at 8192 and each sound takes 4096 ids. With sound 2 selected, row 101
    // becomes 8192 + 8192 + 101 = 16485.
    EXPECT_EQ (f.controller().mapToEditedInstance (prototype), 8192 + 2 * 4096 + 101);

    const int sound0 = globalId (soundPart, 0, 101);
    // An id that already names a sound passes unchanged, although sound 2 is selected. The way
    // back drops the sound number and gives the prototype for any of them.
    EXPECT_EQ (f.controller().mapToEditedInstance (sound0), sound0);
    EXPECT_EQ (f.controller().mapFromEditedInstance (sound0), prototype);

    // Instrument and Global rows exist once and have no prototype: mapping forward leaves them
    // alone, mapping back answers INT_MAX.
    for (const int id : { globalId (instrumentPart, 0, 230), globalId (globalPart, 0, 7) })
    {
        EXPECT_EQ (f.controller().mapToEditedInstance (id), id);
        EXPECT_EQ (f.controller().mapFromEditedInstance (id), INT_MAX);
    }

    // Started at 0 so that the checks prove that a failed decode writes its own markers into all
    // three.
    int part = 0, instance = 0, index = 0;
    EXPECT_FALSE (f.controller().decodeParameterIndex (-5, part, instance, index));
    EXPECT_EQ (part, -1);
    EXPECT_EQ (instance, -1);
    EXPECT_EQ (index, INT_MAX);
    EXPECT_EQ (f.controller().getParameterIndexForName ("No Such Parameter"), INT_MAX);

    // A selection beyond the sounds is limited to the last one and written back.
    f.document()->setRealValue (globalId (instrumentPart, 0, 2616), 7.0f);
    // Three sounds have the numbers 0 to 2, so a selection of 7 comes back as 2.
    EXPECT_EQ (f.controller().getActiveInstance (soundPart), 2);
}

//==============================================================================
TEST (ControllerWrites, HostParametersFollowTheEngineEchoOtherNumbersWriteAtOnce)
{
    Fixture f;
    const int macro = globalId (soundPart, 0, 196); // a filter cutoff
    ASSERT_TRUE (f.controller().isHostParameter (macro));
    const float before = f.document()->getValue (macro);

    // For a host parameter this only queues the value for the engine. The document follows when
    // the engine's echo is delivered, which keeps the two from disagreeing.
    f.controller().setParameterValue (macro, 0.25f);
    EXPECT_EQ (f.document()->getValue (macro), before) << "written before the engine's echo";

    f.renderAndDeliver();
    EXPECT_FLOAT_EQ (f.document()->getValue (macro), 0.25f);

    // A Global value goes into the queue and into the preferences document at once.
    const int openGL = globalId (globalPart, 0, 7);
    ASSERT_FALSE (f.controller().isHostParameter (openGL));
    f.controller().setParameterValue (openGL, 1.0f);
    EXPECT_EQ (f.controller().getSideDocument()->getValue (openGL), 1.0f);
    // Exactly one entry: the render above already took the cutoff out of the queue, and no block
    // has run since the Global value was written.
    EXPECT_EQ (f.processor->getHostToEngineQueue().getNumWaiting(), 1u);
}

// A value that is not finite is refused and any other clamped into 0..1, whether a paste button
// writes it (a real value read from the clipboard) or the host sets it on its parameter: the
// engine, the document and the effect slots' memory all keep finite values and agree.
TEST (ControllerWrites, ValuesThatAreNotFiniteAreRefusedAndOthersClamped)
{
    Fixture f;
    auto& c = f.controller();
    auto& builder = c.getEditorCache()->getBuilder();
    juce::OwnedArray<juce::Component> buttons;

    // Builds a button from a node whose "copy" or "paste" property holds the parameter id, then
    // calls its handler directly. This takes the same path as a click without needing a window.
    // The components stay in the array until the test ends.
    const auto clickButton = [&] (const char* action, int id)
    {
        juce::ValueTree node ("textbutton");
        node.setProperty (action, juce::String (id), nullptr);
        auto* handler = builder.getHandlerForState (node);
        auto* button = dynamic_cast<juce::Button*> (buttons.add (handler->addNewComponentFromState (node, nullptr)));
        dynamic_cast<corvant::ButtonTypeHandler*> (handler)->buttonClicked (button);
    };

    // Two rounds, so that a write set off by delivering the first one is also rendered and
    // delivered before anything is checked.
    const auto settle = [&f]
    {
        f.renderAndDeliver();
        f.renderAndDeliver();
    };

    // The effect slots keep settings per effect type, so a bad number could sit here without
    // showing in the parameter's current value.
    const auto effectMemoryIsFinite = [&c]
    {
        for (const auto& type : c.getEffectTypeValues())
            for (const float v : type)
                if (! std::isfinite (v))
                    return false;
        return true;
    };

    // The marker for "must be refused" lies outside 0..1 and so can't be mistaken for a clamped
    // result.
    constexpr float refused = -1.0f, nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = { { nan, refused }, { inf, refused }, { -inf, refused }, { 1.5f, 1.0f }, { -0.5f, 0.0f } };

    // A filter cutoff and an effect-slot setting of the first sound: both host parameters.
    for (const int id : { globalId (soundPart, 0, 196), globalId (soundPart, 0, 1184) })
    {
        ASSERT_TRUE (c.isHostParameter (id));
        // Host parameters stand in the processor's list at their global id, so the id serves as
        // the index.
        auto* parameter = f.processor->getParameters()[id];
        const float minimum = c.getParameterMinimum (id), maximum = c.getParameterMaximum (id);

        for (const bool pasted : { true, false })
        {
            for (const auto& [value, expected] : cases)
            {
                const auto where = juce::String (pasted ? "pasted " : "host ") + juce::String (value) + " into " + juce::String (id);
                // 0.3 differs from each expected result, so an unchanged value and a clamped one
                // can be told apart in each case.
                parameter->setValue (0.3f);
                settle();
                // The engine holds real values, not normalised ones.
                const float engineBefore = f.processor->getEngineValue (id);

                if (pasted)
                {
                    // Copying first gives a well-formed clipboard text for this parameter, in
                    // which only the value is then replaced.
                    clickButton ("copy", id);
                    // The clipboard carries real values. In a range of 0 to 10, the case 1.5
                    // becomes 15, which lies beyond the maximum and must come back as 10, or 1
                    // normalised. Values that are not finite go in as they are.
                    const auto real = std::isfinite (value) ? minimum + (maximum - minimum) * value : value;
                    auto clipboard = juce::parseXML (corvant::ParameterClipboard::getText());
                    ASSERT_NE (clipboard, nullptr);
                    clipboard->getChildElement (0)->setAttribute ("value", juce::String ((double) real));
                    corvant::ParameterClipboard::setText (clipboard->toString());
                    clickButton ("paste", id);
                }
                else
                {
                    // Sets the value as a host does, without passing through the controller's own
                    // write call.
                    parameter->setValue (value);
                }

                settle();
                const float engine = f.processor->getEngineValue (id);
                EXPECT_TRUE (std::isfinite (engine)) << where;
                EXPECT_TRUE (effectMemoryIsFinite()) << where;

                if (expected == refused)
                {
                    EXPECT_FLOAT_EQ (c.getParameterValue (id), 0.3f) << where;
                    EXPECT_FLOAT_EQ (parameter->getValue(), 0.3f) << where;
                    // Compared exactly: a refused value must leave the engine untouched, not just
                    // close to where it was.
                    EXPECT_EQ (engine, engineBefore) << where;
                }
                else
                {
                    EXPECT_FLOAT_EQ (c.getParameterValue (id), expected) << where;
                    // The engine's real value is converted back to 0..1 here, and the tolerance
                    // covers the rounding of that conversion.
                    EXPECT_NEAR (c.toNormalisedValue (id, engine), expected, 1.0e-5f) << where;
                }
            }
        }
    }
}

TEST (ControllerWrites, AutomationOnAnotherThreadNeverWritesDocuments)
{
    Fixture f;
    const int macro = globalId (soundPart, 0, 196);
    auto* parameter = f.processor->getParameters()[macro];
    ASSERT_NE (parameter, nullptr);
    const float before = f.document()->getValue (macro);
    // Counts changes of the whole document, so a write to some other parameter would be noticed
    // too.
    DocumentCounter counter (*f.document());

    // What a host's automation does on its audio thread: set the value and notify listeners.
    std::thread audio ([parameter] { parameter->setValueNotifyingHost (0.75f); });
    // Joined before the checks, so that they see the complete effect of the call and do not race
    // with it.
    audio.join();

    EXPECT_EQ (f.document()->getValue (macro), before);
    EXPECT_EQ (counter.changes.load(), 0);

    // The new value reaches the document by way of the engine, on the thread that delivers the
    // echo.
    f.renderAndDeliver();
    EXPECT_FLOAT_EQ (f.document()->getValue (macro), 0.75f);
}

TEST (ControllerWrites, TextsReachEngineAndDocumentAndAreAnnounced)
{
    Fixture f;
    const int name = globalId (instrumentPart, 0, 2638);
    DocumentCounter counter (*f.document());

    // The outer spaces and the colon are removed before the text is stored. It can be read back as
    // soon as the call returns, with no render in between.
    f.controller().setParameterText (name, "  Bright:Lead  ");
    EXPECT_EQ (f.controller().getParameterStringValue (name), "BrightLead");
    EXPECT_GE (counter.changes.load(), 1);
}

TEST (ControllerWrites, GetValueForTextIsAlwaysNormalised)
{
    Fixture f;
    const int volume = globalId (instrumentPart, 0, 230);

    // Too low, too high, not a number, empty and plain zero. Only the range of the result is fixed
    // here, not which value an unreadable text gives.
    for (const auto* text : { "-1000", "1e9", "nonsense", "", "0" })
    {
        const float value = f.controller().getValueForText (volume, text);
        EXPECT_GE (value, 0.0f) << text;
        EXPECT_LE (value, 1.0f) << text;
    }
}

//==============================================================================
TEST (ControllerState, SavedStateIsXmlAndRestoresIntoAnotherInstance)
{
    Fixture a;
    const int volume = globalId (instrumentPart, 0, 230);
    a.document()->setValue (volume, 0.3f);

    juce::MemoryBlock state;
    a.controller().getStateInformation (state);
    const auto text = state.toString();
    // The header is compared character for character, including the line break of carriage return
    // and line feed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);

    Fixture b;
    // Holding the former document keeps its memory from being reused, so the pointer comparisons
    // below mean something and it can still be written to.
    const auto formerCurrent = b.controller().holdCurrentDocument();
    ASSERT_TRUE (b.controller().setStateInformation (state.getData(), (int) state.getSize()));
    EXPECT_NEAR (b.document()->getValue (volume), 0.3f, 1.0e-6f);

    // The former tree is never written again: retired, not the next spare.
    EXPECT_NE (b.controller().getSpareDocument(), formerCurrent.get());
    EXPECT_NE (b.document(), formerCurrent.get());

    // The former current document no longer notifies the controller (nor an editor).
    TestEditor editor (*b.processor);
    b.controller().setEditor (&editor);
    formerCurrent->setValue (volume, 0.9f);
    EXPECT_EQ (editor.changes, 0);
    // The counterpart to the check above: it shows that the editor is connected, without which the
    // 0 would prove nothing.
    b.document()->setValue (volume, 0.9f);
    EXPECT_EQ (editor.changes, 1);
    // The editor is destroyed before the fixture, so the controller must let go of it first.
    b.controller().setEditor (nullptr);
}

TEST (ControllerState, BinaryValueTreeRestoresLikeXml)
{
    Fixture a;
    const int volume = globalId (instrumentPart, 0, 230);
    a.document()->setValue (volume, 0.6f);
    juce::MemoryOutputStream binary;
    // Writes the tree in JUCE's binary form, without any XML header, so the restore has to
    // recognise the format from the data.
    a.document()->createValueTree().writeToStream (binary);

    Fixture b;
    ASSERT_TRUE (b.controller().setStateInformation (binary.getData(), (int) binary.getDataSize()));
    EXPECT_NEAR (b.document()->getValue (volume), 0.6f, 1.0e-6f);
}

TEST (ControllerState, UnreadableStateKeepsTheInstrumentPlaying)
{
    Fixture f;
    const int volume = globalId (instrumentPart, 0, 230);
    f.document()->setValue (volume, 0.4f);
    auto* current = f.document();

    // A fixed seed gives the same noise in each run.
    juce::Random random (7);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    juce::MemoryBlock good;
    f.controller().getStateInformation (good);

    // Random bytes, a good state cut in half, empty data, and a null pointer with a size that is
    // not zero. Each must be refused before the current document is replaced.
    const std::vector<std::pair<const void*, int>> cases { { noise.getData(), 4096 },
                                                           { good.getData(), (int) good.getSize() / 2 },
                                                           { "", 0 },
                                                           { nullptr, 10 } };
    for (const auto& [data, size] : cases)
    {
        EXPECT_FALSE (f.controller().setStateInformation (data, size)) << size;
        EXPECT_EQ (f.document(), current);
        EXPECT_NEAR (f.document()->getValue (volume), 0.4f, 1.0e-6f);
    }

    // The engine must also still run after the four refusals, not just the document remain.
    EXPECT_TRUE (plugin_test::allFinite (plugin_test::render (*f.processor, 256)));
}

TEST (ControllerState, RestoreWaitsForARunningLoad)
{
    Fixture a;
    a.document()->setValue (globalId (instrumentPart, 0, 230), 0.2f);
    juce::MemoryBlock state;
    a.controller().getStateInformation (state);

    Fixture f;
    auto* current = f.document();
    std::atomic<bool> restored { false };

    // Holds the lock that a load holds. The mutex is recursive, so a restore on this same thread
    // would walk straight through; that is why it runs on another one.
    std::unique_lock<std::recursive_mutex> load (f.controller().getLoadLock());
    std::thread host ([&] { restored = f.controller().setStateInformation (state.getData(), (int) state.getSize()); });

    // Gives the other thread time to reach the lock. As long as it waits there, the current
    // document must stay the same object.
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    EXPECT_FALSE (restored.load());
    EXPECT_EQ (f.document(), current);

    load.unlock();
    host.join();
    EXPECT_TRUE (restored.load());
    EXPECT_NE (f.document(), current);
}

//==============================================================================
TEST (ControllerEditor, RefreshOfAnInstanceSendsEveryParameterUnderThePrototypeIds)
{
    Fixture f;
    f.addSounds (3);
    const int index = 244;
    // 0.125 has an exact binary form, so the editor's copy can be compared without a tolerance.
    f.document()->setValue (globalId (soundPart, 2, index), 0.125f);

    TestEditor editor (*f.processor);
    // Attached just for the refresh, so that the count holds nothing but its notifications.
    f.controller().setEditor (&editor);
    // The qualified name calls the base version itself, whatever a derived controller overrides.
    f.controller().BaseController::refreshDisplayForInstance (soundPart, 2);
    f.controller().setEditor (nullptr);

    EXPECT_EQ (editor.changes, manager().getNumParameters (soundPart));
    EXPECT_EQ (editor.values.at (globalId (soundPart, 4093, index)), 0.125f);
    // The editor's controls listen to the prototype ids, so the id of the actual sound must not be
    // reported as well.
    EXPECT_EQ (editor.values.count (globalId (soundPart, 2, index)), 0u);

    editor.reset();
    f.controller().setEditor (&editor);
    // Instrument rows have no prototype id to report under, so this refresh sends nothing.
    f.controller().BaseController::refreshDisplayForInstance (instrumentPart, 0);
    f.controller().setEditor (nullptr);
    EXPECT_EQ (editor.changes, 0);
}

TEST (ControllerEditor, DisplayDataIsSkippedWhileTheEditorLockIsHeld)
{
    Fixture f;
    TestEditor editor (*f.processor);
    const float samples[4] {};
    f.controller().setEditor (&editor);

    f.controller().forwardToDisplay (nullptr, 5, samples, 4);
    EXPECT_EQ (editor.displayCalls.load(), 1);

    // Makes the next display call stay inside the editor, with the lock held, until the flag is
    // cleared.
    editor.blockDisplay = true;
    std::thread audio ([&] { f.controller().forwardToDisplay (nullptr, 5, samples, 4); });
    // Waits until the other thread is really inside the call; before that the lock might still be
    // free.
    while (! editor.insideDisplay.load())
        std::this_thread::yield();

    // The first call holds the lock: a second display call returns without forwarding.
    f.controller().forwardToDisplay (nullptr, 5, samples, 4);
    // One plain call and the blocked one. The third was dropped instead of waiting, so an audio
    // thread is not held up by a slow display.
    EXPECT_EQ (editor.displayCalls.load(), 2);
    // Must be cleared before the join, which would otherwise wait forever.
    editor.blockDisplay = false;
    audio.join();
    f.controller().setEditor (nullptr);
}

TEST (ControllerEditor, TheDisplayFeedNeverReachesAnEditorUnderConstruction)
{
    // Feeds itself from its constructor body, as an audio block arriving meanwhile would.
    struct FedWhileBuilt : AudioProcessorEditor2
    {
        explicit FedWhileBuilt (AudioProcessor2& p) : AudioProcessorEditor2 (p)
        {
            const float samples[4] {};
            p.getController()->forwardToDisplay (nullptr, 5, samples, 4);
            callsWhileBuilt = displayCalls;
            // Attaching comes last in the constructor, so the feed can't call an object that is
            // only partly built.
            attachToController();
        }

        // Detaches while the override below still exists. Once this destructor has ended, a call
        // would meet a base class without it.
        ~FedWhileBuilt() override { detachFromController(); }

        void sendDisplayData (void*, int, const float*, int) override { ++displayCalls; }

        // Starts at -1, so a 0 proves that the constructor took the count.
        int displayCalls = 0, callsWhileBuilt = -1;
    };

    Fixture f;
    const float samples[4] {};
    {
        FedWhileBuilt editor (*f.processor);
        EXPECT_EQ (editor.callsWhileBuilt, 0);

        f.controller().forwardToDisplay (nullptr, 5, samples, 4);
        EXPECT_EQ (editor.displayCalls, 1);
    }

    // Gone: nothing reaches it.
    f.controller().forwardToDisplay (nullptr, 5, samples, 4);
}

TEST (ControllerEditor, DocumentChangesOnAnotherThreadReachTheEditorOnTheMessageThread)
{
    Fixture f;
    TestEditor editor (*f.processor);
    f.controller().setEditor (&editor);

    std::thread loader ([&] { f.document()->sendDocumentChanged(); });
    loader.join();
    // No message loop has run since the change, so the refresh must still be waiting, although the
    // other thread has finished.
    EXPECT_EQ (editor.refreshes.load(), 0);

    vantor_test::runMessageLoopUntil ([&] { return editor.refreshes.load() > 0; });
    EXPECT_EQ (editor.refreshes.load(), 1);
    EXPECT_TRUE (editor.refreshedOnMessageThread);
    f.controller().setEditor (nullptr);
}

TEST (ControllerEditor, MacroNamesRefreshTheHostsParameterNames)
{
    Fixture f;
    HostListener host;
    f.processor->addListener (&host);
    // Row 4 of the automation part takes its name from the text at offset 4 of the macro names,
    // which start at instrument row 2332.
    const int auto005 = globalId (automationPart, 0, 4);

    f.controller().setParameterText (globalId (instrumentPart, 0, 2332 + 4), "Cutoff Sweep");
    // The listener is a local object that goes before the processor does, so it has to be removed
    // first.
    f.processor->removeListener (&host);

    EXPECT_GE (host.infoChanges, 1);
    EXPECT_EQ (f.processor->getParameterName (auto005), "Cutoff Sweep");
}

//==============================================================================
TEST (ControllerLoading, DoubleClickLoadsInTheBackgroundAndDropsASecondRequest)
{
    Fixture f;
    const auto folder = vantor_test::makeTempFolder();
    const auto first = f.writeInstrument (folder.getChildFile ("First.vantor2inst"), 0.11f);
    const auto second = f.writeInstrument (folder.getChildFile ("Second.vantor2inst"), 0.22f);
    const int volume = globalId (instrumentPart, 0, 230);

    // Holding the load lock keeps the first load from finishing, so it is certain to be running
    // when the second is requested.
    std::unique_lock<std::recursive_mutex> hold (f.controller().getLoadLock());
    EXPECT_TRUE (f.controller().startFileLoad (0, first));
    EXPECT_FALSE (f.controller().startFileLoad (0, second)) << "a second load while one runs";
    EXPECT_FALSE (f.controller().startFileLoad (0, folder)) << "a folder";
    hold.unlock();

    // The loading state is waited for with the message loop running, so that messages belonging to
    // the end of the load can be handled.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! f.controller().isLoadingProgram(); }));
    // 0.11 and not 0.22: the second request was dropped, not queued for later.
    EXPECT_NEAR (f.document()->getValue (volume), 0.11f, 1.0e-6f);

    EXPECT_TRUE (f.controller().startFileLoad (0, second));
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! f.controller().isLoadingProgram(); }));
    EXPECT_NEAR (f.document()->getValue (volume), 0.22f, 1.0e-6f);
}

namespace
{
/** A controller whose file loads take a while and record when they end. */
struct SlowController : CorvantController
{
    using CorvantController::CorvantController;

    // The override below uses this class's members: the load must end before they go, as the
    // product controllers end it in their own destructors.
    ~SlowController() override { finishProgramLoad(); }

    // Points to a flag outside the controller, because the test reads it after the controller is
    // gone.
    std::atomic<bool>* loadEnded = nullptr;
    std::atomic<bool> loadStarted { false };

    void loadSampleIntoParameter (int id, const juce::File& file) override
    {
        // Set before the pause, so the test can tell that the load is inside this override.
        loadStarted = true;
        // Long enough for the test to reach the end of its block, and so the destructor, while the
        // load is still running.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        CorvantController::loadSampleIntoParameter (id, file);
        *loadEnded = true;
    }
};
} // namespace

TEST (ControllerLoading, DestructionWaitsForARunningLoad)
{
    Fixture f;
    const auto file = f.writeInstrument (vantor_test::makeTempFolder().getChildFile ("Slow.vantor2inst"), 0.3f);
    std::atomic<bool> ended { false };

    {
        SlowController slow (nullptr);
        slow.loadEnded = &ended;
        ASSERT_TRUE (slow.startFileLoad (0, file));
        // Without this wait the destructor could come before the load had begun, and the test
        // would not cover a running one.
        while (! slow.loadStarted.load())
            std::this_thread::yield();
    }

    // The destructor at the end of the block returned only after the load had set the flag.
    EXPECT_TRUE (ended.load());
}

TEST (ControllerLoading, DefaultProgramSearchOrder)
{
    const int volume = globalId (instrumentPart, 0, 230);
    // Used just to write files. Each case below builds a new fixture, because the default program
    // is searched for while a fixture is built.
    Fixture writer;
    const auto publicFolder = library ("public instruments");
    const auto privateFolder = library ("private instruments");

    // None anywhere: the document's defaults.
    {
        Fixture f;
        // With no file to find, the volume must equal the default in the parameter's own
        // description.
        EXPECT_NEAR (f.document()->getValue (volume), f.controller().getParameterDefaultValue (volume), 1.0e-6f);
    }

    // Only a file somewhere below the public folder: the scan finds it.
    writer.writeInstrument (publicFolder.getChildFile ("Pads/Warm.vantor2inst"), 0.15f);
    {
        Fixture f;
        EXPECT_NEAR (f.document()->getValue (volume), 0.15f, 1.0e-6f);
    }

    // "Default" in both: the public one wins.
    writer.writeInstrument (privateFolder.getChildFile ("Default.vantor2inst"), 0.35f);
    {
        Fixture f;
        // At this point only the private folder has a "Default". It wins over Pads/Warm in the
        // public folder: 0.35, not 0.15.
        EXPECT_NEAR (f.document()->getValue (volume), 0.35f, 1.0e-6f);
    }
    writer.writeInstrument (publicFolder.getChildFile ("Default.vantor2inst"), 0.45f);
    {
        Fixture f;
        // With both present the result is 0.45, so the order is public "Default", private
        // "Default", a scan below the public folder, then the document's defaults.
        EXPECT_NEAR (f.document()->getValue (volume), 0.45f, 1.0e-6f);
        EXPECT_TRUE (plugin_test::allFinite (plugin_test::render (*f.processor, 128)));
    }
}

TEST (ControllerLoading, DamagedDefaultProgramStillGivesAPlayableInstrument)
{
    {
        Fixture first; // registers the libraries
    }
    // Breaks off inside a tag, so it can't be parsed as XML. The fixture built next meets it as
    // the first choice for its default program.
    library ("public instruments").getChildFile ("Default.vantor2inst").replaceWithText ("<?xml version=\"1.0\"?><Instru");
    Fixture f;
    // Gives the instrument something to play, so that silence would mean a broken engine and not
    // just a missing sample.
    plugin_test::loadSaw (*f.processor);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    const auto block = plugin_test::render (*f.processor, 512, midi);
    EXPECT_TRUE (plugin_test::allFinite (block));
    // The result is the position of the first audible sample, and a negative one means that the
    // whole block was silent.
    EXPECT_GE (plugin_test::firstNonSilent (block), 0);
}
