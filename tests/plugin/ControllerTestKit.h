#pragma once

// A product processor with its controller, and the small listeners and editor the controller
// tests watch it through.

#include "ProcessorTestKit.h"

#include "model/VantorInstrumentDocument.h"
#include "plugin/AudioProcessorEditor2.h"
#include "plugin/CorvantController.h"
#include "utilities/LibraryRegistry.h"

#include <atomic>
#include <map>
#include <thread>

namespace controller_test
{
using namespace Morvex;
using plugin_test::automationPart;
using plugin_test::globalId;
using plugin_test::globalPart;
using plugin_test::instrumentPart;
using plugin_test::manager;
using plugin_test::soundPart;

/** The current folder of a named library (registered by the first controller). */
inline juce::File library (const juce::String& name)
{
    const auto info = brackvane_utilities::getLibraryRegistry().find (name);
    return info.has_value() ? info->folder : juce::File();
}

struct Fixture
{
    std::unique_ptr<CorvantAudioProcessor> processor = plugin_test::makeProcessor();

    Fixture() { processor->prepareToPlay (48000.0, 512); }
    ~Fixture() { processor->releaseResources(); }

    CorvantController& controller() { return *static_cast<CorvantController*> (processor->getController()); }
    BaseDocument* document() { return controller().getCurrentDocument(); }

    /** Grows the current instrument to n sounds. */
    void addSounds (int n)
    {
        while (document()->getNumChildrenOfType (soundPart) < n)
            document()->insertChild (soundPart, -1, false);
    }

    /** One block rendered, then the engine's reports handed to the controller. */
    void renderAndDeliver()
    {
        plugin_test::render (*processor, 64);
        processor->deliverEngineChanges();
    }

    /** An instrument file whose volume is set to the given normalised value. */
    juce::File writeInstrument (const juce::File& file, float volume)
    {
        VantorInstrumentDocument instrument (&manager());
        instrument.setValue (globalId (instrumentPart, 0, 230), volume);
        const auto result = instrument.writeToFile (file);
        jassert (result.wasOk());
        juce::ignoreUnused (result);
        return file;
    }
};

/** Counts the value notifications of a document and its children. */
struct DocumentCounter : BaseDocument::Listener
{
    explicit DocumentCounter (BaseDocument& d) : document (d) { document.addListenerRecursive (this); }
    ~DocumentCounter() override { document.removeListenerRecursive (this); }

    void documentChanged (BaseDocument*) override { ++changes; }
    void childDocumentAdded (BaseDocument*, BaseDocument*) override {}
    void reservedNotification (BaseDocument*) override {}
    void stringParameterChanged (BaseDocument*, int, int, int, const juce::String&) override { ++changes; }
    void parameterChanged (BaseDocument*, int, int, int, float) override { ++changes; }

    BaseDocument& document;
    std::atomic<int> changes { 0 };
};

/** An editor that records what the controller sends it. */
struct TestEditor : AudioProcessorEditor2
{
    explicit TestEditor (AudioProcessor2& p) : AudioProcessorEditor2 (p) { attachToController(); }
    ~TestEditor() override { detachFromController(); }

    void refreshAllComponents (int, int, int) override
    {
        ++refreshes;
        refreshedOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }

    void parameterChanged (void*, int id, float value) override
    {
        ++changes;
        values[id] = value;
    }

    void sendDisplayData (void*, int, const float*, int) override
    {
        ++displayCalls;
        insideDisplay = true;
        while (blockDisplay.load())
            std::this_thread::yield();
        insideDisplay = false;
    }

    void reset()
    {
        changes = 0;
        values.clear();
    }

    std::atomic<int> refreshes { 0 }, displayCalls { 0 };
    std::atomic<bool> blockDisplay { false }, insideDisplay { false };
    bool refreshedOnMessageThread = false;
    int changes = 0;
    std::map<int, float> values;
};

/** Records what a host hears from the processor. */
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { told.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++infoChanges;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.push_back (-1 - index); }

    int infoChanges = 0;
    std::vector<int> gestures;
    std::vector<std::pair<int, float>> told; // parameter values, in order
};

} // namespace controller_test
