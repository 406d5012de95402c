#pragma once

#include "model/catalogue/Catalogue.h"

namespace Morvex::catalogue
{

/** Layout of the Instrument table (part 3). Rows below firstOwnInstrumentRow mirror the Sound
    table row for row; the rest are the instrument's own parameters. */
constexpr int instrumentRowCount = 2705;
constexpr int firstOwnInstrumentRow = 2603;
constexpr int ownInstrumentRowCount = instrumentRowCount - firstOwnInstrumentRow;

/** Prefix put in front of a Sound row's name to name its instrument copy. */
constexpr const char* instrumentNamePrefix = "Instrument ";

/** The instrument's own rows 2603 to 2704, in row order: constant data, complete before any code
    runs. instrumentTable() copies them behind the mirror rows. */
extern const ParameterInfo ownInstrumentRows[ownInstrumentRowCount];

} // namespace Morvex::catalogue
