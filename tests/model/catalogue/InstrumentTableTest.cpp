/*
 * Holds the instrument table to its catalogue by comparing literal spot rows field by field and by
 * sweeping over all 2705 rows for indices, flags, kinds, controllers, names, prototypes and
 * defaults. The table has two halves: rows 0 to 2602 repeat the sound table under the prefix
 * "Instrument Sound ", and the rows from firstOwnInstrumentRow on belong to the instrument itself.
 * Several sweeps collect row indices into sets and compare them with sets built from block
 * positions, so a missing row and an extra one both fail. The tests only read the table, so their
 * order does not matter.
 */
#include "TableChecks.h"

#include "model/ParameterManager.h"
#include "model/catalogue/InstrumentTable.h"

#include <map>
#include <set>
#include <string>

using namespace catalogue_test;
using Morvex::ParameterInfo;
using namespace Morvex::catalogue;

namespace
{
// Expected in the part field of all rows, the mirrored sound rows included.
constexpr int instrumentPart = 3;

// Fetches the table on each call and returns a reference into it. References from separate calls
// belong together because instrumentTable hands out one shared array, which a test below confirms.
// There is no bounds check: callers keep the index between 0 and instrumentRowCount - 1.
const ParameterInfo& row (int index)
{
    return instrumentTable().rows[index];
}

bool startsWith (const char* s, const std::string& prefix)
{
    // Searching backwards from position 0 leaves the start of the text as the one place to match,
    // so the rest is not scanned. A text shorter than the prefix gives npos and therefore false;
    // an empty prefix matches any text.
    return text (s).rfind (prefix, 0) == 0;
}

std::set<int> rowRange (int first, int last)
{
    std::set<int> rows;
    // Both ends are included, so rowRange (2543, 2594) holds 52 rows. A first above last gives an
    // empty set.
    for (int i = first; i <= last; ++i)
        rows.insert (i);
    return rows;
}

/** The rows named "Instrument Sound " and nothing more: the placeholders closing the blocks of the
    oscillators, filters, drive, LFOs, envelopes and grain rows, and those before the dirty flag. */
std::set<int> mirrorPlaceholderRows()
{
    // Row 15 stands alone, just before the rows of Trigger 00. The steps below bring the total to
    // 98: this one, 28 in runs of four, 14 for the LFOs, 24 for the envelopes, 20 for the grain
    // rows and 11 before the dirty flag.
    std::set<int> rows { 15 };
    // Each number opens a run of four. The first three are 23 apart, like the oscillator blocks,
    // but the fourth is 190 and not 189: row 189 is Osc 4 FM Feedback, and the same place in the
    // block of oscillator 1, row 120, is a placeholder.
    for (int first : { 120, 143, 166, 190, 199, 209, 218 })
        for (int i = first; i < first + 4; ++i)
            rows.insert (i);
    // LFO blocks are 57 rows apart, and lfo counts from 0. For lfo = 1 only row 302 is added,
    // because row 301 is LFO 2 Level; for lfo = 2 both 358 and 359 are.
    for (int lfo = 0; lfo < 8; ++lfo)
    {
        if (lfo >= 2)
            rows.insert (244 + 57 * lfo); // LFOs 3 to 8 have no Level row
        rows.insert (245 + 57 * lfo);
    }
    // Envelope blocks are 118 rows apart, and member counts from the Type row that opens each
    // block. For env = 0 this gives 705, 706 and 807 to 810, the last four closing the block
    // before Env 2 Type at 811. For env = 3 the last row is 1164, just before the equaliser.
    for (int env = 0; env < 4; ++env)
        for (int member : { 12, 13, 114, 115, 116, 117 })
            rows.insert (693 + 118 * env + member);
    // Each grain block has 23 rows, the last five of them placeholders: 2416 to 2420 for osc = 0,
    // and 2485 to 2489 for osc = 3, right before MPE Active at 2490.
    for (int osc = 0; osc < 4; ++osc)
        for (int member = 18; member <= 22; ++member)
            rows.insert (2398 + 23 * osc + member);
    // These fill the space between the sound's Rating row at 2500 and the dirty flag at 2512.
    for (int i = 2501; i <= 2511; ++i)
        rows.insert (i);
    return rows;
}

// A plain two-byte literal, so it can stand in the unit column of the constant table below. It is
// undefined again right after that table.
#define DEG "\xc2\xb0" // the degree sign in UTF-8

// Rows as the catalogue gives them (index, group, name, short name, unit, flags, kind, controller,
// minimum, maximum, steps, default, prototype): at least one of every section and family of the
// mirror rows, later members of numbered families included, and the instrument's own rows, its
// placeholders and meters.
const ExpectedRow spotRows[] = {
    // Version, zone, triggers
    { 0, 43, "Instrument Sound Version", "", "", 2, 38, -1, 0, 999, 999, 20, 0 },
    { 1, 44, "Instrument Sound Self Contained", "Self", "", 0, 47, 0, 0, 1, 1, 0, 1 },
    { 3, 0, "Instrument Sound High Key", "HiKey", "", 0, 73, 0, 0, 127, 127, 127, 3 },
    { 6, 0, "Instrument Sound Low Vel", "LoVel", "", 0, 44, 0, 0, 127, 127, 1, 6 },
    { 12, 1, "Instrument Sound Trigger Delay Time", "TrgDTm", "ms", 0, 88, 0, 0, 1, 0, 0, 12 },
    { 15, 1, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 0 },
    { 16, 1, "Instrument Sound Trigger 00 Logic", "Tr00Lo", "", 0, 1, 0, 0, 2, 2, 0, 16 },
    { 18, 1, "Instrument Sound Trigger 00 Low", "Tr00Lo", "", 0, 146, 0, 0, 127, 127, 0, 18 },
    { 21, 1, "Instrument Sound Trigger 00 Time", "Tr00Ti", "", 0, 88, 0, 0, 1, 0, 1, 21 },
    { 45, 1, "Instrument Sound Trigger 04 Type", "Tr04Tp", "", 0, 4, 0, 0, 7, 7, 0, 17 },
    { 70, 1, "Instrument Sound Trigger 07 Time", "Tr07Ti", "", 0, 88, 0, 0, 1, 0, 0, 21 },
    // Voicing, tuning, shared oscillator settings
    { 72, 44, "Instrument Sound Voice Assign", "VcAsgn", "", 0, 28, 0, 0, 4, 4, 0, 72 },
    { 75, 44, "Instrument Sound Unison Stereo Spread", "USprd", "%", 0, 50, 0, 0, 1, 0, 0, 75 },
    { 84, 44, "Instrument Sound Uni Transpose 09", "UniT09", "", 0, 44, 0, -60, 60, 120, 0, 76 },
    { 92, 44, "Instrument Sound Tuning Scale", "", "", 0, 37, 0, 0, 1, 0, 0, 92 },
    { 93, 2, "Instrument Sound FM Algorithm", "FMAlg", "", 0, 45, 0, 0, 10, 10, 0, 93 },
    { 99, 44, "Instrument Sound Detune", "Det", "", 0, 76, 0, -0.5f, 0.5f, 0, 0, 99 },
    // Oscillators
    { 101, 2, "Instrument Sound Osc 1 Active", "O1Act", "", 0, 47, 0, 0, 1, 1, 1, 101 },
    { 103, 2, "Instrument Sound Osc 1 Level", "O1Lvl", "dB", 0, 61, 0, 0, 1, 0, 0.839788f, 103 },
    { 110, 2, "Instrument Sound Osc 1 Start Phase", "O1Strt", DEG, 0, 80, 0, 0, 1, 0, 0, 110 },
    { 116, 2, "Instrument Sound Osc 1 Sample Path", "O1SPth", "", 0, 81, 0, 0, 1, 0, 0, 116 },
    { 118, 2, "Instrument Sound Osc 1 Sample Key Shift", "O1SKSh", "", 0, 44, 0, -127, 127, 0, 0, 118 },
    { 120, 2, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 0 },
    { 124, 2, "Instrument Sound Osc 2 Active", "O2Act", "", 0, 47, 0, 0, 1, 1, 0, 101 },
    { 130, 2, "Instrument Sound Osc 2 Ratio", "O2Rat", "", 0, 37, 0, 0, 1, 0, 0, 107 },
    { 156, 2, "Instrument Sound Osc 3 Start Phase", "O3Strt", DEG, 0, 80, 0, 0, 1, 0, 0, 111 },
    { 157, 2, "Instrument Sound Osc 3 Saturation", "O3Sat", "%", 0, 52, 0, 0, 1, 0, 0.5f, 110 },
    { 185, 2, "Instrument Sound Osc 4 Sample Path", "O4SPth", "", 0, 81, 0, 0, 1, 0, 0, 116 },
    { 189, 2, "Instrument Sound Osc 4 FM Feedback", "O4Fdbk", "%", 0, 50, 0, 0, 1, 0, 0, 189 },
    // Filters, drive, glide, amplifier
    { 196, 10, "Instrument Sound Filter 1 Cutoff", "F Cut", "Hz", 0, 104, 0, 0, 1, 0, 1, 196 },
    { 202, 10, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 202 },
    { 207, 11, "Instrument Sound Drive Emphasis", "DrEmph", "%", 0, 50, 0, 0, 1, 0, 0.25f, 207 },
    { 210, 11, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 209 },
    { 217, 10, "Instrument Sound Filter 2 FM", "F2FM", "%", 0, 48, 0, 0, 1, 0, 0, 198 },
    { 218, 10, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 199 },
    { 225, 6, "Instrument Sound Glide Rate", "GldRte", "", 0, 105, 0, 0, 1, 0, 0.25f, 225 },
    { 227, 6, "Instrument Sound Pitch Bend Down", "PB Dwn", "", 0, 44, 0, -60, 60, 120, -3, 227 },
    { 230, 13, "Instrument Sound Volume", "Volume", "dB", 0, 61, 0, 0, 1, 0, 0.839788f, 230 },
    { 232, 13, "Instrument Sound Output Bus", "Bus", "", 0, 31, 0, 0, 3, 3, 0, 232 },
    { 235, 44, "Instrument Sound Sostenuto Pedal Active", "SosteA", "", 0, 47, 0, 0, 1, 1, 1, 235 },
    // LFOs
    { 237, 21, "Instrument Sound LFO 1 Active", "L1 Act", "", 0, 47, 0, 0, 1, 1, 1, 237 },
    { 244, 21, "Instrument Sound LFO 1 Level", "L1Lvl", "%", 0, 50, 0, 0, 1, 0, 1, 244 },
    { 249, 21, "Instrument Sound LFO 1 Start Phase 1", "L1Phs1", DEG, 0, 80, 0, 0, 1, 0, 0, 249 },
    { 298, 22, "Instrument Sound LFO 2 Fade", "L2Fade", "", 0, 101, 0, -1, 1, 0, 0, 241 },
    { 301, 21, "Instrument Sound LFO 2 Level", "L2Lvl", "%", 0, 50, 0, 0, 1, 0, 1, 244 },
    { 302, 21, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 245 },
    { 351, 23, "Instrument Sound LFO 3 Active", "L3 Act", "", 0, 47, 0, 0, 1, 1, 1, 237 },
    { 358, 21, "Instrument Sound ", "", "", 0, 37, 0, 0, 1, 0, 0, 245 },
    { 589, 27, "Instrument Sound LFO 7 Rate 1", "L7Rt1", "", 0, 98, 0, 0, 1, 0, 0.5f, 247 },
    { 692, 28, "Instrument Sound LFO 8 Depth 8", "L8Dpt8", "%", 0, 48, 0, -1, 1, 0, 1, 251 },
    // Envelopes
    { 693, 29, "Instrument Sound Env 1 Type", "E1Type", "", 0, 18, 0, 0, 1, 1, 0, 693 },
    { 701, 29, "Instrument Sound Env 1 Zoom", "E1Zoom", "", 0, 38, 0, 0, 1, 0, 0.5f, 701 },
    { 706, 29, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 705 },
    { 707, 29, "Instrument Sound Env 1 Sustain Level", "E1SusL", "", 0, 50, 0, 0, 1, 0, 0, 707 },
    { 713, 29, "Instrument Sound Env 1 Level 00", "E1L00", "%", 0, 50, 0, 0, 1, 0, 1, 713 },
    { 714, 29, "Instrument Sound Env 1 Rate 01", "E1R01", "", 0, 105, 0, 0, 1, 0, 0.25f, 711 },
    { 811, 30, "Instrument Sound Env 2 Type", "E2Type", "", 0, 18, 0, 0, 1, 1, 0, 697 },
    { 954, 31, "Instrument Sound Env 3 Slope 02", "E3S02", "", 0, 106, 0, -1, 1, 0, -1, 712 },
    { 1047, 32, "Instrument Sound Env 4 Type", "E4Type", "", 0, 18, 0, 0, 1, 1, 0, 693 },
    { 1140, 32, "Instrument Sound Env 4 Rate 25", "E4R25", "", 0, 105, 0, 0, 1, 0, 0, 711 },
    { 1164, 32, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 705 },
    // Equaliser
    { 1165, 14, "Instrument Sound EQ Active", "EQ Act", "", 0, 47, 0, 0, 1, 1, 0, 1165 },
    { 1167, 14, "Instrument Sound EQ Low Frequency", "EQLoFr", "Hz", 0, 104, 0, 0, 1, 0, 0.23818415f, 1167 },
    { 1171, 14, "Instrument Sound EQ Mid 1 Gain", "EQM1Gn", "dB", 0, 113, 0, -1, 1, 0, 0, 1171 },
    { 1177, 14, "Instrument Sound EQ High Frequency", "EQHiFr", "Hz", 0, 104, 0, 0, 1, 0, 0.79746825f, 1177 },
    { 1179, 14, "Instrument Sound EQ High Quality", "EQHiQ", "", 0, 112, 0, 0, 1, 0, 0, 1179 },
    // Effect slots
    { 1180, 15, "Instrument Sound FX1 Active", "FX1Act", "", 0, 47, 0, 0, 1, 1, 0, 1180 },
    { 1211, 15, "Instrument Sound FX1 29", "FX1 29", "", 0, 145, 0, 0, 1, 0, 0, 1211 },
    { 1212, 16, "Instrument Sound FX2 Active", "FX2Act", "", 0, 47, 0, 0, 1, 1, 0, 1180 },
    { 1245, 17, "Instrument Sound FX3 Type", "FX3Typ", "", 0, 21, 0, 0, 8, 8, 0, 1181 },
    { 1307, 18, "Instrument Sound FX4 29", "FX4 29", "", 0, 145, 0, 0, 1, 0, 0, 1211 },
    // Modulation assignments
    { 1308, 19, "Instrument Sound Assign 001 Source 1", "A001S1", "", 0, 17, 0, 0, 95, 95, 2, 1308 },
    { 1310, 19, "Instrument Sound Assign 001 Destination", "A001Ds", "", 0, 91, 0, 0, 2602, 2602, 108, 1310 },
    { 1311, 19, "Instrument Sound Assign 001 Depth", "A001Dp", "%", 0, 82, 0, -1, 1, 0, 1, 1311 },
    { 1326, 19, "Instrument Sound Assign 005 Destination", "A005Ds", "", 0, 91, 0, 0, 2602, 2602, 230, 1310 },
    { 1328, 19, "Instrument Sound Assign 006 Source 1", "A006S1", "", 0, 17, 0, 0, 95, 95, 20, 1308 },
    { 1331, 19, "Instrument Sound Assign 006 Depth", "A006Dp", "%", 0, 82, 0, -1, 1, 0, 0, 1311 },
    { 2104, 19, "Instrument Sound Assign 200 Source 1", "A200S1", "", 0, 17, 0, 0, 95, 95, 0, 1308 },
    { 2107, 19, "Instrument Sound Assign 200 Depth", "A200Dp", "%", 0, 82, 0, -1, 1, 0, 0, 1311 },
    // Modifiers and macros
    { 2108, 20, "Instrument Sound Modifier 001 Source A", "X001 A", "", 0, 17, 0, 0, 95, 95, 0, 2108 },
    { 2114, 20, "Instrument Sound Modifier 002 Source B", "X002 B", "", 0, 90, 0, 0, 95, 95, 0, 2109 },
    { 2265, 20, "Instrument Sound Modifier 032 Constant", "X032 C", "", 0, 48, 0, -1, 1, 0, 0, 2110 },
    { 2267, 20, "Instrument Sound Modifier 032 Result", "X032 R", "", 0, 48, 0, -1, 1, 0, 0, 2112 },
    { 2272, 33, "Instrument Sound Macro 005 Polarity", "M005P", "", 0, 47, 0, 0, 1, 1, 0, 2268 },
    { 2300, 33, "Instrument Sound Macro 001", "M001", "", 0, 87, 0, 0, 1, 0, 0, 2300 },
    { 2331, 33, "Instrument Sound Macro 032", "M032", "", 0, 87, 0, 0, 1, 0, 0, 2300 },
    { 2332, 33, "Instrument Sound Macro 001 Name", "M001N", "", 0, 147, 0, 0, 0, 0, 0, 2332 },
    { 2371, 33, "Instrument Sound Macro Section 008 Name", "MS008N", "", 0, 147, 0, 0, 0, 0, 0, 2364 },
    // Arpeggiator
    { 2372, 45, "Instrument Sound Arp Active", "ArpAct", "", 0, 47, 0, 0, 1, 1, 0, 2372 },
    { 2376, 45, "Instrument Sound Arp Clock", "ArpClk", "", 0, 99, 0, 0, 1, 0, 0.2115097f, 2108 },
    { 2377, 45, "Instrument Sound Arp Length", "ArpLen", "%", 0, 111, 0, 0, 1, 0, 0.5f, 2108 },
    { 2385, 45, "Instrument Sound Arp Lowest Note", "ArpLo ", "", 0, 73, 0, 0, 127, 127, 0, 2108 },
    { 2389, 45, "Instrument Sound Arp Pattern", "ArpPat", "", 0, 147, 0, 0, 1, 1, 0, 2108 },
    { 2391, 45, "Instrument Sound Arp Step Count", "ArpStp", "", 0, 110, 0, 0, 1024, 1024, 0, 2108 },
    { 2393, 45, "Instrument Sound Arp Rand Position", "ArpRPo", "", 0, 49, 0, 0, 1, 0, 0, 2372 },
    // Grain, super-wave and sample-choice rows
    { 2398, 2, "Instrument Sound Osc 1 Grain Density", "O1GNm", "", 0, 139, 0, 0, 1, 0, 0.5f, 114 },
    { 2399, 2, "Instrument Sound Osc 1 Grain Window", "O1GWn", "", 0, 10, 0, 0, 5, 5, 0, 2108 },
    { 2403, 2, "Instrument Sound Osc 1 Grain Pitch", "O1GIn", "s.c", 0, 142, 0, -1, 1, 0, 0, 114 },
    { 2416, 2, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 2501 },
    { 2430, 3, "Instrument Sound Osc 2 Grain Speed Random", "O2GSR", "%", 0, 82, 0, 0, 1, 0, 0, 114 },
    { 2459, 4, "Instrument Sound Osc 3 Sample Set Count", "O3SSC", "", 0, 44, 0, 0, 4095, 4095, 0, 117 },
    { 2483, 5, "Instrument Sound Osc 4 Sample Robbing Mode", "O4SRo", "", 0, 12, 0, 0, 3, 3, 0, 2414 },
    { 2489, 5, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 2501 },
    // MPE, sound metadata, placeholders, dirty flag
    { 2490, 44, "Instrument Sound MPE Active", "MPE", "", 0, 47, 0, 0, 1, 1, 0, 2490 },
    { 2494, 44, "Instrument Sound Pack", "SPack", "", 0, 147, 0, 0, 0, 0, 0, 2496 },
    { 2500, 44, "Instrument Sound Rating", "SRate", "", 0, 48, 0, 0, 1, 0, 0.5f, 2500 },
    { 2505, 44, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 0, 0, 2501 },
    { 2511, 44, "Instrument Sound ", "", "", 2, 37, 0, 0, 1, 5, 0.5f, 2511 },
    { 2512, 44, "Instrument Sound Sound Dirty", "SDirty", "", 2, 38, 0, 0, 1, 1, 0, 2512 },
    // Sample list, name and clear
    { 2514, 3, "Instrument Sound Osc 2 Sample List", "O2SmpL", "", 0, 47, 0, 0, 1, 1, 0, 2513 },
    { 2519, 2, "Instrument Sound Osc 3 Sample Name", "O3SmpN", "", 0, 147, 0, 0, 1, 0, 0, 2517 },
    { 2524, 2, "Instrument Sound Osc 4 Sample Clear", "O4SmpC", "", 0, 47, 0, 0, 1, 1, 0, 2521 },
    // Arpeggiator pattern rows, performance controllers, run-time rows, meters
    { 2525, 45, "Instrument Sound Arp Pattern Clear", "ArpPtC", "", 0, 47, 0, 0, 1, 1, 0, 2521 },
    { 2527, 45, "Instrument Sound Arp Pattern Path", "ArpPth", "", 0, 81, 0, 0, 1, 0, 0, 2527 },
    { 2530, 44, "Instrument Sound Pitch Bend", "PtchBd", "", 0, 38, 0, 0, 1, 0, 0.5f, 2530 },
    { 2531, 44, "Instrument Sound Mod Wheel", "ModWhl", "", 0, 38, 1, 0, 1, 0, 0, 2531 },
    { 2537, 44, "Instrument Sound Sustain Pedal", "Sustn", "", 0, 38, 64, 0, 1, 0, 0, 2537 },
    { 2538, 44, "Instrument Sound Sostenuto Pedal", "Soste", "", 0, 38, 0, 0, 1, 0, 0, 2538 },
    { 2539, 44, "Instrument Sound MPE Timbre", "MPETmb", "", 0, 38, 1, 0, 1, 0, 0, 2539 },
    { 2542, 44, "Instrument Sound FX Level", "", "%", 0, 48, 0, 0, 1, 0, 1, 2542 },
    { 2543, 44, "Instrument Sound Fix Assign Count", "", "", 2, 44, 0, 0, 200, 200, 0, 2543 },
    { 2545, 44, "Instrument Sound TR03", "", "", 2, 43, 0, 0, 1, 0, 0, 2544 },
    { 2554, 44, "Instrument Sound VU Right", "VU R", "dB", 2, 61, 0, 0, 1, 0, 0, 2554 },
    // LFO run-time rows, envelope progress, compressor meters
    { 2557, 23, "Instrument Sound LFO 3 Phase", "L3Ph", "", 2, 80, 0, -1, 1, 0, 0, 2555 },
    { 2578, 28, "Instrument Sound LFO 8 Slot Output", "L8SOut", "", 2, 38, 0, -1, 1, 0, 0, 2563 },
    { 2582, 32, "Instrument Sound Env 4 Progress", "E4Prg", "", 2, 48, 0, 0, 1, 0, 0, 2579 },
    { 2587, 15, "Instrument Sound Compressor 1 Gain", "C1Gn ", "", 2, 61, 0, 0, 1, 0, 0, 2587 },
    { 2594, 18, "Instrument Sound Compressor 4 Output", "C4Out", "", 2, 61, 0, 0, 1, 0, 0, 2591 },
    // Current sample name and sample error
    { 2597, 4, "Instrument Sound Osc 3 Current Sample Name", "O3SmpN", "", 0, 147, 0, 0, 1, 0, 0, 2517 },
    { 2602, 5, "Instrument Sound Osc 4 Sample Error", "O4SmpE", "", 0, 147, 0, 0, 1, 0, 0, 2517 },
    // The instrument's own rows
    { 2603, 44, "Instrument Version", "", "", 2, 38, 0, 0, 9999, 0, 20, 2603 },
    { 2604, 44, "Instrument Voice Count", "Voice#", "", 0, 44, 0, 1, 256, 255, 40, 2604 },
    { 2605, 44, "Instrument Tempo", "Tempo", "BPM", 0, 64, 0, 30, 300, 0, 120, 2605 },
    { 2606, 44, "Instrument Sync External", "SncExt", "", 0, 47, 0, 0, 1, 1, 0, 2606 },
    { 2607, 1, "Instrument Trigger Note", "TrNote", "", 0, 73, 0, 0, 127, 127, 0, 2607 },
    { 2608, 0, "Instrument Output", "Out", "", 0, 69, 0, 0, 16, 16, 0, 2608 },
    { 2609, 0, "Instrument Volume", "Vol", "dB", 0, 61, 0, 0, 1, 0, 0.839788f, 2609 },
    { 2610, 0, "Instrument Pan", "Pan", "", 0, 62, 0, 0, 1, 0, 0.5f, 2610 },
    { 2611, 0, "Instrument Transpose", "Trns", "", 0, 77, 0, 0, 1, 0, 0.5f, 2611 },
    { 2612, 0, "Instrument Fine Tune", "Fine", "", 0, 76, 0, -0.5f, 0.5f, 0, 0.5f, 2612 },
    { 2614, 0, "Instrument Solo", "Solo", "", 0, 47, 0, 0, 1, 1, 0, 2614 },
    { 2615, 44, "Instrument Sound Count", "", "", 0, 44, 0, 0, 4093, 4093, 0, 2615 },
    { 2616, 44, "Instrument Sound Select", "", "", 0, 92, 0, 0, 4093, 4093, 0, 2616 },
    { 2617, 44, "Instrument Bus Count", "", "", 0, 44, 0, 0, 3, 3, 3, 2617 },
    { 2618, 44, "Instrument Bus Select", "", "", 0, 44, 0, 0, 3, 3, 0, 2618 },
    { 2619, 44, "Instrument LFO 1 Select", "", "", 0, 45, 0, 0, 3, 3, 0, 2619 },
    { 2620, 44, "Instrument LFO 2 Select", "", "", 0, 45, 0, 0, 3, 3, 0, 2619 },
    { 2621, 44, "Instrument Master Tune", "MTune", "Hz", 0, 41, 0, 400, 500, 0, 440, 2621 },
    { 2623, 0, "Instrument Mod Seq Pattern", "MSPat", "", 0, 147, 0, 0, 1, 1, 0, 2623 },
    { 2625, 0, "Instrument Mod Seq Length", "MSLen", "", 0, 44, 0, 1, 9999, 0, 1, 2625 },
    { 2626, 0, "Instrument Mod Seq Trigger", "MSTrig", "", 0, 30, 0, 0, 3, 3, 0, 2626 },
    { 2627, 0, "Instrument Mod Seq Pos", "MSPos", "", 2, 137, 0, 0, 9999, 0, 0, 2627 },
    { 2628, 44, "Instrument Macro Page Layout", "MPLa", "", 0, 34, 0, 0, 8, 8, 0, 2628 },
    { 2629, 0, "Instrument Look", "Look", "", 0, 147, 0, 0, 0, 0, 0, 2629 },
    { 2630, 0, "Instrument Image 00", "Img00", "", 0, 147, 0, 0, 0, 0, 0, 2630 },
    { 2637, 0, "Instrument Image 07", "Img07", "", 0, 147, 0, 0, 0, 0, 0, 2637 },
    { 2638, 0, "Instrument Name", "", "", 0, 147, 0, 0, 0, 0, 0, 2638 },
    { 2641, 0, "Instrument Category", "", "", 0, 147, 0, 0, 0, 0, 0, 2642 },
    { 2642, 0, "Instrument Style", "", "", 0, 147, 0, 0, 0, 0, 0, 2641 },
    { 2645, 0, "Instrument Rating", "", "", 0, 48, 0, 0, 1, 0, 0, 2645 },
    { 2646, 0, "Instrument Image", "", "", 0, 147, 0, 0, 0, 0, 0, 2646 },
    { 2647, 0, "Instrument Preview", "", "", 0, 147, 0, 0, 0, 0, 0, 2647 },
    { 2648, 0, "Instrument Trigger Pad 00", "TrPd00", "", 0, 95, 0, 0, 1, 0, 0, 2648 },
    { 2657, 0, "Instrument Trigger Pad 09", "TrPd09", "", 0, 95, 0, 0, 1, 0, 0, 2648 },
    { 2663, 0, "Instrument Trigger Pad 15", "TrPd15", "", 0, 95, 0, 0, 1, 0, 0, 2648 },
    { 2664, 0, "Instrument Trigger Pad 00 Name", "TrNm00", "", 0, 147, 0, 0, 1, 0, 0, 2664 },
    { 2679, 0, "Instrument Trigger Pad 15 Name", "TrNm15", "", 0, 147, 0, 0, 1, 0, 0, 2664 },
    { 2680, 0, "Instrument ", "", "", 0, 37, 0, 0, 1, 0, 0, 2680 },
    { 2695, 0, "Instrument ", "", "", 0, 37, 0, 0, 1, 0, 0, 2680 },
    { 2696, 44, "Instrument ", "", "", 2, 37, 0, 0, 1, 5, 0.5f, 2696 },
    { 2697, 44, "Instrument VU Left", "VUL", "dB", 2, 61, 0, 0, 1, 0, 0, 2697 },
    { 2698, 44, "Instrument VU Right", "VUR", "dB", 2, 61, 0, 0, 1, 0, 0, 2698 },
    { 2699, 44, "Instrument Beat", "Beat", "", 2, 61, 0, 0, 1, 0, 0, 2699 },
    { 2701, 44, "Instrument Any Arp Latched", "AAL", "", 2, 47, 0, 0, 1, 0, 0, 2701 },
    { 2702, 44, "Instrument Any MPE Active", "ASM", "", 2, 47, 0, 0, 1, 0, 0, 2702 },
    { 2703, 44, "Instrument Progress", "Prgr", "%", 2, 61, 0, 0, 1, 0, 0, 2703 },
    { 2704, 44, "Instrument Note List", "NL", "", 0, 147, 0, 0, 0, 0, 0, 2704 },
};

#undef DEG
} // namespace

