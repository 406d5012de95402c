#pragma once

#include "samples/Scrambler.h"
#include "utilities/platform/GuardedFileInputStream.h"

#include <juce_core/juce_core.h>

namespace Morvex
{

/** A file input stream that unscrambles a sample container as it reads.

    The key index comes from the absolute file position of every byte, so seeking needs nothing
    extra: after a seek the next read unscrambles from the new position. Position and length are
    the file stream's. */
class ScrambledFileInputStream : public brackvane_utilities::GuardedFileInputStream, private Scrambler
{
public:
    /** Reads the opened file; the key is not owned and must outlive the stream. */
    ScrambledFileInputStream (brackvane_utilities::GuardedFileInputStream&& opened, const std::uint8_t* keyData,
                              std::int64_t keyLength);

    /** Reads up to bytesToRead bytes in chunks of at most 16384 and answers the bytes actually
        read; a short chunk ends the call. */
    int read (void* destBuffer, int bytesToRead) override;
};

} // namespace Morvex
