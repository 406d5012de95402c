#pragma once

#include "model/BaseDocument.h"
#include "model/catalogue/CatalogueRows.h"
#include "controller/OnScreenKeyboardState.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <climits>
#include <cmath>
#include <memory>

namespace corvant
{
class FactoryContentConverter;
class GUIComponentBuilder;
class PresetLibrary;
}

class EditorCache;

namespace juce
{
class AudioProcessor;
class Button;
}

namespace Morvex
{

class AudioProcessorEditor2;
class AutomationPlayer;
class BaseDocument;
class GrainDisplayFeed;

/** The controller facade: every GUI component, the processor's host-parameter interface and the
    product controllers read and write parameters only through these operations, addressed by
    global parameter id. INT_MAX stands for no parameter.

    This is the interface alone, and all the editor sees of the synthesizer: the plug-in's
    BaseController holds the documents and implements it, the product controllers refine it and
    create the editor's look-and-feels and cache through it. GUI operations belong to the message thread; the processor
    also calls the reading queries from the host's threads.
*/
class Controller
{
public:
    virtual ~Controller() = default;

    /** Automation slots 0 to 21 carry the names of the instrument's macros (rows from instrumentMacroNameRow on). */
    static constexpr int macroSlots = 22;
    static constexpr int instrumentMacroNameRow = CatalogueRows::soundMacro001Name;

    //==============================================================================
    // Engine reports and host notifications
    /** An engine report (processor given) or a controller echo (none): written into the
        parameter's document. Message thread. */
    virtual void audioProcessorParameterChanged (juce::AudioProcessor* processor, int id, float value)
    {
        juce::ignoreUnused (processor, id, value);
    }

    /** Sends "Instrument Progress"; nothing here. Any thread. */
    virtual void setProgress (float progress) { juce::ignoreUnused (progress); }

    /** Loads the default program (synchronously, on the calling thread). */
    virtual void findDefaultInstrument() {}
    virtual juce::File getDefaultInstrumentFile() { return {}; }

    //==============================================================================
    // GUI set-up
    /** File name of the GUI description ("Vantor2Editor.xml"); empty when there is none. */
    virtual juce::String getGuiDescriptionName() = 0;

    /** Lets the product add its own type handlers to the builder. */
    virtual void registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder) = 0;

    virtual void createLookAndFeels() {}

    /** The built GUI of this instance, created at the first call; none where there is no GUI. */
    virtual EditorCache* getEditorCache() { return nullptr; }

    /** Registers (or, with none, unregisters) the open editor. */
    virtual void setEditor (AudioProcessorEditor2* editor) { juce::ignoreUnused (editor); }

    /** Called whenever the editor is shown. */
    virtual void initializeContentInstaller() {}

    /** Whether the GUI edits values directly. */
    virtual bool getControlMode() const { return true; }

    virtual bool readPresetInfo (const juce::File& file, juce::ValueTree& preset)
    {
        juce::ignoreUnused (file, preset);
        return false;
    }

    /** The shared preset library the preset browsers show; none where there is none. */
    virtual std::shared_ptr<corvant::PresetLibrary> getPresetLibrary() const { return {}; }

    /** The product's user settings file (the preset favourites are kept beside it); none when
        the product keeps none. */
    virtual juce::File getProductSettingsFile() const { return {}; }

    //==============================================================================
    // State and documents
    /** Appends the current instrument document's XML form (nothing when it is not persistent). */
    virtual void getStateInformation (juce::MemoryBlock& destination) { juce::ignoreUnused (destination); }

    /** Reads XML or a binary value tree into the spare document and swaps it in; false (and
        nothing changed) when the data cannot be read. */
    virtual bool setStateInformation (const void* data, int size)
    {
        juce::ignoreUnused (data, size);
        return false;
    }

    /** Publishes the spare document as the current one (a new spare takes its place), tells its
        listeners it changed and retires the former current one. */
    virtual void swapInLoadedDocument() {}

    /** Makes the open editor re-read every bound parameter. */
    virtual void refreshAfterChange (int a = 0, int b = 0, int c = 0) { juce::ignoreUnused (a, b, c); }

    virtual int getEditorScaleParameterIndex() const { return INT_MAX; }
    virtual bool useOpenGL() const { return false; }
    virtual bool useDirect2D() const { return false; }

    virtual BaseDocument* getDocumentForParameter (int id) const { juce::ignoreUnused (id); return nullptr; }
    /** The published instrument, for the message thread: it stays valid there until the message
        thread itself retires it. Other threads hold it with holdCurrentDocument. */
    virtual BaseDocument* getCurrentDocument() const { return nullptr; }

    /** The published instrument, valid on any thread while the pointer is held. */
    virtual std::shared_ptr<BaseDocument> holdCurrentDocument() const { return {}; }

    /** Adds a listener to the current, the spare and every later instrument document. */
    virtual void addInstrumentListener (BaseDocument::Listener* listener) { juce::ignoreUnused (listener); }
    virtual BaseDocument* getSpareDocument() const { return nullptr; }
    virtual BaseDocument* getSideDocument() const { return nullptr; }

