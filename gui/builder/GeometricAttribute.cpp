/*
 * Reads numbers from description nodes and hands back the caller's fallback for whatever fails
 * isWithin. Out-of-range values are never clamped: as a length, "9000" gives the fallback, not
 * 8192. The single-number readers differ only in the limits they pass to read; readLengthPair
 * checks its two halves itself.
 */
#include "GeometricAttribute.h"

#include "utilities/TextHelpers.h"

#include <cmath>

namespace corvant
{

bool GeometricAttribute::isWithin (double value, double minimum, double maximum)
{
    return std::isfinite (value) && value >= minimum && value <= maximum;
}

double GeometricAttribute::read (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback,
                                 double minimum, double maximum)
{
    const auto* value = node.getPropertyPointer (attribute);

    if (value == nullptr)
        return fallback;

    // Text is read whole: "1e9" is 1e9, not 1; "nan" and "inf" are no finite number.
    const double number = value->isString() ? value->toString().trim().getDoubleValue() : (double) *value;
    // Text without a digit, such as "auto" or an empty value, would convert to 0 and could pass
    // the range check, so it is sent to the fallback. "0" has a digit and stays 0.
    const bool named = value->isString() && value->toString().trim().retainCharacters ("0123456789").isEmpty();
    return ! named && isWithin (number, minimum, maximum) ? number : fallback;
}

double GeometricAttribute::readLength (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback,
                                       double minimum)
{
    return read (node, attribute, fallback, minimum, maxLength);
}

double GeometricAttribute::readProportion (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback)
{
    return read (node, attribute, fallback, 0.0, 1.0);
}

double GeometricAttribute::readAngle (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback)
{
    return read (node, attribute, fallback, 0.0, maxAngle);
}

juce::Point<float> GeometricAttribute::readLengthPair (const juce::ValueTree& node, const juce::Identifier& attribute,
                                                      juce::Point<float> fallback)
{
    const auto* value = node.getPropertyPointer (attribute);

    if (value == nullptr)
        return fallback;

    const auto pair = brackvane_utilities::parseIntPair (value->toString());
    return isWithin (pair.x, 0.0, maxLength) && isWithin (pair.y, 0.0, maxLength) ? pair.toFloat() : fallback;
}

void GeometricAttribute::copyLength (const juce::ValueTree& node, const juce::Identifier& attribute, juce::NamedValueSet& properties)
{
    // Works as a marker because accepted lengths start at 0, so -1 can come back only as the
    // fallback.
    constexpr double notALength = -1.0;

    // The original value is stored, not the number read from it, so text stays text.
    if (readLength (node, attribute, notALength) != notALength)
        properties.set (attribute, node.getProperty (attribute));
    else
        properties.remove (attribute);
}

} // namespace corvant
