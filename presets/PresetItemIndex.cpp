/*
 * Answers filter queries for one property from a numbered table of items instead of the presets'
 * texts. Both gather and matches first call update, which rebuilds the table when the browser's
 * generation has moved, then find a row by its preset index. A row without a usable index goes to
 * the text-based functions.
 */
#include "PresetItemIndex.h"

#include "PresetBrowserComponent.h"

#include <unordered_map>

PresetItemIndex::PresetItemIndex (const brackvane_utilities::PresetBrowser& b, const juce::Identifier& p)
    : browser (b), property (p)
{
}

void PresetItemIndex::update()
{
    // The flag forces the first build even if the browser's generation is still 0.
    if (built && generation == browser.getPresetsGeneration())
        return;

    generation = browser.getPresetsGeneration();
    built = true;
    items.clearQuick();
    firstOfPreset.clear();
    itemsOfPresets.clear();
    // Item numbers change with a rebuild, so flags made for the old numbers must go too.
    selection.clearQuick();
    isSelected.clear();

    std::unordered_map<juce::String, int> numbers;
    const auto& presets = browser.getPresetsInTreeOrder();
    firstOfPreset.reserve (presets.size() + 1);

    for (const auto& preset : presets)
    {
        firstOfPreset.push_back ((int) itemsOfPresets.size());

        for (const auto& item : PresetBrowserComponent::splitItems (preset[property].toString()))
        {
            // The next free number is offered, but emplace keeps the existing one for an item
            // already known.
            const auto [entry, added] = numbers.emplace (item, items.size());

            if (added)
                items.add (item);

            itemsOfPresets.push_back (entry->second);
        }
    }

    // A closing entry gives the last preset an end. Presets with the items Bass and Pad, none, and
    // Pad give itemsOfPresets 0, 1, 1 and firstOfPreset 0, 2, 2, 3.
    firstOfPreset.push_back ((int) itemsOfPresets.size());
}

juce::StringArray PresetItemIndex::gather (const brackvane_utilities::PresetBrowser::Rows& rows)
{
    update();

    // Items in the order the rows first name them, then sorted: as gatherFilterItems does.
    std::vector<char> seen ((std::size_t) items.size(), 0);
    juce::StringArray gathered;
    brackvane_utilities::PresetBrowser::Rows others;

    for (auto* row : rows)
    {
        const auto index = browser.getPresetIndex (*row);

        // One unknown row sends the whole request to the text version; what was gathered so far is
        // dropped.
        if (index < 0 || index + 1 >= (int) firstOfPreset.size())
            return PresetBrowserComponent::gatherFilterItems (property, rows);

        for (int i = firstOfPreset[(std::size_t) index]; i < firstOfPreset[(std::size_t) index + 1]; ++i)
        {
            const auto number = (std::size_t) itemsOfPresets[(std::size_t) i];

            if (! seen[number])
            {
                seen[number] = 1;
                gathered.add (items[(int) number]);
            }
        }
    }

    gathered.sortNatural();
    return gathered;
}

bool PresetItemIndex::matches (const juce::StringArray& selected, const juce::ValueTree& row)
{
    if (selected.isEmpty())
        return true;

    update();
    const auto index = browser.getPresetIndex (row);

    if (index < 0 || index + 1 >= (int) firstOfPreset.size())
        return PresetBrowserComponent::presetMatchesFilterSelection (property, selected, row);

    // The flags are kept between calls, so testing many rows against one selection compares
    // strings only once.
    if (selected != selection || isSelected.size() != (std::size_t) items.size())
    {
        selection = selected;
        isSelected.assign ((std::size_t) items.size(), 0);

        for (int n = 0; n < items.size(); ++n)
            isSelected[(std::size_t) n] = selected.contains (items[n]) ? 1 : 0;
    }

    // One selected item is enough for a match; a preset without items has an empty range and
    // fails.
    for (int i = firstOfPreset[(std::size_t) index]; i < firstOfPreset[(std::size_t) index + 1]; ++i)
        if (isSelected[(std::size_t) itemsOfPresets[(std::size_t) i]])
            return true;

    return false;
}
