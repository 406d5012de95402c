#include "model/catalogue/SoundTableBuilder.h"

#include <algorithm>
#include <cassert>

namespace Morvex::catalogue
{

namespace
{
std::string labelText (MemberLabel label, int member)
{
    auto digits = std::to_string (label.first + member);
    if (static_cast<int> (digits.size()) < label.digits)
        digits.insert (0, static_cast<size_t> (label.digits) - digits.size(), '0');
    return digits;
}
} // namespace

SoundTableBuilder::SoundTableBuilder()
    : rows (static_cast<size_t> (numRows)), filled (static_cast<size_t> (numRows), false)
{
}

void SoundTableBuilder::set (int row, const SoundRowSpec& spec)
{
    assert (row >= 0 && row < numRows && ! filled[static_cast<size_t> (row)]);
    filled[static_cast<size_t> (row)] = true;

    rows[static_cast<size_t> (row)] = ParameterInfo { row, part, 0, row, spec.group,
                                                      spec.name, spec.shortName, spec.unit,
                                                      spec.flags, spec.kind, spec.midiController,
                                                      spec.minimum, spec.maximum, spec.steps,
                                                      spec.defaultValue, 0, spec.prototype };
}

void SoundTableBuilder::setRange (int first, int last, const SoundRowSpec& spec)
{
    for (int row = first; row <= last; ++row)
        set (row, spec);
}

void SoundTableBuilder::family (int firstRow, int rowStride, int count, MemberLabel label,
                                const SoundRowSpec& spec, int groupStep)
{
    grid (firstRow, rowStride, count, label, 0, 1, MemberLabel { 0, 0 }, spec, groupStep);
}

void SoundTableBuilder::grid (int firstRow, int outerStride, int outerCount, MemberLabel outer,
                              int innerStride, int innerCount, MemberLabel inner,
                              const SoundRowSpec& spec, int groupStep)
{
    for (int n = 0; n < outerCount; ++n)
    {
        const auto outerLabel = labelText (outer, n);

        for (int j = 0; j < innerCount; ++j)
        {
            const auto innerLabel = labelText (inner, j);
            auto member = spec;
            member.name = expand (spec.name, outerLabel, innerLabel);
            member.shortName = expand (spec.shortName, outerLabel, innerLabel);
            member.group = spec.group + n * groupStep;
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
    return { rows.data(), numRows };
}

const char* SoundTableBuilder::expand (const char* pattern, const std::string& label,
                                       const std::string& innerLabel)
{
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
    return texts.keep (std::move (text));
}

} // namespace Morvex::catalogue
