#pragma once

#include "model/ParameterInfo.h"

#include <juce_core/juce_core.h>

namespace Morvex
{

class ParameterManager;

/** The product's value <-> text conversion, driven by a record's display kind.

    Conversions allocate (strings per call): message thread and file work only, never the audio
    thread. They read only constant tables and the record, so any thread may call them at once.
*/
namespace ParameterText
{
    /** The text of a normalised value, without the record's unit. Kind 91 names a Sound row, which
        `names` supplies. Kinds without a form give "impl me"; a choice value outside its list
        gives "value exceeds range". */
    juce::String valueToText (const ParameterInfo& record, float normalised, const ParameterManager& names);

    /** The normalised value of a typed text, clamped into 0..1. A text without a number reads as
        the number 0; a text with no real value (a negative time or ratio) gives 0. */
    float textToValue (const ParameterInfo& record, const juce::String& text);

    /** A parse that lands a few float steps across a print boundary moves to the neighbouring
        value that prints the text again; any other value comes back unchanged. */
    float snapToText (const ParameterInfo& record, float normalised, const juce::String& text, const ParameterManager& names);

    /** Frequency in hertz of a (fractional) note number, 440 Hz at note 69; a non-finite note
        counts as 0. */
    float noteToFrequency (float note) noexcept;

    /** Note number of a frequency in hertz; the inverse of noteToFrequency. */
    float frequencyToNote (float hertz) noexcept;
}

} // namespace Morvex