// Expected values are literals here, so an error that the sound and instrument tables have in
// common still shows. MirrorsEverySoundRow compares one table with the other and would pass in
// that case.
TEST (InstrumentTable, SpotRowsMatchTheCatalogueInEveryField)
{
    const auto table = instrumentTable();
    for (const auto& expected : spotRows)
        expectRow (table, instrumentPart, expected);

    // Given to the bit: 0x3E589600.
    EXPECT_EQ ((double) row (2376).defaultValue, 0.21150970458984375);
}

TEST (InstrumentTable, HasEveryRowOnceInIndexOrder)
{
    const auto table = instrumentTable();
    ASSERT_EQ (table.numRows, 2705);
    // Two calls must return the same array, since the row helper calls instrumentTable each time
    // and returns references that tests go on using.
    EXPECT_EQ (instrumentTable().rows, table.rows) << "built once, then shared";

    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& info = table.rows[i];
        SCOPED_TRACE ("row " + std::to_string (i));
        // Array position, index and indexCopy must all agree. A row put in the middle without
        // renumbering those after it fails from that point on.
        EXPECT_EQ (info.index, i);
        EXPECT_EQ (info.indexCopy, i);
        EXPECT_EQ (info.part, instrumentPart);
        EXPECT_EQ (info.spare1, 0);
        EXPECT_EQ (info.spare2, 0);
        // The index tells the halves apart, not the name: own rows such as 2615, Instrument Sound
        // Count, begin with "Instrument Sound " too. For own rows the test can therefore ask just
        // for the shorter prefix.
        EXPECT_TRUE (startsWith (info.name, i < firstOwnInstrumentRow ? "Instrument Sound " : "Instrument ")) << info.name;
    }
}

