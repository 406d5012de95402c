/*
 * Turns drags into an x and a y value and reports them to the listeners, between a start call on
 * press and an end call on release. getPadArea is shared by painting and dragging, so what is
 * drawn matches what the mouse sets.
 */
#include "XYPad.h"

namespace corvant
{

XYPad::XYPad (int xParameterIndex, int yParameterIndex)
    : xIndex (xParameterIndex), yIndex (yParameterIndex)
{
}

juce::Rectangle<float> XYPad::getPadArea() const
{
    const float r = (float) getProperties().getWithDefault (dotRadiusProperty, 10.0);
    // With the default of 10, a pad 200 wide has an area from 5 to 195. A component smaller than
    // the inset gets an empty area, not a negative one.
    return { r * 0.5f, r * 0.5f, juce::jmax (0.0f, (float) getWidth() - r), juce::jmax (0.0f, (float) getHeight() - r) };
}

void XYPad::paint (juce::Graphics& g)
{
    if (auto* methods = brackvane_utilities::findXYComponentLookAndFeelMethods (this))
    {
        methods->drawXYComponent (g, *this, getPadArea(), xValue, yValue);
        return;
    }

    const auto c = getLookAndFeel().findColour (juce::Slider::textBoxTextColourId);
    g.setColour (c);
    g.fillAll (c.withAlpha ((juce::uint8) 0x33));
    g.drawFittedText ("No XY LAF found", getLocalBounds().reduced (2), juce::Justification::centred, 2, 1.0f);
}

// Announces the gesture without touching the values; they change with the first drag event.
void XYPad::mouseDown (const juce::MouseEvent&)
{
    listeners.call ([this] (Listener& l) { l.xyPadDragStarted (this); });
}

void XYPad::mouseDrag (const juce::MouseEvent& e)
{
    const auto area = getPadArea();

    // An empty area has no range to divide by, so both values stay and no listener is told.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const float px = juce::jlimit (area.getX(), area.getRight(), e.position.x);
    const float py = juce::jlimit (area.getY(), area.getBottom(), e.position.y);
    xValue = (px - area.getX()) / area.getWidth();
    // Measured up from the bottom edge: in an area from 5 to 105, a mouse at 30 gives 0.75.
    yValue = (area.getBottom() - py) / area.getHeight();

    listeners.call ([this] (Listener& l) { l.xyPadValueChanged (this, xValue, yValue); });
    repaint();
}

void XYPad::mouseUp (const juce::MouseEvent&)
{
    listeners.call ([this] (Listener& l) { l.xyPadDragEnded (this); });
}

} // namespace corvant
