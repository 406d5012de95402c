/*
 * Funnels each change of value or range setting into setValue, which stores the value and hands
 * the range's on/off verdict to the parent through applyTo; without a parent the value just waits.
 */
#include "ParameterSwitch.h"

namespace corvant
{

void ParameterSwitch::setMinimum (float newMinimum)
{
    if (range.setMinimum (newMinimum))
        refresh();
}

void ParameterSwitch::setMaximum (float newMaximum)
{
    if (range.setMaximum (newMaximum))
        refresh();
}

void ParameterSwitch::setNormal (bool shouldBeNormal)
{
    if (range.setNormal (shouldBeNormal))
        refresh();
}

void ParameterSwitch::setValue (float newValue)
{
    range.value = newValue;

    if (auto* parent = getParentComponent())
        applyTo (*parent, range.isOn());
}

void ParameterSwitch::refresh()
{
    setValue (range.value);
}

} // namespace corvant