TEST (InstrumentTable, ClassesHaveTheirCounts)
{
    std::map<int, int> rowsPerClass;
    std::set<int> internalMirrorRows, internalOwnRows;
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        const auto flags = row (i).flags;
        // Each distinct flags value gets its own count, so the comparison with the whole map also
        // fails on a value other than 0 or 2.
        ++rowsPerClass[flags];
        // Compares the whole flags value, not a single bit. The conditional yields the chosen set
        // itself and not a copy, so insert changes the right one.
        if (flags == ParameterInfo::Flags::internal)
            (i < firstOwnInstrumentRow ? internalMirrorRows : internalOwnRows).insert (i);
    }

    // The two classes add up to 2705 rows. The 156 internal ones are the 10 own rows and the 146
    // mirror rows compared below.
    EXPECT_EQ (rowsPerClass, (std::map<int, int> { { 0, 2549 }, { 2, 156 } })) << "no row is automatable";
    EXPECT_EQ (internalOwnRows, (std::set<int> { 2603, 2627, 2696, 2697, 2698, 2699, 2700, 2701, 2702, 2703 }));

    // Among the mirror rows: the placeholders but the six in place of a Level row of LFOs 3 to 8,
    // the version, the dirty flag, and the run-time rows and meters 2543 to 2594.
    auto expectedInternal = mirrorPlaceholderRows();
    // These are 244 + 57 * lfo for lfo 2 to 7. They are placeholders by name but have flags 0, as
    // row 358 among the spot rows shows, so they do not belong with the internal rows.
    for (int i : { 358, 415, 472, 529, 586, 643 })
        expectedInternal.erase (i);
    expectedInternal.insert ({ 0, 2512 });
    const auto runTime = rowRange (2543, 2594);
    expectedInternal.insert (runTime.begin(), runTime.end());
    // 98 placeholders less 6, plus 2 single rows, plus the 52 run-time rows make 146. The count
    // would be off if an erased row had not been in the set or an inserted one had been there
    // already.
    EXPECT_EQ (expectedInternal.size(), 146u);
    EXPECT_EQ (internalMirrorRows, expectedInternal);
}

