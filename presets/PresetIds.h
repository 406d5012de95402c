#pragma once

#include <juce_core/juce_core.h>

namespace corvant
{

/** Tree and property identifiers of the preset library and its readers. */
namespace PresetIds
{
    extern const juce::Identifier PRESETS;      ///< type of the library tree
    extern const juce::Identifier PRESET;       ///< type of one record
    extern const juce::Identifier name;         ///< file name without extension
    extern const juce::Identifier path;         ///< full path of the file
    extern const juce::Identifier manufacturer; ///< metadata "author"
    extern const juce::Identifier pack;
    extern const juce::Identifier category;
    extern const juce::Identifier style;
    extern const juce::Identifier character;
    extern const juce::Identifier description;  ///< metadata "comment"
    extern const juce::Identifier icon;
    extern const juce::Identifier tags;         ///< tags joined with "|"
    extern const juce::Identifier id;           ///< a preset-table column no record carries
    extern const juce::Identifier showMinimalPresetList;
    extern const juce::Identifier showPreviewImage;

    /** The characters at which the browser splits property texts into items. */
    extern const char* const separators;
}

} // namespace corvant
