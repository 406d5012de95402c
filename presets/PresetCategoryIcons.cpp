/*
 * Looks up a category in a fixed table of icon names and falls back to the pad icon for anything
 * unlisted, including an empty category or one in different case, such as "bass".
 */
#include "PresetCategoryIcons.h"

namespace corvant
{

const std::map<juce::String, juce::String>& getPresetCategoryIconMap()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Several spellings share an icon, as "Drum", "Drums" and "Percussion" do, and names
    // such as "IconEthnic_svg" for "Folk" can't be derived from the category.
    static const std::map<juce::String, juce::String> map {
        { "Bass", "IconBass_svg" }, { "Bell", "IconBell_svg" }, { "Brass", "IconBrass_svg" },
        { "E-Guitar", "IconEGuitar_svg" }, { "E-Organ", "IconEOrgan_svg" }, { "E-Piano", "IconEPiano_svg" },
        { "Folk", "IconEthnic_svg" }, { "Flute", "IconFlute_svg" }, { "Guitar", "IconGuitar_svg" },
        { "Keys", "IconKeys_svg" }, { "Mallets", "IconMallets_svg" }, { "Percussion", "IconPercussion_svg" },
        { "Piano", "IconPiano_svg" }, { "Pipe Organ", "IconPipeOrgan_svg" }, { "Pluck", "IconPlucked_svg" },
        { "Reed", "IconReed_svg" }, { "Atmo", "IconSFX_svg" }, { "Strings", "IconStrings_svg" },
        { "Arpeggio", "IconSynthArp_svg" }, { "Synth Bass", "IconSynthBass_svg" }, { "Effect", "IconSynthFX_svg" },
        { "Lead", "IconSynthLead_svg" }, { "Pad", "IconSynthPad_svg" }, { "Voices", "IconVoices_svg" },
        { "Arp", "IconSynthArp_svg" }, { "Drum", "IconPercussion_svg" }, { "Drums", "IconPercussion_svg" },
        { "Effects", "IconSynthFX_svg" }, { "Plucked", "IconPlucked_svg" },
    };

    return map;
}

juce::String getPresetCategoryIconName (const juce::String& category)
{
    const auto& map = getPresetCategoryIconMap();
    const auto it = map.find (category);
    return it != map.end() ? it->second : juce::String ("IconSynthPad_svg");
}

} // namespace corvant
