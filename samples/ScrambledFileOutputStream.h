#pragma once

#include "samples/Scrambler.h"

#include <juce_core/juce_core.h>

namespace Morvex
{

/** A buffered file output stream (16384 bytes) that scrambles every byte it writes with the
    container key, by the byte's absolute file position. Like its base it keeps an existing
    file's contents and starts at its end. */
class ScrambledFileOutputStream : public juce::FileOutputStream, private Scrambler
{
public:
    ScrambledFileOutputStream (const juce::File& file, const std::uint8_t* keyData, std::int64_t keyLength);

    /** Writes in chunks of at most 16384 bytes; false when the file could not be written. */
    bool write (const void* source, size_t numBytes) override;
};

} // namespace Morvex
