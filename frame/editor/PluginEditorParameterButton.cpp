/*
 * Ties a button to one parameter of a value tree state. A click writes the parameter inside a host
 * gesture, and changes of the parameter come back through valueChanged(), which sets the toggle
 * state.
 */
#include "PluginEditorParameterButton.h"

namespace brackvane::plugins
{

PluginEditorParameterButton::PluginEditorParameterButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                                          float valueWhenOn, bool toggle, const juce::String& caption, Style newStyle)
    : PluginEditorButton (caption, newStyle), onValue (valueWhenOn), isToggle (toggle)
{
    if (auto* p = state.getParameter (parameterID))
    {
        parameter = p;
        realValue = state.getRawParameterValue (parameterID);
        range = p->getNormalisableRange();
        value.referTo (state.getParameterAsValue (parameterID));
        value.addListener (this);
        // Adding a listener does not report the current value, so the first toggle state is set by
        // this direct call.
        valueChanged (value);
    }
}

PluginEditorParameterButton::~PluginEditorParameterButton()
{
    value.removeListener (this);
}

void PluginEditorParameterButton::clicked()
{
    if (parameter == nullptr)
        return;

    const auto current = realValue->load();
    // Half of onValue is the switching point: with onValue 1, a toggle at 0.7 goes to 0 and one at
    // 0.3 goes to 1. Without toggle behaviour each click writes onValue.
    const auto target = isToggle ? (current > onValue * 0.5f ? 0.0f : onValue) : onValue;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (target)));
    parameter->endChangeGesture();
}

void PluginEditorParameterButton::valueChanged (juce::Value&)
{
    // The button only mirrors the parameter here; sending no notification keeps the update from
    // acting like a click.
    setToggleState ((float) value.getValue() == onValue, juce::dontSendNotification);
}

} // namespace brackvane::plugins
