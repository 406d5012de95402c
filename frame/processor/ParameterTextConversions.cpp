/*
 * Converts parameter values to display text and back, and note lengths to seconds. The two
 * functions that return callbacks capture just the processor pointer and an index, and the
 * parameter is looked up on each call. They can therefore be created before the parameters exist,
 * but the processor must outlive the callbacks. The other functions depend on their arguments
 * alone.
 */
#include "ParameterTextConversions.h"

#include "BrackvaneAudioProcessor.h"
#include "ParameterRef.h"

#include "utilities/VersionNumber.h"

#include <cmath>
#include <cstdio>

namespace brackvane::plugins
{

namespace
{

int decimalsForInterval (float interval)
{
    if (interval >= 1.0f)
        return 0;
    if (interval >= 0.1f)
        return 1;
    if (interval >= 0.01f)
        return 2;
    return 3;
}

std::string formatFixed (double x, int decimals, const char* suffix = "")
{
    // snprintf stops at 63 characters, so a huge value loses its end, suffix included, instead of
    // overrunning the array.
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f%s", decimals, x, suffix);
    return text;
}

} // namespace

std::function<juce::String (float, int)> getGenericToTextFunction (BrackvaneAudioProcessor* processor, int index)
{
    return [processor, index] (float value, int) {
        const ParameterRef ref (processor->getParameterState(), processor->getParameterIdentifier (index));
        const auto decimals = decimalsForInterval (ref.range.interval);
        const auto label = processor->getParameters()[index]->getLabel().trimEnd();
        return (juce::String ((double) value, decimals) + " " + label).trim();
    };
}

std::function<float (const juce::String&)> getTextToGenericFunction (BrackvaneAudioProcessor* processor, int index)
{
    return [processor, index] (const juce::String& text) {
        const ParameterRef ref (processor->getParameterState(), processor->getParameterIdentifier (index));
        // Text without a number reads as 0, which the checks below then limit: on a range of 20 to
        // 20000 it becomes 20.
        const auto value = text.getFloatValue();

        if (std::isnan (value) || value < ref.range.start)
            return ref.range.start;

        return value > ref.range.end ? ref.range.end : value;
    };
}

std::string formatDecibels (double x)
{
    const auto magnitude = std::abs (x);
    // The decimals are chosen before rounding, so 9.999 prints as 10.00 dB and not as 10.0 dB.
    return formatFixed (x, magnitude < 1.0 ? 3 : (magnitude < 10.0 ? 2 : 1), " dB");
}

std::string formatFixed3 (double x)
{
    return formatFixed (x, 3);
}

std::string formatHertz (double x)
{
    return std::to_string ((long long) std::trunc (x)) + " Hz";
}

std::string formatInteger (double x)
{
    return std::to_string ((long long) std::trunc (x));
}

int parseVersionNumber (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".,", {});
    tokens.trim();
    tokens.removeEmptyStrings();
    // The tokens serve to count the non-empty parts; the conversion itself gets the untouched
    // text.
    return brackvane_utilities::versionStringToInt (text, tokens.size());
}

float getWholeNoteFractionSeconds (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, float fraction)
{
    double tempo = 120.0;
    int beatsPerWholeNote = 4;

    if (position.hasValue())
    {
        // Tempo and time signature are optional separately, so one may come from the host while
        // the other keeps its default.
        if (auto bpm = position->getBpm())
            tempo = *bpm;

        if (auto signature = position->getTimeSignature())
            beatsPerWholeNote = signature->denominator;
    }

    // At 120 beats per minute in 4/4, a fraction of 0.25 gives 0.5 * 4 * 0.25 = 0.5 s.
    return (float) ((1.0 / (tempo / 60.0)) * beatsPerWholeNote * fraction);
}

float getNoteDurationSeconds (int kind, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    static constexpr float fractions[] = { 0.5f, 0.25f, 0.125f, 0.0625f };

    if (kind < 0 || kind > 3)
        return 1.0f;

    return getWholeNoteFractionSeconds (position, fractions[kind]);
}

} // namespace brackvane::plugins
