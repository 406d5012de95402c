/*
 * Fills the Sound table's rows for the four oscillators: the shared section settings, the main
 * block of each oscillator, a later extension block for grain, super wave and sample options, and
 * the sample commands and texts. Each helper first writes a uniform family for all four
 * oscillators and then patches the few rows that differ, so the patches must stay after the
 * families. Main and extension blocks both use a stride of 23 but start at different rows, 101 and
 * 2398. Groups differ too: the main rows all stay in group 2, while the extension blocks count up
 * from it.
 */
#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

namespace
{
// Numbers the oscillators from 1 with one digit. The extension rows also use it as the inner label
// of their placeholder grid.
constexpr MemberLabel oscillator { 1, 1 };

// These rows exist once for the whole section, so they are set singly, name themselves as
// prototype and share group 2 with the main oscillator rows.
void addOscillatorSectionRows (SoundTableBuilder& b)
{
    b.set (93, { "Sound FM Algorithm",      "FMAlg", "",   0, 45, 0, 0, 10, 10, 0, 93, 2 });
    b.set (94, { "Sound Ring Mod",          "RMod",  "dB", 1, 61, 0, 0, 1,  0,  0, 94, 2 });
    b.set (95, { "Sound Osc Unison Level",  "OULvl", "",   1, 61, 0, 0, 1,  0,  0, 95, 2 });
    b.set (96, { "Sound Osc Unison Detune", "OUDet", "",   1, 76, 0, 0, 1,  0,  0, 96, 2 });
}

// Row of an oscillator = 101 + 23 * (N - 1) + position, so oscillator 3's level is 101 + 46 + 2 =
// 149. Positions 0 to 18 come from the families; position 19 onwards is filled separately because
// oscillator 4 differs there.
void addMainOscillatorRows (SoundTableBuilder& b)
{
    // Four oscillators of 23 rows from row 101; every row names oscillator 1's row as prototype.
    const auto osc = [&b] (int position, const SoundRowFields& fields) { b.family (101 + position, 23, 4, oscillator, fields); };

    //                name                             short      unit        flg kind ctl min   max   steps default         proto group
    osc (0,  { "Sound Osc # Active",           "O#Act",   "",         0,  47, 0,  0,    1,    1,    0,              101,  2 });
    // The default 1 is the second of nine types, 0 to 8, and applies to all four oscillators.
    osc (1,  { "Sound Osc # Type",             "O#Type",  "",         0,  9,  0,  0,    8,    8,    1,              102,  2 });
    osc (2,  { "Sound Osc # Level",            "O#Lvl",   "dB",       1,  61, 0,  0,    1,    0,    defaultLevel(), 103,  2 });
    osc (3,  { "Sound Osc # Octave",           "O#Oct",   "",         1,  74, 0,  -1,   1,    0,    0,              104,  2 });
    osc (4,  { "Sound Osc # Semitone",         "O#Semi",  "",         1,  75, 0,  -1,   1,    0,    0,              105,  2 });
    // Detune spans only -0.5 to 0.5, half the width of the octave and semitone rows above.
    osc (5,  { "Sound Osc # Detune",           "O#Det",   "",         1,  76, 0,  -0.5, 0.5,  0,    0,              106,  2 });
    osc (6,  { "Sound Osc # Ratio",            "O#Rat",   "",         0,  37, 0,  0,    1,    0,    0,              107,  2 });
    osc (7,  { "Sound Osc # Pitch",            "O#Pitc",  "Hz",       1,  78, 0,  0,    1,    0,    0,              108,  2 });
    osc (8,  { "Sound Osc # Sync Frequency",   "O#Sync",  "",         1,  97, 0,  0,    1,    0,    0,              109,  2 });
    osc (9,  { "Sound Osc # Start Phase",      "O#Strt",  degreeUnit, 1,  80, 0,  0,    1,    0,    0,              110,  2 });
    osc (10, { "Sound Osc # Saturation",       "O#Sat",   "%",        1,  52, 0,  0,    1,    0,    0.5f,           111,  2 });
    osc (11, { "Sound Osc # Asymmetry",        "O#Asym",  "%",        1,  48, 0,  0,    1,    0,    1,              112,  2 });
    osc (12, { "Sound Osc # Shape",            "O#Shp",   "%",        1,  52, 0,  0,    1,    0,    0.5f,           113,  2 });
    osc (13, { "Sound Osc # Sample Start",     "O#SSt",   "%",        1,  48, 0,  0,    1,    0,    0,              114,  2 });
    osc (14, { "Sound Osc # Sample Legato",    "O#SLeg",  "",         1,  47, 0,  0,    1,    1,    0,              115,  2 });
    osc (15, { "Sound Osc # Sample Path",      "O#SPth",  "",         1,  81, 0,  0,    1,    0,    0,              116,  2 });
    // The range 0 to 4095 is shared with the sample set count in the extension rows, which names
    // this row as its prototype; keep the two limits equal.
    osc (16, { "Sound Osc # Sample Set",       "O#SSet",  "",         0,  45, 0,  0,    4095, 4095, 0,              117,  2 });
    // Both shifts hold whole-number sized limits of -127 to 127 but have 0 steps, unlike the
    // sample set above.
    osc (17, { "Sound Osc # Sample Key Shift", "O#SKSh",  "",         1,  44, 0,  -127, 127,  0,    0,              118,  2 });
    osc (18, { "Sound Osc # Sample Vel Shift", "O#SVSh",  "",         1,  44, 0,  -127, 127,  0,    0,              119,  2 });

    // Where oscillators 1 to 3 have their first placeholder, oscillator 4 has its FM feedback.
    b.set (189, { "Sound Osc 4 FM Feedback", "O4Fdbk", "%", 1, 50, 0, 0, 1, 0, 0, 189, 2 });
    // Four placeholders follow from each start, both ends included. Oscillator 1 gets 120 to 123
    // and oscillator 2 begins at 124. Oscillator 4 starts one row later, at 190, so its block
    // takes 24 rows and ends at 193, right below the first filter row.
    for (int first : { 120, 143, 166, 190 })
        b.setRange (first, first + 3, soundPlaceholder (0, 2));

    // The family gave all four oscillators the default 0 here, so this has to come after it.
    b[101].defaultValue = 1.0f; // only oscillator 1 sounds by default
    // Only oscillator 1 is changed: rows 115 and 116 are its positions 14 and 15, and the same
    // rows of oscillators 2 to 4 keep flag 1.
    b[115].flags = 0;           // oscillator 1's sample legato and path are not automatable
    b[116].flags = 0;

    // Oscillators 3 and 4 name the other one of oscillator 1's start phase and saturation rows.
    for (int startPhase : { 156, 179 })
    {
        // Row 156 is oscillator 3's start, 147, plus position 9, and 179 is oscillator 4's, 170
        // plus 9. The saturation row is the next one, at position 10. These writes replace the
        // prototypes 110 and 111 that the families set.
        b[startPhase].prototype = 111;
        b[startPhase + 1].prototype = 110;
    }
}

// The closing 1 raises the group per oscillator, so oscillator 4's extension rows are in group 5.
// Positions 0 to 17 hold parameters and 18 to 22 placeholders, which fills the stride of 23
// exactly.
void addOscillatorExtensionRows (SoundTableBuilder& b)
{
    // Four blocks of 23 rows from row 2398; block N has group N + 1.
    const auto ext = [&b] (int position, const SoundRowFields& fields) { b.family (2398 + position, 23, 4, oscillator, fields, 1); };

    //               name                                    short     unit   flg kind ctl min max   steps default proto group
    ext (0,  { "Sound Osc # Grain Density",         "O#GNm",  "",    1,  139, 0, 0,  1,    0,    0.5f,   114,  2 });
    // Most rows of this block take oscillator 1's sample start, row 114, as prototype. This one
    // names the first modifier row, 2108, instead.
    ext (1,  { "Sound Osc # Grain Window",          "O#GWn",  "",    0,  10,  0, 0,  5,    5,    0,      2108, 2 });
    ext (2,  { "Sound Osc # Grain Position",        "O#GPs",  "%",   1,  48,  0, -1, 1,    0,    0,      114,  2 });
    ext (3,  { "Sound Osc # Grain Speed",           "O#GSp",  "x",   1,  141, 0, -1, 1,    0,    0.1f,   114,  2 });
    ext (4,  { "Sound Osc # Grain Length",          "O#GLn",  "",    1,  140, 0, 0,  1,    0,    0.2f,   114,  2 });
    ext (5,  { "Sound Osc # Grain Pitch",           "O#GIn",  "s.c", 1,  142, 0, -1, 1,    0,    0,      114,  2 });
    ext (6,  { "Sound Osc # Grain Ramp",            "O#GAt",  "%",   1,  48,  0, 0,  1,    0,    0,      114,  2 });
    ext (7,  { "Sound Osc # Grain Symmetry",        "O#GDc",  "%",   1,  52,  0, 0,  1,    0,    0.5f,   114,  2 });
    ext (8,  { "Sound Osc # Grain Position Random", "O#GPR",  "%",   1,  82,  0, 0,  1,    0,    0,      114,  2 });
    ext (9,  { "Sound Osc # Grain Speed Random",    "O#GSR",  "%",   1,  82,  0, 0,  1,    0,    0,      114,  2 });
    ext (10, { "Sound Osc # Grain Length Random",   "O#GLR",  "%",   1,  82,  0, 0,  1,    0,    0,      114,  2 });
    ext (11, { "Sound Osc # Grain Length Keytrack", "O#GLK",  "%",   1,  48,  0, -1, 1,    0,    0,      114,  2 });
    ext (12, { "Sound Osc # Grain Pitch Random",    "O#GFR",  "%",   1,  82,  0, 0,  1,    0,    0,      114,  2 });
    ext (13, { "Sound Osc # Super Wave Mix",        "O#SWM",  "%",   1,  84,  0, 0,  1,    0,    0,      114,  2 });
    ext (14, { "Sound Osc # Super Wave Detune",     "O#SWD",  "%",   1,  48,  0, 0,  1,    0,    0,      114,  2 });
    ext (15, { "Sound Osc # Sample Set Count",      "O#SSC",  "",    0,  44,  0, 0,  4095, 4095, 0,      117,  2 });
    // This row and the next are their own prototypes: 2398 + 16 = 2414 and 2398 + 17 = 2415. If
    // the block moves, these two numbers must move as well.
    ext (16, { "Sound Osc # Sample Robbing Mode",   "O#SRo",  "",    0,  12,  0, 0,  3,    3,    0,      2414, 2 });
    ext (17, { "Sound Osc # Note Off Trigger",      "O#NOf",  "",    0,  13,  0, 0,  2,    2,    0,      2415, 2 });
    // Five adjacent placeholders per oscillator: 2416 to 2420 for oscillator 1, then 2439 to 2443
    // for oscillator 2. The group rises with the oscillator as in the rows above.
    b.grid (2416, 23, 4, oscillator, 1, 5, oscillator, soundPlaceholder (2501, 2), 1);
}

// With a stride of 1 each command or text has four adjacent rows, one per oscillator: oscillator
// 3's sample name is row 2519. The first three families run from 2513 to 2524; the other two lie
// further up, from 2595.
void addSampleCommandRows (SoundTableBuilder& b)
{
    //                                             name                                   short     unit flg kind ctl min max steps default proto group
    b.family (2513, 1, 4, oscillator, { "Sound Osc # Sample List",         "O#SmpL", "",  0,  47,  0, 0,  1,  1,    0,      2513, 2 });
    b.family (2517, 1, 4, oscillator, { "Sound Osc # Sample Name",         "O#SmpN", "",  0,  147, 0, 0,  1,  0,    0,      2517, 2 });
    // The clear rows keep group 2 for all four oscillators, since no group step is passed and the
    // loop below leaves them out.
    b.family (2521, 1, 4, oscillator, { "Sound Osc # Sample Clear",        "O#SmpC", "",  0,  47,  0, 0,  1,  1,    0,      2521, 2 });
    // The short name is the same as that of the sample name rows, so it does not identify a row by
    // itself. Unlike those rows, this family and the next pass a group step and use groups 2 to 5.
    b.family (2595, 1, 4, oscillator, { "Sound Osc # Current Sample Name", "O#SmpN", "",  0,  147, 0, 0,  1,  0,    0,      2517, 2 }, 1);
    b.family (2599, 1, 4, oscillator, { "Sound Osc # Sample Error",        "O#SmpE", "",  0,  147, 0, 0,  1,  0,    0,      2517, 2 }, 1);

    // Oscillators 3 and 4 repeat the groups of oscillators 1 and 2 in the list and name rows.
    for (int row : { 2514, 2516, 2518, 2520 })
        b[row].group = 3;
}
} // namespace

// The helpers touch separate row ranges, so only the order inside each of them matters.
void addSoundOscillatorRows (SoundTableBuilder& b)
{
    addOscillatorSectionRows (b);
    addMainOscillatorRows (b);
    addOscillatorExtensionRows (b);
    addSampleCommandRows (b);
}

} // namespace Morvex::catalogue
