/*
 * Fills a fixed-size array of Sound rows and hands it out as a table. Single rows, runs and
 * numbered families all end in set(), which marks each row in `filled`, so debug builds catch a
 * row written twice or left out. The table points into this builder, as do its generated names, so
 * the builder must outlive each use of it.
 */
#include "model/catalogue/SoundTableBuilder.h"

#include <algorithm>
#include <cassert>

namespace Morvex::catalogue
{

SoundTableBuilder::SoundTableBuilder()
    : rows (static_cast<size_t> (numRows)), filled (static_cast<size_t> (numRows), false)
{
}

void SoundTableBuilder::set (int row, const SoundRowFields& fields)
{
    // The range is tested first, so `filled` is not indexed with a bad row.
    assert (row >= 0 && row < numRows && ! filled[static_cast<size_t> (row)]);
    filled[static_cast<size_t> (row)] = true;

    // Initialised by position: the order here must follow the members of ParameterInfo.
    rows[static_cast<size_t> (row)] = ParameterInfo { row, part, 0, row, fields.group,
                                                      fields.name, fields.shortName, fields.unit,
                                                      fields.flags, fields.kind, fields.midiController,
                                                      fields.minimum, fields.maximum, fields.steps,
                                                      fields.defaultValue, 0, fields.prototype };
}

void SoundTableBuilder::setRange (int first, int last, const SoundRowFields& fields)
{
    for (int row = first; row <= last; ++row)
        set (row, fields);
}

void SoundTableBuilder::family (int firstRow, int rowStride, int count, MemberLabel label,
                                const SoundRowFields& fields, int groupStep)
{
    // An inner count of 1 keeps j at 0, so the row reduces to firstRow + n * rowStride.
    grid (firstRow, rowStride, count, label, 0, 1, MemberLabel { 0, 0 }, fields, groupStep);
}

void SoundTableBuilder::grid (int firstRow, int outerStride, int outerCount, MemberLabel outer,
                              int innerStride, int innerCount, MemberLabel inner,
                              const SoundRowFields& fields, int groupStep)
{
    for (int n = 0; n < outerCount; ++n)
    {
        const auto outerLabel = zeroPadded (outer.first + n, outer.digits);

        for (int j = 0; j < innerCount; ++j)
        {
            const auto innerLabel = zeroPadded (inner.first + j, inner.digits);
            // A fresh copy for each member, because expansion needs the marks still in the
            // pattern.
            auto member = fields;
            member.name = expand (fields.name, outerLabel, innerLabel);
            member.shortName = expand (fields.shortName, outerLabel, innerLabel);
            member.group = fields.group + n * groupStep;
            // With firstRow 100, strides 10 and 2, member n = 3, j = 4 lands on 100 + 30 + 8 =
            // 138.
            set (firstRow + n * outerStride + j * innerStride, member);
        }
    }
}

ParameterInfo& SoundTableBuilder::operator[] (int row)
{
    assert (row >= 0 && row < numRows && filled[static_cast<size_t> (row)]);
    return rows[static_cast<size_t> (row)];
}

Table SoundTableBuilder::table()
{
    assert (std::all_of (filled.begin(), filled.end(), [] (bool f) { return f; }));
    // The pointer stays good because `rows` gets its full size in the constructor and never grows.
    return { rows.data(), numRows };
}

const char* SoundTableBuilder::expand (const char* pattern, const std::string& label,
                                       const std::string& innerLabel)
{
    // The caller's own pointer goes into the row here, so an unmarked text must outlive the table.
    if (std::strpbrk (pattern, "#@") == nullptr)
        return pattern;

    std::string text;
    for (const char* c = pattern; *c != 0; ++c)
    {
        if (*c == '#')
            text += label;
        else if (*c == '@')
            text += innerLabel;
        else
            text += *c;
    }
    return texts.add (std::move (text));
}

} // namespace Morvex::catalogue
