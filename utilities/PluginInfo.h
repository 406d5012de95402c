#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Morvex
{

/** A plug-in's description: names, version, identifier and four-character codes (stored with the
    first character in the most significant byte). The defaults are the processor base's empty
    record. */
struct PluginInfo
{
    juce::String name, descriptiveName, manufacturerName, version, identifier, extraText1, extraText2;
    bool isInstrument = false;
    bool extraFlag = false;
    std::int32_t numInputs = 2;
    std::int32_t numOutputs = 2;
    std::int32_t manufacturerCode = 0;
    std::int32_t productCode = 0;

    /** "abcd" as a 32-bit code, 'a' in the top byte. */
    static constexpr std::int32_t fourCC (const char (&code)[5]) noexcept
    {
        return (std::int32_t) (((std::uint32_t) (std::uint8_t) code[0] << 24) | ((std::uint32_t) (std::uint8_t) code[1] << 16)
                               | ((std::uint32_t) (std::uint8_t) code[2] << 8) | (std::uint32_t) (std::uint8_t) code[3]);
    }
};

} // namespace Morvex
