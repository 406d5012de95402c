#pragma once

#include "model/catalogue/Catalogue.h"
#include "model/catalogue/NamePool.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Morvex::catalogue
{

/** The float whose IEEE-754 single-precision bits are `bits`, for defaults that have no short
    exact decimal form. */
inline float floatFromBits (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

/** The fields of one Sound row in table order. For a family, the name and short name may hold
    '#' where the member's label goes and '@' where the label of an inner member goes (an LFO's
    slot, an envelope's stage, an effect slot's parameter). */
struct SoundRowFields
{
    const char* name;
    const char* shortName;
    const char* unit;
    std::int32_t flags;
    std::int32_t kind;
    std::int32_t midiController;
    float minimum;
    float maximum;
    float steps;
    float defaultValue;
    std::int32_t prototype;
    std::int32_t group;
};

/** A placeholder row: it holds no parameter, is never registered by name and never saved. */
inline SoundRowFields soundPlaceholder (std::int32_t prototype, std::int32_t group, std::int32_t flags = 2)
{
    return { "Sound ", "", "", flags, 37, 0, 0.0f, 1.0f, 0.0f, 0.0f, prototype, group };
}

/** The default of the level rows: about -6 dB on a 0..1 gain control. */
inline float defaultLevel() noexcept
{
    return floatFromBits (0x3F56FC59);
}

/** How the members of a family are numbered in their names: the first member's number and
    the count of digits, with leading zeros ("00", "001"). */
struct MemberLabel
{
    int first;
    int digits;
};

/** Lays down the rows of the Sound table (part 5), one section at a time, and owns the texts
    that generated names need. Every row gets part 5, zero spare fields and indexCopy = index.
    Built once, on first use of the table; never used on the audio thread. */
class SoundTableBuilder
{
public:
    static constexpr int numRows = 2603;
    static constexpr std::int32_t part = 5;

    SoundTableBuilder();

    /** Fills one row. Texts without a label mark are used as they are (not copied). */
    void set (int row, const SoundRowFields& fields);

    /** Fills rows first to last (inclusive) with the same fields. */
    void setRange (int first, int last, const SoundRowFields& fields);

    /** Fills a family: member m (0 to count - 1) sits at firstRow + m * rowStride, its label
        replaces '#' and its group is fields.group + m * groupStep. */
    void family (int firstRow, int rowStride, int count, MemberLabel label,
                 const SoundRowFields& fields, int groupStep = 0);

    /** Fills a family of families: member n at firstRow + n * outerStride, and within it
        inner member j at + j * innerStride; '#' takes n's label and '@' j's. */
    void grid (int firstRow, int outerStride, int outerCount, MemberLabel outer,
               int innerStride, int innerCount, MemberLabel inner,
               const SoundRowFields& fields, int groupStep = 0);

    /** A row already filled, for the few fields in which a member differs from its family. */
    ParameterInfo& operator[] (int row);

    /** The finished table. Every row must have been filled exactly once. */
    Table table();

private:
    const char* expand (const char* pattern, const std::string& label, const std::string& innerLabel);

    std::vector<ParameterInfo> rows;
    std::vector<bool> filled;
    NamePool texts;
};

// The sections of the Sound table, each filled by its own file.
void addSoundCommonRows (SoundTableBuilder&);          // zone, triggers, voices, pitch, amp, metadata, controllers
void addSoundOscillatorRows (SoundTableBuilder&);      // oscillators, their extensions and sample rows
void addSoundFilterAndEffectRows (SoundTableBuilder&); // filters, drive, equaliser, effect slots, meters
void addSoundModulatorRows (SoundTableBuilder&);       // LFOs and envelopes with their runtime rows
void addSoundMatrixRows (SoundTableBuilder&);          // assignments, modifiers, macros, arpeggiator

} // namespace Morvex::catalogue
