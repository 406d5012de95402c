/*
 * Finds linked-in resource bytes by name through a switch over hashes computed at compile time.
 * One macro list of identifiers generates the cases, and each case takes its array and its size
 * constant from the resources namespace. A lookup hashes the requested name with the same function
 * that made the case labels, so no strings are compared and no table is built at run time.
 */
#include "EmbeddedResources.h"

#include <vantor_resources/EmbeddedResourceData.h>

#include <cstdint>

namespace brackvane_utilities
{

namespace
{
/** h = h x 31 + c over the bytes, each byte signed (0x80..0xff add their value minus 256). */
constexpr std::uint32_t nameHash (const char* name) noexcept
{
    // For "ab", h goes from 0 to 97 and then to 97 x 31 + 98 = 3105.
    std::uint32_t h = 0;

    // Going through signed char gives the same hash whether plain char is signed or unsigned on
    // the platform: byte 0xC3 adds -61 on both.
    for (; *name != 0; ++name)
        h = h * 31u + (std::uint32_t) (std::int32_t) (signed char) *name;

    return h;
}
} // namespace

// Every named resource. Two names with one hash would be duplicate case labels: the compiler
// proves the hashes distinct.
#define VANTOR_EMBEDDED_RESOURCES(X) \
    X (Vantor2Editor_xml) X (Vantor2PiEditor_xml) \
    X (PoppinsRegular_ttf) X (OpenSansSemibold_ttf) X (TitilliumWebLight_ttf) X (TitilliumWebRegular_ttf) \
    X (TitilliumWebBold_ttf) X (KnockoutHTF51Middleweight_otf) X (Days_otf) X (NumansRegular_otf) \
    X (OpenSansRegular_ttf) X (OpenSansBold_ttf) X (RobotoMonoRegular_ttf) X (RobotoMonoMedium_ttf) \
    X (Algorithms_png) X (Algorithms_2_png) \
    X (Knob_png) X (Knob_Over_png) \
    X (vantor2_bin) X (scramble_bin) X (tessarine_bin) \
    X (IconBass_svg) X (IconBell_svg) X (IconBrass_svg) X (IconEGuitar_svg) X (IconEOrgan_svg) \
    X (IconEPiano_svg) X (IconEthnic_svg) X (IconFlute_svg) X (IconGuitar_svg) X (IconKeys_svg) \
    X (IconMallets_svg) X (IconPercussion_svg) X (IconPiano_svg) X (IconPipeOrgan_svg) X (IconPlucked_svg) \
    X (IconReed_svg) X (IconSFX_svg) X (IconStrings_svg) X (IconSynthArp_svg) X (IconSynthBass_svg) \
    X (IconSynthFX_svg) X (IconSynthLead_svg) X (IconSynthPad_svg) X (IconVoices_svg) \
    X (airplanes_svg) X (barbed_wire_1_svg) X (barbed_wire_2_svg) X (bird_ring_svg) X (bonzai_bird_svg) \
    X (bonzai_button_svg) X (bonzai_tree_svg) X (buildings_svg) X (circuit_lower_svg) X (circuit_upper_svg) \
    X (combined_ring_image_svg) X (flowers_ring_svg) X (grass_ring_1_combined_svg) X (grass_ring_2_combined_svg) \
    X (inner_ring_svg) X (large_birds_svg) X (leaf_ring_svg) X (outer_ring_svg) X (people_svg) X (planes_svg) \
    X (small_birds_svg) X (spaceships_svg) X (trees_ring_svg) X (VantorLogo_svg) X (MorvexLogo_svg) \
    X (brackvane_svg) X (BrackvaneCog_svg)

const char* lookUpEmbeddedResource (const char* name, int& size) noexcept
{
    // Set before anything else, so that both the early return and the default case report 0.
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    switch (nameHash (name))
    {
       // The identifier serves three times: Knob_png gives the label nameHash ("Knob_png"), the
       // size resources::Knob_pngSize and the data resources::Knob_png.
       #define VANTOR_RESOURCE_CASE(id) \
        case nameHash (#id): size = resources::id##Size; return reinterpret_cast<const char*> (resources::id);

        VANTOR_EMBEDDED_RESOURCES (VANTOR_RESOURCE_CASE)

       #undef VANTOR_RESOURCE_CASE

        default: return nullptr;
    }
}

#undef VANTOR_EMBEDDED_RESOURCES

} // namespace brackvane_utilities
