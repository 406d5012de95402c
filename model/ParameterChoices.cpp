/*
 * Holds the fixed names shown for list parameters and converts between normalised values, table
 * rows and names. A display kind selects a choice list by its place in choiceLists, and an entry
 * is known only by its place in its array, so the order of both is part of the data. The value
 * tables pair a name with a number. Reading splits 0..1 into equal slices, one per row, and
 * parsing a name returns a normalised value that falls in the slice of the row found.
 */
#include "model/ParameterChoices.h"

#include <cmath>

namespace Morvex
{
namespace
{
    // No entry carries a number beside its text, here or in the arrays below; inserting one in the
    // middle renumbers those after it.
    const char* const sectionEntries[] = {
        "Range", "Trigger", "Osc 1", "Osc 2", "Osc 3", "Osc 4", "Glide", "Noise", "Transient", "Mod Seq",
        "Filter", "Drive", "Redux", "Amp", "Equalizer", "Effect 1", "Effect 2", "Effect 3", "Effect 4",
        "Assign", "Modifier", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "LFO 5", "LFO 6", "LFO 7", "LFO 8",
        "Envelope 1", "Envelope 2", "Envelope 3", "Envelope 4", "Macro", "Bus Effect 1", "Bus Effect 2",
        "Bus Effect 3", "Bus Effect 4", "Compressor", "Phaser", "Chorus", "Delay", "Reverb", "", "Common",
        "Arp", "Transport", "Pattern", "Part", "Track",
    };
    // The LFOs sit in two runs: LFO 1 to 4 at places 14 to 17, LFO 5 to 8 behind the macros at 90
    // to 93. Code that derives a place from an LFO number has to treat the runs separately.
    // Modifiers start at 26 and macros at 58, 32 of each.
    const char* const sourceEntries[] = {
        "Off", "Max", "Key", "Vel", "Rel Vel", "Unison", "Ch Press", "Poly Press", "Pitch Bend", "Mod Wheel",
        "Breath Ctrl", "Foot Ctrl", "Sustain", "Sostenuto", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Env 1",
        "Env 2", "Env 3", "Env 4", "Random 1", "Random 2", "Random 3", "Random 4", "Modifier 01",
        "Modifier 02", "Modifier 03", "Modifier 04", "Modifier 05", "Modifier 06", "Modifier 07",
        "Modifier 08", "Modifier 09", "Modifier 10", "Modifier 11", "Modifier 12", "Modifier 13",
        "Modifier 14", "Modifier 15", "Modifier 16", "Modifier 17", "Modifier 18", "Modifier 19",
        "Modifier 20", "Modifier 21", "Modifier 22", "Modifier 23", "Modifier 24", "Modifier 25",
        "Modifier 26", "Modifier 27", "Modifier 28", "Modifier 29", "Modifier 30", "Modifier 31",
        "Modifier 32", "Macro 001", "Macro 002", "Macro 003", "Macro 004", "Macro 005", "Macro 006",
        "Macro 007", "Macro 008", "Macro 009", "Macro 010", "Macro 011", "Macro 012", "Macro 013",
        "Macro 014", "Macro 015", "Macro 016", "Macro 017", "Macro 018", "Macro 019", "Macro 020",
        "Macro 021", "Macro 022", "Macro 023", "Macro 024", "Macro 025", "Macro 026", "Macro 027",
        "Macro 028", "Macro 029", "Macro 030", "Macro 031", "Macro 032", "LFO 5", "LFO 6", "LFO 7", "LFO 8",
        "Timbre", "MPE Pitch Bend",
    };
    const char* const triggerLogicEntries[] = { "And", "Or", "And Not" };
    const char* const triggerStartEntries[] = { "Note On", "Note Off" };
    const char* const triggerRotateEntries[] = { "Rotate", "Random" };
    const char* const triggerTypeEntries[] = {
        "Always", "Key Switch", "Play Speed Time", "Play Speed Clock", "Legato Time", "Legato Clock",
        "Pitch Bend", "Control",
    };
    const char* const arpDirEntries[] = {
        "Up", "Down", "Cascade", "Alt 1", "Alt 2", "Random", "Chord 1 Oct", "Chord All Oct",
    };
    const char* const arpSortEntries[] = { "As Played", "Ascending", "Descending" };
    const char* const arpNoteModeEntries[] = { "Off", "Fix", "Clip", "Fold Octave", "Fold Range" };
    const char* const glideTypeEntries[] = { "Portamento", "Glissando" };
    const char* const oscTypeEntries[] = {
        "Sample", "Sine", "Triangle", "Pulse", "Saw", "White Noise", "Pink Noise", "Granular", "Dizuzi Zor",
    };
    const char* const grainWindowEntries[] = {
        "Paraboloid", "Von Hann", "Hamming", "Trapez", "Quadratic", "Square",
    };
    const char* const noiseTypeEntries[] = { "White", "Pink" };
    const char* const robbingEntries[] = { "Off", "Round Robbing", "Unison", "Random" };
    const char* const sampleTriggerEntries[] = { "Note On", "Note Off, Vel", "Note Off, RVel" };
    const char* const transTypeEntries[] = { "Crack", "Rattle", "Spike", "Click", "Thump" };
    const char* const filterTypeEntries[] = {
        "LP 6", "HP 6", "LP 12", "BP 12", "HP 12", "BS 12", "LP 24", "BP 24", "HP 24", "BS 24", "Comb",
        "Redux", "Ladder LP 6", "Ladder LP 12", "Ladder LP 18", "Ladder LP 24", "Sallen-Key LP",
    };
    const char* const driveTypeEntries[] = { "Light", "Medium", "Hard", "Clip", "Tube", "Fuzz" };
    const char* const envTypeEntries[] = { "Sustain", "One Shot" };
    const char* const envTriggerEntries[] = { "Poly", "First", "Last" };
    // The two "Do not use" entries occupy places 16 and 17. Removing them would move Filter from
    // 18 to 16 and shift everything behind it.
    const char* const modifierEntries[] = {
        "x", "Min", "Max", "Average", "Abs", "Abs Offset", "Unipolarize", "Switch", "LinExp", "LinLog",
        "Quadratic", "Cubic", "Step", "Reverse", "Threshold", "Saturate", "Do not use", "Do not use",
        "Filter", "Lag", "Ramp", "S&H", "S&H Clocked", "Delay", "Delay Clocked",
    };
    // The order matches the effect types used by EffectSlotParameters, from 0 Distortion to 8
    // Reverb Non-Linear.
    const char* const fxTypeEntries[] = {
        "Distortion", "Chorus", "Phaser", "Compressor", "Filter", "Delay", "Reverb Natural", "Reverb Plate",
        "Reverb Non-Linear",
    };
    // Short forms of fxTypeEntries, which must keep the same order and length so that one effect
    // number fits both.
    const char* const shortFxTypeEntries[] = {
        "Dist", "Chorus", "Phaser", "Comp", "Filter", "Delay", "Reverb", "Plate", "NonLin",
    };
    // The low and high band lists differ only in their outer entries; Bell is 1 in both.
    const char* const eqLowTypeEntries[] = { "Low Shelf", "Bell", "Low Cut" };
    const char* const eqHighTypeEntries[] = { "High Shelf", "Bell", "High Cut" };
    const char* const phaserStageEntries[] = {
        "2 Stages", "4 Stages", "6 Stages", "8 Stages", "10 Stages", "12 Stages",
    };
    const char* const chorusStageEntries[] = { "2 Stages", "4 Stages", "6 Stages" };
    const char* const reverbTypeEntries[] = { "Chamber", "Room", "Hall", "Plate", "Gate" };
    const char* const voiceAssignEntries[] = { "Poly", "Mono", "XOR 1", "XOR 2", "XOR 3" };
    // Opposite directions lie five places apart: Saw Dn 4 and Saw Up 9, 4 St Up 5 and 4 St Dn 10,
    // 8 St Up 6 and 8 St Dn 11.
    const char* const lfoTypeEntries[] = {
        "Sine", "Triangle", "Pulse", "Pulse +", "Saw Dn", "4 St Up", "8 St Up", "S & H", "Noise", "Saw Up",
        "4 St Dn", "8 St Dn",
    };
    const char* const modSeqTriggerEntries[] = { "Song Position", "First Note", "Last Note", "Manual" };
    const char* const fxBusEntries[] = { "FX Bus 1", "FX Bus 2", "FX Bus 3", "FX Bus 4" };
    const char* const controlModeEntries[] = { "Circular", "Linear" };
    const char* const ringModeEntries[] = { "Low", "Eco", "Standard" };
    // Up to place 7 the layouts come in pairs, the even place with the XY pad and the odd one
    // after it without.
    const char* const macroPageLayoutEntries[] = {
        "Full XY Pad", "Full", "Advanced XY Pad", "Advanced", "Reduced XY Pad", "Reduced", "Minimal XY Pad",
        "Minimal", "Tessarine",
    };
    const char* const uiLookEntries[] = { "White", "Black" };

