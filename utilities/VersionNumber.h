#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace brackvane_utilities
{

/** A dotted version text as one comparable integer, 8 bits per part, first part highest.

    The text is split at '.' and ','; tokens are trimmed and empty ones dropped. Each of the
    first `numParts` tokens counts as its leading decimal number (as atol reads it; 0 without
    digits or when missing): result = result * 256 + part. A part of 256 or more carries into the
    part before it, and the sum wraps at 32 bits. "2.4.0" with 4 parts gives 0x02040000;
    an empty text gives 0. */
std::int32_t versionStringToInt (const juce::String& text, int numParts);

/** The same packing for comparisons that must never wrap: 64-bit, each part clamped to 0..255
    (at most 7 parts). Equal to versionStringToInt for versions whose parts lie in 0..255 and
    whose first part is below 128; "300.0" and "-1.0" stay ordered above and below "2.0". */
std::int64_t versionStringToComparable (const juce::String& text, int numParts);

} // namespace brackvane_utilities
