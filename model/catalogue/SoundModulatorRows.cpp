#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

namespace
{
constexpr MemberLabel lfoNumber { 1, 1 };
constexpr MemberLabel envelopeNumber { 1, 1 };

void addLfoRows (SoundTableBuilder& b)
{
    // Eight LFOs of 57 rows from row 237; LFO N has group N + 20 and names LFO 1's rows.
    const auto header = [&b] (int position, const SoundRowFields& fields) { b.family (237 + position, 57, 8, lfoNumber, fields, 1); };

    //                 name                         short     unit flg kind ctl min max steps default proto group
    header (0, { "Sound LFO # Active",       "L# Act", "",  0,  47,  0, 0,  1,  1,    1,      237,  21 });
    header (1, { "Sound LFO # Clock Active", "L#Clk",  "",  0,  47,  0, 0,  1,  1,    0,      238,  21 });
    header (2, { "Sound LFO # Mono Active",  "L#Mono", "",  0,  47,  0, 0,  1,  1,    0,      239,  21 });
    header (3, { "Sound LFO # Delay",        "L# Dly", "",  1,  100, 0, 0,  1,  0,    0,      240,  21 });
    header (4, { "Sound LFO # Fade",         "L#Fade", "",  1,  101, 0, -1, 1,  0,    0,      241,  21 });
    header (5, { "Sound LFO # Slot Count",   "L#SlCt", "",  0,  45,  0, 0,  7,  7,    0,      242,  21 });
    header (6, { "Sound LFO # Slot Blend",   "L#SlBl", "%", 1,  50,  0, 0,  1,  0,    0,      243,  21 });

    // Only LFOs 1 and 2 have a level row; both carry LFO 1's group and prototype, and so do the
    // placeholders in positions 7 and 8.
    b.set (244, { "Sound LFO 1 Level", "L1Lvl", "%", 1, 50, 0, 0, 1, 0, 1, 244, 21 });
    b.set (301, { "Sound LFO 2 Level", "L2Lvl", "%", 1, 50, 0, 0, 1, 0, 1, 244, 21 });
    for (int lfo = 2; lfo < 8; ++lfo)
        b.set (244 + 57 * lfo, soundPlaceholder (245, 21, 0));
    for (int lfo = 0; lfo < 8; ++lfo)
        b.set (245 + 57 * lfo, soundPlaceholder (245, 21));

    // Eight slots of six rows from row 246 of each LFO; every slot names slot 1 of LFO 1.
    const auto slot = [&b] (int position, const SoundRowFields& fields)
    {
        b.grid (246 + position, 57, 8, lfoNumber, 6, 8, MemberLabel { 1, 1 }, fields, 1);
    };

    //               name                          short     unit        flg kind ctl min max steps default proto group
    slot (0, { "Sound LFO # Shape @",       "L#Shp@", "",         0,  29,  0, 0,  11, 11,   0,      246,  21 });
    slot (1, { "Sound LFO # Rate @",        "L#Rt@",  "",         1,  98,  0, 0,  1,  0,    0.5f,   247,  21 });
    slot (2, { "Sound LFO # Clock Rate @",  "L#CRt@", "",         1,  99,  0, 0,  1,  0,    0,      248,  21 });
    slot (3, { "Sound LFO # Start Phase @", "L#Phs@", degreeUnit, 1,  80,  0, 0,  1,  0,    0,      249,  21 });
    slot (4, { "Sound LFO # Symmetry @",    "L#Sym@", "%",        1,  48,  0, 0,  1,  0,    0.5f,   250,  21 });
    slot (5, { "Sound LFO # Depth @",       "L#Dpt@", "%",        1,  48,  0, -1, 1,  0,    1,      251,  21 });

    // Runtime rows the engine writes for the displays.
    b.family (2555, 1, 8, lfoNumber, { "Sound LFO # Phase",       "L#Ph",   "", 2, 80, 0, -1, 1, 0, 0, 2555, 21 }, 1);
    b.family (2563, 1, 8, lfoNumber, { "Sound LFO # Output",      "L#Out",  "", 2, 38, 0, -1, 1, 0, 0, 2563, 21 }, 1);
    b.family (2571, 1, 8, lfoNumber, { "Sound LFO # Slot Output", "L#SOut", "", 2, 38, 0, -1, 1, 0, 0, 2563, 21 }, 1);
}

void addEnvelopeRows (SoundTableBuilder& b)
{
    // Four envelopes of 118 rows from row 693; envelope N has group N + 28 and names envelope 1's rows.
    const auto header = [&b] (int position, const SoundRowFields& fields) { b.family (693 + position, 118, 4, envelopeNumber, fields, 1); };

    //                  name                                short     unit flg kind ctl min max steps default proto group
    header (0,  { "Sound Env # Type",                "E#Type", "",  0,  18,  0, 0,  1,  1,    0,      693,  29 });
    header (1,  { "Sound Env # Clock Active",        "E#Clk",  "",  0,  47,  0, 0,  1,  1,    0,      694,  29 });
    header (2,  { "Sound Env # Sustain Stage",       "E#Sust", "",  0,  45,  0, 0,  31, 31,   1,      695,  29 });
    header (3,  { "Sound Env # Stage Count",         "E#Cnt",  "",  0,  45,  0, 0,  31, 31,   2,      696,  29 });
    header (4,  { "Sound Env # Sustain Loop Start",  "E#L1S",  "",  0,  45,  0, 0,  31, 31,   1,      697,  29 });
    header (5,  { "Sound Env # Sustain Loop Active", "E#L1A",  "",  0,  47,  0, 0,  1,  1,    0,      698,  29 });
    header (6,  { "Sound Env # Release Loop Start",  "E#L2S",  "",  0,  45,  0, 0,  31, 31,   2,      699,  29 });
    header (7,  { "Sound Env # Release Loop Active", "E#L2A",  "",  0,  47,  0, 0,  1,  1,    0,      700,  29 });
    header (8,  { "Sound Env # Zoom",                "E#Zoom", "",  0,  38,  0, 0,  1,  0,    0.5f,   701,  29 });
    header (9,  { "Sound Env # Scroll",              "E#Scrl", "",  0,  38,  0, 0,  1,  0,    0,      702,  29 });
    header (10, { "Sound Env # Return To Zero",      "E#RTZ",  "",  0,  47,  0, 0,  1,  1,    1,      703,  29 });
    header (11, { "Sound Env # Trigger",             "E#Trig", "",  0,  19,  0, 0,  2,  2,    0,      704,  29 });
    header (14, { "Sound Env # Sustain Level",       "E#SusL", "",  1,  50,  0, 0,  1,  0,    0,      707,  29 });
    header (15, { "Sound Env # All Rates",           "E#AllR", "",  1,  105, 0, 0,  1,  0,    0,      708,  29 });
    header (16, { "Sound Env # Decay Rates",         "E#DcyR", "",  1,  105, 0, 0,  1,  0,    0,      709,  29 });
    header (17, { "Sound Env # Release Rates",       "E#RelR", "",  1,  105, 0, 0,  1,  0,    0,      710,  29 });

    // The six placeholders of each envelope: positions 12, 13 and 114 to 117.
    for (int position : { 12, 13, 114, 115, 116, 117 })
        header (position, soundPlaceholder (705, 29));

    // 32 stages 00 to 31 of three rows from row 711 of each envelope.
    const auto stage = [&b] (int position, const SoundRowFields& fields)
    {
        b.grid (711 + position, 118, 4, envelopeNumber, 3, 32, MemberLabel { 0, 2 }, fields, 1);
    };

    //                name                    short   unit flg kind ctl min max steps default proto group
    stage (0, { "Sound Env # Rate @",  "E#R@", "",  1,  105, 0, 0,  1,  0,    0,      711,  29 });
    stage (1, { "Sound Env # Slope @", "E#S@", "",  1,  106, 0, -1, 1,  0,    0,      712,  29 });
    stage (2, { "Sound Env # Level @", "E#L@", "%", 1,  50,  0, 0,  1,  0,    0,      713,  29 });

    for (int envelope = 0; envelope < 4; ++envelope)
    {
        // Every envelope starts with the same shape: full level at stage 00, a decay to half
        // level in stage 01 and a release to zero in stage 02.
        const int stage00 = 711 + 118 * envelope;
        b[stage00 + 2].defaultValue = 1.0f;
        b[stage00 + 3].defaultValue = 0.25f;
        b[stage00 + 4].defaultValue = -1.0f;
        b[stage00 + 5].defaultValue = 0.5f;
        b[stage00 + 6].defaultValue = 0.1f;
        b[stage00 + 7].defaultValue = -1.0f;
    }

    // Envelopes 2 and 3 name envelope 1's sustain loop start as the prototype of their type.
    b[811].prototype = 697;
    b[929].prototype = 697;

    b.family (2579, 1, 4, envelopeNumber, { "Sound Env # Progress", "E#Prg", "", 2, 48, 0, 0, 1, 0, 0, 2579, 29 }, 1);
}
} // namespace

void addSoundModulatorRows (SoundTableBuilder& b)
{
    addLfoRows (b);
    addEnvelopeRows (b);
}

} // namespace Morvex::catalogue
