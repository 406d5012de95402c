#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvant
{

/** A draggable thumb over an inset area: x and y (0..1, y = 1 at the top) live in two
    juce::Values that usually refer to the owner's. A press on the thumb keeps its grab offset, a
    press elsewhere jumps the thumb there; press and release are passed on to the parent too. */
class XYComp : public juce::Component, public juce::Value::Listener
{
public:
    explicit XYComp (float thumbRadius = 5.0f, int inset = 5);

    juce::Value& getXValue() noexcept { return xValue; }
    juce::Value& getYValue() noexcept { return yValue; }

    juce::Rectangle<float> getThumbBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void valueChanged (juce::Value&) override { repaint(); }

protected:
    juce::Path outline;
    float thumbRadius;
    juce::Value xValue, yValue;
    juce::BorderSize<int> insets;
    std::optional<juce::Point<float>> grabOffset;

private:
    void moveThumbTo (juce::Point<float> position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYComp)
};

} // namespace corvant