// A bare prefix as name and kind 37 are two different marks, so each is collected on its own. Kind
// 37 covers the 98 and 17 rows with bare names and five rows with full ones, 120 in all.
TEST (InstrumentTable, PlaceholdersAndStringRowsAreWhereTheCatalogueHasThem)
{
    const auto mirrorPlaceholders = mirrorPlaceholderRows();
    ASSERT_EQ (mirrorPlaceholders.size(), 98u);
    const auto ownPlaceholders = rowRange (2680, 2696);

    auto expectedKind37 = mirrorPlaceholders;
    // Row 92 is Tuning Scale. The others are 23 apart, one in each oscillator block; row 130, for
    // example, is Osc 2 Ratio.
    expectedKind37.insert ({ 92, 107, 130, 153, 176 }); // placeholders that carry a name
    expectedKind37.insert (ownPlaceholders.begin(), ownPlaceholders.end());

    // Twelve string rows are listed singly, and the ranges below add 91, which makes 103. The
    // first four are sample paths, 23 rows apart, one for each oscillator.
    std::set<int> expectedStrings { 116, 139, 162, 185, 2388, 2389, 2527, 2528, 2623, 2646, 2647, 2704 };
    for (const auto& range : { rowRange (2332, 2371), rowRange (2493, 2499), rowRange (2517, 2520),
                               rowRange (2595, 2602), rowRange (2629, 2644), rowRange (2664, 2679) })
        expectedStrings.insert (range.begin(), range.end());

    std::set<int> soundPlaceholderNames, instrumentPlaceholderNames, kind37, strings;
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        const auto& info = row (i);
        // The full name is compared, trailing blank included, so a row with more text after the
        // prefix does not count, and no row can land in both name sets.
        if (text (info.name) == "Instrument Sound ")
            soundPlaceholderNames.insert (i);
        if (text (info.name) == "Instrument ")
            instrumentPlaceholderNames.insert (i);
        if (info.kind == placeholderKind)
            kind37.insert (i);
        if (info.kind == 81 || info.kind == 147)
            strings.insert (i);
    }

    EXPECT_EQ (soundPlaceholderNames, mirrorPlaceholders);
    EXPECT_EQ (instrumentPlaceholderNames, ownPlaceholders);
    EXPECT_EQ (kind37, expectedKind37);
    EXPECT_EQ (strings, expectedStrings);
}

