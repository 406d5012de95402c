/*
 * Calls the registered listeners in the order they were added before the framework's popup opens.
 */
#include "MyComboBox.h"

namespace corvant
{

MyComboBox::MyComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

MyComboBox::~MyComboBox()
{
    indexValues.clear();
    showPopupListeners.clear();
}

void MyComboBox::addShowPopupListener (ShowPopupListener* listener)
{
    // The pointers are not owned, so a listener must be removed before it is deleted. As
    // duplicates are refused, one removal is enough.
    showPopupListeners.addIfNotAlreadyThere (listener);
}

void MyComboBox::removeShowPopupListener (ShowPopupListener* listener)
{
    showPopupListeners.removeFirstMatchingValue (listener);
}

void MyComboBox::showPopup()
{
    juce::Component::SafePointer<MyComboBox> alive (this);

    for (int i = 0; i < showPopupListeners.size() && alive != nullptr; ++i)
        showPopupListeners.getUnchecked (i)->popupAboutToShow (*this);

    if (alive != nullptr)
        juce::ComboBox::showPopup();
}

} // namespace corvant
