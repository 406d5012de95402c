#include "model/catalogue/InstrumentTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace Morvex::catalogue
{
namespace
{

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

/** A row as written in the catalogue's tables, every field given. */
struct ExpectedRow
{
    int row;
    const char* name;
    const char* shortName;
    const char* unit;
    int flags;
    int kind;
    int midiController;
    float minimum, maximum, steps, defaultValue;
    int group;
    int prototype;
};

void expectRow (const ParameterInfo& actual, const ExpectedRow& e)
{
    SCOPED_TRACE ("row " + std::to_string (e.row));
    EXPECT_EQ (actual.index, e.row);
    EXPECT_EQ (actual.indexCopy, e.row);
    EXPECT_EQ (actual.part, 3);
    EXPECT_EQ (actual.spare1, 0);
    EXPECT_EQ (actual.spare2, 0);
    EXPECT_STREQ (actual.name, e.name);
    EXPECT_STREQ (actual.shortName, e.shortName);
    EXPECT_STREQ (actual.unit, e.unit);
    EXPECT_EQ (actual.flags, e.flags);
    EXPECT_EQ (actual.kind, e.kind);
    EXPECT_EQ (actual.midiController, e.midiController);
    EXPECT_EQ (bitsOf (actual.minimum), bitsOf (e.minimum));
    EXPECT_EQ (bitsOf (actual.maximum), bitsOf (e.maximum));
    EXPECT_EQ (bitsOf (actual.steps), bitsOf (e.steps));
    EXPECT_EQ (bitsOf (actual.defaultValue), bitsOf (e.defaultValue));
    EXPECT_EQ (actual.group, e.group);
    EXPECT_EQ (actual.prototype, e.prototype);
}

const ParameterInfo& ownRow (int row)
{
    return ownInstrumentRows[row - firstOwnInstrumentRow];
}

// The instrument's own rows, one or more per family: settings, selectors, texts, images, trigger
// pads and their names, placeholders, meters and summaries.
const ExpectedRow ownSpotRows[] = {
    { 2603, "Instrument Version", "", "", 2, 38, 0, 0, 9999, 0, 20, 44, 2603 },
    { 2604, "Instrument Voice Count", "Voice#", "", 0, 44, 0, 1, 256, 255, 40, 44, 2604 },
    { 2605, "Instrument Tempo", "Tempo", "BPM", 0, 64, 0, 30, 300, 0, 120, 44, 2605 },
    { 2606, "Instrument Sync External", "SncExt", "", 0, 47, 0, 0, 1, 1, 0, 44, 2606 },
    { 2607, "Instrument Trigger Note", "TrNote", "", 0, 73, 0, 0, 127, 127, 0, 1, 2607 },
    { 2608, "Instrument Output", "Out", "", 0, 69, 0, 0, 16, 16, 0, 0, 2608 },
    { 2609, "Instrument Volume", "Vol", "dB", 0, 61, 0, 0, 1, 0, 0.839788f, 0, 2609 },
    { 2610, "Instrument Pan", "Pan", "", 0, 62, 0, 0, 1, 0, 0.5f, 0, 2610 },
    { 2611, "Instrument Transpose", "Trns", "", 0, 77, 0, 0, 1, 0, 0.5f, 0, 2611 },
    { 2612, "Instrument Fine Tune", "Fine", "", 0, 76, 0, -0.5f, 0.5f, 0, 0.5f, 0, 2612 },
    { 2614, "Instrument Solo", "Solo", "", 0, 47, 0, 0, 1, 1, 0, 0, 2614 },
    { 2615, "Instrument Sound Count", "", "", 0, 44, 0, 0, 4093, 4093, 0, 44, 2615 },
    { 2616, "Instrument Sound Select", "", "", 0, 92, 0, 0, 4093, 4093, 0, 44, 2616 },
    { 2617, "Instrument Bus Count", "", "", 0, 44, 0, 0, 3, 3, 3, 44, 2617 },
    { 2618, "Instrument Bus Select", "", "", 0, 44, 0, 0, 3, 3, 0, 44, 2618 },
    { 2619, "Instrument LFO 1 Select", "", "", 0, 45, 0, 0, 3, 3, 0, 44, 2619 },
    { 2620, "Instrument LFO 2 Select", "", "", 0, 45, 0, 0, 3, 3, 0, 44, 2619 },
    { 2621, "Instrument Master Tune", "MTune", "Hz", 0, 41, 0, 400, 500, 0, 440, 44, 2621 },
    { 2623, "Instrument Mod Seq Pattern", "MSPat", "", 0, 147, 0, 0, 1, 1, 0, 0, 2623 },
    { 2625, "Instrument Mod Seq Length", "MSLen", "", 0, 44, 0, 1, 9999, 0, 0, 0, 2625 },
    { 2626, "Instrument Mod Seq Trigger", "MSTrig", "", 0, 30, 0, 0, 3, 3, 0, 0, 2626 },
    { 2627, "Instrument Mod Seq Pos", "MSPos", "", 2, 137, 0, 0, 9999, 0, 0, 0, 2627 },
    { 2628, "Instrument Macro Page Layout", "MPLa", "", 0, 34, 0, 0, 8, 8, 0, 44, 2628 },
    { 2629, "Instrument Look", "Look", "", 0, 147, 0, 0, 0, 0, 0, 0, 2629 },
    { 2630, "Instrument Image 00", "Img00", "", 0, 147, 0, 0, 0, 0, 0, 0, 2630 },
    { 2637, "Instrument Image 07", "Img07", "", 0, 147, 0, 0, 0, 0, 0, 0, 2637 },
    { 2638, "Instrument Name", "", "", 0, 147, 0, 0, 0, 0, 0, 0, 2638 },
    { 2641, "Instrument Category", "", "", 0, 147, 0, 0, 0, 0, 0, 0, 2642 },
    { 2642, "Instrument Style", "", "", 0, 147, 0, 0, 0, 0, 0, 0, 2641 },
    { 2645, "Instrument Rating", "", "", 0, 48, 0, 0, 1, 0, 0, 0, 2645 },
    { 2646, "Instrument Image", "", "", 0, 147, 0, 0, 0, 0, 0, 0, 2646 },
    { 2647, "Instrument Preview", "", "", 0, 147, 0, 0, 0, 0, 0, 0, 2647 },
    { 2648, "Instrument Trigger Pad 00", "TrPd00", "", 0, 95, 0, 0, 1, 0, 0, 0, 2648 },
    { 2657, "Instrument Trigger Pad 09", "TrPd09", "", 0, 95, 0, 0, 1, 0, 0, 0, 2648 },
    { 2663, "Instrument Trigger Pad 15", "TrPd15", "", 0, 95, 0, 0, 1, 0, 0, 0, 2648 },
    { 2664, "Instrument Trigger Pad 00 Name", "TrNm00", "", 0, 147, 0, 0, 1, 0, 0, 0, 2664 },
    { 2679, "Instrument Trigger Pad 15 Name", "TrNm15", "", 0, 147, 0, 0, 1, 0, 0, 0, 2664 },
    { 2680, "Instrument ", "", "", 0, 37, 0, 0, 1, 0, 0, 0, 2680 },
    { 2695, "Instrument ", "", "", 0, 37, 0, 0, 1, 0, 0, 0, 2680 },
    { 2696, "Instrument ", "", "", 2, 37, 0, 0, 1, 5, 0.5f, 44, 2696 },
    { 2697, "Instrument VU Left", "VUL", "dB", 2, 61, 0, 0, 1, 0, 0, 44, 2697 },
    { 2698, "Instrument VU Right", "VUR", "dB", 2, 61, 0, 0, 1, 0, 0, 44, 2698 },
    { 2699, "Instrument Beat", "Beat", "", 2, 61, 0, 0, 1, 0, 0, 44, 2699 },
    { 2701, "Instrument Any Arp Latched", "AAL", "", 2, 47, 0, 0, 1, 0, 0, 44, 2701 },
    { 2702, "Instrument Any MPE Active", "ASM", "", 2, 47, 0, 0, 1, 0, 0, 44, 2702 },
    { 2703, "Instrument Progress", "Prgr", "%", 2, 61, 0, 0, 1, 0, 0, 44, 2703 },
    { 2704, "Instrument Note List", "NL", "", 0, 147, 0, 0, 0, 0, 0, 44, 2704 },
};

TEST (InstrumentOwnRows, SpotRowsMatchTheCatalogueInEveryField)
{
    for (const auto& expected : ownSpotRows)
        expectRow (ownRow (expected.row), expected);
}

TEST (InstrumentOwnRows, EveryRowCarriesItsIndexPartAndZeroWords)
{
    for (int row = firstOwnInstrumentRow; row < instrumentRowCount; ++row)
    {
        const auto& info = ownRow (row);
        SCOPED_TRACE ("row " + std::to_string (row));
        EXPECT_EQ (info.index, row);
        EXPECT_EQ (info.indexCopy, row);
        EXPECT_EQ (info.part, 3);
        EXPECT_EQ (info.spare1, 0);
        EXPECT_EQ (info.spare2, 0);
        EXPECT_EQ (info.midiController, 0);
        EXPECT_GE (info.prototype, firstOwnInstrumentRow);
        EXPECT_LT (info.prototype, instrumentRowCount);
        EXPECT_EQ (std::string (info.name).rfind ("Instrument ", 0), 0u) << info.name;
    }
}

TEST (InstrumentOwnRows, ClassesKindsAndFamiliesHaveTheirCounts)
{
    std::set<int> internalRows, placeholderRows, stringRows;
    for (const auto& info : ownInstrumentRows)
    {
        EXPECT_TRUE (info.flags == 0 || info.flags == ParameterInfo::Flags::internal) << info.index;
        if (info.flags == ParameterInfo::Flags::internal)
            internalRows.insert (info.index);
        if (info.kind == 37)
            placeholderRows.insert (info.index);
        if (info.kind == 147 || info.kind == 81)
            stringRows.insert (info.index);
    }

    EXPECT_EQ (internalRows, (std::set<int> { 2603, 2627, 2696, 2697, 2698, 2699, 2700, 2701, 2702, 2703 }));

    std::set<int> expectedPlaceholders;
    for (int row = 2680; row <= 2696; ++row)
        expectedPlaceholders.insert (row);
    EXPECT_EQ (placeholderRows, expectedPlaceholders);

    std::set<int> expectedStrings { 2623, 2646, 2647, 2704 };
    for (int row = 2629; row <= 2644; ++row)
        expectedStrings.insert (row);
    for (int row = 2664; row <= 2679; ++row)
        expectedStrings.insert (row);
    EXPECT_EQ (stringRows, expectedStrings);

    for (int row : placeholderRows)
        EXPECT_STREQ (ownRow (row).name, "Instrument ") << row;
}

TEST (InstrumentOwnRows, NamedRowsHaveUniqueNamesAndNumberedFamilies)
{
    std::set<std::string> names;
    for (const auto& info : ownInstrumentRows)
    {
        if (info.kind != 37)
        {
            EXPECT_TRUE (names.insert (info.name).second) << info.name;
        }
    }
    EXPECT_EQ (names.size(), 102u - 17u);

    // Numbered families: images 00-07, trigger pads 00-15 and their names.
    for (int k = 0; k < 16; ++k)
    {
        const auto kk = (k < 10 ? "0" : "") + std::to_string (k);
        if (k < 8)
        {
            EXPECT_EQ (ownRow (2630 + k).name, "Instrument Image " + kk);
            EXPECT_EQ (ownRow (2630 + k).shortName, "Img" + kk);
            EXPECT_EQ (ownRow (2630 + k).prototype, 2630 + k);
        }
        EXPECT_EQ (ownRow (2648 + k).name, "Instrument Trigger Pad " + kk);
        EXPECT_EQ (ownRow (2648 + k).shortName, "TrPd" + kk);
        EXPECT_EQ (ownRow (2664 + k).name, "Instrument Trigger Pad " + kk + " Name");
        EXPECT_EQ (ownRow (2664 + k).shortName, "TrNm" + kk);
    }
}

TEST (InstrumentOwnRows, DefaultsLieInTheirRangeExceptModSeqLength)
{
    for (const auto& info : ownInstrumentRows)
    {
        const auto top = info.steps > 1.0f ? info.minimum + info.steps : info.maximum;
        if (info.index == 2625)
        {
            // A new instrument stores 0 and reads as the minimum length 1.
            EXPECT_LT (info.defaultValue, info.minimum);
            continue;
        }
        EXPECT_GE (info.defaultValue, info.minimum) << info.index;
        EXPECT_LE (info.defaultValue, top) << info.index;
    }
}

TEST (InstrumentMirrorRule, ClearsTheAutomatableBitAndMovesTheRowToTheInstrumentPart)
{
    const ParameterInfo sound[] = {
        { 230, 5, 0, 230, 13, "Sound Volume", "Volume", "dB", 1, 61, 0, 0.0f, 1.0f, 0.0f, 0.839788f, 0, 230 },
        { 245, 5, 0, 245, 21, "Sound ", "", "", 2, 37, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0, 245 },
        { 2531, 5, 0, 2531, 44, "Sound Mod Wheel", "ModWhl", "", 0, 38, 1, 0.0f, 1.0f, 0.0f, 0.0f, 0, 2531 },
    };
    const int expectedFlags[] = { 0, 2, 0 };

    for (size_t i = 0; i < std::size (sound); ++i)
    {
        const auto row = mirrorOfSoundRow (sound[i], "copy");
        expectRow (row, { sound[i].index, "copy", sound[i].shortName, sound[i].unit, expectedFlags[i], sound[i].kind,
                          sound[i].midiController, sound[i].minimum, sound[i].maximum, sound[i].steps,
                          sound[i].defaultValue, sound[i].group, sound[i].prototype });
    }
}

} // namespace
} // namespace Morvex::catalogue