TEST (InstrumentTable, MidiControllersSitOnTheVersionAndPerformanceRows)
{
    // Holds just the rows whose controller differs from 0; the loop expects 0 for all others. Row
    // 0, the version, is the one with -1. The positive values are MIDI controller numbers, such as
    // 1 for the modulation wheel and 64 for the sustain pedal.
    const std::map<int, int> controllers { { 0, -1 }, { 2531, 1 }, { 2532, 2 }, { 2533, 4 }, { 2534, 7 },
                                           { 2535, 10 }, { 2536, 11 }, { 2537, 64 }, { 2539, 1 } };
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        const auto found = controllers.find (i);
        EXPECT_EQ (row (i).midiController, found == controllers.end() ? 0 : found->second) << "row " << i;
    }
}

TEST (InstrumentTable, NamesAndTheirHashesAreUniqueOutsideThePlaceholders)
{
    // Documents store values under the name hash, so two saved rows must never share one.
    std::set<std::string> names;
    std::set<std::int32_t> hashes;
    int named = 0;
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        const auto name = text (row (i).name);
        // Bare prefixes repeat, so they are left out before names are compared. The check goes by
        // the name alone: a row of kind 37 with a full name, such as 92, is still counted and must
        // be unique.
        if (name == "Instrument Sound " || name == "Instrument ")
            continue;
        ++named;
        EXPECT_TRUE (names.insert (name).second) << "row " << i << " repeats " << name;
        // A row with a full name may still be a placeholder to isPlaceholder. Its name has been
        // checked and counted by then; only the hash check passes it over.
        if (! isPlaceholder (row (i)))
        {
            EXPECT_TRUE (hashes.insert (Morvex::ParameterManager::hashName (name.c_str())).second) << "row " << i << " " << name;
        }
    }
    // Leaves 2590 rows. The 98 are the bare names in the mirror half and the 17 are rows 2680 to
    // 2696.
    EXPECT_EQ (named, 2705 - 98 - 17);

    // Numbered families of the instrument's own rows: images 00-07, trigger pads 00-15 and their names.
    for (int k = 0; k < 16; ++k)
    {
        // Pads to two digits: 7 gives "07" and 12 gives "12". The parentheses matter, since +
        // binds tighter than the conditional; without them every k below 10 would give just "0".
        const auto kk = (k < 10 ? "0" : "") + std::to_string (k);
        if (k < 8)
        {
            EXPECT_EQ (text (row (2630 + k).name), "Instrument Image " + kk);
            EXPECT_EQ (text (row (2630 + k).shortName), "Img" + kk);
            // Each image row is its own prototype, while the pads and their names below refer to
            // the first row of their family, 2648 or 2664. Images stop at k = 7 because row 2638
            // is already Instrument Name.
            EXPECT_EQ (row (2630 + k).prototype, 2630 + k);
        }
        EXPECT_EQ (text (row (2648 + k).name), "Instrument Trigger Pad " + kk);
        EXPECT_EQ (text (row (2648 + k).shortName), "TrPd" + kk);
        EXPECT_EQ (row (2648 + k).prototype, 2648);
        EXPECT_EQ (text (row (2664 + k).name), "Instrument Trigger Pad " + kk + " Name");
        EXPECT_EQ (text (row (2664 + k).shortName), "TrNm" + kk);
        EXPECT_EQ (row (2664 + k).prototype, 2664);
    }
}

