/*
 * Turns edits written with parameter and choice names into row changes on one sound document,
 * which it holds by reference, so the document must outlive the patch. Names are resolved to row
 * indices first, then the document's setters are called with those indices. Setters return the
 * patch itself so calls can be chained. A failed lookup throws std::runtime_error, and edits made
 * earlier in the chain stay in the document.
 */
#include "tools/factory/FactoryPatch.h"

#include "model/ParameterChoices.h"

namespace Morvex
{
namespace
{
constexpr int sourceKind = 17;

// Being noreturn, it can end functions that return a value, with no dummy result after the call.
[[noreturn]] void fail (const juce::String& what)
{
    throw std::runtime_error (what.toStdString());
}

bool hasDigit (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}
} // namespace

FactoryPatch::FactoryPatch (SoundDocument& s) : sound (s) {}

int FactoryPatch::indexOf (const juce::String& name) const
{
    auto* manager = sound.getParameterManager();
    const auto id = manager->findGlobalIdByName (name);
    int part = -1, instance = -1, index = ParameterManager::noParameter;

    // The id is decoded only if the name was found; the last test rejects names that belong to
    // another document type.
    if (id == ParameterManager::noParameter || ! manager->decodeGlobalId (id, part, instance, index)
        || part != SoundDocument::documentType)
        fail ("no sound parameter named \"" + name + "\"");

    return index;
}

void FactoryPatch::setFromText (int index, const juce::String& name, const juce::String& valueText)
{
    // The fallback of -1 lies outside the normalised range 0..1, so a negative result means the
    // text could not be read.
    const auto value = sound.getValueForText (index, valueText, -1.0f);

    if (value < 0.0f)
        fail ("\"" + valueText + "\" is no value of \"" + name + "\"");

    sound.setValue (index, value);

    // Reading the row back catches a word that was taken as some other choice. Text with digits
    // skips this, since a number may be displayed in another form. The row is already written when
    // this throws.
    if (! hasDigit (valueText) && sound.getParameterText (index, sound.getValue (index)) != valueText)
        fail ("\"" + valueText + "\" is no choice of \"" + name + "\"");
}

FactoryPatch& FactoryPatch::text (const juce::String& name, const juce::String& valueText)
{
    setFromText (indexOf (name), name, valueText);
    return *this;
}

FactoryPatch& FactoryPatch::real (const juce::String& name, float value)
{
    sound.setRealValue (indexOf (name), value);
    return *this;
}

FactoryPatch& FactoryPatch::normalised (const juce::String& name, float value)
{
    sound.setValue (indexOf (name), value);
    return *this;
}

FactoryPatch& FactoryPatch::string (const juce::String& name, const juce::String& value)
{
    sound.setStringValue (indexOf (name), value);
    return *this;
}

FactoryPatch& FactoryPatch::effect (int slot, const juce::String& typeName)
{
    // A slot starts with its on switch, followed by its type row, hence the + 1 here and typeRow -
    // 1 below.
    const auto typeRow = SoundDocument::firstEffectSlotRow + SoundDocument::rowsPerEffectSlot * slot + 1;
    const auto* list = getChoiceList (sound.getParameterInfo (typeRow).kind);

    for (int k = 0; list != nullptr && k < list->count; ++k)
    {
        if (typeName == (*list)[k])
        {
            sound.setEffectSlotType (slot, k);
            sound.setRealValue (typeRow - 1, 1.0f);
            return *this;
        }
    }

    fail ("no effect type \"" + typeName + "\"");
}

FactoryPatch& FactoryPatch::effectText (int slot, const juce::String& name, const juce::String& valueText)
{
    // Skips the switch and type rows; the search then stays within this slot's remaining
    // rowsPerEffectSlot - 2 rows.
    const auto first = SoundDocument::firstEffectSlotRow + SoundDocument::rowsPerEffectSlot * slot + 2;

    for (int index = first; index < first + SoundDocument::rowsPerEffectSlot - 2; ++index)
    {
        if (name == sound.getParameterInfo (index).name)
        {
            setFromText (index, name, valueText);
            return *this;
        }
    }

    fail ("the effect in slot " + juce::String (slot + 1) + " has no row \"" + name + "\"");
}

int FactoryPatch::sourceIndex (const juce::String& name) const
{
    const auto* list = getChoiceList (sourceKind);

    for (int k = 0; list != nullptr && k < list->count; ++k)
        if (name == (*list)[k])
            return k;

    fail ("no modulation source \"" + name + "\"");
}

FactoryPatch& FactoryPatch::assign (const juce::String& source1, const juce::String& source2,
                                    const juce::String& destination, float depth)
{
    const auto s1 = sourceIndex (source1), s2 = sourceIndex (source2), d = indexOf (destination);
    int k = 0, firstRow = 0;

    // Not found is fine while k names a free place; only noAssignment means there is neither a
    // match nor room.
    if (! sound.findAssignment (s1, s2, d, k, firstRow) && k == SoundDocument::noAssignment)
        fail ("no free assignment for " + destination);

    sound.addOrUpdateAssignment (s1, s2, d, depth);
    return *this;
}

} // namespace Morvex
