#pragma once

#include "PresetBrowser.h"

#include <vector>

/** The items of one property (see PresetBrowserComponent::splitItems) of every preset of a
    browser, split once per change of its presets and numbered, so that a filter column gathers
    and matches its items by number instead of reading and splitting every preset's text on
    each click. Rows that are not the browser's own are read as text. Message thread.
*/
class PresetItemIndex
{
public:
    PresetItemIndex (const brackvane_utilities::PresetBrowser& browser, const juce::Identifier& property);

    /** What PresetBrowserComponent::gatherFilterItems gives for the rows. */
    juce::StringArray gather (const brackvane_utilities::PresetBrowser::Rows& rows);

    /** What PresetBrowserComponent::presetMatchesFilterSelection gives for the row. */
    bool matches (const juce::StringArray& selected, const juce::ValueTree& row);

private:
    void update();

    const brackvane_utilities::PresetBrowser& browser;
    const juce::Identifier property;
    juce::uint64 generation = 0;
    bool built = false;

    juce::StringArray items;           // every distinct item, by number
    std::vector<int> firstOfPreset;    // per preset: where its numbers start in itemsOfPresets
    std::vector<int> itemsOfPresets;

    juce::StringArray selection;       // the selection that isSelected was made for
    std::vector<char> isSelected;      // per item number
};
