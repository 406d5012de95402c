#pragma once

#include "utilities/XYComponent.h"

#include <climits>

namespace corvant
{

/** A two-axis pad: dragging a point sets an x value (0 at the left edge of the pad area) and a y
    value (0 at the bottom edge), both 0..1. The pad only reports drags to its listeners; binding
    and the way back from the parameters belong to its handler.

    The pad area is the component inset by half the "dotRadius" property (10 when absent) on
    every side. A look-and-feel with XYComponent::LookAndFeelMethods draws it; without one it
    shows a translucent notice. Message thread only.
*/
class XYPad : public brackvane_utilities::XYComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void xyPadValueChanged (XYPad* pad, float x, float y) = 0;
        virtual void xyPadDragStarted (XYPad*) {}
        virtual void xyPadDragEnded (XYPad*) {}
    };

    static inline const juce::Identifier dotRadiusProperty { "dotRadius" };

    XYPad (int xParameterIndex, int yParameterIndex);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    int getXParameterIndex() const noexcept { return xIndex; }
    int getYParameterIndex() const noexcept { return yIndex; }

    float getXValue() const noexcept { return xValue; }
    float getYValue() const noexcept { return yValue; }
    void setXValue (float value) { xValue = value; }
    void setYValue (float value) { yValue = value; }

    juce::Rectangle<float> getPadArea() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::ListenerList<Listener> listeners;
    const int xIndex, yIndex;
    float xValue = 0.0f, yValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYPad)
};

} // namespace corvant
