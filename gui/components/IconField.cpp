/*
 * Arranges, paints and colours a field made of an inner control between two shape buttons. It
 * holds no state of its own: callers pass the components in, and layout, draw and
 * distributeColours can run independently. layout depends on the field's current size, so it has
 * to run again after a resize, while the colours are copied to the children and have to be handed
 * down again when they change.
 */
#include "IconField.h"

namespace corvant
{

juce::Path IconField::makeClearIcon()
{
    juce::Path plus;
    const float points[][2] = { { 0.4f, 0.1f }, { 0.4f, 0.4f }, { 0.1f, 0.4f }, { 0.1f, 0.6f }, { 0.4f, 0.6f }, { 0.4f, 0.9f },
                                { 0.6f, 0.9f }, { 0.6f, 0.6f }, { 0.9f, 0.6f }, { 0.9f, 0.4f }, { 0.6f, 0.4f }, { 0.6f, 0.1f } };
    plus.startNewSubPath (points[0][0], points[0][1]);

    for (const auto& p : points)
        plus.lineTo (p[0], p[1]);

    plus.closeSubPath();
    plus.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f, 0.5f, 0.5f));

    juce::Path icon;
    icon.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
    // Under the even-odd rule the area covered by both disc and plus counts as outside, which
    // turns the plus into a hole.
    icon.addPath (plus);
    icon.setUsingNonZeroWinding (false);
    return icon;
}

void IconField::layout (juce::Component& field, juce::Component& inner, juce::ShapeButton& left, const juce::Path& leftIcon,
                        juce::ShapeButton& clear)
{
    const int w = field.getWidth(), h = field.getHeight();
    const int s = std::min (w, h);
    // The left button takes its width first and the clear button gets what remains, so the inner
    // width never goes negative. A 200 x 30 field gives 30, 140 and 30; a 40 x 30 field gives 30,
    // 0 and 10.
    const int e = std::min (w - s, h);

    left.setBounds (0, 0, s, h);
    clear.setBounds (w - e, 0, e, h);
    inner.setBounds (s, 0, w - s - e, h - std::min (2, h));

    // Built once and shared by all fields; being const, it gives both pairs below the same type,
    // which the braced list needs.
    static const auto clearIcon = makeClearIcon();

    for (auto [button, icon] : { std::pair { &left, &leftIcon }, std::pair { &clear, &clearIcon } })
    {
        button->setShape (*icon, false, true, false);
        button->setBorderSize (juce::BorderSize<int> (h / 4));
        button->repaint();
    }
}

void IconField::draw (juce::Graphics& g, juce::Component& field, float cornerRadius, const Ids& ids, bool focusedOutline)
{
    const auto box = field.getLocalBounds().toFloat();
    g.setColour (field.findColour (ids.background));
    g.fillRoundedRectangle (box, cornerRadius);
    g.setColour (field.findColour (ids.outline));
    g.drawRoundedRectangle (box, cornerRadius, 1.0f);

    if (focusedOutline && field.hasKeyboardFocus (true))
    {
        g.setColour (field.findColour (ids.focusedOutline));
        g.drawRoundedRectangle (box, cornerRadius, 1.0f);
    }
}

void IconField::distributeColours (juce::Component& field, juce::Component& inner, juce::Colour text, const Ids& ids,
                                   juce::ShapeButton& left, juce::ShapeButton& clear)
{
    using E = juce::TextEditor;

    for (int id : { (int) E::backgroundColourId, (int) E::outlineColourId, (int) E::focusedOutlineColourId, (int) E::shadowColourId })
        inner.setColour (id, juce::Colours::transparentBlack);

    inner.setColour (E::textColourId, text);

    // Tests the field's own setting, so without one the inner control keeps its highlight colour.
    if (field.isColourSpecified (ids.highlight))
        inner.setColour (E::highlightColourId, field.findColour (ids.highlight));

    if (field.isColourSpecified (ids.highlightedText))
        inner.setColour (E::highlightedTextColourId, field.findColour (ids.highlightedText));

    for (auto* button : { &left, &clear })
    {
        button->setColours (text, text, text);
        button->setOnColours (text, text, text);
    }
}

} // namespace corvant
