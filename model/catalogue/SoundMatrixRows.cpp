/*
 * Fills the Sound table's rows for the modulation matrix, the modifiers, the macros and the
 * arpeggiator. The assignments and modifiers are interleaved blocks, one block per member, while
 * the macro rows are grouped by kind of value; the arpeggiator is a single run of separate rows.
 * Generic defaults are written first, and the first assignments are then overwritten with a
 * starting matrix. Blocks follow each other without gaps from row 1308 to 2397, so a change in a
 * block's size or count shifts every index after it.
 */
#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

namespace
{
// Assignment N starts at row 1308 + 4 * (N - 1), so assignment 200 ends at 2107, just below the
// first modifier row. No group step is passed, which leaves all 800 rows in group 19.
void addAssignmentRows (SoundTableBuilder& b)
{
    // 200 assignments 001 to 200 of four rows from row 1308. The destination holds a Sound row index.
    const auto assign = [&b] (int position, const SoundRowFields& fields) { b.family (1308 + position, 4, 200, MemberLabel { 1, 3 }, fields); };

    //                 name                           short   unit flg kind ctl min max   steps default proto group
    assign (0, { "Sound Assign # Source 1",    "A#S1", "",  0,  17,  0, 0,  95,   95,   0,      1308, 19 });
    assign (1, { "Sound Assign # Source 2",    "A#S2", "",  0,  17,  0, 0,  95,   95,   0,      1309, 19 });
    // The limit 2602 is the highest row index these tables fill, oscillator 4's sample error. It
    // has to grow with the table, or rows added at the end cannot be chosen as a destination.
    assign (2, { "Sound Assign # Destination", "A#Ds", "",  0,  91,  0, 0,  2602, 2602, 0,      1310, 19 });
    // Depth is signed and the only one of the four with flag 1, the flag that the oscillator rows
    // clear where a row must not be automatable.
    assign (3, { "Sound Assign # Depth",       "A#Dp", "%", 1,  82,  0, -1, 1,    0,    0,      1311, 19 });

    // A new sound's matrix: key tracking on the four oscillator pitches, then velocity to volume
    // and envelope 3 to the first filter's cutoff at depth 0; "Max" is every second source.
    struct Preset { float source1, source2, destination, depth; };
    // The destinations are literal row indices: 108, 131, 154 and 177 are 101 + 7 plus 0, 23, 46
    // and 69. If the oscillator or filter rows move, these numbers have to move with them.
    constexpr Preset presets[] = {
        { 2, 1, 108, 1 }, { 2, 1, 131, 1 }, { 2, 1, 154, 1 }, { 2, 1, 177, 1 },
        { 3, 1, 230, 0 }, { 20, 1, 196, 0 },
    };

    // This runs after the four families, which would otherwise write their 0 defaults over the
    // presets. Six presets of four values cover rows 1308 to 1331, assignments 001 to 006; the
    // other 194 keep 0.
    int row = 1308;
    for (const auto& preset : presets)
    {
        // The four writes follow the row order within an assignment. The second preset starts at
        // row 1312, so its destination 131 lands in row 1314; swapping two lines would put values
        // in the wrong kind of row.
        b[row++].defaultValue = preset.source1;
        b[row++].defaultValue = preset.source2;
        b[row++].defaultValue = preset.destination;
        b[row++].defaultValue = preset.depth;
    }
}

// Modifier N starts at row 2108 + 5 * (N - 1): modifier 003 has its operation in row 2118 + 3 =
// 2121. The last one ends at 2267, where the macros take over.
void addModifierRows (SoundTableBuilder& b)
{
    // 32 modifiers 001 to 032 of five rows from row 2108.
    const auto modifier = [&b] (int position, const SoundRowFields& fields) { b.family (2108 + position, 5, 32, MemberLabel { 1, 3 }, fields); };

    //                   name                          short   unit flg kind ctl min max steps default proto group
    modifier (0, { "Sound Modifier # Source A",  "X# A", "",  0,  17,  0, 0,  95, 95,   0,      2108, 20 });
    // Source B has the same 0 to 95 range as source A but its own kind, so the two rows are not
    // interchangeable.
    modifier (1, { "Sound Modifier # Source B",  "X# B", "",  0,  90,  0, 0,  95, 95,   0,      2109, 20 });
    modifier (2, { "Sound Modifier # Constant",  "X# C", "",  0,  48,  0, -1, 1,  0,    0,      2110, 20 });
    modifier (3, { "Sound Modifier # Operation", "X# O", "",  0,  20,  0, 0,  24, 24,   0,      2111, 20 });
    modifier (4, { "Sound Modifier # Result",    "X# R", "",  0,  48,  0, -1, 1,  0,    0,      2112, 20 });
}

// Each kind of value is one run with a stride of 1. Macro 005 therefore has its polarity in row
// 2272, its value in 2304 and its name in 2336, always 32 rows apart.
void addMacroRows (SoundTableBuilder& b)
{
    constexpr MemberLabel macro { 1, 3 };
    //                                 name                           short   unit flg kind ctl min max steps default proto group
    b.family (2268, 1, 32, macro, { "Sound Macro # Polarity",     "M#P",  "",  0,  47,  0, 0,  1,  1,    0,      2268, 33 });
    b.family (2300, 1, 32, macro, { "Sound Macro #",              "M#",   "",  0,  87,  0, 0,  1,  0,    0,      2300, 33 });
    b.family (2332, 1, 32, macro, { "Sound Macro # Name",         "M#N",  "",  0,  147, 0, 0,  0,  0,    0,      2332, 33 });
    // There are only eight section names, in rows 2364 to 2371, numbered 001 to 008 by the same
    // label as the macros.
    b.family (2364, 1, 8,  macro, { "Sound Macro Section # Name", "MS#N", "",  0,  147, 0, 0,  0,  0,    0,      2364, 33 });
}

// Rows 2372 to 2397 form one unbroken run that ends right before the oscillator extension rows at
// 2398. The four rows from 2525 lie apart, directly after the sample clear rows.
void addArpeggiatorRows (SoundTableBuilder& b)
{
    //               name                       short     unit flg kind ctl min max   steps default                    proto group
    b.set (2372, { "Sound Arp Active",        "ArpAct", "",  0,  47,  0, 0,  1,    1,    0,                         2372, 45 });
    b.set (2373, { "Sound Arp Latch",         "ArpLat", "",  0,  47,  0, 0,  1,    1,    0,                         2373, 45 });
    b.set (2374, { "Sound Arp Freeze",        "ArpFrz", "",  0,  47,  0, 0,  1,    1,    0,                         2374, 45 });
    // From here to row 2391 the prototype is 2108, the first modifier row. It is a plain number
    // and does not follow if the modifiers are moved.
    b.set (2375, { "Sound Arp Direction",     "ArpDir", "",  0,  5,   0, 0,  7,    7,    0,                         2108, 45 });
    b.set (2376, { "Sound Arp Clock",         "ArpClk", "",  1,  99,  0, 0,  1,    0,    floatFromBits (0x3E589600), 2108, 45 });
    b.set (2377, { "Sound Arp Length",        "ArpLen", "%", 0,  111, 0, 0,  1,    0,    0.5f,                      2108, 45 });
    b.set (2378, { "Sound Arp Octave Range",  "ArpOct", "",  0,  45,  0, 0,  9,    9,    0,                         2108, 45 });
    b.set (2379, { "Sound Arp Repeat",        "ArpRpt", "",  0,  109, 0, 0,  16,   16,   0,                         2108, 45 });
    // The default 15 is the top of the range, so a new sound starts with the largest setting.
    b.set (2380, { "Sound Arp Maximum Notes", "ArpNot", "",  0,  45,  0, 0,  15,   15,   15,                        2108, 45 });
    b.set (2381, { "Sound Arp Sort Order",    "ArpSrt", "",  0,  6,   0, 0,  2,    2,    0,                         2108, 45 });
    b.set (2382, { "Sound Arp Velocity Mode", "ArpVel", "",  0,  47,  0, 0,  1,    1,    0,                         2108, 45 });
    b.set (2383, { "Sound Arp Fix Velocity",  "ArpFix", "",  0,  44,  0, 0,  127,  127,  96,                        2108, 45 });
    b.set (2384, { "Sound Arp Note Mode",     "ArpNoM", "",  0,  7,   0, 0,  4,    4,    0,                         2108, 45 });
    // The defaults of the two note limits, 0 and 127, are the ends of their ranges, so together
    // they span all notes.
    b.set (2385, { "Sound Arp Lowest Note",   "ArpLo ", "",  0,  73,  0, 0,  127,  127,  0,                         2108, 45 });
    b.set (2386, { "Sound Arp Highest Note",  "ArpHi ", "",  0,  73,  0, 0,  127,  127,  127,                       2108, 45 });
    b.set (2387, { "Sound Arp Swing",         "ArpSwg", "",  0,  49,  0, 0,  1,    0,    0,                         2108, 45 });
    b.set (2388, { "Sound Arp MIDI Data",     "ArpMID", "",  0,  147, 0, 0,  1,    0,    0,                         2108, 45 });
    b.set (2389, { "Sound Arp Pattern",       "ArpPat", "",  0,  147, 0, 0,  1,    1,    0,                         2108, 45 });
    b.set (2390, { "Sound Arp Pattern Reset", "ArpPRs", "",  0,  45,  0, 0,  15,   15,   15,                        2108, 45 });
    b.set (2391, { "Sound Arp Step Count",    "ArpStp", "",  0,  110, 0, 0,  1024, 1024, 0,                         2108, 45 });
    // The first two random rows name row 2372 as prototype, while the remaining four go back to
    // 2108.
    b.set (2392, { "Sound Arp Rand Step",     "ArpRSt", "",  0,  47,  0, 0,  1,    1,    0,                         2372, 45 });
    b.set (2393, { "Sound Arp Rand Position", "ArpRPo", "",  1,  49,  0, 0,  1,    0,    0,                         2372, 45 });
    b.set (2394, { "Sound Arp Rand Length",   "ArpRLn", "",  1,  49,  0, 0,  1,    0,    0,                         2108, 45 });
    b.set (2395, { "Sound Arp Rand Vel",      "ArpRVl", "",  1,  49,  0, 0,  1,    0,    0,                         2108, 45 });
    b.set (2396, { "Sound Arp Rand CV1",      "ArpRC1", "",  1,  49,  0, 0,  1,    0,    0,                         2108, 45 });
    b.set (2397, { "Sound Arp Rand CV2",      "ArpRC2", "",  1,  49,  0, 0,  1,    0,    0,                         2108, 45 });

    // Pattern commands and texts past the first runtime row; never saved.
    b.set (2525, { "Sound Arp Pattern Clear", "ArpPtC", "",  0,  47,  0, 0,  1,    1,    0,                         2521, 45 });
    b.set (2526, { "Sound Arp Pattern List",  "ArpLst", "",  0,  47,  0, 0,  1,    1,    0,                         2526, 45 });
    b.set (2527, { "Sound Arp Pattern Path",  "ArpPth", "",  0,  81,  0, 0,  1,    0,    0,                         2527, 45 });
    b.set (2528, { "Sound Arp Pattern Name",  "ArpNam", "",  0,  147, 0, 0,  1,    0,    0,                         2528, 45 });
}
} // namespace

// Each helper fills rows of its own, so the calls can be reordered. The order that matters,
// families before presets, is kept inside the assignment helper.
void addSoundMatrixRows (SoundTableBuilder& b)
{
    addAssignmentRows (b);
    addModifierRows (b);
    addMacroRows (b);
    addArpeggiatorRows (b);
}

} // namespace Morvex::catalogue
