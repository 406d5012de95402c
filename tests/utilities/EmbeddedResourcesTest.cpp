/*
 * Checks the resources built into the program: which names find data, that a lookup neither
 * allocates nor leaves a stale size, and that the bytes are usable as what their names promise.
 * The name lists by kind are joined for the lookup tests and used singly for the font and drawing
 * tests. Tests of content fetch a copy through resource() and hand it to the JUCE decoder for its
 * kind, while the key tables are pinned byte for byte by a fingerprint.
 */
#include "utilities/EmbeddedResources.h"
#include "utilities/TextHelpers.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace brackvane_utilities;

namespace
{
const char* const fonts[] = { "PoppinsRegular_ttf", "OpenSansSemibold_ttf", "TitilliumWebLight_ttf", "TitilliumWebRegular_ttf",
                              "TitilliumWebBold_ttf", "KnockoutHTF51Middleweight_otf", "Days_otf", "NumansRegular_otf" };

const char* const icons[] = { "IconBass_svg", "IconBell_svg", "IconBrass_svg", "IconEGuitar_svg", "IconEOrgan_svg", "IconEPiano_svg",
                              "IconEthnic_svg", "IconFlute_svg", "IconGuitar_svg", "IconKeys_svg", "IconMallets_svg", "IconPercussion_svg",
                              "IconPiano_svg", "IconPipeOrgan_svg", "IconPlucked_svg", "IconReed_svg", "IconSFX_svg", "IconStrings_svg",
                              "IconSynthArp_svg", "IconSynthBass_svg", "IconSynthFX_svg", "IconSynthLead_svg", "IconSynthPad_svg", "IconVoices_svg" };

const char* const ringArt[] = { "airplanes_svg", "barbed_wire_1_svg", "barbed_wire_2_svg", "bird_ring_svg", "bonzai_bird_svg",
                                "bonzai_tree_svg", "buildings_svg", "circuit_lower_svg", "circuit_upper_svg", "combined_ring_image_svg",
                                "flowers_ring_svg", "grass_ring_1_combined_svg", "grass_ring_2_combined_svg", "inner_ring_svg",
                                "large_birds_svg", "leaf_ring_svg", "outer_ring_svg", "people_svg", "planes_svg", "small_birds_svg",
                                "spaceships_svg", "trees_ring_svg" };

const char* const drawables[] = { "VantorLogo_svg", "MorvexLogo_svg", "brackvane_svg", "BrackvaneCog_svg", "bonzai_button_svg" };

const char* const others[] = { "Vantor2Editor_xml", "Vantor2PiEditor_xml", "Algorithms_png", "Algorithms_2_png",
                               "Knob_png", "Knob_Over_png", "vantor2_bin", "scramble_bin", "tessarine_bin" };

// Joins 8 fonts, 24 icons, 22 ring layers, 5 drawables and 9 others to the 68 names the first test
// expects. A new resource has to go into one of the lists and change that number too.
std::vector<const char*> allNames()
{
    std::vector<const char*> names;
    for (auto* n : fonts) names.push_back (n);
    for (auto* n : icons) names.push_back (n);
    for (auto* n : ringArt) names.push_back (n);
    for (auto* n : drawables) names.push_back (n);
    for (auto* n : others) names.push_back (n);
    return names;
}

/** FNV-1a, 64 bits: pins bytes that must never change. */
juce::uint64 fingerprint (const juce::MemoryBlock& bytes)
{
    // The product is meant to wrap at 64 bits. The cast to an unsigned byte below matters: a
    // negative char would be sign-extended and flip the upper bits of the hash as well.
    juce::uint64 h = 0xcbf29ce484222325ull;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        h = (h ^ (juce::uint8) bytes[i]) * 0x100000001b3ull;

    return h;
}

// A name that is not found gives an empty block, which then fails the caller's check of size or
// content.
juce::MemoryBlock resource (const char* name)
{
    int size = -1;
    const auto* data = lookUpEmbeddedResource (name, size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}
} // namespace

TEST (EmbeddedResources, EverySixtyEightNamesAreFoundWithTheirOwnBytes)
{
    const auto names = allNames();
    ASSERT_EQ (names.size(), 68u);

    // Holds addresses, not texts: 68 different pointers show that no two names lead to the same
    // data, as they would if their hashes collided.
    std::set<const char*> distinctData;

    for (const auto* name : names)
    {
        int size = -1;
        const auto* data = lookUpEmbeddedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GE (size, 1) << name;
        distinctData.insert (data);
    }

    EXPECT_EQ (distinctData.size(), 68u);
}

TEST (EmbeddedResources, MissesGiveNullAndSizeZero)
{
    const char* misses[] = { nullptr, "", "Vantor2Editor.xml", "vantor2editor_xml", "VANTOR2EDITOR_XML", "Icon-Bass.svg", "IconBass", "unknown" };

    for (const auto* name : misses)
    {
        // A value no miss may leave behind, so the check shows that the lookup itself sets the
        // size to 0.
        int size = 123;
        EXPECT_EQ (lookUpEmbeddedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, FileNamesMadeSafeFindTheirResources)
{
    // The names show the rules at work: "Algorithms 2.png" has to become Algorithms_2_png, with
    // space and dot as underscores, while "Icon-Flute.svg" loses its dash and becomes
    // IconFlute_svg.
    for (const auto* fileName : { "Vantor2Editor.xml", "Algorithms 2.png", "Icon-Flute.svg", "Knockout-HTF51-Middleweight.otf", "barbed_wire_1.svg" })
    {
        int size = 0;
        EXPECT_NE (lookUpEmbeddedResource (makeSafeIdentifier (fileName).toRawUTF8(), size), nullptr) << fileName;
    }
}

TEST (EmbeddedResources, MatchingIsByTheHashAlone)
{
    // (c1, c2) -> (c1 + 1, c2 - 31) keeps h x 31 + c: "ss" -> "tT".
    int size = 0, collidingSize = 0;
    // With the character codes: "ss" adds 115 x 31 + 115 = 3680 and "tT" adds 116 x 31 + 84 =
    // 3680, so both names reach the same hash and the same data.
    const auto* bass = lookUpEmbeddedResource ("IconBass_svg", size);
    EXPECT_EQ (lookUpEmbeddedResource ("IconBatT_svg", collidingSize), bass);
    EXPECT_EQ (collidingSize, size);

    // Bytes from 0x80 up count as negative: a name that differs only there is still a miss.
    EXPECT_EQ (lookUpEmbeddedResource ("IconBass_svg\xc3\xa9", size), nullptr);
}

TEST (EmbeddedResources, LookupNeverAllocates)
{
    // Built before the counter starts, since filling the vector allocates.
    const auto names = allNames();
    vantor_test::AllocationCounter counter (vantor_test::AllocationCounter::Scope::thisThread);
    int size = 0;

    for (const auto* name : names)
        lookUpEmbeddedResource (name, size);

    lookUpEmbeddedResource ("missing", size);
    EXPECT_EQ (counter.count(), 0);
}

TEST (EmbeddedResources, GuiDescriptionsAreXmlDocuments)
{
    for (const auto* name : { "Vantor2Editor_xml", "Vantor2PiEditor_xml" })
    {
        const auto bytes = resource (name);
        EXPECT_TRUE (bytes.toString().startsWith ("<?xml ")) << name;
        EXPECT_NE (juce::parseXML (bytes.toString()), nullptr) << name;
    }
}

TEST (EmbeddedResources, KeyTablesAreFixedSixteenKilobyteTablesWithTheirOwnTags)
{
    // Files scrambled with a table read back only with the same bytes: they must never change.
    struct Table
    {
        const char* name;
        const char* tag;
        juce::uint64 fingerprint;
    };

    const Table tables[] = {
        { "vantor2_bin", "VK2S", 0x2428f757a8ebc27bull },
        { "scramble_bin", "VK1S", 0x9f891a266a23d451ull },
        { "tessarine_bin", "VKTS", 0xd8b4d83f999754f3ull },
    };

    for (const auto& table : tables)
    {
        const auto bytes = resource (table.name);
        // Has to stop the test on a wrong size, as the next check reads four bytes from the block.
        ASSERT_EQ (bytes.getSize(), 16384u) << table.name;
        // The tag is the first four bytes; the length is given because no null byte ends it.
        EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), table.tag);
        EXPECT_EQ (fingerprint (bytes), table.fingerprint) << table.name;
    }
}

TEST (EmbeddedResources, ImagesDecode)
{
    for (const auto* name : { "Algorithms_png", "Algorithms_2_png" })
    {
        const auto bytes = resource (name);
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        EXPECT_TRUE (image.isValid()) << name;
        EXPECT_GT (image.getWidth(), 100) << name;
    }
}

TEST (EmbeddedResources, KnobStripsAreRunsOfSquareFrames)
{
    for (const auto* name : { "Knob_png", "Knob_Over_png" })
    {
        const auto bytes = resource (name);
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (image.isValid()) << name;
        // The frames lie one above the other and are as wide as the strip: 64 pixels wide with 32
        // frames would be 2048 high. The validity check above must come first, as an invalid image
        // has width 0 and would divide by zero.
        EXPECT_EQ (image.getHeight() % image.getWidth(), 0) << name;
        EXPECT_GE (image.getHeight() / image.getWidth(), 32) << name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the corners are see-through: " << name;
    }
}

TEST (EmbeddedResources, FontsLoadAndDrawText)
{
    for (const auto* name : fonts)
    {
        const auto bytes = resource (name);
        const auto typeface = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
        ASSERT_NE (typeface, nullptr) << name;

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // JUCE gives one offset more than there are glyphs. The extra one, offsets[1], is where
        // the next glyph would start, so a value above 0 shows that the letter has a width.
        typeface->getGlyphPositions ("A", glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1) << name;

        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty()) << name;
        EXPECT_GT (offsets[1], 0.0f) << name;
    }
}

TEST (EmbeddedResources, SvgArtParsesIntoDrawables)
{
    // A failed ASSERT only returns from this lambda, so the loops below still check the remaining
    // names.
    const auto check = [] (const char* name, bool ringLayer)
    {
        const auto bytes = resource (name);
        const auto xml = juce::parseXML (bytes.toString());
        ASSERT_NE (xml, nullptr) << name;

        // The ring layers share one square of 465 by 465 units, so a shape has the same place in
        // each layer's coordinates.
        if (ringLayer)
        {
            EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 465 465") << name;
        }

        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr) << name;
        // Art can parse without an error and still hold nothing to draw; empty bounds give that
        // away.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    };

    for (const auto* name : icons)
        check (name, false);

    for (const auto* name : drawables)
        check (name, false);

    for (const auto* name : ringArt)
        check (name, true);

    // The ring's centre disc is the one red shape of the art.
    EXPECT_TRUE (resource ("inner_ring_svg").toString().contains ("#ff0000"));
}
