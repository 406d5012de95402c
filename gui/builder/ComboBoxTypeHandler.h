#pragma once

#include "ComponentTypeHandler.h"
#include "MyComboBox.h"

namespace corvant
{

/** Handler of `combobox`: the value texts of one stepped parameter (or of the value indices in
    `indexValues`) as items, item id = value index (or list position) + 1; choosing an item
    sets the parameter with a gesture. The items are made again each time the popup opens. */
class ComboBoxTypeHandler : public ComponentTypeHandler,
                            public juce::ComboBox::Listener,
                            public MyComboBox::ShowPopupListener
{
public:
    ComboBoxTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
    void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value) override;

    /** One item per value (or per list entry) with a text; empty texts are left out. */
    virtual void fillItems (MyComboBox& box, Morvex::Controller& controller, int parameterId);

    /** Selects, without notification, the item of the value; nothing when the value's index is
        not in the list. */
    virtual void selectItemForValue (MyComboBox& box, float value);

    void comboBoxChanged (juce::ComboBox* box) override;
    void popupAboutToShow (MyComboBox& box) override;

    /** A parameter with more values than this lists only this many: a list of millions of items
        could not be shown. */
    static constexpr int maxItems = 4096;
};

} // namespace corvant
