// The Bus part: the parameters of one effect bus. Row 0 is the version; each of the four insert
// slots takes 32 rows (Active, Type and 30 generic rows whose meaning the slot's effect type
// gives); rows from 129 on are runtime rows: a placeholder and the compressor meters of the slots.

#include "model/catalogue/Catalogue.h"
#include "model/catalogue/NamePool.h"

#include <array>
#include <string>

namespace Morvex::catalogue
{
namespace
{
constexpr std::int32_t busPart = 4;
constexpr int busRowCount = 142;
constexpr int slotCount = 4;
constexpr int rowsPerSlot = 32;
constexpr int genericRowsPerSlot = 30;
constexpr std::int32_t firstSlotRow = 1;
constexpr std::int32_t placeholderRow = 129;
constexpr std::int32_t rmsMeterRow = 130, gainMeterRow = 134, outputMeterRow = 138;

// Sections of the "Section" choice list: the version's own, "Common", and "Bus Effect 1" for slot 0.
constexpr std::int32_t versionGroup = 43, commonGroup = 44, firstSlotGroup = 34;

// Display kinds.
constexpr std::int32_t effectTypeChoice = 21, placeholderKind = 37, internalValue = 38, switchKind = 47,
                       level = 61, effectSlotRow = 145;

constexpr auto automatable = ParameterInfo::Flags::automatable;
constexpr auto internal = ParameterInfo::Flags::internal;

constexpr ParameterInfo row (std::int32_t index, std::int32_t group, const char* name, const char* shortName,
                             std::int32_t flags, std::int32_t kind, float maximum, float steps, float defaultValue,
                             std::int32_t prototype, std::int32_t midiController = 0)
{
    return { index, busPart, 0, index, group, name, shortName, "", flags, kind, midiController,
             0.0f, maximum, steps, defaultValue, 0, prototype };
}

struct BusRows
{
    BusRows()
    {
        rows[0] = row (0, versionGroup, "Bus Version", "", internal, internalValue, 999.0f, 999.0f, 20.0f, 0, -1);

        // The slots have the shape of a sound's effect slots; every slot names the first one's rows as prototypes.
        for (int s = 0; s < slotCount; ++s)
        {
            const auto n = std::to_string (s + 1);
            const auto group = firstSlotGroup + s;
            const auto active = firstSlotRow + rowsPerSlot * s;

            rows[(size_t) active] = row (active, group, names.add ("Bus FX" + n + " Active"), names.add ("FX" + n + "Act"),
                                         0, switchKind, 1.0f, 1.0f, 0.0f, firstSlotRow);
            rows[(size_t) active + 1] = row (active + 1, group, names.add ("Bus FX" + n + " Type"), names.add ("FX" + n + "Typ"),
                                             0, effectTypeChoice, 8.0f, 8.0f, 0.0f, firstSlotRow + 1);

            for (int m = 0; m < genericRowsPerSlot; ++m)
            {
                const auto index = active + 2 + m;
                const auto mm = zeroPadded (m, 2);
                rows[(size_t) index] = row (index, group, names.add ("Bus FX" + n + " " + mm), names.add ("FX" + n + " " + mm),
                                            automatable, effectSlotRow, 1.0f, 0.0f, 0.0f, firstSlotRow + 2 + m);
            }
        }

        rows[placeholderRow] = row (placeholderRow, commonGroup, "Bus ", "", internal, placeholderKind, 1.0f, 0.0f, 0.0f, 0);

        for (int s = 0; s < slotCount; ++s)
        {
            const auto n = std::to_string (s + 1);
            const auto group = firstSlotGroup + s;
            addMeter (rmsMeterRow, s, group, "Bus Compressor " + n + " RMS", "C" + n + "RMS");
            addMeter (gainMeterRow, s, group, "Bus Compressor " + n + " Gain", "C" + n + "Gn ");
            addMeter (outputMeterRow, s, group, "Bus Compressor " + n + " Output", "C" + n + "Out");
        }
    }

    /** A level meter of slot s, in the block of four that starts at firstRow and shares its prototype. */
    void addMeter (std::int32_t firstRow, int s, std::int32_t group, std::string name, std::string shortName)
    {
        const auto index = firstRow + s;
        rows[(size_t) index] = row (index, group, names.add (std::move (name)), names.add (std::move (shortName)),
                                    internal, level, 1.0f, 0.0f, 0.0f, firstRow);
    }

    NamePool names;
    std::array<ParameterInfo, busRowCount> rows {};
};
} // namespace

Table busTable()
{
    // Built on first use, so no other file's static start-up can see it half made.
    static BusRows table;
    return { table.rows.data(), (int) table.rows.size() };
}

} // namespace Morvex::catalogue
