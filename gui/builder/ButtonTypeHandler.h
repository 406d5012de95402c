#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** The button part of every button handler (`textbutton`, ...): caption and toggle state
    follow the bound parameter, and a click sets it: to a fixed value (radio buttons), on or off
    (toggles), or to a step chosen from a popup menu; a right-click or a double-click may set
    another parameter, and a button may reveal a library folder, open a file or a web address.
    The element name `button` itself makes no component.

    One handler serves every button of its element name: the click count and modifiers it
    keeps are those of the latest press on any of them.
*/
class ButtonTypeHandler : public ComponentTypeHandler,
                          public juce::Button::Listener,
                          public juce::MouseListener
{
public:
    explicit ButtonTypeHandler (const juce::Identifier& elementName = "button");

    /** None: only the concrete button elements make buttons. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
    void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

    /** The parameter's steps as a menu under the button; the chosen step is set. */
    virtual void handlePopupMenu (Morvex::Controller& controller, juce::Button& button, int parameterId);

    /** The menu of handlePopupMenu: one item per step with a text (id = step + 1), the current
        step ticked; false when the parameter has no steps to choose from. */
    static bool fillParameterMenu (juce::PopupMenu& menu, Morvex::Controller& controller, int parameterId, int currentStep);

    /** A menu with more steps than this lists only this many. */
    static constexpr int maxMenuItems = 4096;

    //==============================================================================
    /** "id;id;..." of a list of ids, names and ranges ("4100-4102, 20"); the empty text when a
        range has an unknown end or runs backwards. `part` moves only the ends of ranges. */
    juce::String parseIndexList (const juce::String& text, int part);

    /** Writes the current values of the button's `copy` list into the parameter clipboard. */
    void copyParameters (juce::Button& button);

    /** Writes the clipboard's values onto the button's `paste` list, matched by prototype key;
        a clipboard of another kind or another plug-in is ignored. */
    void pasteParameters (juce::Button& button);

    /** The id of the parameter's prototype setting in instance 0 of its part: the same for a
        setting of every instance and of every member of a repeated group. */
    static int getPrototypeKey (Morvex::Controller& controller, int parameterId);

    /** Ranges that expand to more ids than this together empty the list: no part has that
        many parameters, and the list could take gigabytes. */
    static constexpr int maxListLength = 65536;

protected:
    int lastClickCount = 0;
    int lastModifierFlags = 0;

private:
    void setParameterFromClick (Morvex::Controller& controller, int parameterId, float realValue);
    void applyClipboardEntry (Morvex::Controller& controller, const juce::ValueTree& entry, int parameterId);
};

} // namespace corvant