    //==============================================================================
    // Parameter manager queries
    /** The host-parameter count. */
    virtual int getNumParameters() const { return 0; }
    virtual bool isHostVisibleParameter (int id) const { juce::ignoreUnused (id); return false; }

    /** Below the host-parameter count and automatable in the catalogue. */
    virtual bool isHostParameter (int id) const { juce::ignoreUnused (id); return false; }
    virtual bool isPlaceholderParameter (int id) const { juce::ignoreUnused (id); return false; }

    /** Below the host-parameter count and of a host-visible part (Automation). */
    virtual bool isMetaParameter (int id) const { juce::ignoreUnused (id); return false; }
    virtual bool isStringParameter (int id) const { juce::ignoreUnused (id); return false; }
    virtual bool isMemoryBlockParameter (int id) const { juce::ignoreUnused (id); return false; }

    /** The id registered under a parameter name (prototype instance for Sound and Bus); INT_MAX
        when unknown. */
    virtual int getParameterIndexForName (const juce::String& name) const = 0;

    /** The instance of a part the editor shows (the selected sound or bus; 0 otherwise). */
    virtual int getActiveInstance (int part) = 0;

    /** Part, instance and index of an id; false (and -1, -1, INT_MAX) outside every part. */
    virtual bool decodeParameterIndex (int id, int& part, int& instance, int& index) const = 0;

    /** index + the part's base id + instance x the part's stride; INT_MAX for a negative part or
        an INT_MAX index. */
    virtual int getParameterIndex (int part, int instance, int index) const = 0;

    /** An id of the prototype instance mapped onto the part's active instance; others unchanged. */
    virtual int mapToEditedInstance (int id) const { return id; }

    /** An id of a real instance mapped to the prototype instance; INT_MAX for parts without one. */
    virtual int mapFromEditedInstance (int id) const = 0;

    //==============================================================================
    // Values, texts and ranges
    /** A host parameter's name; empty for other ids. */
    virtual juce::String getHostParameterName (int id) const { juce::ignoreUnused (id); return {}; }
    virtual juce::String getParameterName (int id) const { juce::ignoreUnused (id); return {}; }
    virtual float getParameterMinimum (int id) const { juce::ignoreUnused (id); return 0.0f; }
    virtual float getParameterMaximum (int id) const { juce::ignoreUnused (id); return 1.0f; }
    virtual int getParameterNumSteps (int id) const = 0;
    virtual float getParameterDefaultValue (int id) const { juce::ignoreUnused (id); return 0.0f; }
    virtual juce::String getParameterLabel (int id) const { juce::ignoreUnused (id); return {}; }
    virtual juce::String getParameterTextForValue (int id, float normalised) const = 0;
    virtual float getValueForText (int id, const juce::String& text) const { juce::ignoreUnused (id, text); return 0.0f; }

    /** The parameter's text of a normalised value, as the product shows it. */
    virtual juce::String getParameterText (int id, float normalised) const = 0;
    virtual juce::String getParameterDisplayText (int id, float normalised) const { return getParameterText (id, normalised); }

    virtual void beginParameterGesture (int id) = 0;
    virtual void endParameterGesture (int id) = 0;
    virtual void setParameterMemoryBlock (int id, const juce::MemoryBlock& block) { juce::ignoreUnused (id, block); }
    virtual void setParameterText (int id, const juce::String& text) = 0;
    /** Writes a normalised value; one that is not finite is refused, others are clamped into 0..1. */
    virtual void setParameterValue (int id, float normalised) = 0;

    /** beginParameterGesture, setParameterText, endParameterGesture. */
    virtual void setParameterTextWithGesture (int id, const juce::String& text)
    {
        beginParameterGesture (id);
        setParameterText (id, text);
        endParameterGesture (id);
    }

    /** beginParameterGesture, setParameterValue, endParameterGesture. */
    virtual void setParameterValueWithGesture (int id, float normalised)
    {
        beginParameterGesture (id);
        setParameterValue (id, normalised);
        endParameterGesture (id);
    }

    virtual float toRealValue (int id, float normalised) const = 0;
    virtual float toNormalisedValue (int id, float real) const = 0;
    virtual float getParameterValue (int id) const = 0;
    virtual float getParameterRealValue (int id) const { return toRealValue (id, getParameterValue (id)); }

    /** getParameterRealValue rounded to the nearest integer, halves away from zero. */
    virtual int getParameterIntValue (int id) const { return (int) std::round (getParameterRealValue (id)); }
    virtual juce::String getParameterStringValue (int id) const = 0;
    virtual juce::MemoryBlock getParameterMemoryBlock (int id) const { juce::ignoreUnused (id); return {}; }

    /** The default folder of a library-folder setting; empty for other parameters. */
    virtual juce::String getLibraryFolderName (int id) = 0;

