// The Automation part: the 40 host-visible slots. Slots 0 to 31 stand for the instrument's macros,
// the rest for a few instrument and sound settings. The controller rewrites these records at
// start-up (automatable, percentage display, own prototype); names, short names and units stay.

#include "model/catalogue/Catalogue.h"
#include "model/catalogue/NamePool.h"

#include <array>

namespace Morvex::catalogue
{
namespace
{
constexpr std::int32_t automationPart = 0;
constexpr int automationRowCount = 40;
constexpr int macroSlotCount = 32;
constexpr std::int32_t percentOneDecimal = 50;

constexpr const char* namedSlots[automationRowCount - macroSlotCount] = {
    "LFO 1 Pos", "LFO 2 Pos", "Arp Active", "Arp Latch", "Effect Mix", "Master Volume", "LFO 1 Level", "LFO 2 Level",
};

/** One slot: a continuous 0..1 value, not yet automatable; every slot names row 0 as its prototype. */
constexpr ParameterInfo slot (std::int32_t index, const char* name)
{
    return { index, automationPart, 0, index, 0, name, "", "", 0, percentOneDecimal, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0, 0 };
}

struct AutomationRows
{
    AutomationRows()
    {
        for (int i = 0; i < macroSlotCount; ++i)
            rows[(size_t) i] = slot (i, names.add ("Auto " + zeroPadded (i + 1, 3)));

        for (int i = macroSlotCount; i < automationRowCount; ++i)
            rows[(size_t) i] = slot (i, namedSlots[i - macroSlotCount]);
    }

    NamePool names;
    std::array<ParameterInfo, automationRowCount> rows {};
};
} // namespace

Table automationTable()
{
    // Built on first use, so no other file's static start-up can see it half made.
    static AutomationRows table;
    return { table.rows.data(), (int) table.rows.size() };
}

} // namespace Morvex::catalogue
