#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace corvant
{

/** Numeric attributes of the GUI description that size, place or space what is painted, read
    bounded to what can be painted. The framework draws with 24-bit fixed-point edge tables and
    lays glyphs out in floats: a key 1e9 pixels wide or a kerning of -1e30 puts a fill far outside
    any table and brings the host down. So every such attribute is read here, per kind, and one
    that is missing, not a finite number or outside its kind's range reads as its fallback. */
struct GeometricAttribute
{
    /** Any length in pixels (a width, radius, inset or stroke): at most a component's size. */
    static constexpr double maxLength = 8192.0;

    /** Component positions, in pixels either way from the parent's origin. */
    static constexpr double maxPosition = 4.0 * maxLength;

    /** Font heights in pixels: above this every glyph would be an enormous image. */
    static constexpr double maxFontHeight = 1024.0;

    /** Extra space between glyphs, in font heights, either way. */
    static constexpr double maxKerning = 1.0;

    /** Rotary angles in degrees clockwise from twelve o'clock: two turns, as sliders take them. */
    static constexpr double maxAngle = 719.0;

    /** True when value is a finite number within minimum..maximum. */
    static bool isWithin (double value, double minimum, double maximum);

    /** True for a finite position within maxPosition of the origin. */
    static bool isPosition (double value) { return isWithin (value, -maxPosition, maxPosition); }

    /** The attribute when it is a finite number within minimum..maximum, else fallback. */
    static double read (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback,
                        double minimum, double maximum);

    /** A length of minimum..maxLength pixels. */
    static double readLength (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback,
                              double minimum = 0.0);

    /** A share of a whole, 0..1. */
    static double readProportion (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback);

    /** An angle of 0..maxAngle degrees. */
    static double readAngle (const juce::ValueTree& node, const juce::Identifier& attribute, double fallback);

    /** A pair of lengths written "x, y" (whole pixels, read as parseIntPair reads them), each
        0..maxLength; a pair with either outside that reads as fallback. */
    static juce::Point<float> readLengthPair (const juce::ValueTree& node, const juce::Identifier& attribute,
                                              juce::Point<float> fallback);

    /** Copies a length attribute into the properties as written when it is a length of
        0..maxLength; one that is not is left out (and any former value removed). */
    static void copyLength (const juce::ValueTree& node, const juce::Identifier& attribute, juce::NamedValueSet& properties);
};

} // namespace corvant