    /** The catalogue's prototype index of the parameter: repeated settings (one per trigger, per
        effect slot) share one. The parameter's own index where the catalogue gives none; INT_MAX
        for an id outside every part. */
    virtual int getParameterPrototypeIndex (int id) const
    {
        int part = -1, instance = -1, index = INT_MAX;
        return decodeParameterIndex (id, part, instance, index) ? index : INT_MAX;
    }

    /** The factory-content converter of the process, made at the first call; none in a
        controller without one. Message thread. */
    virtual corvant::FactoryContentConverter* getFactoryContentConverter() { return nullptr; }

    /** The plug-in's name, as its description record gives it. */
    virtual juce::String getPluginName() const { return "Vantor 2"; }

    /** The plug-in's identifier and version text from its description record (empty without a
        processor); the download manager lists products by the identifier. */
    virtual juce::String getPluginIdentifier() const { return {}; }
    virtual juce::String getPluginVersion() const { return {}; }

    /** The engine's current value of the parameter, normalised and clamped to 0..1. */
    virtual float getEngineValueNormalised (int id) { return getParameterValue (id); }

    //==============================================================================
    // Modulation views
    /** One entry of a parameter's modulation list. */
    struct ModulationInfo
    {
        int depthId = INT_MAX;
        float depth = 0.5f;
        juce::String description;
        bool bipolar = false;
    };

    virtual juce::String getModulationText (int id) { juce::ignoreUnused (id); return {}; }
    virtual juce::Array<ModulationInfo> getModulationsForParameter (int id) { juce::ignoreUnused (id); return {}; }
    virtual bool removeModulationForParameter (int id) { juce::ignoreUnused (id); return false; }
    virtual int findGlobalAssignment (int sourceId, int targetId) { juce::ignoreUnused (sourceId, targetId); return INT_MAX; }

    /** Display data for the open editor (audio thread; skipped while the editor lock is held). */
    virtual void forwardToDisplay (void* source, int id, const float* samples, int count)
    {
        juce::ignoreUnused (source, id, samples, count);
    }

    /** A new player over a copy of the engine's recorded automation, for displays; the caller
        owns it. None without a recording facility; none with `busy` set while the audio thread
        holds the recording (the copy never waits for it: ask again later). Message thread. */
    virtual AutomationPlayer* createAutomationPlayer (bool& busy)
    {
        busy = false;
        return nullptr;
    }

    /** The engine's grain snapshot for the granular displays; none without a product engine. */
    virtual GrainDisplayFeed* getGrainDisplayFeed() { return nullptr; }

    //==============================================================================
    // Keyboards, files and commands
    /** The on-screen keyboard's key state; the audio thread merges its events every block. */
    virtual OnScreenKeyboardState& getKeyboardState() { return keyboardState; }

    /** The MPE instrument of the processor's MPE keyboard state, which the on-screen MPE keyboard
        plays and shows; none without a processor. */
    virtual juce::MPEInstrument* getMPEInstrument() { return nullptr; }

    virtual void loadSampleIntoParameter (int loadIndex, const juce::File& file) { juce::ignoreUnused (loadIndex, file); }
    virtual void loadDroppedSample (const juce::File& file) { juce::ignoreUnused (file); }

    /** Opens an asynchronous chooser whose file becomes the text of (part, instance, index). */
    virtual void loadFile (int part, int instance, int index, const juce::String& title,
                           const juce::String& patterns, juce::File& lastFile)
    {
        juce::ignoreUnused (part, instance, index, title, patterns, lastFile);
    }

    virtual void setSelectedFile (int loadIndex, const juce::File& file) { juce::ignoreUnused (loadIndex, file); }

    /** A menu of the parameter's choices attached to the button; the chosen value, -1 when
        dismissed. */
    virtual int showParameterChoiceMenu (juce::Button& button, int id) { juce::ignoreUnused (button, id); return -1; }

    /** toRealValue truncated to an unsigned 64-bit integer. */
    virtual std::uint64_t getParameterIntegerValue (int id, float normalised) const
    {
        const float real = toRealValue (id, normalised);
        return real > 0.0f ? (std::uint64_t) real : 0;
    }

    /** Pushes every parameter of one instance to the editor under the prototype ids. */
    virtual void refreshDisplayForInstance (int part, int instance) { juce::ignoreUnused (part, instance); }

    /** Makes the engine swap a pending instrument in at once. */
    virtual void applyPendingInstrument() {}

    /** Host parameters that may show the value of another one (see getLinkedHostParameter). */
    virtual juce::Array<int> getLinkableHostParameters() const { return {}; }

    /** The host parameter that shows the same value as the host parameter id now (an automation
        alias and its target); INT_MAX when there is none. Message thread. */
    virtual int getLinkedHostParameter (int id) const { juce::ignoreUnused (id); return INT_MAX; }

    /** The engine's four sequence-player commands, with (index, argument). */
    virtual void playerCommand0 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void playerCommand1 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void playerCommand2 (int index, double argument) { juce::ignoreUnused (index, argument); }
    virtual void playerCommand3 (int index, double argument) { juce::ignoreUnused (index, argument); }

private:
    OnScreenKeyboardState keyboardState;
};

} // namespace Morvex
