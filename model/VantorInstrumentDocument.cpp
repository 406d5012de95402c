/*
 * Builds the default instrument's children and, after a load, brings the instrument's own rows
 * into line with its sounds. The base class migrates first, so the steps that follow read and
 * write migrated rows. gatherFromSounds joins the two levels by reducing one row across the sound
 * children to a single value.
 */
#include "model/VantorInstrumentDocument.h"

#include "model/SoundDocument.h"

namespace Morvex
{
namespace
{
constexpr int automationPart = 0, busPart = 4, numBuses = 4;
} // namespace

VantorInstrumentDocument::VantorInstrumentDocument (ParameterManager* parameterManager)
    : InstrumentDocument (parameterManager)
{
    auto add = [this] (int type, int part) {
        if (auto child = createChildDocument (this, type, part))
            addChild (std::move (child));
    };

    add (automationPart, 0);

    for (int bus = 0; bus < numBuses; ++bus)
        add (busPart, bus);

    add (SoundDocument::documentType, 0);
    setName ("Default Instrument");
}

bool VantorInstrumentDocument::upgradeAfterLoad (juce::String& report)
{
    // The steps below do not alter this result, even when they change values.
    const auto changed = InstrumentDocument::upgradeAfterLoad (report);
    const auto base = getGlobalParameterID (documentType, 0, 0);

    // Zero means no sound has it on, or there are no sounds; otherwise the loaded switch stays.
    if (gatherFromSounds (anyArpActiveRow, arpActiveRow) == 0.0f)
        setRealValue (base + arpActiveRow, 0.0f);

    if (gatherFromSounds (anyArpLatchedRow, arpLatchRow) == 0.0f)
        setRealValue (base + arpLatchRow, 0.0f);

    gatherFromSounds (anyMpeActiveRow, mpeActiveRow);

    for (int macro = 0; macro < numMacros; ++macro)
    {
        // Only empty names are filled, so loaded ones survive; index 2 gives "Macro 003".
        const auto id = base + firstMacroNameRow + macro;

        if (getStringValue (id).isEmpty())
            setStringValue (id, macro == 0 ? juce::String ("X")
                                : macro == 1 ? juce::String ("Y")
                                             : juce::String::formatted ("Macro %03i", macro + 1));
    }

    setRealValue (base + meterLeftRow, 0.0f);
    setRealValue (base + meterRightRow, 0.0f);
    return changed;
}

float VantorInstrumentDocument::gatherFromSounds (int instrumentRow, int soundRow)
{
    auto largest = 0.0f;

    // soundRow is numbered for sounds, so other children are skipped.
    for (int i = 0; i < getNumChildren(); ++i)
        if (auto* child = getChild (i); child->getDocumentType() == SoundDocument::documentType)
            largest = std::max (largest, child->getValue (soundRow));

    if (auto* slot = valueSlot (instrumentRow))
        *slot = largest;

    return largest;
}

} // namespace Morvex
