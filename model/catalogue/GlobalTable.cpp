// The Global part: the machine-wide preferences (rows 0 to 20, kept in the preferences store) and
// the runtime rows after them: the modulation-source buttons and their summaries, commands,
// engine reports and status flags. Rows that hold no parameter are placeholders named "Global ".

#include "model/catalogue/Catalogue.h"
#include "model/catalogue/NamePool.h"

#include <array>
#include <iterator>
#include <string>

namespace Morvex::catalogue
{
namespace
{
constexpr std::int32_t globalPart = 8;
constexpr int globalRowCount = 297;
constexpr int sourceCount = 96;
constexpr std::int32_t firstAssignRow = 23, firstAssignStatusRow = 120;

// Sections of the "Section" choice list: the version's own, "Assign" and "Common".
constexpr std::int32_t versionGroup = 43, assignGroup = 19, commonGroup = 44;

// Display kinds.
constexpr std::int32_t controlModeChoice = 32, ringModeChoice = 33, placeholderKind = 37, internalValue = 38,
                       wholeNumber = 44, switchKind = 47, percent = 48, path = 81, number = 137, text = 147;

constexpr auto internal = ParameterInfo::Flags::internal;

constexpr ParameterInfo row (std::int32_t index, std::int32_t group, const char* name, std::int32_t flags,
                             std::int32_t kind, float minimum, float maximum, float steps, float defaultValue,
                             std::int32_t prototype, std::int32_t midiController = 0)
{
    return { index, globalPart, 0, index, group, name, "", "", flags, kind, midiController,
             minimum, maximum, steps, defaultValue, 0, prototype };
}

/** An on/off value: a preference, a status flag, or a command that runs whenever it is written. */
constexpr ParameterInfo switchRow (std::int32_t index, const char* name, std::int32_t flags = 0, float defaultValue = 0.0f)
{
    return row (index, commonGroup, name, flags, switchKind, 0.0f, 1.0f, 1.0f, defaultValue, index);
}

constexpr ParameterInfo textRow (std::int32_t index, const char* name, std::int32_t flags = 0)
{
    return row (index, commonGroup, name, flags, text, 0.0f, 0.0f, 0.0f, 0.0f, index);
}

constexpr ParameterInfo pathRow (std::int32_t index, const char* name)
{
    return row (index, commonGroup, name, 0, path, 0.0f, 1.0f, 0.0f, 0.0f, index);
}

/** A value the engine or the GUI writes and nothing else reads as a setting. */
constexpr ParameterInfo stateRow (std::int32_t index, const char* name, std::int32_t flags, std::int32_t kind,
                                  float minimum = 0.0f, float maximum = 1.0f, float defaultValue = 0.0f)
{
    return row (index, commonGroup, name, flags, kind, minimum, maximum, 0.0f, defaultValue, index);
}

constexpr ParameterInfo placeholder (std::int32_t index)
{
    return row (index, commonGroup, "Global ", internal, placeholderKind, 0.0f, 1.0f, 0.0f, 0.0f, 0);
}

// Every row with a fixed name; the modulation-source rows are made in code, the rest are placeholders.
constexpr ParameterInfo namedRows[] = {
    row (0, versionGroup, "Global Version", internal, internalValue, 0.0f, 999.0f, 999.0f, 20.0f, 0, -1),
    textRow (1, "Global Global Author"),
    switchRow (2, "Global Multi CPU", 0, 1.0f),
    stateRow (3, "Global Browser Tag Height", 0, internalValue),
    stateRow (4, "Global Browser Description Height", 0, internalValue),
    row (5, commonGroup, "Global Control Mode", 0, controlModeChoice, 0.0f, 1.0f, 1.0f, 1.0f, 5),
    row (6, commonGroup, "Global Ring Animation", 0, ringModeChoice, 0.0f, 2.0f, 2.0f, 2.0f, 6),
    switchRow (7, "Global Open GL"),
    stateRow (8, "Global Editor Size", 0, number, 0.5f, 4.0f, 1.0f),
    switchRow (9, "Global Health"),
    switchRow (10, "Global Direct2D"),
    pathRow (11, "Global Public Instrument Path"),
    pathRow (12, "Global Private Instrument Path"),
    pathRow (13, "Global Public Sound Path"),
    pathRow (14, "Global Private Sound Path"),
    pathRow (15, "Global Public Sample Path"),
    pathRow (16, "Global Private Sample Path"),
    pathRow (17, "Global Public Impulse Path"),
    pathRow (18, "Global Private Impulse Path"),
    switchRow (19, "Global MPE Active"),
    row (20, commonGroup, "Global Zoom Speed Factor", 0, wholeNumber, 1.0f, 100.0f, 99.0f, 1.0f, 20),

    row (22, assignGroup, "Global Assign Active", 0, switchKind, 0.0f, 1.0f, 1.0f, 0.0f, 22),

    row (216, commonGroup, "Global Page Select Mod Matrix", 0, wholeNumber, 0.0f, 13.0f, 13.0f, 0.0f, 216),
    switchRow (217, "Global Page Convert"),
    // The editor's page; the editor alone writes it, so hosts never see it.
    row (218, commonGroup, "Global Page", internal, wholeNumber, 0.0f, 8.0f, 8.0f, 0.0f, 218),

    switchRow (238, "Global Add Sound"),
    switchRow (239, "Global Duplicate Sound"),
    switchRow (240, "Global Remove Sound"),
    switchRow (241, "Global Save Instrument"),
    switchRow (243, "Global Save Sound"),
    switchRow (244, "Global Load Sound"),
    switchRow (245, "Global Select Public Instruments"),
    switchRow (246, "Global Select Private Instruments"),
    switchRow (247, "Global Select Public Sounds"),
    switchRow (248, "Global Select Private Sounds"),
    switchRow (249, "Global Select Public Samples"),
    switchRow (250, "Global Select Private Samples"),
    switchRow (251, "Global Refresh Public Instrument Browser"),
    switchRow (252, "Global Refresh Private Instrument Browser"),
    switchRow (253, "Global Refresh Public Sound Browser"),
    switchRow (254, "Global Refresh Private Sound Browser"),
    switchRow (255, "Global Refresh Public Sample Browser"),
    switchRow (256, "Global Refresh Private Sample Browser"),
    switchRow (257, "Global Previous Instrument"),
    switchRow (258, "Global Next Instrument"),

    switchRow (260, "Global Panic"),
    stateRow (261, "Global CPU", internal, percent),
    stateRow (262, "Global CPU Clip", internal, internalValue),
    stateRow (263, "Global Used Voices", internal, wholeNumber, 0.0f, 255.0f), // reported as voices / 255
    switchRow (264, "Global Mod Seq Record"),
    switchRow (265, "Global Mod Seq Engage"),
    switchRow (266, "Global Mod Seq Clear"),

    textRow (273, "Global Version String", internal),
    switchRow (274, "Global Convert Available", internal),
    switchRow (275, "Global Sample Content Missing", internal),
    switchRow (278, "Global Sample Player", internal),
    switchRow (279, "Global Select Content File"),
    switchRow (280, "Global Content Install in Progress", internal),
    switchRow (281, "Global Cancel Content Install"),
    switchRow (282, "Global Check For Update"),
    switchRow (284, "Global Clear Public Instruments"),
    switchRow (285, "Global Clear Private Instruments"),
    switchRow (286, "Global Clear Public Sounds"),
    switchRow (287, "Global Clear Private Sounds"),
    switchRow (288, "Global Clear Public Samples"),
    switchRow (289, "Global Clear Private Samples"),
};

/** The long name of modulation source p (0 to 95), as the source button rows spell it. */
std::string sourceLongName (int p)
{
    static constexpr const char* firstNames[] = {
        "Off", "Max", "Key", "Velocity", "Release Velocity", "Unison", "Channel Press", "Poly Press", "Pitch Bend",
        "Modulation Wheel", "Breath Control", "Foot Control", "Sustain Pedal", "Sostenuto Pedal",
    };
    constexpr int numFirstNames = (int) std::size (firstNames);

    if (p < numFirstNames)  return firstNames[p];
    if (p < 18)             return "LFO " + std::to_string (p - 13);
    if (p < 22)             return "Env " + std::to_string (p - 17);
    if (p < 26)             return "Rnd " + std::to_string (p - 21);
    if (p < 58)             return "Modifier " + zeroPadded (p - 25, 3);
    if (p < 90)             return "Macro " + zeroPadded (p - 57, 3);
    if (p < 94)             return "LFO " + std::to_string (p - 85);
    return p == 94 ? "Timbre" : "MPE Pitch Bend";
}

struct GlobalRows
{
    GlobalRows()
    {
        for (int i = 0; i < globalRowCount; ++i)
            rows[(size_t) i] = placeholder (i);

        for (const auto& named : namedRows)
            rows[(size_t) named.index] = named;

        // The source buttons (a value above 0 picks source p) and the text summaries of each source,
        // whose whole-number value picks one "|"-separated entry of the summary.
        for (int p = 0; p < sourceCount; ++p)
        {
            const auto longName = sourceLongName (p);
            const auto button = firstAssignRow + p;
            const auto status = firstAssignStatusRow + p;

            rows[(size_t) button] = row (button, assignGroup, names.add ("Global Assign " + longName), 0, switchKind,
                                         0.0f, 1.0f, 1.0f, 0.0f, firstAssignRow);
            rows[(size_t) status] = row (status, assignGroup, names.add ("Global Assign Status " + longName), internal, text,
                                         0.0f, 200.0f, 200.0f, 0.0f, firstAssignStatusRow);
        }
    }

    NamePool names;
    std::array<ParameterInfo, globalRowCount> rows {};
};
} // namespace

Table globalTable()
{
    // Built on first use, so no other file's static start-up can see it half made.
    static GlobalRows table;
    return { table.rows.data(), (int) table.rows.size() };
}

} // namespace Morvex::catalogue
