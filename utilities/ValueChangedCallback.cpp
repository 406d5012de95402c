/*
 * Listens to its own juce::Value from construction to destruction and forwards changes to a
 * replaceable function; while that is empty, changes are ignored.
 */
#include "ValueChangedCallback.h"

namespace brackvane_utilities
{

ValueChangedCallback::ValueChangedCallback()
{
    value.addListener (this);
}

ValueChangedCallback::ValueChangedCallback (std::function<void (juce::Value&)> functionToCall)
    : ValueChangedCallback()
{
    // The delegated constructor has already registered the listener.
    function = std::move (functionToCall);
}

ValueChangedCallback::~ValueChangedCallback()
{
    function = nullptr;
    value.removeListener (this);
}

void ValueChangedCallback::valueChanged (juce::Value& changed)
{
    if (function != nullptr)
        function (changed);
}

} // namespace brackvane_utilities
