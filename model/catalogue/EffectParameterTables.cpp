// The records that give an effect slot's generic rows their meaning, one table per effect type.

#include "model/catalogue/Catalogue.h"

namespace Morvex::catalogue
{
namespace
{
    // Goes into the part field of every row built here, so the rows of all seven tables count as
    // Sound rows even though their indices restart at 0 in each table.
    constexpr std::int32_t soundPart = 5;

    // Sections of the "Section" choice list that the effects belong to.
    constexpr std::int32_t driveGroup = 11, filterGroup = 10, compressorGroup = 38, phaserGroup = 39,
                           chorusGroup = 40, delayGroup = 41, reverbGroup = 42;

    // Value range of a row in the row's own units. Steps is the number of intervals, not of
    // positions: { 0, 5, 5 } gives the six whole values 0 to 5, while steps 0 leaves the value
    // continuous. For whole-number rows, steps therefore has to equal maximum minus minimum.
    struct Range
    {
        float minimum = 0.0f, maximum = 1.0f, steps = 0.0f;
    };

    // Named because the flags and the prototype follow the range in row(): a call that sets either
    // of them has to pass a range first, even when it wants the default one.
    constexpr Range unit01 {};

    /** One effect record: the index doubles as the copy of the index and, unless given, as the prototype. */
    constexpr ParameterInfo row (std::int32_t index, std::int32_t group, const char* name, const char* shortName,
                                 const char* unit, std::int32_t kind, float defaultValue, Range range = unit01,
                                 std::int32_t flags = ParameterInfo::Flags::automatable, std::int32_t prototype = -1)
    {
        // The list is positional, so its order has to follow the fields of ParameterInfo. The -1
        // stands in the MIDI controller column. Only a negative prototype is replaced by the
        // index: delay row 3 passes none and gets prototype 3, whereas filter row 0 passes 195 and
        // keeps index 0 with prototype 195. An explicit 0 would be kept as 0.
        return { index, soundPart, 0, index, group, name, shortName, unit, flags, kind, -1,
                 range.minimum, range.maximum, range.steps, defaultValue, 0, prototype < 0 ? index : prototype };
    }

    // In this and the following tables a row's index equals its position in the array. Inserting a
    // row in the middle means renumbering those after it. The type row passes flags 0 to drop the
    // automatable default; the other five rows keep it.
    ParameterInfo distortionRows[] = {
        row (0, driveGroup, "Sound Overdrive Type", "ODType", "", 16, 0.0f, { 0.0f, 5.0f, 5.0f }, 0),
        row (1, driveGroup, "Sound Overdrive Drive", "ODDriv", "", 48, 0.0f),
        row (2, driveGroup, "Sound Overdrive Tone", "ODTone", "Hz", 104, 1.0f),
        row (3, driveGroup, "Sound Overdrive Emphasis", "ODEmph", "%", 48, 0.25f),
        row (4, driveGroup, "Sound Overdrive Post Gain", "ODPost", "dB", 61, 1.0f),
        row (5, driveGroup, "Sound Overdrive Mix", "OD Mix", "%", 48, 1.0f),
    };

    // The stage count is a choice of three values, 0 to 2, and stays automatable because it leaves
    // the flags at their default, unlike the overdrive type. The two stepped rows spell out their
    // range; the continuous ones rely on unit01.
    ParameterInfo chorusRows[] = {
        row (0, chorusGroup, "Sound Chorus Mix", "CH Mix", "%", 48, 0.707f),
        row (1, chorusGroup, "Sound Chorus Stage Count", "CHStge", "", 26, 0.0f, { 0.0f, 2.0f, 2.0f }),
        row (2, chorusGroup, "Sound Chorus Delay", "CHDel", "ms", 86, 0.05f),
        row (3, chorusGroup, "Sound Chorus Feedback", "CHFdbk", "%", 53, 0.5f),
        row (4, chorusGroup, "Sound Chorus Mod Speed", "ChMdSp", "Hz", 122, 0.45f),
        row (5, chorusGroup, "Sound Chorus Mod Depth", "ChMdDp", "%", 48, 0.4f),
        row (6, chorusGroup, "Sound Chorus Mod Spread", "ChMdOf", degreeUnit, 79, 0.5f),
        row (7, chorusGroup, "Sound Chorus Ramp Depth", "ChRmDp", "%", 48, 0.05f),
        row (8, chorusGroup, "Sound Chorus Auto Depth", "ChMdDp", "", 47, 1.0f, { 0.0f, 1.0f, 1.0f }),
    };

