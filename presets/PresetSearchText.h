#pragma once

#include "PresetBrowser.h"

#include <string>
#include <vector>

/** The names and tags of every preset of a browser in one block of text, copied once per change
    of its presets, so that a search of the list reads memory in order instead of every preset's
    properties on each keystroke. Rows that are not the browser's own are read from their
    properties. Message thread.
*/
class PresetSearchText
{
public:
    explicit PresetSearchText (const brackvane_utilities::PresetBrowser& browser);

    /** True when the row's name or tags contain the text, case ignored (as containsIgnoringCase). */
    bool matches (const juce::ValueTree& row, const juce::String& text);

private:
    void update();

    const brackvane_utilities::PresetBrowser& browser;
    juce::uint64 generation = 0;
    bool built = false;
    std::string texts;                // per preset its name, then its tags
    std::vector<std::size_t> starts;  // where each of those starts, and the end of the last
};