TEST (InstrumentTable, PrototypesPointIntoTheirOwnHalf)
{
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        // Mirror rows must refer to rows 0 to 2602 and own rows to 2603 to 2704. Within its half a
        // prototype may lie before or after the row: 1047 refers back to 693, while 2416 refers
        // forward to 2501.
        const bool mirror = i < firstOwnInstrumentRow;
        EXPECT_GE (row (i).prototype, mirror ? 0 : firstOwnInstrumentRow) << "row " << i;
        EXPECT_LT (row (i).prototype, mirror ? firstOwnInstrumentRow : instrumentRowCount) << "row " << i;
    }
}

TEST (InstrumentTable, DefaultsLieInTheirRange)
{
    for (int i = 0; i < instrumentRowCount; ++i)
    {
        const auto& info = row (i);
        // With more than one step the top is counted from the minimum: row 227 starts at -60 and
        // has 120 steps, so its top is 60 and the default -3 fits. Row 2511 has 5 steps and a
        // maximum of 1, which makes its top 5. Rows with 0 or 1 step use the maximum; row 2605 has
        // 0 steps and runs from 30 to 300. Both ends are allowed, as in row 3, whose default 127
        // is its top.
        const auto top = info.steps > 1.0f ? info.minimum + info.steps : info.maximum;
        EXPECT_GE (info.defaultValue, info.minimum) << "row " << i;
        EXPECT_LE (info.defaultValue, top) << "row " << i;
    }
}