    // Defaults are given in the row's own range, not scaled to 0 to 1: the stage count's 3.0 picks
    // the fourth of six values, while the 0.75 of the frequency lies three quarters up a 0 to 1
    // range.
    ParameterInfo phaserRows[] = {
        row (0, phaserGroup, "Sound Phaser Mix", "PH Mix", "%", 48, 0.5f),
        row (1, phaserGroup, "Sound Phaser Stage Count", "PHStge", "", 25, 3.0f, { 0.0f, 5.0f, 5.0f }),
        row (2, phaserGroup, "Sound Phaser Frequency", "PHFreq", "Hz", 78, 0.75f),
        row (3, phaserGroup, "Sound Phaser Spacing", "PHSpce", "%", 48, 0.5f),
        row (4, phaserGroup, "Sound Phaser Feedback", "PHFdbk", "%", 53, 0.5f),
        row (5, phaserGroup, "Sound Phaser Mod Speed", "PHMdSp", "Hz", 122, 0.35f),
        row (6, phaserGroup, "Sound Phaser Mod Depth", "PHMdDp", "%", 48, 0.4f),
        row (7, phaserGroup, "Sound Phaser Mod Spread", "PHMdOf", degreeUnit, 79, 0.5f),
    };

    // Gain Reduction passes the internal flag in place of automatable, not in addition to it, and
    // has an empty short name. The other seven rows are ordinary automatable parameters.
    ParameterInfo compressorRows[] = {
        row (0, compressorGroup, "Sound Compressor Gain", "CMGain", "dB", 123, 0.5f),
        row (1, compressorGroup, "Sound Compressor Threshold", "CMThrs", "dB", 124, 0.8f),
        row (2, compressorGroup, "Sound Compressor Make Up Gain", "CMMkUp", "dB", 123, 0.5f),
        row (3, compressorGroup, "Sound Compressor Ratio", "CMRtio", "", 125, 0.0f),
        row (4, compressorGroup, "Sound Compressor Attack", "CM Atk", "ms", 127, 0.2f),
        row (5, compressorGroup, "Sound Compressor Release", "CM Rls", "ms", 128, 0.5f),
        row (6, compressorGroup, "Sound Compressor Soft Knee", "CMSoft", "dB", 126, 0.0f),
        row (7, compressorGroup, "Sound Compressor Gain Reduction", "", "dB", 61, 1.0f, unit01, ParameterInfo::Flags::internal),
    };

    // The prototypes are the rows of the sound's first filter.
    ParameterInfo filterRows[] = {
        row (0, filterGroup, "Sound Filter Type", "FType", "", 15, 0.0f, { 0.0f, 16.0f, 16.0f }, 0, 195),
        row (1, filterGroup, "Sound Filter Cutoff", "FCutof", "Hz", 104, 1.0f, unit01, ParameterInfo::Flags::automatable, 196),
        row (2, filterGroup, "Sound Filter Resonance", "FReso", "%", 48, 0.0f, unit01, ParameterInfo::Flags::automatable, 197),
    };