    // N is deduced from the array, so the stored count follows when entries are added or removed.
    template <int N>
    constexpr ChoiceList choice (const char* name, const char* const (&entries)[N]) { return { name, entries, N }; }

    // The place in this array is the kind that getChoiceList takes: Section is 0, Source 17,
    // FXType 21 and UILook 35. Reordering would give parameters the wrong names without any
    // compile error; a new list belongs at the end.
    const ChoiceList choiceLists[] = {
        choice ("Section", sectionEntries),
        choice ("TriggerLogic", triggerLogicEntries),
        choice ("TriggerStart", triggerStartEntries),
        choice ("TriggerRotate", triggerRotateEntries),
        choice ("TriggerType", triggerTypeEntries),
        choice ("ArpDir", arpDirEntries),
        choice ("ArpSort", arpSortEntries),
        choice ("ArpNoteMode", arpNoteModeEntries),
        choice ("GlideType", glideTypeEntries),
        choice ("OscType", oscTypeEntries),
        choice ("GrainWindow", grainWindowEntries),
        choice ("NoiseType", noiseTypeEntries),
        choice ("Robbing", robbingEntries),
        choice ("SampleTrigger", sampleTriggerEntries),
        choice ("TransType", transTypeEntries),
        choice ("FilterType", filterTypeEntries),
        choice ("DriveType", driveTypeEntries),
        choice ("Source", sourceEntries),
        choice ("EnvType", envTypeEntries),
        choice ("EnvTrigger", envTriggerEntries),
        choice ("Modifier", modifierEntries),
        choice ("FXType", fxTypeEntries),
        choice ("ShortFXType", shortFxTypeEntries),
        choice ("EQLowType", eqLowTypeEntries),
        choice ("EQHighType", eqHighTypeEntries),
        choice ("PhaserStage", phaserStageEntries),
        choice ("ChorusStage", chorusStageEntries),
        choice ("ReverbType", reverbTypeEntries),
        choice ("VoiceAssign", voiceAssignEntries),
        choice ("LFOType", lfoTypeEntries),
        choice ("ModSeqTrigger", modSeqTriggerEntries),
        choice ("FXBus", fxBusEntries),
        choice ("ControlMode", controlModeEntries),
        choice ("RingMode", ringModeEntries),
        choice ("MacroPageLayout", macroPageLayoutEntries),
        choice ("UILook", uiLookEntries),
    };

