#pragma once

#include "model/ParameterInfo.h"

namespace Morvex::catalogue
{

/** A parameter table: its rows and their count. The rows are process-wide and constant after
    start-up, except for the few edits their owners make once (see the parameter manager). */
struct Table
{
    ParameterInfo* rows = nullptr;
    int numRows = 0;
};

/** The degree sign "°" (UTF-8). Every row whose unit is degrees points to this one text, so
    rows can be told apart by pointer as well as by content. */
extern const char degreeUnit[];

Table automationTable();  // part 0, 40 rows
Table instrumentTable();  // part 3, 2705 rows; the mirror rows are derived on first use
Table busTable();         // part 4, 142 rows
Table soundTable();       // part 5, 2603 rows
Table soundSourceTable(); // part 6, 2603 rows
Table soundDestTable();   // part 7, 2603 rows
Table globalTable();      // part 8, 297 rows

/** The table that gives an effect slot's generic parameters their meaning, for effect types 0 to 8;
    an empty table for any other type. */
Table effectTypeTable (int effectType);

} // namespace Morvex::catalogue

namespace Morvex
{

/** The first record of an effect type's parameter table and, in count, its row count; null and
    0 for a type outside 0 to 8. Types 6, 7 and 8 (the reverbs) share one table. */
inline ParameterInfo* getEffectParameterTable (int effectType, int& count)
{
    const auto table = catalogue::effectTypeTable (effectType);
    count = table.numRows;
    return table.rows;
}

} // namespace Morvex
