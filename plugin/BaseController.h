#pragma once

#include "model/BaseDocument.h"
#include "model/CorvantParameterManager.h"
#include "controller/Controller.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "plugin/RetiredDocuments.h"
#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

class AudioProcessor2;
class AudioProcessorEditor2;
class ProgramLoadTask;
class Synthesizer;

/** The controller of one plug-in instance: owns the current and the spare instrument document
    and the side (preferences) document, keeps the engine, the host and the editor in step with
    them, and loads programs.

    Writes take one of three routes: a host parameter goes through its host parameter object (the
    host records it, the host-to-engine queue carries it, and the document follows the engine's
    echo); any other number goes into the queue and into its document at once; a text is set in
    the engine on the calling thread and then in its document.

    The current instrument is a published snapshot: hosts read it on any thread at any time
    (parameter texts, values, names), so its tree never changes shape once published. A whole
    instrument is read into the spare document and published in one atomic step; a sound or bus
    added or removed is applied to a copy of the current instrument, published the same way.
    Readers off the message thread hold the published tree (holdCurrentDocument) while they read;
    a replaced tree is retired and deleted on the message thread once nobody holds it any more.
    Program loads, state restores and the edits of the tree's shape hold one loading lock, so they
    never write the spare document at the same time. The documents are made by the factory the
    derived controllers give; the destructor waits for a running load before it frees them.
*/
class BaseController : public Controller,
                       public corvant::CorvantFileBrowserComponent::Listener,
                       public BaseDocument::Listener,
                       public juce::ChangeListener
{
public:
    /** The processor (may be none in tests of the facade alone) must outlive the controller. */
    explicit BaseController (AudioProcessor2* processor);
    ~BaseController() override;

    BaseController (const BaseController&) = delete;
    BaseController& operator= (const BaseController&) = delete;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int id, float value) override;
    void findDefaultInstrument() override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    bool setStateInformation (const void* data, int size) override;
    void swapInLoadedDocument() override;
    void refreshAfterChange (int a = 0, int b = 0, int c = 0) override;
    void refreshDisplayForInstance (int part, int instance) override;

    AudioProcessor2* getProcessor() const noexcept { return processor; }
    CorvantParameterManager& getParameterManager() const noexcept { return parameterManager; }
    std::shared_ptr<corvant::PresetLibrary> getPresetLibrary() const override { return presetLibrary; }

    BaseDocument* getDocumentForParameter (int id) const override;
    BaseDocument* getCurrentDocument() const override { return std::atomic_load (&published).get(); }
    std::shared_ptr<BaseDocument> holdCurrentDocument() const override { return std::atomic_load (&published); }

    /** The document the next whole-instrument load reads into; only under the load lock. */
    BaseDocument* getSpareDocument() const override { return spareDocument.get(); }
    BaseDocument* getSideDocument() const override { return sideDocument.get(); }
    void addInstrumentListener (BaseDocument::Listener* listener) override;

    /** The document of a parameter held for the call: the published instrument, or a document
        that lives as long as the controller (side, sound source). */
    std::shared_ptr<BaseDocument> holdDocumentForParameter (int id) const;

    /** Deletes the retired instruments that nobody holds any more; message thread. */
    void releaseRetiredDocuments() { retired.release(); }

    /** How many replaced instruments wait to be deleted. */
    int getNumRetiredDocuments() const { return retired.size(); }

    //==============================================================================
    int getNumParameters() const override;
    bool isHostVisibleParameter (int id) const override;
    bool isHostParameter (int id) const override;
    bool isPlaceholderParameter (int id) const override;
    bool isMetaParameter (int id) const override;
    bool isStringParameter (int id) const override;
    bool isMemoryBlockParameter (int id) const override;
    int getParameterIndexForName (const juce::String& name) const override;
    int getActiveInstance (int part) override;
    bool decodeParameterIndex (int id, int& part, int& instance, int& index) const override;
    int getParameterIndex (int part, int instance, int index) const override;
    bool isPrototypeInstance (int id) const;
    int mapToEditedInstance (int id) const override;
    int mapFromEditedInstance (int id) const override;

    /** {part, instance, index} of the mapped id. */
    ParameterManager::DecodedId getParameterAddress (int id) const;

    //==============================================================================
    juce::String getHostParameterName (int id) const override;
    juce::String getParameterName (int id) const override;
    float getParameterMinimum (int id) const override;
    float getParameterMaximum (int id) const override;
    int getParameterNumSteps (int id) const override;
    float getParameterDefaultValue (int id) const override;
    juce::String getParameterLabel (int id) const override;
    juce::String getParameterTextForValue (int id, float normalised) const override;
    float getValueForText (int id, const juce::String& text) const override;
    juce::String getParameterText (int id, float normalised) const override;

    void beginParameterGesture (int id) override;
    void endParameterGesture (int id) override;
    void setParameterMemoryBlock (int id, const juce::MemoryBlock& block) override;
    void setParameterText (int id, const juce::String& text) override;
    void setParameterValue (int id, float normalised) override;

    float toRealValue (int id, float normalised) const override;
    float toNormalisedValue (int id, float real) const override;
    float getParameterValue (int id) const override;
    juce::String getParameterStringValue (int id) const override;
    juce::MemoryBlock getParameterMemoryBlock (int id) const override;
    juce::String getLibraryFolderName (int id) override;
    int getParameterPrototypeIndex (int id) const override;
    juce::MPEInstrument* getMPEInstrument() override;
    juce::String getPluginName() const override;
    juce::String getPluginIdentifier() const override;
    juce::String getPluginVersion() const override;
    float getEngineValueNormalised (int id) override;

    void forwardToDisplay (void* source, int id, const float* samples, int count) override;
    /** The processor's engine's player, when the engine is a synthesizer. */
    AutomationPlayer* createAutomationPlayer (bool& busy) override;

    void loadFile (int part, int instance, int index, const juce::String& title, const juce::String& patterns,
                   juce::File& lastFile) override;
    void setSelectedFile (int loadIndex, const juce::File& file) override;
    juce::File getSelectedFile() const;

    /** One item per value 0 .. steps with a text (id value + 1), the current one ticked. */
    juce::PopupMenu buildParameterChoiceMenu (int id) const;

    /** Without modal loops (JUCE's default) the menu is shown asynchronously: the choice is set
        with a gesture when it is made, and -1 is returned at once. */
    int showParameterChoiceMenu (juce::Button& button, int id) override;
    void applyPendingInstrument() override;

    /** Each forwards (index, argument) to the engine's matching sequence-player command; a
        negative index becomes 0. */
    void playerCommand0 (int index, double argument) override;
    void playerCommand1 (int index, double argument) override;
    void playerCommand2 (int index, double argument) override;
    void playerCommand3 (int index, double argument) override;

    //==============================================================================
    /** Registers (or, with none, unregisters) the open editor; waits for the editor lock. */
    void setEditor (AudioProcessorEditor2* editor) override;

    /** Created at the first call (message thread) and kept until the controller goes. */
    EditorCache* getEditorCache() override;

    /** The open editor's top-level component (the parent of choosers and alerts); none when no
        editor is open. */
    juce::Component* getEditorTopLevelComponent();

    //==============================================================================
    // File browsers (the file trees and preset browsers tell the controller)
    void fileClicked (int loadIndex, const juce::File& file, const juce::MouseEvent&) override { setSelectedFile (loadIndex, file); }
    void fileDoubleClicked (int loadIndex, const juce::File& file) override { startFileLoad (loadIndex, file); }

    /** Starts a background load of the file unless one is running; false when nothing started. */
    bool startFileLoad (int loadIndex, const juce::File& file);

    /** Whether a program load task exists (running, or finished and not polled yet). */
    bool isLoadingProgram() const noexcept { return programLoadTask != nullptr; }

    /** Deletes a running load task, waiting for its load to end. */
    void finishProgramLoad();

    /** Loads and edits of the instrument's shape take it: a state restore waits for a running
        background load. Recursive: a load may run inside another that holds it. */
    std::recursive_mutex& getLoadLock() noexcept { return loadLock; }

    //==============================================================================
    void documentChanged (BaseDocument* document) override;
    void childDocumentAdded (BaseDocument*, BaseDocument*) override {}
    void reservedNotification (BaseDocument*) override {}
    void stringParameterChanged (BaseDocument* document, int documentType, int partIndex, int index,
                                 const juce::String& text) override;
    void parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