    // Lengths in MIDI clocks (24 to the quarter note).
    constexpr ValueName clockRates[] = {
        { 1536.0f, "16" }, { 768.0f, "8" }, { 384.0f, "4" }, { 192.0f, "2" }, { 96.0f, "1" }, { 48.0f, "1/2" },
        { 24.0f, "1/4" }, { 12.0f, "1/8" }, { 6.0f, "1/16" }, { 3.0f, "1/32" }, { 1.5f, "1/64" }, { 0.75f, "1/128" },
        { 1152.0f, "12" }, { 576.0f, "6" }, { 288.0f, "3" }, { 144.0f, "1 1/2" }, { 72.0f, "1/2." }, { 36.0f, "1/4." },
        { 18.0f, "1/8." }, { 9.0f, "1/16." }, { 4.5f, "1/32." }, { 2.25f, "1/64." }, { 1.125f, "1/128." },
        { 0.5625f, "1/256." }, { 1024.0f, "10 2/3" }, { 512.0f, "5 1/3" }, { 256.0f, "2 2/3" }, { 128.0f, "1 1/3" },
        { 64.0f, "1/1t" }, { 32.0f, "1/2t" }, { 16.0f, "1/4t" }, { 8.0f, "1/8t" }, { 4.0f, "1/16t" }, { 2.0f, "1/32t" },
        { 1.0f, "1/64t" }, { 0.5f, "1/128t" },
    };
    // The 24 clock rates of up to 96 clocks, sorted by length so that a rising value gives a
    // longer division. Dotted lengths are 1.5 times the straight one and triplets two thirds: 1/8
    // is 12 clocks, 1/8. is 18 and 1/8t is 8.
    constexpr ValueName syncDivisions[] = {
        { 0.5f, "1/128t" }, { 0.5625f, "1/256." }, { 0.75f, "1/128" }, { 1.0f, "1/64t" }, { 1.125f, "1/128." },
        { 1.5f, "1/64" }, { 2.0f, "1/32t" }, { 2.25f, "1/64." }, { 3.0f, "1/32" }, { 4.0f, "1/16t" },
        { 4.5f, "1/32." }, { 6.0f, "1/16" }, { 8.0f, "1/8t" }, { 9.0f, "1/16." }, { 12.0f, "1/8" }, { 16.0f, "1/4t" },
        { 18.0f, "1/8." }, { 24.0f, "1/4" }, { 32.0f, "1/2t" }, { 36.0f, "1/4." }, { 48.0f, "1/2" }, { 64.0f, "1/1t" },
        { 72.0f, "1/2." }, { 96.0f, "1" },
    };

