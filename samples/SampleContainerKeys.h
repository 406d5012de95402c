#pragma once

#include <cstdint>

namespace Morvex
{

/** The key tables of the sample containers, our own: "vantor2_bin", "scramble_bin" and
    "tessarine_bin", 16384 bytes each, each starting with a four-byte tag.

    The bytes are fixed forever: a container written with a table reads back only with the same
    table. Answers the table's first byte and sets size to 16384, or null with size 0 for a null,
    empty or unknown name. Never allocates. */
const std::uint8_t* lookUpSampleContainerKey (const char* name, int& size) noexcept;

} // namespace Morvex