TEST (InstrumentTable, MirrorsEverySoundRow)
{
    const auto sound = soundTable();
    const auto instrument = instrumentTable();
    // Asserted because the loop reads the sound table up to this index, and because both tables
    // must use the same index for the same parameter.
    ASSERT_EQ (sound.numRows, firstOwnInstrumentRow);

    int automatableInSound = 0;
    for (int i = 0; i < firstOwnInstrumentRow; ++i)
    {
        const auto& s = sound.rows[i];
        // The expected name is the sound's name with "Instrument " in front, so this prefix is
        // what makes it begin with "Instrument Sound ".
        ASSERT_TRUE (startsWith (s.name, "Sound ")) << "row " << i;
        if (s.flags == ParameterInfo::Flags::automatable)
            ++automatableInSound;

        const auto name = "Instrument " + text (s.name);
        // Automatable is the one flags value that changes on the way into the instrument table,
        // where it becomes 0. Others pass as they are, so a sound row with flags 2 stays internal.
        const auto flags = s.flags == ParameterInfo::Flags::automatable ? 0 : s.flags;
        // The remaining fields must be equal, the prototype included. It needs no offset, since
        // mirror rows keep the indices of the sound rows.
        expectRow (instrument, instrumentPart,
                   { i, s.group, name.c_str(), s.shortName, s.unit, flags, s.kind, s.midiController,
                     s.minimum, s.maximum, s.steps, s.defaultValue, s.prototype });
    }
    // Shows that the change of flags above was put to use, and fails if a sound row gains or loses
    // its automatable flag, which the row comparison alone would not reveal.
    EXPECT_EQ (automatableInSound, 1242);
}
