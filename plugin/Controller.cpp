/*
 * Routes global parameter ids to the document that holds their values: ids of the global part go
 * to the preferences document, other ids to the current instrument document. Value changes from
 * the processor arrive through its listener interface and are written by that lookup, which the
 * value and text getters share. Plug-in state is read into a second, spare instrument document
 * that is swapped in only after a successful read, so a failed load leaves the sounding one
 * untouched. Names, step counts, defaults and units come straight from the parameter manager.
 */
#include "plugin/Controller.h"

#include "model/PreferencesDocument.h"
#include "model/VantorInstrumentDocument.h"
#include "plugin/AudioProcessor2.h"

namespace Morvex
{
namespace
{
constexpr int automationPart = CorvantParameterManager::automationPart;
constexpr int instrumentPart = CorvantParameterManager::instrumentPart;
constexpr int globalPart = CorvantParameterManager::globalPart;
// Tied to controlSlotNames: slots 32 to 39 use its eight entries, so a larger count without more
// names would index past the array.
constexpr int automationRows = 40;

// Host names of the Automation slots 32 to 39.
const char* const controlSlotNames[] = { "LFO 1 Pos", "LFO 2 Pos", "Arp Active", "Arp Latch",
                                         "Effect Mix", "Master Volume", "LFO 1 Level", "LFO 2 Level" };
} // namespace

Controller::Controller (AudioProcessor2& owner, CorvantParameterManager& manager)
    : processor (owner), parameterManager (manager)
{
    processor.addListener (this);

    // The Automation slots are the host's: automatable, each its own prototype.
    for (int row = 0; row < automationRows; ++row)
        if (auto* record = parameterManager.editParameterInfo (automationPart, row))
        {
            // An assignment, not an OR: flags the record carried before are dropped.
            record->flags = ParameterInfo::Flags::automatable;
            record->prototype = row;
        }

    sideDocument = std::make_unique<PreferencesDocument> (&parameterManager, "com.brackvane.vantor2", "Brackvane", "Vantor 2");
    currentDocument = std::make_unique<VantorInstrumentDocument> (&parameterManager);
    // Created up front, so setStateInformation has a target to read into from the first call on.
    spareDocument = std::make_unique<VantorInstrumentDocument> (&parameterManager);
}

Controller::~Controller()
{
    // The destructor body runs before the documents are destroyed, so the processor has let go of
    // this listener by the time they go.
    processor.removeListener (this);
}

void Controller::audioProcessorParameterChanged (juce::AudioProcessor*, int id, float value)
{
    if (auto* document = getDocumentForParameter (id))
        document->setValue (id, value);
}

BaseDocument* Controller::getDocumentForParameter (int id) const
{
    // Only the decoded part decides. Instance and index are not checked here.
    if (parameterManager.decodeGlobalId (id).part == globalPart)
        return sideDocument.get();

    return currentDocument.get();
}

//==============================================================================
void Controller::getStateInformation (juce::MemoryBlock& destination)
{
    // Saves the instrument alone; the preferences document is not part of the host's state.
    currentDocument->writeToMemoryBlock (destination);
}

bool Controller::setStateInformation (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    // With false the stream reads the host's memory without copying it, so data has to stay valid
    // until readFromStream returns.
    juce::MemoryInputStream stream (data, (std::size_t) size, false);

    if (! spareDocument->readFromStream (stream))
        return false;

    swapInLoadedDocument();
    return true;
}

void Controller::swapInLoadedDocument()
{
    // Swaps the pointers, not the contents. The previous instrument becomes the spare and is the
    // target of the next load.
    std::swap (currentDocument, spareDocument);
    // Sent after the swap, so a listener that asks this controller for values in response already
    // gets the new instrument's.
    currentDocument->sendDocumentChanged();
}

//==============================================================================
int Controller::getNumParameters() const
{
    return parameterManager.getNumHostParameters();
}

bool Controller::isHostParameter (int id) const
{
    return parameterManager.isAutomatable (id);
}

bool Controller::isMetaParameter (int id) const
{
    return parameterManager.isHostVisible (id);
}

juce::String Controller::getHostParameterName (int id) const
{
    const auto decoded = parameterManager.decodeGlobalId (id);
    const int part = decoded.part, index = decoded.index;

    if (! decoded.isValid() || ! parameterManager.isAutomatable (part, decoded.instance, index))
        return {};

    if (part == automationPart && index < automationRows)
    {
        if (index < macroSlots)
        {
            // A macro slot takes the name stored in the instrument. An empty one falls through to
            // the catalogue name at the end of the method.
            const auto macroName = currentDocument->getStringValue (
                parameterManager.getGlobalId (instrumentPart, 0, instrumentMacroNameRow + index));

            if (macroName.isNotEmpty())
                return macroName;
        }
        else if (index < 32)
        {
            return "Reserved " + juce::String (index + 1);
        }
        else
        {
            // Index 34, for example, picks entry 2, "Arp Active".
            return controlSlotNames[index - 32];
        }
    }

    return isHostParameter (id) ? getParameterName (id) : juce::String();
}

juce::String Controller::getParameterName (int id) const
{
    return parameterManager.getName (id);
}

float Controller::getParameterValue (int id) const
{
    auto* document = getDocumentForParameter (id);
    return document != nullptr ? document->getValue (id) : 0.0f;
}

juce::String Controller::getParameterStringValue (int id) const
{
    auto* document = getDocumentForParameter (id);
    return document != nullptr ? document->getStringValue (id) : juce::String();
}

juce::String Controller::getParameterTextForValue (int id, float normalised) const
{
    auto* document = getDocumentForParameter (id);
    return document != nullptr ? document->getParameterText (id, normalised) : juce::String();
}

float Controller::getValueForText (int id, const juce::String& text) const
{
    auto* document = getDocumentForParameter (id);
    return document != nullptr ? document->getValueForText (id, text, getParameterValue (id)) : 0.0f;
}

int Controller::getParameterNumSteps (int id) const
{
    return (int) parameterManager.getNumSteps (id);
}

float Controller::getParameterDefaultValue (int id) const
{
    return parameterManager.getDefaultValue (id);
}

juce::String Controller::getParameterLabel (int id) const
{
    return parameterManager.getUnit (id);
}

} // namespace Morvex
