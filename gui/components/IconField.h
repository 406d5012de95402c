#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** What the search field and the select-file field share: an inner control between an icon
    button on the left and a clear button on the right, a rounded outlined box, and colours
    handed down to the inner control and the buttons. */
struct IconField
{
    /** The colour ids of one field. */
    struct Ids
    {
        int background, text, highlight, highlightedText, outline, focusedOutline;
    };

    /** A disc filling the unit square with a plus turned by 45 degrees cut out (even-odd). */
    static juce::Path makeClearIcon();

    /** With the field's size W x H: the left button gets (0, 0, s, H) with s = min (W, H), the
        clear button (W - e, 0, e, H) with e = min (W - s, H), the inner control
        (s, 0, W - s - e, H - min (2, H)); the buttons keep their shapes' proportions, draw no
        shadow and are inset by H / 4 on every side. */
    static void layout (juce::Component& field, juce::Component& inner, juce::ShapeButton& left, const juce::Path& leftIcon,
                        juce::ShapeButton& clear);

    /** Fills the field's bounds as a rounded rectangle in its background colour and outlines it
        (line width 1); the outline again in the focused colour when `focusedOutline` and the
        focus is on the field or one of its children. */
    static void draw (juce::Graphics& g, juce::Component& field, float cornerRadius, const Ids& ids, bool focusedOutline);

    /** The inner control's box colours (background, outline, focused outline, shadow of a text
        editor) become transparent, its text colour the given one, its highlight colours the
        field's when set on the field; every colour of both buttons becomes the text colour. */
    static void distributeColours (juce::Component& field, juce::Component& inner, juce::Colour text, const Ids& ids,
                                   juce::ShapeButton& left, juce::ShapeButton& clear);
};

} // namespace corvant
