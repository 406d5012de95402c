#pragma once

#include "model/SoundSourceDocument.h"
#include "plugin/BaseController.h"
#include "plugin/CommandParameters.h"
#include "plugin/ContentLibraryCommands.h"
#include "plugin/ModulationAssignmentEditor.h"
#include "plugin/SoundAndInstrumentFiles.h"

#include <array>
#include <utility>

namespace Morvex
{

/** The in-house framework's controller: preferences on the registry, the named libraries and
    sample formats, the sound-source document, the host-automation aliases (the 40 Automation
    parameters stand for macros and a few instrument and sound parameters) and the texts and
    modulation lists the editor shows. It owns the modulation assignment editing, the files of
    instruments and sounds, and the side effects of the values written through it.

    Message thread, except setProgress (the loading thread) and the loads it runs.
*/
class CorvantController : public BaseController
{
public:
    explicit CorvantController (AudioProcessor2* processor);
    ~CorvantController() override;

    //==============================================================================
    juce::String getGuiDescriptionName() override { return {}; }
    /** The product's own elements: "granular". */
    void registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder) override;

    /** Registers the in-house look-and-feel as the default, once per process. */
    void createLookAndFeels() override;

    /** The one converter of the process, shared by every instance; it lives until the module
        is unloaded. */
    corvant::FactoryContentConverter* getFactoryContentConverter() override;

    /** The file of a library-path preference; moves the library there when it is a folder. */
    juce::File getPreferenceText (const juce::String& libraryName, int globalRow);

    /** Sample formats, libraries (with the user's locations), folders and the preset library's
        search folders; ends with checkPublicLibraries. */
    void registerSampleFormats();

    /** Makes the "Global Zoom Speed Factor" preference the envelope editors' mouse-wheel zoom
        factor (held to 1..100). */
    void applyZoomSpeedFactor();

    /** "Global Sample Content Missing" := 0 when both public instruments and public samples hold
        a file, else 1. */
    void checkPublicLibraries();

    /** Content packs and library locations. */
    void initializeContentInstaller() override { content.initializeContentInstaller(); }
    juce::StringArray getContentProductNames() const { return content.getContentProductNames(); }
    void selectContentFile() { content.selectContentFile(); }
    bool selectContentPath (int command) { return content.selectContentPath (command); }
    ContentLibraryCommands& getContentCommands() noexcept { return content; }

    SoundSourceDocument* getSoundSourceDocument() const noexcept { return soundSourceDocument.get(); }

    //==============================================================================
    void setProgress (float progress) override;
    bool getControlMode() const override;
    int getEditorScaleParameterIndex() const override;
    juce::String getHostParameterName (int id) const override;
    float getParameterMinimum (int id) const override;
    float getParameterMaximum (int id) const override;
    int getParameterNumSteps (int id) const override;
    juce::String getParameterText (int id, float normalised) const override;
    juce::String getParameterDisplayText (int id, float normalised) const override;
    void beginParameterGesture (int id) override;
    void endParameterGesture (int id) override;
    float getParameterValue (int id) const override;
    float getParameterRealValue (int id) const override;
    juce::String getLibraryFolderName (int id) override;
    juce::String getModulationText (int id) override;
    juce::Array<ModulationInfo> getModulationsForParameter (int id) override;
    bool removeModulationForParameter (int id) override;
    int findGlobalAssignment (int sourceId, int targetId) override;
    void refreshAfterChange (int a = 0, int b = 0, int c = 0) override;
    void refreshDisplayForInstance (int part, int instance) override;

    /** The product synthesizer's grain snapshot; none before the processor has its engine. */
    GrainDisplayFeed* getGrainDisplayFeed() override;

    /** The base commands, with the index -1 standing for the active sound. */
    void playerCommand0 (int index, double argument) override;
    void playerCommand1 (int index, double argument) override;
    void playerCommand2 (int index, double argument) override;
    void playerCommand3 (int index, double argument) override;

    /** The id of "Source 1" of a sound's assignment slot k. */
    virtual int getModulationAssignmentIndex (int sound, int slot) const;

    /** "Source 1: depth %" or "Source 1 x Source 2: depth %"; empty for a free slot. */
    virtual juce::String describeModulationAssignment (int sound, int slot) const;

    /** The host parameter a gesture on the id stands for (a macro's "Auto" slot ...). */
    bool findAutomationAlias (int id, int& outId, int& part, int& instance, int& index) const;

    /** The parameter an id reads: Automation ids their target, Sound Dest ids the depth of the
        picked sources' assignment. False when there is none. */
    bool resolveAutomationTarget (int& id) const;

    /** The 40 Automation slots and every host parameter one can stand for. */
    juce::Array<int> getLinkableHostParameters() const override;

    /** An Automation slot's target, or the slot that stands for a target now. */
    int getLinkedHostParameter (int id) const override;

    //==============================================================================
    /** Text rules (legal names, trimmed metadata, placeholder sample paths, default names),
        then the base route. */
    void setParameterText (int id, const juce::String& text) override;

    /** Routes the modulation-assignment parameters (Global "Assign" buttons, Sound Source and
        Sound Dest); every other value takes the base route and then its side effects. */
    void setParameterValue (int id, float normalised) override;

    void loadSampleIntoParameter (int id, const juce::File& file) override;
    void loadDroppedSample (const juce::File& file) override;
    bool readPresetInfo (const juce::File& file, juce::ValueTree& preset) override;

    juce::Result saveInstrumentToFile (const juce::File& file) { return files.saveInstrumentToFile (file); }
    juce::Result saveSoundToFile (int sound, const juce::File& file) { return files.saveSoundToFile (sound, file); }
    juce::File getLastInstrumentFile() const { return files.getLastInstrumentFile(); }
    juce::File getLastSoundFile() const { return files.getLastSoundFile(); }

    //==============================================================================
    using Assignment = ModulationAssignmentEditor::Assignment;
    static constexpr int numAssignments = ModulationAssignmentEditor::numAssignments;
    static constexpr int firstAssignmentRow = ModulationAssignmentEditor::firstAssignmentRow;
    static constexpr int numSources = ModulationAssignmentEditor::numSources;

    Assignment getModulationAssignment (int sound, int slot) const { return modulation.getModulationAssignment (sound, slot); }

    bool setModulationAssignment (int sound, int source1, int source2, int destination, float depth)
    {
        return modulation.setModulationAssignment (sound, source1, source2, destination, depth);
    }

    std::pair<int, int> getAssignSources() const noexcept { return modulation.getAssignSources(); }

    /** Last values of the 30 effect-slot parameters per effect type (restored on type changes). */
    const std::array<std::array<float, 30>, 9>& getEffectTypeValues() const noexcept { return commands.getEffectTypeValues(); }

    int globalId (int row) const;
    int soundId (int sound, int row) const;
    int getNumSounds() const;

    // The pieces reach the editor and the instrument's shape through the controller.
    using BaseController::publishEditedCopy;
    using BaseController::withEditor;

protected:
    bool ownsDocument (const BaseDocument* document) const override;
    BaseDocument* getLongLivedDocumentForParameter (int id) const override;
    void parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value) override;

private:
    /** -1 stands for the active sound. */
    int soundIndexForPlayer (int index);

    std::unique_ptr<SoundSourceDocument> soundSourceDocument;
    ModulationAssignmentEditor modulation;
    SoundAndInstrumentFiles files;
    CommandParameters commands;
    ContentLibraryCommands content;
};

} // namespace Morvex
