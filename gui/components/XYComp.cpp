/*
 * Converts between a thumb position in pixels and two values from 0 to 1, which are the only
 * record of where the thumb stands. Press, drag and release go through moveThumbTo, which writes
 * both values; painting reads them back through getThumbBounds. The two conversions must stay
 * inverses, flip of y included, or the thumb would leave the mouse.
 */
#include "XYComp.h"

namespace corvant
{

XYComp::XYComp (float radius, int inset)
    : thumbRadius (radius), insets (inset)
{
    xValue.addListener (this);
    yValue.addListener (this);
}

juce::Rectangle<float> XYComp::getThumbBounds() const
{
    const float x = (float) (double) xValue.getValue(), y = (float) (double) yValue.getValue();
    const float cx = (float) insets.getLeft() + (float) (getWidth() - insets.getLeftAndRight()) * x;
    const float cy = (float) insets.getTop() + (float) (getHeight() - insets.getTopAndBottom()) * (1.0f - y);
    return { cx - thumbRadius, cy - thumbRadius, 2 * thumbRadius, 2 * thumbRadius };
}

void XYComp::paint (juce::Graphics& g)
{
    // The rounded clip applies to the background only; restoring the state lets the thumb reach
    // over the outline.
    g.saveState();
    g.reduceClipRegion (outline);
    g.fillAll (juce::Colours::white.withAlpha (0.25f));
    g.restoreState();
    g.setColour (juce::Colours::white);
    g.fillEllipse (getThumbBounds());
}

void XYComp::resized()
{
    outline.clear();
    outline.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f);
    repaint();
}

void XYComp::mouseDown (const juce::MouseEvent& e)
{
    const auto thumb = getThumbBounds();

    if (thumb.contains (e.position))
        grabOffset = e.position - thumb.getCentre();
    else
        grabOffset.reset();

    // The parent hears of the press before the values change, and in mouseUp of the release after
    // the last change, so its two calls enclose the whole gesture.
    if (auto* parent = getParentComponent())
        parent->mouseDown (e.getEventRelativeTo (parent));

    moveThumbTo (e.position);
}

void XYComp::mouseDrag (const juce::MouseEvent& e)
{
    moveThumbTo (e.position);
}

void XYComp::mouseUp (const juce::MouseEvent& e)
{
    moveThumbTo (e.position);

    if (auto* parent = getParentComponent())
        parent->mouseUp (e.getEventRelativeTo (parent));

    grabOffset.reset();
}

void XYComp::moveThumbTo (juce::Point<float> position)
{
    const int w = getWidth() - insets.getLeftAndRight(), h = getHeight() - insets.getTopAndBottom();

    // Insets that use up the whole size would make the divisions below divide by zero.
    if (w <= 0 || h <= 0)
        return;

    const auto p = position - grabOffset.value_or (juce::Point<float>());
    const auto left = (float) insets.getLeft(), top = (float) insets.getTop();
    // With an inset of 5 and a width of 110, w is 100 and a thumb centre at 30 gives 0.25.
    xValue = (double) ((juce::jlimit (left, left + (float) w, p.x) - left) / (float) w);
    yValue = (double) (1.0f - (juce::jlimit (top, top + (float) h, p.y) - top) / (float) h);
}

} // namespace corvant
