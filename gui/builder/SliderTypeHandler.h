#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `slider` and base of every slider-like handler: the framework's slider bound to
    one to three parameters (`index`, `index2`, `index3`; which thumb each drives depends on the
    style), with its range, steps and reset value from the controller, and drags sent back with
    gestures. Settings the framework's slider has no place for are kept in its properties. */
class SliderTypeHandler : public ComponentTypeHandler,
                          public juce::Slider::Listener
{
public:
    explicit SliderTypeHandler (const juce::Identifier& elementName = "slider");

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
    void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value) override;

    /** The value popup: `showOnHover`, and `showOnDrag` (or its older name `showPopup`), each
        with the given default, shown over the plug-in's editor when the slider is inside one and
        never on the desktop (a parameter slider finds its editor when it is put into one). */
    virtual void setUpPopupDisplay (juce::Slider& slider, const juce::ValueTree& node, bool defaultOnDrag, bool defaultOnHover);

    /** The parameter and value of the thumb being dragged; false when the slider takes no
        clicks or that thumb is bound to no parameter. */
    bool findDraggedThumbParameter (juce::Slider& slider, int& parameterId, float& value) const;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    /** The style of a `style` text, matched ignoring case; linear horizontal for any other text. */
    static juce::Slider::SliderStyle parseStyle (const juce::String& text);
};

} // namespace corvant
