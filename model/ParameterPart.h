#pragma once

#include "model/ParameterInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Morvex
{

/** Packs a four-letter code into 32 bits with the first letter in the most significant byte. */
constexpr std::int32_t makeFourCC (const char (&code)[5]) noexcept
{
    return static_cast<std::int32_t> ((static_cast<std::uint32_t> (static_cast<unsigned char> (code[0])) << 24)
                                      | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[1])) << 16)
                                      | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[2])) << 8)
                                      | static_cast<std::uint32_t> (static_cast<unsigned char> (code[3])));
}

/** One registered table of parameter records: a kind of parameter owner (a sound, a bus, the
    instrument ...) with the id range its instances occupy and the lookups built over its rows.

    Filled once by ParameterManager::addPart and read-only afterwards.
*/
struct ParameterPart
{
    /** Extra names of rows (preset metadata keys), key to row index. */
    using NamedIndexMap = std::unordered_map<juce::String, int>;

    ParameterInfo* table = nullptr; // null while the part is not registered
    int count = 0;                  // rows in the table
    int idRange = 0;                // consecutive global ids owned: count, or maxInstances * idStride
    int partNumber = -1;            // -1 while not registered
    std::int32_t fourCC = 0;
    int version = 0;
    int maxInstances = 0;
    int currentInstance = -1;       // the edited instance; -1 for a part with fewer than two instances
    int firstInternalIndex = 0;     // rows from here on are runtime values, never stored
    int idBase = 0;
    int idStride = 0;
    juce::String name;              // also the element name of the part's documents
    juce::String heading;           // heading line of the hash report
    NamedIndexMap namedIndexes;
    std::vector<std::int32_t> hashes;               // name hash per row, 0 for rows without one
    std::unordered_map<std::int32_t, int> hashToIndex;
    std::vector<juce::String> names, units;         // the rows' name and unit texts, made once

    bool isRegistered() const noexcept { return table != nullptr; }
};

} // namespace Morvex
