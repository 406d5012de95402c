/*
 * Shows or hides the parent according to a stored value and range. A change to the range goes
 * through refresh(), which applies the stored value again, so the parent follows at once.
 */
#include "Visibler.h"

namespace corvant
{

void Visibler::setMinimum (float newMinimum)
{
    if (range.setMinimum (newMinimum))
        refresh();
}

void Visibler::setMaximum (float newMaximum)
{
    if (range.setMaximum (newMaximum))
        refresh();
}

void Visibler::setNormal (bool shouldBeNormal)
{
    if (range.setNormal (shouldBeNormal))
        refresh();
}

void Visibler::setValue (float newValue)
{
    // Stored even without a parent, so a later refresh() can still apply it.
    range.value = newValue;

    if (auto* parent = getParentComponent())
        if (parent->isVisible() != range.isOn())
            parent->setVisible (range.isOn());
}

void Visibler::refresh()
{
    setValue (range.value);
}

} // namespace corvant
