/*
 * Enables or disables the parent component by whether the held value counts as on in the range,
 * evaluated at each new value and after range setters that return true.
 */
#include "Enabler.h"

namespace corvant
{

void Enabler::setMinimum (float newMinimum)
{
    if (range.setMinimum (newMinimum))
        refresh();
}

void Enabler::setMaximum (float newMaximum)
{
    if (range.setMaximum (newMaximum))
        refresh();
}

void Enabler::setNormal (bool shouldBeNormal)
{
    if (range.setNormal (shouldBeNormal))
        refresh();
}

void Enabler::setValue (float newValue)
{
    range.value = newValue;

    if (auto* parent = getParentComponent())
        parent->setEnabled (range.isOn());
}

void Enabler::refresh()
{
    setValue (range.value);
}

} // namespace corvant
