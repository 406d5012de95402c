#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <string>

namespace brackvane::plugins
{

class BrackvaneAudioProcessor;

/** Value to text for the parameter at `index`: the value with as many decimals as the range's
    interval needs (0 at 1 or more, 1 at 0.1, 2 at 0.01, else 3), then the trimmed label. */
std::function<juce::String (float, int)> getGenericToTextFunction (BrackvaneAudioProcessor* processor, int index);

/** Text to value for the parameter at `index`: the leading number, limited to the range (the
    range start for NaN). */
std::function<float (const juce::String&)> getTextToGenericFunction (BrackvaneAudioProcessor* processor, int index);

/** "-6.00 dB": 3 decimals below 1 in magnitude, 2 below 10, else 1. */
std::string formatDecibels (double x);
/** Three decimals. */
std::string formatFixed3 (double x);
/** Truncated toward zero, then " Hz". */
std::string formatHertz (double x);
/** Truncated toward zero. */
std::string formatInteger (double x);

/** Dotted or comma-separated version text as an integer, 8 bits per part: "2.4.0" is 0x20400. */
int parseVersionNumber (const juce::String& text);

/** Seconds of a fraction of a whole note at the host's tempo and time signature
    (120 beats per minute and a quarter-note beat without them). */
float getWholeNoteFractionSeconds (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, float fraction);

/** Note kinds 0 to 3: half, quarter, eighth and sixteenth of a whole note; any other kind 1 s. */
float getNoteDurationSeconds (int kind, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);

} // namespace brackvane::plugins