protected:
    /** Sets the factory of instrument documents and makes the current and the spare one (derived
        controllers' constructors); the controller listens to the current and the side document
        with their children. */
    void setDocumentFactory (std::function<std::unique_ptr<BaseDocument>()> factory);

    /** The document that holds a parameter for good (side, sound source), or null for the
        published instrument's. */
    virtual BaseDocument* getLongLivedDocumentForParameter (int id) const;

    /** Copies the current instrument into the spare document, lets edit change the copy's
        shape and publishes it, unless edit answers false. Any thread; takes the load lock. */
    bool publishEditedCopy (const std::function<bool (BaseDocument& copy)>& edit);
    void setSideDocument (std::unique_ptr<BaseDocument> side);

    /** Runs fn with the open editor under one try of the editor lock; skipped when the lock is
        held or no editor is open. */
    template <typename Fn>
    void withEditor (Fn&& fn)
    {
        const juce::SpinLock::ScopedTryLockType locked (editorLock);

        if (locked.isLocked() && editor != nullptr)
            fn (*editor);
    }

    /** The base of a part's instance; INT_MAX when it has none. */
    int getPartBase (int part, int instance) const { return parameterManager.getPartBaseId (part, instance); }

private:
    void forwardDocumentChange (BaseDocument* document);
    void forwardPlayerCommand (void (Synthesizer::*command) (int, double), int index, double argument);
    std::unique_ptr<BaseDocument> makeInstrumentDocument() const;

protected:
    /** Whether the document is one of the controller's live documents or their children. */
    virtual bool ownsDocument (const BaseDocument* document) const;

private:

    CorvantParameterManager& parameterManager;
    AudioProcessor2* processor;
    std::shared_ptr<corvant::PresetLibrary> presetLibrary;

    juce::SpinLock editorLock;
    AudioProcessorEditor2* editor = nullptr;
    std::unique_ptr<EditorCache> editorCache;

    std::function<std::unique_ptr<BaseDocument>()> documentFactory;
    std::vector<BaseDocument::Listener*> instrumentListeners;
    std::shared_ptr<BaseDocument> published; // std::atomic_load / std::atomic_store only
    std::unique_ptr<BaseDocument> spareDocument, sideDocument;
    RetiredDocuments retired;

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<ProgramLoadTask> programLoadTask;
    std::recursive_mutex loadLock;
    mutable std::mutex selectedFileLock;
    juce::File selectedFile;

    // Cleared first in the destructor: posted document notifications check it.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

} // namespace Morvex
