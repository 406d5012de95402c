#include "model/catalogue/InstrumentTable.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <vector>

namespace Morvex::catalogue
{

namespace
{
/** The rows of the Instrument table and the names of its mirror rows, which the rows point into. */
struct InstrumentRows
{
    InstrumentRows()
    {
        const auto sound = soundTable();
        assert (sound.numRows == firstOwnInstrumentRow);
        const auto numMirrored = std::min (sound.numRows, firstOwnInstrumentRow);

        // Reserved up front: the rows keep pointers into these strings, so they must never move.
        mirrorNames.reserve ((size_t) numMirrored);

        for (int i = 0; i < numMirrored; ++i)
        {
            mirrorNames.push_back (std::string (instrumentNamePrefix) + sound.rows[i].name);
            rows[(size_t) i] = mirrorOfSoundRow (sound.rows[i], mirrorNames.back().c_str());
        }

        std::copy (std::begin (ownInstrumentRows), std::end (ownInstrumentRows), rows.begin() + firstOwnInstrumentRow);
    }

    std::array<ParameterInfo, instrumentRowCount> rows {};
    std::vector<std::string> mirrorNames;
};
} // namespace

Table instrumentTable()
{
    // Built on first use, after the Sound table, whatever order the files' statics start in.
    static InstrumentRows table;
    return { table.rows.data(), (int) table.rows.size() };
}

} // namespace Morvex::catalogue
