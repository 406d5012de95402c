#pragma once

// Checks shared by the tests of the catalogue tables: one row against every field it should have,
// and the rules every row of a table keeps.

#include "model/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace catalogue_test
{

constexpr int placeholderKind = 37;

/** Every field of a row but those that follow from its table (part, the index copy, the spare words). */
struct ExpectedRow
{
    int index;
    int group;
    const char* name;
    const char* shortName;
    const char* unit;
    int flags;
    int kind;
    int midiController;
    float minimum, maximum, steps, defaultValue;
    int prototype;
};

inline std::string text (const char* s) { return s != nullptr ? s : ""; }

inline void expectRow (const Morvex::catalogue::Table& table, int part, const ExpectedRow& e)
{
    SCOPED_TRACE ("row " + std::to_string (e.index) + " " + e.name);
    ASSERT_GE (e.index, 0);
    ASSERT_LT (e.index, table.numRows);
    const auto& r = table.rows[e.index];

    EXPECT_EQ (r.index, e.index);
    EXPECT_EQ (r.part, part);
    EXPECT_EQ (r.spare1, 0);
    EXPECT_EQ (r.indexCopy, e.index);
    EXPECT_EQ (r.group, e.group);
    EXPECT_EQ (text (r.name), e.name);
    EXPECT_EQ (text (r.shortName), e.shortName);
    EXPECT_EQ (text (r.unit), e.unit);
    EXPECT_EQ (r.flags, e.flags);
    EXPECT_EQ (r.kind, e.kind);
    EXPECT_EQ (r.midiController, e.midiController);
    EXPECT_EQ (r.minimum, e.minimum);
    EXPECT_EQ (r.maximum, e.maximum);
    EXPECT_EQ (r.steps, e.steps);
    EXPECT_EQ (r.defaultValue, e.defaultValue);
    EXPECT_EQ (r.spare2, 0);
    EXPECT_EQ (r.prototype, e.prototype);
}

inline bool isPlaceholder (const Morvex::ParameterInfo& r) { return r.kind == placeholderKind; }

/** The rules every row of a table keeps: it knows its row and part, its spare words are 0, its flags
    are 0, 1 or 2, its short name fits 7 bytes, its default lies in its range, its prototype is a row
    of the same table of the same shape, names are unique, and a placeholder carries the part's name
    prefix alone. Returns the rows that are placeholders. */
inline std::vector<int> checkTableRules (const Morvex::catalogue::Table& table, int part, const std::string& prefix)
{
    std::vector<int> placeholders;
    std::set<std::string> names;

    for (int i = 0; i < table.numRows; ++i)
    {
        const auto& r = table.rows[i];
        SCOPED_TRACE ("row " + std::to_string (i) + " " + text (r.name));

        EXPECT_EQ (r.index, i);
        EXPECT_EQ (r.indexCopy, i);
        EXPECT_EQ (r.part, part);
        EXPECT_EQ (r.spare1, 0);
        EXPECT_EQ (r.spare2, 0);
        EXPECT_TRUE (r.flags == 0 || r.flags == 1 || r.flags == 2) << r.flags;
        EXPECT_LE (std::strlen (r.shortName), 7u);
        EXPECT_EQ (text (r.name).rfind (prefix, 0), 0u) << "name must start with the part's prefix";
        EXPECT_LE (r.minimum, r.defaultValue);
        EXPECT_LE (r.defaultValue, r.maximum);

        const bool prototypeInRange = r.prototype >= 0 && r.prototype < table.numRows;
        EXPECT_TRUE (prototypeInRange) << "prototype " << r.prototype;

        if (isPlaceholder (r))
        {
            placeholders.push_back (i);
            EXPECT_EQ (text (r.name), prefix);
            EXPECT_EQ (text (r.shortName), "");
            EXPECT_EQ (text (r.unit), "");
            continue;
        }

        EXPECT_TRUE (names.insert (r.name).second) << "duplicate name";

        if (! prototypeInRange)
            continue;

        // A row repeats its prototype: same display, same range.
        const auto& proto = table.rows[r.prototype];
        EXPECT_EQ (r.kind, proto.kind);
        EXPECT_EQ (r.minimum, proto.minimum);
        EXPECT_EQ (r.maximum, proto.maximum);
        EXPECT_EQ (r.steps, proto.steps);
    }

    return placeholders;
}

} // namespace catalogue_test