    // The unit is only a text beside the value, and the stored value still runs from 0 to 1. The
    // low cut and low damp defaults of 0.1 and the high ones of 0.9 are thus positions near the
    // two ends of the range, not frequencies in Hz.
    ParameterInfo delayRows[] = {
        row (0, delayGroup, "Sound Delay Mix", "DL Mix", "%", 48, 0.25f),
        row (1, delayGroup, "Sound Delay Time", "DLTime", "ms", 129, 0.5f),
        row (2, delayGroup, "Sound Delay Clock Active", "DLClAc", "", 47, 0.0f),
        row (3, delayGroup, "Sound Delay Clock", "DL Clk", "", 130, 0.524f),
        row (4, delayGroup, "Sound Delay Feedback", "DLFdbk", "%", 53, 0.75f),
        row (5, delayGroup, "Sound Delay Spread", "DLSprd", "%", 53, 0.5f),
        row (6, delayGroup, "Sound Delay Mod Speed", "DLMdSp", "Hz", 122, 0.1f),
        row (7, delayGroup, "Sound Delay Mod Depth", "DLMdDp", "%", 48, 0.0f),
        row (8, delayGroup, "Sound Delay Low Cut", "DLLoCt", "Hz", 104, 0.1f),
        row (9, delayGroup, "Sound Delay High Cut", "DLHiCt", "Hz", 104, 0.9f),
        row (10, delayGroup, "Sound Delay Low Damp", "DLLoDm", "Hz", 104, 0.1f),
        row (11, delayGroup, "Sound Delay High Damp", "DLHiDm", "Hz", 104, 0.9f),
        row (12, delayGroup, "Sound Delay Pan", "DL Pan", "", 62, 0.5f),
    };

    // Shared by the natural, plate and non-linear reverbs.
    ParameterInfo reverbRows[] = {
        row (0, reverbGroup, "Sound Reverb Mix", "RV Mix", "%", 48, 0.25f),
        row (1, reverbGroup, "Sound Reverb Type", "RVType", "", 27, 0.0f, { 0.0f, 4.0f, 4.0f }),
        row (2, reverbGroup, "Sound Reverb Stereo Width", "RVWdth", "%", 48, 1.0f),
        row (3, reverbGroup, "Sound Reverb Predelay", "RVPreD", "ms", 129, 0.0f),
        row (4, reverbGroup, "Sound Reverb Size", "RVSize", "", 131, 0.5f),
        row (5, reverbGroup, "Sound Reverb Decay", "RV Dcy", "s", 133, 0.25f),
        row (6, reverbGroup, "Sound Reverb Slope", "RVSlop", "%", 53, 0.5f),
        row (7, reverbGroup, "Sound Reverb Density", "RVDens", "%", 48, 0.8f),
        row (8, reverbGroup, "Sound Reverb Diffusion", "RVDiff", "%", 48, 0.8f),
        row (9, reverbGroup, "Sound Reverb Mod Speed", "RVMdSp", "Hz", 122, 0.1f),
        row (10, reverbGroup, "Sound Reverb Mod Depth", "RVMdDp", "%", 48, 0.0f),
        row (11, reverbGroup, "Sound Reverb Low Cut", "RVLoCt", "Hz", 104, 0.1f),
        row (12, reverbGroup, "Sound Reverb High Cut", "RVHiCt", "Hz", 104, 0.9f),
        row (13, reverbGroup, "Sound Reverb Low Damp", "RVLoDm", "Hz", 104, 0.1f),
        row (14, reverbGroup, "Sound Reverb High Damp", "RVHiDm", "Hz", 104, 0.9f),
        row (15, reverbGroup, "Sound Reverb Pan", "RV Pan", "", 62, 0.5f),
    };

    // Taking the array by reference lets the compiler deduce N, so the row count follows the table
    // by itself when rows are added: the delay table yields 13. The result refers to the static
    // array and copies no rows.
    template <int N>
    Table tableOf (ParameterInfo (&rows)[N]) { return { rows, N }; }
} // namespace

// Looks up the rows for an effect type. The tables exist for the whole run, so the result stays
// valid and repeated calls for one type refer to the same rows.
Table effectTypeTable (int effectType)
{
    switch (effectType)
    {
        // The case numbers are the effect type values and are unrelated to the group constants
        // above: type 0 has group 11 and type 4 has group 10.
        case 0:  return tableOf (distortionRows);
        case 1:  return tableOf (chorusRows);
        case 2:  return tableOf (phaserRows);
        case 3:  return tableOf (compressorRows);
        case 4:  return tableOf (filterRows);
        case 5:  return tableOf (delayRows);
        // Types 6, 7 and 8 fall through to one array, so the address of the rows cannot tell these
        // three types apart.
        case 6:
        case 7:
        case 8:  return tableOf (reverbRows);
        // Any other number, negative ones included, yields a default Table instead of an error.
        default: return {};
    }
}

} // namespace Morvex::catalogue
