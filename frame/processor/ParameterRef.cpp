/*
 * Looks a parameter up once, at construction, and later turns real values into the normalised form
 * that JUCE passes to the host.
 */
#include "ParameterRef.h"

namespace brackvane::plugins
{

ParameterRef::ParameterRef (juce::AudioProcessorValueTreeState& state, const juce::String& identifier)
    : parameter (state.getParameter (identifier)),
      rawValue (state.getRawParameterValue (identifier))
{
    if (parameter != nullptr)
        range = parameter->getNormalisableRange();
}

void ParameterRef::setValueAsGesture (float realValue) const
{
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    setValue (realValue);
    parameter->endChangeGesture();
}

void ParameterRef::setValue (float realValue) const
{
    // Default snapping rounds to the range's interval and clamps to its ends, so 1.5 on a range of
    // 0 to 1 is sent as 1.
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
}

} // namespace brackvane::plugins
