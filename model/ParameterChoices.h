#pragma once

#include <juce_core/juce_core.h>

namespace Morvex
{

/** The entry names of a choice display kind (0 to 35): entry k names the stepped value k. */
struct ChoiceList
{
    const char* name;            // identifier of the list, e.g. "FilterType"
    const char* const* entries;
    int count;

    const char* operator[] (int k) const noexcept { return entries[k]; }
};

/** The choice list of display kind 0 to 35; null for any other kind. */
const ChoiceList* getChoiceList (int kind) noexcept;

/** One row of a musical-length table: a length in MIDI clocks (24 to the quarter note), or a
    factor, and its name. */
struct ValueName
{
    float value;
    const char* name;
};

/** A constant table of ValueName rows. */
struct ValueNameTable
{
    const ValueName* rows;
    int count;
};

/** The 36 tempo-synchronised rates of display kind 99, in their own (unsorted) order. */
ValueNameTable clockRateTable() noexcept;

/** The 24 note lengths of display kinds 89 and 130, ascending. */
ValueNameTable syncDivisionTable() noexcept;

/** The five factors of display kind 138, 1/4 to x4. */
ValueNameTable factorTable() noexcept;

/** Row clamp(trunc(count * x), 0, count - 1) of a table; NaN picks row 0. */
int lookUpChoiceRow (float x, ValueNameTable table) noexcept;

/** Name of row lookUpChoiceRow (x, table). */
juce::String lookUpChoiceName (float x, ValueNameTable table);

/** Normalised position of a typed name: the first row whose name equals the text exactly, else the
    first whose name contains it ignoring case (an empty text matches row 0); p / (count - 1), at
    most 1; 0 when no row matches. */
float lookUpChoiceIndex (const juce::String& text, ValueNameTable table);

/** Length in MIDI clocks of the sync-division row that normalised x selects (row trunc(24 x),
    clamped into 0..23). Real-time safe. */
float syncDivisionToClocks (float x) noexcept;

} // namespace Morvex
