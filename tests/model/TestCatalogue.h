#pragma once

// Small stand-in catalogues for the registry tests: tables with the product's part layout (row
// counts, id bases, strides, instances) and generated names, so that id arithmetic can be tested
// on the real numbers without the full catalogue.

#include "model/ParameterManager.h"

#include <deque>
#include <string>
#include <vector>

namespace vantor_test
{

/** Rows owned by the test, with names that live as long as the object. */
class TestTable
{
public:
    TestTable (int part, int numRows, const std::string& prefix)
    {
        rows.reserve (static_cast<std::size_t> (numRows));

        for (int i = 0; i < numRows; ++i)
            rows.push_back (makeRow (part, i, text (prefix + std::to_string (i))));
    }

    /** Interns a text so that a row can point to it. */
    const char* text (const std::string& s) { return names.emplace_back (s).c_str(); }

    static Morvex::ParameterInfo makeRow (int part, int index, const char* name)
    {
        return { index, part, 0, index, 0, name, "", "", 1, 44, 0, 0.0f, 1.0f, 0.0f, 0.0f, 0, index };
    }

    Morvex::ParameterInfo& operator[] (int i) { return rows[static_cast<std::size_t> (i)]; }
    Morvex::ParameterInfo* data() { return rows.data(); }
    int size() const { return static_cast<int> (rows.size()); }

private:
    std::deque<std::string> names;
    std::vector<Morvex::ParameterInfo> rows;
};

/** Placeholder rows are those of display kind 37, as in the product. */
class TestManager : public Morvex::ParameterManager
{
public:
    using ParameterManager::isPlaceholder;
    using ParameterManager::isStringParameter;

    bool isPlaceholder (int part, int instance, int index) const override
    {
        return getParameterInfo (part, instance, index).kind == 37;
    }

    bool isStringParameter (int part, int instance, int index) const override
    {
        const auto kind = getParameterInfo (part, instance, index).kind;
        return kind == 81 || kind == 147;
    }
};

/** The product's seven parts with generated rows: "Automation 0", "Instrument 0", "Bus 0", "Sound 0",
    "Sound Source 0", "Sound Dest 0", "Global 0" and so on. Row 5 of every table is a placeholder
    named with the prefix alone. */
struct ProductLayout
{
    struct PartLayout
    {
        int part, rows;
        const char* code;
        int instances, current, firstInternal, idBase, stride;
        const char* name;
    };

    static constexpr PartLayout layout[] = {
        { 0, 40, "BKAu", 1, 0, 0, 0, 0, "Automation" },
        { 3, 2705, "BKIn", 1, 0, 2696, 4096, 0, "Instrument" },
        { 4, 142, "BKBu", 255, 254, 129, 0x1002000, 1024, "Bus" },
        { 5, 2603, "BKSo", 4094, 4093, 2511, 8192, 4096, "Sound" },
        { 6, 2603, "BKSo", 1, 0, 0, 0x1000000, 4096, "Sound Source" },
        { 7, 2603, "BKSo", 1, 0, 0, 0x1001000, 4096, "Sound Dest" },
        { 8, 297, "BKGl", 1, 0, 21, 0x1042000, 0, "Global" },
    };

    ProductLayout()
    {
        manager.setNumParts (9);

        for (const auto& l : layout)
        {
            auto& table = tables.emplace_back (l.part, l.rows, std::string (l.name) + " ");
            table[5].name = table.text (std::string (l.name) + " ");
            table[5].kind = 37;

            const char code[5] = { l.code[0], l.code[1], l.code[2], l.code[3], 0 };
            manager.addPart (table.data(), table.size(), l.part, Morvex::makeFourCC (code), 20, l.instances, l.current,
                             l.firstInternal, l.idBase, l.stride, l.name, {});
        }
    }

    std::deque<TestTable> tables;
    TestManager manager;
};

} // namespace vantor_test
