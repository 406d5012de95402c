#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane_utilities
{

/** A "please wait" spinner: the look-and-feel's spinning-wait animation over the whole component,
    repainted every 40 ms while it is showing (the timer keeps running while it is hidden). */
class SpinningWaitComponent : public juce::Component,
                              public juce::Timer
{
public:
    explicit SpinningWaitComponent (juce::Colour colour = juce::Colour (0xff808080));
    ~SpinningWaitComponent() override;

    void setSpinnerColour (juce::Colour newColour);
    juce::Colour getSpinnerColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;

    /** Repaints, but only while showing on screen. */
    void timerCallback() override;

private:
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpinningWaitComponent)
};

} // namespace brackvane_utilities
