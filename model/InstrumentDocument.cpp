/*
 * Serves as the root document of an instrument and gives names, defaults and texts that depend on
 * its current content. A global id is decoded first; the instrument's own special rows are
 * answered here, ids of other parts go to their child documents, and the manager's records are the
 * last resort. Loading runs the base load and then the migration, whose outcome is kept as the
 * master value.
 */
#include "model/InstrumentDocument.h"

#include "model/BusDocument.h"
#include "model/ContentMigration.h"
#include "model/SoundDocument.h"
#include "utilities/TextHelpers.h"

namespace Morvex
{
namespace
{
// These must stay equal to the Part values of CorvantParameterManager.
constexpr int automationPart = 0, busPart = 4, soundPart = 5;
// Polarity is compared as a normalised value: 0.5 and above means bipolar.
constexpr float bipolarPolarity = 0.5f;

bool isMacroRow (int index) noexcept
{
    return index >= InstrumentDocument::firstMacroRow && index < InstrumentDocument::firstMacroRow + InstrumentDocument::numMacros;
}
} // namespace

InstrumentDocument::InstrumentDocument (ParameterManager* parameterManager)
    : MasterDocument (parameterManager, documentType)
{
}

void InstrumentDocument::setName (const juce::String& name) { setStringValueInternal (nameRow, name); }
juce::String InstrumentDocument::getName() { return getStringValueInternal (nameRow); }

bool InstrumentDocument::loadFromValueTree (const juce::ValueTree& tree)
{
    if (! BaseDocument::loadFromValueTree (tree))
        return false;

    juce::String report;
    // Only whether the migration changed something is kept, as 1 or 0; the report text is dropped.
    setMasterValue (upgradeAfterLoad (report) ? 1 : 0);
    return true;
}

bool InstrumentDocument::upgradeAfterLoad (juce::String& report)
{
    return ContentMigration::migrateInstrument (*this, report);
}

juce::String InstrumentDocument::getParameterName (int id)
{
    const auto decoded = manager->decodeGlobalId (id);

    if (! decoded.isValid())
        return {};

    // Automation slot n shows the name stored in macro name row n; slots from numMacros on take
    // the ordinary route below.
    if (decoded.part == automationPart && decoded.index < numMacros)
        return getStringValueInternal (firstMacroNameRow + decoded.index);

    // A child expects its own row index, while the manager expects the global id.
    auto* child = getChild (decoded.part, decoded.instance);
    auto name = child != nullptr ? child->getParameterName (decoded.index) : manager->getName (id);

    if (manager->getMaxInstances (decoded.part) > 1)
    {
        const auto partName = manager->getPartName (decoded.part);
        // Instances count from 0 but are shown from 1, so instance 0 of the bus part turns "Bus"
        // into "Bus 1". A name that lacks the part name stays unnumbered.
        name = name.replace (partName, partName + " " + juce::String (decoded.instance + 1));
    }

    return name;
}

float InstrumentDocument::getParameterDefault (int id)
{
    const auto decoded = manager->decodeGlobalId (id);

    // Subtracting numMacros reaches the macro's polarity row, which relies on the polarity rows
    // lying directly before the macro rows in the same order.
    if (decoded.part == documentType && isMacroRow (decoded.index))
        return getValueInternal (decoded.index - numMacros) >= bipolarPolarity ? 0.5f : 0.0f;

    // This document must be excluded: it would decode the row index as a global id and enter this
    // method again.
    if (auto* document = findDocument (decoded.part, decoded.instance); document != nullptr && document != this)
        return document->getParameterDefault (decoded.index);

    return normalise (id, getParameterInfo (id).defaultValue);
}

juce::String InstrumentDocument::getParameterText (int id, float x)
{
    const auto decoded = manager->decodeGlobalId (id);

    if (decoded.part != documentType)
    {
        if (auto* document = findDocument (decoded.part, decoded.instance); document != nullptr && document != this)
            return document->getParameterText (decoded.index, x);

        return MasterDocument::getParameterText (id, x);
    }

    if (decoded.index == soundSelectRow)
    {
        // The denormalised value is the sound's instance number; if no such sound exists the text
        // is empty.
        auto* sound = findDocument (soundPart, static_cast<int> (denormalise (id, x)));
        return sound != nullptr ? sound->getStringValue (SoundDocument::nameRow) : juce::String();
    }

    if (isStringParameter (id))
        return getStringValueInternal (decoded.index);

    if (isMacroRow (decoded.index))
    {
        const auto bipolar = getValueInternal (decoded.index - numMacros) >= bipolarPolarity;
        // At x = 0.75 a bipolar macro shows 0.75 * 200 - 100 = 50, a unipolar one 75.
        return brackvane_utilities::floatToText (bipolar ? x * 200.0 - 100.0 : x * 100.0, 1);
    }

    return MasterDocument::getParameterText (id, x);
}

std::unique_ptr<BaseDocument> InstrumentDocument::createChildDocument (BaseDocument* parent, int type, int part)
{
    // Here `type` is the part number and `part` the instance within it.
    switch (type)
    {
        case automationPart:
        {
            auto automation = std::make_unique<BaseDocument> (parent, manager, automationPart, part);
            automation->setPersistent (false);
            return automation;
        }

        case busPart:   return std::make_unique<BusDocument> (parent, manager, part);
        case soundPart: return std::make_unique<SoundDocument> (parent, manager, part);
        default:        return std::make_unique<BaseDocument> (parent, manager, type, part);
    }
}

} // namespace Morvex
