#include "model/catalogue/InstrumentTable.h"

#include "model/catalogue/NamePool.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace Morvex::catalogue
{

namespace
{
/** The instrument's copy of a Sound row: part 3, the automatable bit cleared (class 1 becomes 0,
    class 2 stays 2), every other field unchanged. The name is kept alive by the caller. */
ParameterInfo mirrorOfSoundRow (const ParameterInfo& soundRow, const char* name) noexcept
{
    auto row = soundRow;
    row.name = name;
    row.part = 3;
    row.flags &= ~ParameterInfo::Flags::automatable;
    return row;
}

/** The rows of the Instrument table and the names of its mirror rows, which the rows point into. */
struct InstrumentRows
{
    InstrumentRows()
    {
        const auto sound = soundTable();
        assert (sound.numRows == firstOwnInstrumentRow);
        const auto numMirrored = std::min (sound.numRows, firstOwnInstrumentRow);

        for (int i = 0; i < numMirrored; ++i)
            rows[(size_t) i] = mirrorOfSoundRow (sound.rows[i], names.add (std::string (instrumentNamePrefix) + sound.rows[i].name));

        std::copy (std::begin (ownInstrumentRows), std::end (ownInstrumentRows), rows.begin() + firstOwnInstrumentRow);
    }

    NamePool names;
    std::array<ParameterInfo, instrumentRowCount> rows {};
};
} // namespace

Table instrumentTable()
{
    // Built on first use, after the Sound table, whatever order the files' statics start in.
    static InstrumentRows table;
    return { table.rows.data(), (int) table.rows.size() };
}

} // namespace Morvex::catalogue
