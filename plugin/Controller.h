#pragma once

#include "model/BaseDocument.h"
#include "model/CorvantParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Morvex
{

class AudioProcessor2;

/** Mediates between the processor, the engine and the documents of one plug-in instance.

    Owns the current and the spare instrument document and the side (preferences) document, and
    the on-screen keyboard's key state. Host parameter queries are answered from the catalogue
    and the documents; the host state is the current instrument document as XML. A whole
    instrument is always read into the spare document first and swapped in only when it could be
    read, so a failed restore keeps the current instrument.

    Everything here runs on the message thread except the reading queries, which hosts may call
    on their own threads.
*/
class Controller : public juce::AudioProcessorListener
{
public:
    /** processor must outlive the controller. */
    Controller (AudioProcessor2& processor, CorvantParameterManager& manager);
    ~Controller() override;

    Controller (const Controller&) = delete;
    Controller& operator= (const Controller&) = delete;

    //==============================================================================
    /** An engine report (or an edit echo): written into the parameter's document. */
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int id, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** Whether the GUI edits values directly; true. */
    virtual bool getControlMode() const { return true; }

    //==============================================================================
    /** Appends the current instrument document's XML form (nothing when it is not persistent). */
    virtual void getStateInformation (juce::MemoryBlock& destination);

    /** Reads XML or a binary value tree into the spare document and swaps it in; false (and
        nothing changed) when the data cannot be read. */
    virtual bool setStateInformation (const void* data, int size);

    /** Makes the spare document current and tells its listeners it changed. */
    virtual void swapInLoadedDocument();

    //==============================================================================
    CorvantParameterManager& getParameterManager() const noexcept { return parameterManager; }
    AudioProcessor2& getProcessor() const noexcept { return processor; }
    BaseDocument* getCurrentDocument() const noexcept { return currentDocument.get(); }
    BaseDocument* getSpareDocument() const noexcept { return spareDocument.get(); }
    BaseDocument* getSideDocument() const noexcept { return sideDocument.get(); }

    /** The side document for Global ids, the current instrument document otherwise. */
    virtual BaseDocument* getDocumentForParameter (int id) const;

    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    //==============================================================================
    /** The host-parameter count of the parameter manager. */
    virtual int getNumParameters() const;

    /** Below the host-parameter count and automatable in the catalogue. */
    virtual bool isHostParameter (int id) const;

    /** Below the host-parameter count and of a host-visible part (Automation). */
    virtual bool isMetaParameter (int id) const;

    /** A host parameter's name; Automation slots 0 to 21 show their macro's name when it has
        one, 22 to 31 are reserved and 32 to 39 carry the names of what they control. */
    virtual juce::String getHostParameterName (int id) const;

    virtual juce::String getParameterName (int id) const;
    virtual float getParameterValue (int id) const;
    virtual juce::String getParameterStringValue (int id) const;
    virtual juce::String getParameterTextForValue (int id, float normalised) const;
    virtual float getValueForText (int id, const juce::String& text) const;
    virtual int getParameterNumSteps (int id) const;
    virtual float getParameterDefaultValue (int id) const;
    virtual juce::String getParameterLabel (int id) const;

    /** The first Automation slot named after a macro, and the macro name rows. */
    static constexpr int macroSlots = 22;
    static constexpr int instrumentMacroNameRow = 2332;

private:
    AudioProcessor2& processor;
    CorvantParameterManager& parameterManager;
    std::unique_ptr<BaseDocument> currentDocument, spareDocument, sideDocument;
    juce::MidiKeyboardState keyboardState;
};

} // namespace Morvex
