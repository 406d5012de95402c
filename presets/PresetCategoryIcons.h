#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace corvant
{

/** Preset category -> name of the embedded icon drawn for it (exact, case-sensitive keys). */
const std::map<juce::String, juce::String>& getPresetCategoryIconMap();

/** The icon name of a category: its map entry, else "IconSynthPad_svg". */
juce::String getPresetCategoryIconName (const juce::String& category);

} // namespace corvant