    // Each factor doubles the one before. The neutral 1 is the middle row, so a normalised 0.5
    // selects it: 5 * 0.5 = 2.5, row 2.
    constexpr ValueName factors[] = {
        { 0.25f, "1/4" }, { 0.5f, "1/2" }, { 1.0f, "1" }, { 2.0f, "x2" }, { 4.0f, "x4" },
    };
} // namespace

// Kinds below 0 or from 36 on have no list and give null, so callers must test the result. A
// returned pointer leads to static data and stays valid.
const ChoiceList* getChoiceList (int kind) noexcept
{
    return kind >= 0 && kind < static_cast<int> (std::size (choiceLists)) ? choiceLists + kind : nullptr;
}

// The rows run in three groups of twelve, straight, dotted and triplet, each from long to short.
// Length therefore does not fall steadily with the value: row 11 is 0.75 clocks and row 12 is
// 1152.
ValueNameTable clockRateTable() noexcept { return { clockRates, static_cast<int> (std::size (clockRates)) }; }
ValueNameTable syncDivisionTable() noexcept { return { syncDivisions, static_cast<int> (std::size (syncDivisions)) }; }
ValueNameTable factorTable() noexcept { return { factors, static_cast<int> (std::size (factors)) }; }

// Each row owns a slice of 1/count. With the 24 sync divisions, x = 0.5 gives 12, the row "1/8t".
// The table needs at least one row, since a count of 0 would yield -1.
int lookUpChoiceRow (float x, ValueNameTable table) noexcept
{
    const auto scaled = static_cast<float> (table.count) * x;

    // The test is written as a negation because any comparison with NaN is false; NaN would
    // otherwise reach the integer cast, which is undefined for it.
    if (! (scaled >= 0.0f)) // negative or NaN
        return 0;

    // x = 1 gives count itself, one past the end, and is held at the last row. Comparing before
    // the cast also keeps huge or infinite values away from it.
    return scaled >= static_cast<float> (table.count - 1) ? table.count - 1 : static_cast<int> (scaled);
}

juce::String lookUpChoiceName (float x, ValueNameTable table)
{
    // The row is already limited to the table, so x needs no check here.
    return table.rows[lookUpChoiceRow (x, table)].name;
}

float lookUpChoiceIndex (const juce::String& text, ValueNameTable table)
{
    auto position = -1;

    // Exact names go first because a partial search alone would go wrong: "1" is contained in
    // "16", the first clock rate, although a row named "1" exists.
    for (int i = 0; i < table.count && position < 0; ++i)
        if (text == table.rows[i].name)
            position = i;

    // Only when no name matches exactly does the first one containing the text count, in any
    // letter case.
    for (int i = 0; i < table.count && position < 0; ++i)
        if (juce::String (table.rows[i].name).containsIgnoreCase (text))
            position = i;

    // Unknown text and a match on the first row both give 0, so a caller cannot tell them apart.
    // Leaving here also avoids dividing by zero for a table of one row.
    if (position <= 0)
        return 0.0f;

    // Dividing by count - 1 puts the last row at 1, and lookUpChoiceRow still finds the same row
    // again. For the factors, "x2" is row 3 and gives 3 / 4 = 0.75; read back, 5 * 0.75 = 3.75
    // falls in row 3.
    return std::min (1.0f, static_cast<float> (position) / static_cast<float> (table.count - 1));
}

float syncDivisionToClocks (float x) noexcept
{
    // The result is in MIDI clocks, from 0.5 at x = 0 to 96 at x = 1; input outside that range is
    // held at the ends by the row lookup.
    return syncDivisions[lookUpChoiceRow (x, syncDivisionTable())].value;
}

} // namespace Morvex
