/*
 * Defines the shared names once. The identifiers are built during static initialisation, in no
 * fixed order against other source files, so a static elsewhere may bind a reference to one but
 * not read it.
 */
#include "PresetIds.h"

namespace corvant::PresetIds
{

const juce::Identifier PRESETS ("PRESETS");
const juce::Identifier PRESET ("PRESET");
const juce::Identifier name ("name");
const juce::Identifier path ("path");
const juce::Identifier manufacturer ("manufacturer");
const juce::Identifier pack ("pack");
const juce::Identifier category ("category");
const juce::Identifier style ("style");
const juce::Identifier character ("character");
const juce::Identifier description ("description");
const juce::Identifier icon ("icon");
const juce::Identifier tags ("tags");
const juce::Identifier id ("id");
const juce::Identifier showMinimalPresetList ("showMinimalPresetList");
const juce::Identifier showPreviewImage ("showPreviewImage");

// Must keep "|", with which PresetLibrary joins tags.
const char* const separators = "|,;/";

} // namespace corvant::PresetIds
