#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace brackvane_utilities
{

/** Calls a function whenever a value changes.

    Point `value` at a source (value.referTo (other)) and set `function`; the function gets the
    value on the message thread, after the change (juce::Value reports asynchronously).
*/
class ValueChangedCallback : public juce::Value::Listener
{
public:
    ValueChangedCallback();
    explicit ValueChangedCallback (std::function<void (juce::Value&)> functionToCall);

    /** Drops the function first, then stops listening. */
    ~ValueChangedCallback() override;

    void valueChanged (juce::Value& changed) override;

    juce::Value value;
    std::function<void (juce::Value&)> function;

private:
    JUCE_DECLARE_NON_COPYABLE (ValueChangedCallback)
};

} // namespace brackvane_utilities
