#pragma once

#include "model/SoundSourceDocument.h"
#include "plugin/BaseController.h"

#include <array>
#include <functional>
#include <vector>

namespace Morvex
{

/** The in-house framework's controller: preferences on the registry, the named libraries and
    sample formats, the sound-source document, the host-automation aliases (the 40 Automation
    parameters stand for macros and a few instrument and sound parameters), the modulation
    assignment views, and the files of instruments and sounds.

    Message thread, except setProgress (the loading thread) and the loads it runs.
*/
class CorvantController : public BaseController
{
public:
    explicit CorvantController (AudioProcessor2* processor);
    ~CorvantController() override;

    //==============================================================================
    juce::String getGuiDescriptionName() override { return {}; }
    void registerGuiTypeHandlers (corvant::GUIComponentBuilder&) override {}

    /** Registers the in-house look-and-feel as the default, once per process. */
    void createLookAndFeels() override;

    /** The file of a library-path preference; moves the library there when it is a folder. */
    juce::File getPreferenceText (const juce::String& libraryName, int globalRow);

    /** Sample formats, libraries (with the user's locations), folders and the preset library's
        search folders; ends with checkPublicLibraries. */
    void registerSampleFormats();

    /** "Global Sample Content Missing" := 0 when both public instruments and public samples hold
        a file, else 1. */
    void checkPublicLibraries();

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
        Sound Dest); every other value takes the base route and then its side effects: mirrors
        into the Automation slots, the instrument's summaries of its sounds, the effect slots'
        memory per effect type, and the Global commands (adding, duplicating, removing, saving
        and loading sounds and instruments, refreshing the libraries, stepping presets). */
    void setParameterValue (int id, float normalised) override;

    void loadSampleIntoParameter (int id, const juce::File& file) override;
    void loadDroppedSample (const juce::File& file) override;

    /** A whole instrument into the spare document (swapped in), else one sound or bus child into
        the current instrument. False when the stream is neither. */
    bool loadDocumentFromFile (juce::InputStream& stream);

    bool readPresetInfo (const juce::File& file, juce::ValueTree& preset) override;

    /** Writes the current instrument (or one sound) into the file, replacing it in one step; the
        preset library's entry of the file is refreshed after an instrument save. */
    juce::Result saveInstrumentToFile (const juce::File& file);
    juce::Result saveSoundToFile (int sound, const juce::File& file);

    /** Save dialogs; asynchronous (JUCE without modal loops). Failures are shown to the user;
        onClosed runs when the dialog has closed, whatever the answer. */
    void saveInstrument (std::function<void()> onClosed = {});
    void saveSound (int sound, std::function<void()> onClosed = {});
    void showSoundBrowser();

    //==============================================================================
    /** The largest value of a sound row over the current instrument's sounds (0 without
        sounds), written to the instrument row. */
    float updateAnyOfSounds (int instrumentRow, int soundRow);

    /** "Instrument Any Arp Active" / "... Latched" from the sounds; the instrument's own switch
        goes off with the last sound's. */
    void updateArpSummary();

    /** "Instrument Any MPE Active" from the sounds. */
    void updateMpeSummary();

    /** "Instrument Sound Count" := the number of sounds. */
    void updateSoundCount();

    /** Instrument and sound files are read whole; larger files are refused. */
    static constexpr juce::int64 maxDocumentFileBytes = 64 * 1024 * 1024;

    //==============================================================================
    struct Assignment
    {
        int source1 = 0, source2 = 0, destination = 0;
        float depth = 0.5f;
    };

    static constexpr int numAssignments = 200;
    static constexpr int firstAssignmentRow = 1308;
    static constexpr int numSources = 96;

    /** True with the slot of (s1, s2 in either order, d); else false with the first free slot, or
        numAssignments when there is none. */
    bool findModulationAssignment (int sound, int source1, int source2, int destination, int& slot) const;
    Assignment getModulationAssignment (int sound, int slot) const;
    bool setModulationAssignment (int sound, int source1, int source2, int destination, float depth);
    bool removeModulationAssignment (int sound, int source1, int source2, int destination);
    bool clearModulationAssignmentSlot (int sound, int slot);
    void updateModulationSummaries();
    void updateAssignSourceSelection();
    void clearAssignSources();

    std::pair<int, int> getAssignSources() const noexcept { return { assignSource1, assignSource2 }; }

    /** Last values of the 30 effect-slot parameters per effect type (restored on type changes). */
    const std::array<std::array<float, 30>, 9>& getEffectTypeValues() const noexcept { return effectTypeValues; }

    juce::File getLastInstrumentFile() const { return lastInstrumentFile; }
    juce::File getLastSoundFile() const { return lastSoundFile; }

protected:
    bool ownsDocument (const BaseDocument* document) const override;
    BaseDocument* getLongLivedDocumentForParameter (int id) const override;
    void parameterChanged (BaseDocument* document, int documentType, int partIndex, int index, float value) override;

    int globalId (int row) const;
    int soundId (int sound, int row) const;
    int getNumSounds() const;

private:
    /** -1 stands for the active sound. */
    int soundIndexForPlayer (int index);

    void pickAssignSource (int source, float value);
    void writeSoundDest (int destination, float value);
    void pickFromDestinationList (int destination, float value);
    void sendSoundDestValues (const std::vector<float>& values);
    juce::Result writeDocumentFile (BaseDocument& document, const juce::File& file);

    /** The value being written when the id is among the writes in progress, else the document's. */
    float currentValue (int id) const;
    void mirrorToAutomation (int automationRow, float normalised);
    void soundValueChanged (int mappedId, int writtenInstance, int row, float normalised);

    /** Effect slots of a sound or a bus: a new type takes the values remembered for it, and a
        parameter written is remembered for its slot's type. */
    void effectSlotValueChanged (int part, int instance, int firstSlotRow, int row, int mappedId, float normalised);
    void instrumentValueChanged (int row, float normalised);
    void runGlobalCommand (int id, int row, float normalised);
    void addSound();
    void duplicateActiveSound();
    void removeActiveSound();

    int assignSource1 = 0, assignSource2 = 0;
    std::array<std::array<float, 30>, 9> effectTypeValues {};
    std::unique_ptr<SoundSourceDocument> soundSourceDocument;
    juce::File lastInstrumentFile, lastSoundFile, lastArpPatternFile;
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::vector<std::pair<int, float>> writesInFlight;
};

} // namespace Morvex
