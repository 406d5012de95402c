#include "SampleContainerKeys.h"

#include <array>
#include <cstring>

namespace Morvex
{
namespace
{
constexpr int keySize = 16384;

using KeyTable = std::array<std::uint8_t, keySize>;

/** A four-byte tag, then bytes of a 64-bit xorshift generator started from the seed. Computed
    by the compiler, so the tables sit in read-only data like any embedded resource. */
constexpr KeyTable makeKeyTable (const char (&tag)[5], std::uint64_t seed)
{
    KeyTable table {};

    for (int i = 0; i < 4; ++i)
        table[(std::size_t) i] = (std::uint8_t) tag[i];

    std::uint64_t state = seed;

    for (std::size_t i = 4; i < table.size(); ++i)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        table[i] = (std::uint8_t) (state >> 29);
    }

    return table;
}

constexpr KeyTable vantor2Key = makeKeyTable ("VK2S", 0x9e3779b97f4a7c15ull);
constexpr KeyTable scrambleKey = makeKeyTable ("VK1S", 0xd1b54a32d192ed03ull);
constexpr KeyTable tessarineKey = makeKeyTable ("VKTS", 0x8cb92ba72f3d8dd7ull);

struct NamedKey
{
    const char* name;
    const KeyTable* table;
};

constexpr NamedKey keys[] = {
    { "vantor2_bin", &vantor2Key },
    { "scramble_bin", &scrambleKey },
    { "tessarine_bin", &tessarineKey },
};
} // namespace

const std::uint8_t* lookUpSampleContainerKey (const char* name, int& size) noexcept
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    for (const auto& key : keys)
    {
        if (std::strcmp (key.name, name) == 0)
        {
            size = keySize;
            return key.table->data();
        }
    }

    return nullptr;
}

} // namespace Morvex
