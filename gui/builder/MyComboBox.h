#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** The framework's combo box, telling its listeners before its popup opens, with an optional
    list of the bound parameter's value indices in item order. */
class MyComboBox : public juce::ComboBox
{
public:
    struct ShowPopupListener
    {
        virtual ~ShowPopupListener() = default;
        virtual void popupAboutToShow (MyComboBox& box) = 0;
    };

    explicit MyComboBox (const juce::String& name = {});
    ~MyComboBox() override;

    /** Adds a listener once. */
    void addShowPopupListener (ShowPopupListener* listener);
    void removeShowPopupListener (ShowPopupListener* listener);

    /** Tells the listeners (stopping if one deletes the box), then shows the popup. */
    void showPopup() override;

    bool usesIndexValues = false;
    juce::Array<int> indexValues;

private:
    juce::Array<ShowPopupListener*> showPopupListeners;

    JUCE_DECLARE_NON_COPYABLE (MyComboBox)
};

} // namespace corvant
