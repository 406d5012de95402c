/*
 * Answers searches from one copied block of names and tags, which matches has update rebuild when
 * the browser's generation number has changed, and finds a row's part of it through the row's
 * index in the browser.
 */
#include "PresetSearchText.h"

#include "PresetIds.h"
#include "utilities/TextHelpers.h"

namespace Ids = corvant::PresetIds;

PresetSearchText::PresetSearchText (const brackvane_utilities::PresetBrowser& b)
    : browser (b)
{
}

void PresetSearchText::update()
{
    if (built && generation == browser.getPresetsGeneration())
        return;

    generation = browser.getPresetsGeneration();
    built = true;
    texts.clear();
    starts.clear();

    const auto& presets = browser.getPresetsInTreeOrder();
    starts.reserve (presets.size() * 2 + 1);

    for (const auto& preset : presets)
    {
        for (const auto* property : { &Ids::name, &Ids::tags })
        {
            starts.push_back (texts.size());
            texts += preset[*property].toString().toStdString();
        }
    }

    starts.push_back (texts.size());
}

bool PresetSearchText::matches (const juce::ValueTree& row, const juce::String& text)
{
    update();
    const auto index = browser.getPresetIndex (row);

    // Preset n owns entries 2n and 2n + 1 and needs 2n + 2 as the end: "Pad", "x", "Bass", "y"
    // give starts 0, 3, 4, 8, 9.
    if (index < 0 || (std::size_t) index * 2 + 2 >= starts.size())
        return brackvane_utilities::containsIgnoringCase (row[Ids::name].toString(), text)
               || brackvane_utilities::containsIgnoringCase (row[Ids::tags].toString(), text);

    // Name and tags are searched apart, so no match can span the seam between them.
    for (auto i = (std::size_t) index * 2; i < (std::size_t) index * 2 + 2; ++i)
        if (brackvane_utilities::containsIgnoringCase (texts.data() + starts[i], starts[i + 1] - starts[i], text))
            return true;

    return false;
}
