/*
 * Fills the Sound table's rows for the two filters, the drive stage, the equaliser, the four
 * effect slots and the compressor meters. One entry point hands the same builder to four helpers,
 * which write names, ranges, defaults, prototypes and groups at fixed row indices. Rows that
 * repeat per slot come from family and grid calls, where # in a name takes the slot number and @
 * the inner number. Row and prototype indices are plain numbers, so a row that moves must also be
 * changed wherever another row names it.
 */
#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

namespace
{
// Rows 194 to 221 are filled without a gap: filter 1 up to 202, drive up to 212, then filter 2.
// Filter 2 is filter 1 moved up by 19 rows, so its cutoff at 215 pairs with 196.
void addFilterAndDriveRows (SoundTableBuilder& b)
{
    //              name                         short     unit  flg kind ctl min max steps default         proto group
    b.set (194, { "Sound Filter 1 Active",     "F Act",  "",   0,  47,  0, 0,  1,  1,    0,              194,  10 });
    // A row of whole choices has steps equal to max: 16 steps from 0 to 16 make 17 values. Rows
    // with a continuous range have 0 steps.
    b.set (195, { "Sound Filter 1 Type",       "F Type", "",   0,  15,  0, 0,  16, 16,   0,              195,  10 });
    b.set (196, { "Sound Filter 1 Cutoff",     "F Cut",  "Hz", 1,  104, 0, 0,  1,  0,    1,              196,  10 });
    b.set (197, { "Sound Filter 1 Resonance",  "F Res",  "%",  1,  50,  0, 0,  1,  0,    0,              197,  10 });
    b.set (198, { "Sound Filter 1 FM",         "F FM",   "%",  1,  48,  0, 0,  1,  0,    0,              198,  10 });

    b.set (203, { "Sound Drive Active",        "Dr Act", "",   0,  47,  0, 0,  1,  1,    0,              203,  11 });
    b.set (204, { "Sound Drive Type",          "DrType", "",   0,  16,  0, 0,  5,  5,    0,              204,  11 });
    b.set (205, { "Sound Drive Overdrive",     "DrOver", "%",  1,  48,  0, 0,  1,  0,    0,              205,  11 });
    b.set (206, { "Sound Drive Tone",          "DrTone", "Hz", 0,  104, 0, 0,  1,  0,    1,              206,  11 });
    b.set (207, { "Sound Drive Emphasis",      "DrEmph", "%",  0,  50,  0, 0,  1,  0,    0.25f,          207,  11 });
    b.set (208, { "Sound Drive Post Gain",     "DrPost", "",   0,  61,  0, 0,  1,  0,    defaultLevel(), 208,  11 });
    // Both ends of the range are filled, which makes four placeholders before filter 2 starts at
    // 213.
    b.setRange (209, 212, soundPlaceholder (209, 11));

    // Filter 2 names filter 1's rows, its placeholders included, as prototypes.
    b.set (213, { "Sound Filter 2 Active",     "F2Act",  "",   0,  47,  0, 0,  1,  1,    0,              194,  10 });
    b.set (214, { "Sound Filter 2 Type",       "F2Type", "",   0,  15,  0, 0,  16, 16,   0,              195,  10 });
    b.set (215, { "Sound Filter 2 Cutoff",     "F2Cut",  "Hz", 1,  104, 0, 0,  1,  0,    1,              196,  10 });
    b.set (216, { "Sound Filter 2 Resonance",  "F2Res",  "%",  1,  50,  0, 0,  1,  0,    0,              197,  10 });
    b.set (217, { "Sound Filter 2 FM",         "F2FM",   "%",  1,  48,  0, 0,  1,  0,    0,              198,  10 });

    for (int position = 0; position < 4; ++position)
    {
        // Both filters' placeholders are filled in one pass: position 2 writes rows 201 and 220,
        // and both name row 201.
        b.set (199 + position, soundPlaceholder (199 + position, 10));
        b.set (218 + position, soundPlaceholder (199 + position, 10));
    }
}

// The 15 rows end at 1179 and the first effect slot starts at 1180, so there is no free index for
// another row at the end. Each row is its own prototype.
void addEqualiserRows (SoundTableBuilder& b)
{
    //               name                         short     unit  flg kind ctl min max steps default                   proto group
    b.set (1165, { "Sound EQ Active",           "EQ Act", "",   0,  47,  0, 0,  1,  1,    0,                        1165, 14 });
    b.set (1166, { "Sound EQ Low Type",         "EQLoTp", "",   1,  23,  0, 0,  2,  2,    0,                        1166, 14 });
    // The bit pattern fixes the exact float; a rounded decimal in its place could change the
    // default slightly.
    b.set (1167, { "Sound EQ Low Frequency",    "EQLoFr", "Hz", 1,  104, 0, 0,  1,  0,    floatFromBits (0x3E73E68C), 1167, 14 });
    // Gains run from -1 to 1, so the default 0 is the middle of the range and not its lower end as
    // in the quality rows.
    b.set (1168, { "Sound EQ Low Gain",         "EQLoGn", "dB", 1,  113, 0, -1, 1,  0,    0,                        1168, 14 });
    b.set (1169, { "Sound EQ Low Quality",      "EQLoQ",  "",   1,  112, 0, 0,  1,  0,    0,                        1169, 14 });
    b.set (1170, { "Sound EQ Mid 1 Frequency",  "EQM1Fr", "Hz", 1,  104, 0, 0,  1,  0,    floatFromBits (0x3EC8D78C), 1170, 14 });
    b.set (1171, { "Sound EQ Mid 1 Gain",       "EQM1Gn", "dB", 1,  113, 0, -1, 1,  0,    0,                        1171, 14 });
    b.set (1172, { "Sound EQ Mid 1 Quality",    "EQM1Q",  "",   1,  112, 0, 0,  1,  0,    0,                        1172, 14 });
    b.set (1173, { "Sound EQ Mid 2 Frequency",  "EQM2Fr", "Hz", 1,  104, 0, 0,  1,  0,    floatFromBits (0x3F146CC9), 1173, 14 });
    b.set (1174, { "Sound EQ Mid 2 Gain",       "EQM2Gn", "dB", 1,  113, 0, -1, 1,  0,    0,                        1174, 14 });
    b.set (1175, { "Sound EQ Mid 2 Quality",    "EQM2Q",  "",   1,  112, 0, 0,  1,  0,    0,                        1175, 14 });
    b.set (1176, { "Sound EQ High Type",        "EQHiTp", "",   1,  24,  0, 0,  2,  2,    0,                        1176, 14 });
    b.set (1177, { "Sound EQ High Frequency",   "EQHiFr", "Hz", 1,  104, 0, 0,  1,  0,    floatFromBits (0x3F4C26E1), 1177, 14 });
    b.set (1178, { "Sound EQ High Gain",        "EQHiGn", "dB", 1,  113, 0, -1, 1,  0,    0,                        1178, 14 });
    b.set (1179, { "Sound EQ High Quality",     "EQHiQ",  "",   1,  112, 0, 0,  1,  0,    0,                        1179, 14 });
}

void addEffectSlotRows (SoundTableBuilder& b)
{
    // Four slots of 32 rows from row 1180; slot N has group N + 14. Its 30 generic rows (kind 145)
    // take their meaning from the effect type chosen in the slot.
    constexpr MemberLabel slot { 1, 1 };
    // The closing 1 raises the group by one per slot: slot 3's row is 1180 + 2 * 32 = 1244, in
    // group 17.
    b.family (1180, 32, 4, slot, { "Sound FX# Active", "FX#Act", "", 0, 47, 0, 0, 1, 1, 0, 1180, 15 }, 1);
    b.family (1181, 32, 4, slot, { "Sound FX# Type",   "FX#Typ", "", 0, 21, 0, 0, 8, 8, 0, 1181, 15 }, 1);
    // The inner label counts from 00 in two digits, so parameter 05 of slot 2 is row 1182 + 32 + 5
    // = 1219. The grid gives all 120 rows the prototype 1182; the loop below has to run after it
    // to correct that, here to 1187.
    b.grid (1182, 32, 4, slot, 1, 30, MemberLabel { 0, 2 },
            { "Sound FX# @", "FX# @", "", 1, 145, 0, 0, 1, 0, 0, 1182, 15 }, 1);

    // Each generic row names slot 1's row of the same parameter number.
    for (int s = 0; s < 4; ++s)
        for (int m = 0; m < 30; ++m)
            b[1182 + 32 * s + m].prototype = 1182 + m;
}

// With a stride of 1 the meters lie by quantity, not by slot: slot 3 has rows 2585, 2589 and 2593.
// They share groups 15 to 18 with the effect slots and carry flag 2, as the LFO and envelope
// runtime rows do.
void addCompressorMeterRows (SoundTableBuilder& b)
{
    constexpr MemberLabel slot { 1, 1 };
    b.family (2583, 1, 4, slot, { "Sound Compressor # RMS",    "C#RMS", "", 2, 61, 0, 0, 1, 0, 0, 2583, 15 }, 1);
    b.family (2587, 1, 4, slot, { "Sound Compressor # Gain",   "C#Gn ", "", 2, 61, 0, 0, 1, 0, 0, 2587, 15 }, 1);
    b.family (2591, 1, 4, slot, { "Sound Compressor # Output", "C#Out", "", 2, 61, 0, 0, 1, 0, 0, 2591, 15 }, 1);
}
} // namespace

// The helpers write separate rows and read nothing from each other, so their order does not affect
// the result.
void addSoundFilterAndEffectRows (SoundTableBuilder& b)
{
    addFilterAndDriveRows (b);
    addEqualiserRows (b);
    addEffectSlotRows (b);
    addCompressorMeterRows (b);
}

} // namespace Morvex::catalogue
