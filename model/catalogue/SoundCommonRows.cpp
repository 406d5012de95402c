/*
 * Fills the fixed, non-repeating stretches of the Sound table, plus a few short families, by
 * writing literal records into the builder it is given. The entry function at the end runs five
 * helpers, which share nothing but that builder. Each helper addresses its rows by explicit number
 * and no two write the same row, so the calls do not build on each other. The one order that
 * matters is inside the trigger rows, where a default is changed after its family has been laid
 * down. Row numbers between the helpers' stretches are not touched here.
 */
#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

namespace
{
// Writes rows 0 to 71. The prototype comes before the group in these records, the reverse of what
// the field order in ParameterInfo might suggest. None of the records written out here has flag 1,
// the automatable bit.
void addZoneAndTriggerRows (SoundTableBuilder& b)
{
    //             name                                 short     unit  flg kind ctl  min  max  steps default proto group
    b.set (0,  { "Sound Version",                    "",       "",   2,  38, -1,  0,   999, 999,  20,     0,    43 });
    b.set (1,  { "Sound Self Contained",             "Self",   "",   0,  47,  0,  0,   1,   1,    0,      1,    44 });
    // The key limits default to 0 and 127, the whole MIDI note range, so a new sound answers to
    // every key until they are narrowed.
    b.set (2,  { "Sound Low Key",                    "LoKey",  "",   0,  73,  0,  0,   127, 127,  0,      2,    0 });
    b.set (3,  { "Sound High Key",                   "HiKey",  "",   0,  73,  0,  0,   127, 127,  127,    3,    0 });
    // The fade rows start at the same values as the limits they belong to, here 0 and 127.
    b.set (4,  { "Sound Low Key Fade",               "LoKyFd", "",   0,  44,  0,  0,   127, 127,  0,      4,    0 });
    b.set (5,  { "Sound High Key Fade",              "HiKyFd", "",   0,  44,  0,  0,   127, 127,  127,    5,    0 });
    // The default is 1 although the range begins at 0, because a MIDI note-on with velocity 0
    // counts as a note-off. The fade row for low velocity starts at 1 as well.
    b.set (6,  { "Sound Low Vel",                    "LoVel",  "",   0,  44,  0,  0,   127, 127,  1,      6,    0 });
    b.set (7,  { "Sound High Vel",                   "HiVel",  "",   0,  44,  0,  0,   127, 127,  127,    7,    0 });
    b.set (8,  { "Sound Low Vel Fade",               "LoVlFd", "",   0,  44,  0,  0,   127, 127,  1,      8,    0 });
    b.set (9,  { "Sound High Vel Fade",              "HiVlFd", "",   0,  44,  0,  0,   127, 127,  127,    9,    0 });
    b.set (10, { "Sound Trigger Start",              "TrgSt",  "",   0,  2,   0,  0,   1,   1,    0,      10,   1 });
    b.set (11, { "Sound Trigger Delay Clock Active", "TrgDCA", "",   0,  47,  0,  0,   1,   1,    0,      11,   1 });
    // Time and clock are separate continuous rows, with steps 0 and a 0 to 1 range, so each keeps
    // its own value whichever one is in use. The triggers below repeat the pair with the same
    // kinds, 88 and 89.
    b.set (12, { "Sound Trigger Delay Time",         "TrgDTm", "ms", 0,  88,  0,  0,   1,   0,    0,      12,   1 });
    b.set (13, { "Sound Trigger Delay Clock",        "TrgDCl", "",   0,  89,  0,  0,   1,   0,    0,      13,   1 });
    b.set (14, { "Sound Trigger Note",               "TrNote", "",   0,  73,  0,  0,   127, 127,  0,      14,   1 });
    b.set (15, soundPlaceholder (0, 1));

    // Eight triggers 00 to 07 of seven rows; Logic and Low share a short name.
    constexpr MemberLabel trigger { 0, 2 };
    // The arguments are first row, distance between members and member count. The seven families
    // interleave: the Type row of trigger 03 is 17 + 3 * 7 = 38. The last row is 22 + 7 * 7 = 71,
    // directly before Voice Assign at 72, so a ninth trigger or an eighth row per trigger would
    // run into the rows that follow.
    b.family (16, 7, 8, trigger, { "Sound Trigger # Logic", "Tr#Lo", "", 0, 1,   0, 0, 2,   2,   0, 16, 1 });
    b.family (17, 7, 8, trigger, { "Sound Trigger # Type",  "Tr#Tp", "", 0, 4,   0, 0, 7,   7,   0, 17, 1 });
    b.family (18, 7, 8, trigger, { "Sound Trigger # Low",   "Tr#Lo", "", 0, 146, 0, 0, 127, 127, 0, 18, 1 });
    b.family (19, 7, 8, trigger, { "Sound Trigger # High",  "Tr#Hi", "", 0, 146, 0, 0, 127, 127, 0, 19, 1 });
    b.family (20, 7, 8, trigger, { "Sound Trigger # CC",    "Tr#CC", "", 0, 44,  0, 0, 127, 127, 0, 20, 1 });
    b.family (21, 7, 8, trigger, { "Sound Trigger # Time",  "Tr#Ti", "", 0, 88,  0, 0, 1,   0,   0, 21, 1 });
    b.family (22, 7, 8, trigger, { "Sound Trigger # Clock", "Tr#Cl", "", 0, 89,  0, 0, 1,   0,   0, 22, 1 });
    // Has to follow the family call for row 21, which writes default 0 for all eight members and
    // would overwrite this value. The other Time rows, 28, 35 and so on up to 70, keep 0.
    b[21].defaultValue = 1.0f; // only the first trigger's time starts at 1
}

// Writes rows 72 to 100 except 93 to 96. Everything here is automatable apart from the tuning
// scale.
void addVoiceAndPitchRows (SoundTableBuilder& b)
{
    b.set (72, { "Sound Voice Assign",         "VcAsgn", "",  1, 28, 0, 0,    4,   4,  0, 72, 44 });
    // The range starts at 1, so sixteen possible counts make 15 steps.
    b.set (73, { "Sound Unison Count",         "UNum",   "",  1, 44, 0, 1,    16,  15, 1, 73, 44 });
    b.set (74, { "Sound Unison Detune",        "UDet",   "",  1, 76, 0, 0,    1,   0,  0, 74, 44 });
    b.set (75, { "Sound Unison Stereo Spread", "USprd",  "%", 1, 50, 0, 0,    1,   0,  0, 75, 44 });
    // One row for each of the up to 16 unison voices, in rows 76 to 91. The label starts at 1 with
    // two digits, so row 76 is number 01 and row 91 is number 16. Raising the unison maximum needs
    // more members here, but row 92 is already taken.
    b.family (76, 1, 16, { 1, 2 }, { "Sound Uni Transpose #", "UniT#", "", 1, 44, 0, -60, 60, 120, 0, 76, 44 });
    b.set (92, { "Sound Tuning Scale",         "",       "",  0, 37, 0, 0,    1,   0,  0, 92, 44 });

    // Octave, Semitone and Detune are centred on 0, so their default is the middle of the range.
    // Pitch runs from 0 to 1, which puts its default of 0 at the lower end.
    b.set (97,  { "Sound Octave",   "Oct",   "", 1, 74, 0, -1,   1,   0, 0, 97,  44 });
    b.set (98,  { "Sound Semitone", "Semi",  "", 1, 75, 0, -1,   1,   0, 0, 98,  44 });
    b.set (99,  { "Sound Detune",   "Det",   "", 1, 76, 0, -0.5, 0.5, 0, 0, 99,  44 });
    b.set (100, { "Sound Pitch",    "Pitch", "", 1, 78, 0, 0,    1,   0, 0, 100, 44 });
}

// Switches and choices have flags 0 here, while the continuous amounts and the two bend ranges
// have flag 1 and can be automated.
void addGlideAndAmpRows (SoundTableBuilder& b)
{
    //             name                            short     unit  flg kind ctl min  max steps default         proto group
    b.set (222, { "Sound Glide Active",           "GldAct", "",   0,  47, 0,  0,   1,  1,   0,              222,  6 });
    b.set (223, { "Sound Glide Type",             "GldTyp", "",   0,  8,  0,  0,   1,  1,   0,              223,  6 });
    b.set (224, { "Sound Glide Legato",           "GldLeg", "",   0,  47, 0,  0,   1,  1,   0,              224,  6 });
    b.set (225, { "Sound Glide Rate",             "GldRte", "",   1,  105, 0, 0,   1,  0,   0.25f,          225,  6 });
    // Both bend rows span -60 to 60 in 120 whole steps, and the direction lies in the sign: the
    // default for down is -3, not 3.
    b.set (226, { "Sound Pitch Bend Up",          "PB Up",  "",   1,  44, 0,  -60, 60, 120, 3,              226,  6 });
    b.set (227, { "Sound Pitch Bend Down",        "PB Dwn", "",   1,  44, 0,  -60, 60, 120, -3,             227,  6 });
    b.set (228, { "Sound Mute",                   "Mute",   "",   0,  47, 0,  0,   1,  1,   0,              228,  44 });
    b.set (229, { "Sound Solo",                   "Solo",   "",   0,  47, 0,  0,   1,  1,   0,              229,  44 });
    b.set (230, { "Sound Volume",                 "Volume", "dB", 1,  61, 0,  0,   1,  0,   defaultLevel(), 230,  13 });
    // 0.5 is the centre, as the range is 0 to 1 and not -1 to 1.
    b.set (231, { "Sound Pan",                    "Pan",    "",   1,  62, 0,  0,   1,  0,   0.5f,           231,  13 });
    b.set (232, { "Sound Output Bus",             "Bus",    "",   0,  31, 0,  0,   3,  3,   0,              232,  13 });
    b.set (233, { "Sound Effect Mix",             "FXMix",  "%",  1,  49, 0,  0,   1,  0,   0,              233,  13 });
    b.set (234, { "Sound Sustain Pedal Active",   "SustnA", "",   0,  47, 0,  0,   1,  1,   1,              234,  44 });
    b.set (235, { "Sound Sostenuto Pedal Active", "SosteA", "",   0,  47, 0,  0,   1,  1,   1,              235,  44 });
    b.set (236, { "Sound Bus Effect Mix",         "BusFX",  "%",  1,  49, 0,  0,   1,  0,   0,              236,  13 });
}

// Writes rows 2490 to 2512: the MPE settings, the descriptive texts, a run of placeholders and the
// first runtime rows.
void addMetadataRows (SoundTableBuilder& b)
{
    //              name                       short    unit flg kind ctl min max steps default proto group
    b.set (2490, { "Sound MPE Active",        "MPE",   "",  0,  47,  0, 0,  1,  1,    0,      2490, 44 });
    b.set (2491, { "Sound MPE Pressure To X", "MPEX",  "%", 0,  48,  0, 0,  1,  0,    0,      2491, 44 });
    b.set (2492, { "Sound MPE Timbre To Y",   "MPEY",  "%", 0,  48,  0, 0,  1,  0,    0,      2492, 44 });
    // For the text rows, kind 147, the range and the default are all 0, since their content is not
    // a number.
    b.set (2493, { "Sound Name",              "SName", "",  0,  147, 0, 0,  0,  0,    0,      2493, 44 });
    b.set (2494, { "Sound Pack",              "SPack", "",  0,  147, 0, 0,  0,  0,    0,      2496, 44 });
    b.set (2495, { "Sound Type",              "SType", "",  0,  147, 0, 0,  0,  0,    0,      2495, 44 });
    b.set (2496, { "Sound Author",            "SAuth", "",  0,  147, 0, 0,  0,  0,    0,      2496, 44 });
    b.set (2497, { "Sound Comment",           "SCmnt", "",  0,  147, 0, 0,  0,  0,    0,      2497, 44 });
    b.set (2498, { "Sound Style",             "SStyl", "",  0,  147, 0, 0,  0,  0,    0,      2498, 44 });
    b.set (2499, { "Sound Timbre",            "STimb", "",  0,  147, 0, 0,  0,  0,    0,      2499, 44 });
    b.set (2500, { "Sound Rating",            "SRate", "",  0,  48,  0, 0,  1,  0,    0.5f,   2500, 44 });
    b.setRange (2501, 2510, soundPlaceholder (2501, 44));

    // The first runtime row: a placeholder unlike the others (steps 5, default 0.5).
    b.set (2511, { "Sound ",                  "",       "", 2,  37,  0, 0,  1,  5,    0.5f,   2511, 44 });
    b.set (2512, { "Sound Sound Dirty",       "SDirty", "", 2,  38,  0, 0,  1,  1,    0,      2512, 44 });
}

// Writes rows 2529 to 2554. The controller rows hold the latest input scaled to 0 to 1, and their
// defaults are the resting positions.
void addControllerAndMeterRows (SoundTableBuilder& b)
{
    // The MIDI controller column holds the standard controller numbers.
    //              name                     short     unit  flg kind ctl min max steps default proto group
    b.set (2529, { "Sound Pressure",        "Press",  "",   0,  38,  0,  0,  1,  0,    0,      2529, 44 });
    // Bend works in both directions within 0 to 1, so rest is 0.5; a default of 0 would mean fully
    // bent down.
    b.set (2530, { "Sound Pitch Bend",      "PtchBd", "",   0,  38,  0,  0,  1,  0,    0.5f,   2530, 44 });
    b.set (2531, { "Sound Mod Wheel",       "ModWhl", "",   0,  38,  1,  0,  1,  0,    0,      2531, 44 });
    b.set (2532, { "Sound Breath",          "BrthCC", "",   0,  38,  2,  0,  1,  0,    0,      2532, 44 });
    b.set (2533, { "Sound Foot",            "FootCC", "",   0,  38,  4,  0,  1,  0,    0,      2533, 44 });
    // Volume, like Expression below, rests at 1, so a sound is at full level before any controller
    // message has come in.
    b.set (2534, { "Sound MIDI Volume",     "MIDIVl", "",   0,  38,  7,  0,  1,  0,    1,      2534, 44 });
    b.set (2535, { "Sound MIDI Panning",    "PanCC",  "",   0,  38,  10, 0,  1,  0,    0.5f,   2535, 44 });
    b.set (2536, { "Sound MIDI Expression", "ExpCC",  "",   0,  38,  11, 0,  1,  0,    1,      2536, 44 });
    b.set (2537, { "Sound Sustain Pedal",   "Sustn",  "",   0,  38,  64, 0,  1,  0,    0,      2537, 44 });
    b.set (2538, { "Sound Sostenuto Pedal", "Soste",  "",   0,  38,  0,  0,  1,  0,    0,      2538, 44 });
    b.set (2539, { "Sound MPE Timbre",      "MPETmb", "",   0,  38,  1,  0,  1,  0,    0,      2539, 44 });
    b.set (2540, { "Sound MPE Pitch Bend",  "MPEPB",  "",   0,  38,  0,  0,  1,  0,    0.5f,   2540, 44 });
    b.set (2541, { "Sound MPE Pressure",    "MPEPrs", "",   0,  38,  0,  0,  1,  0,    0,      2541, 44 });
    b.set (2542, { "Sound FX Level",        "",       "%",  0,  48,  0,  0,  1,  0,    1,      2542, 44 });
    b.set (2543, { "Sound Fix Assign Count", "",      "",   2,  44,  0,  0,  200, 200, 0,      2543, 44 });
    // The label starts at 2, so the eight rows 2544 to 2551 are numbered 02 to 09: the number is
    // the row minus 2542.
    b.family (2544, 1, 8, { 2, 2 }, { "Sound TR#", "", "", 2, 43, 0, 0, 1, 0, 0, 2544, 44 });
    // The meters use the same kind, 61, and the same 0 to 1 range as Sound Volume, but have flag 2
    // and start at 0.
    b.set (2552, { "Sound VU Sum",          "VU Sum", "dB", 2,  61,  0,  0,  1,  0,    0,      2552, 44 });
    b.set (2553, { "Sound VU Left",         "VU L",   "dB", 2,  61,  0,  0,  1,  0,    0,      2553, 44 });
    b.set (2554, { "Sound VU Right",        "VU R",   "dB", 2,  61,  0,  0,  1,  0,    0,      2554, 44 });
}
} // namespace

// The highest row written is 2554, so the builder must already cover that index when this is
// called.
void addSoundCommonRows (SoundTableBuilder& b)
{
    addZoneAndTriggerRows (b);
    addVoiceAndPitchRows (b);
    addGlideAndAmpRows (b);
    addMetadataRows (b);
    addControllerAndMeterRows (b);
}

} // namespace Morvex::catalogue
