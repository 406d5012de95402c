/*
 * Forwards the host's parameter queries to the processor by index, and its writes too. Two atomics
 * link the host's calls to the message thread: setValue records the value and raises a flag,
 * takeHostWrite collects it, and showLinkedValue reports a change only if the host does not know
 * it yet.
 */
#include "plugin/CorvantParameter.h"

#include "plugin/AudioProcessor2.h"

#include <climits>

namespace Morvex
{

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

CorvantParameter::CorvantParameter (AudioProcessor2& owner, int parameterIndex)
    : processor (owner), index (parameterIndex)
{
}

float CorvantParameter::getValue() const
{
    return processor.getParameter (index);
}

void CorvantParameter::setValue (float newValue)
{
    if (! ParameterManager::toWritableValue (newValue))
        return;

    // The value is stored before the flag, so a reader that sees the flag finds this value or a
    // newer one.
    hostValue.store (newValue);
    hostWrotePending.store (true);
    processor.setHostParameterValue (index, newValue);
}

bool CorvantParameter::takeHostWrite (float& value) noexcept
{
    // The exchange clears the flag while testing it; two writes before one call yield only the
    // latest value.
    if (! hostWrotePending.exchange (false))
        return false;

    value = hostValue.load();
    return true;
}

void CorvantParameter::showLinkedValue (float value)
{
    // NaN differs from every value, so the first call after construction or forgetValueShown does
    // notify the host.
    if (hostValue.exchange (value) != value)
        sendValueChangedMessageToListeners (value);
}

float CorvantParameter::getDefaultValue() const
{
    return processor.getParameterDefaultValue (index);
}

juce::String CorvantParameter::getName (int maximumStringLength) const
{
    return processor.getParameterName (index).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String CorvantParameter::getLabel() const
{
    return processor.getParameterLabel (index);
}

juce::String CorvantParameter::getText (float value, int) const
{
    return processor.getParameterTextForValue (index, value);
}

float CorvantParameter::getValueForText (const juce::String& text) const
{
    auto* controller = processor.getController();

    if (controller == nullptr || ! controller->isHostParameter (index))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, controller->getValueForText (index, text));
}

int CorvantParameter::getNumSteps() const
{
    const int steps = processor.getParameterNumSteps (index);
    // Steps count the intervals: 4 steps make 5 values. INT_MAX marks a continuous parameter.
    return steps == INT_MAX ? AudioProcessorParameter::getNumSteps() : steps + 1;
}

bool CorvantParameter::isDiscrete() const
{
    return processor.getParameterNumSteps (index) != INT_MAX;
}

bool CorvantParameter::isAutomatable() const
{
    return processor.isParameterAutomatable (index);
}

bool CorvantParameter::isMetaParameter() const
{
    return processor.isMetaParameter (index);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

} // namespace Morvex
