/*
 * Fills a combo box with the texts of a parameter's values and keeps its selection and the
 * parameter in step. Item ids are positions plus one, because id 0 means no selection in JUCE. A
 * position is either the value index itself or, when the node lists index values, a place in that
 * list. fillItems, selectItemForValue and comboBoxChanged all rely on this mapping and must change
 * together.
 */
#include "ComboBoxTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"

namespace corvant
{

ComboBoxTypeHandler::ComboBoxTypeHandler()
    : ComponentTypeHandler ("combobox")
{
    addColourId (juce::ComboBox::backgroundColourId, "ComboBox::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (juce::ComboBox::textColourId, "ComboBox::textColourId", "Text Colour", "textColour");
    addColourId (juce::ComboBox::outlineColourId, "ComboBox::outlineColourId", "Outline Colour", "outlineColour");
    addColourId (juce::ComboBox::buttonColourId, "ComboBox::buttonColourId", "Button Colour", "buttonColour");
    addColourId (juce::ComboBox::arrowColourId, "ComboBox::arrowColourId", "Arrow Colour", "arrowColour");
}

juce::Component* ComboBoxTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<MyComboBox>(), node, parent);
}

void ComboBoxTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* box = dynamic_cast<MyComboBox*> (component);

    if (box == nullptr)
        return;

    box->setEditableText (node.getProperty (IDs::textEdit, false));

    const auto justification = parseJustification (node.getProperty (IDs::justification).toString());

    if (justification != box->getJustificationType())
        box->setJustificationType (justification);

    // Item texts come from the controller, so without one the box stays without items and
    // listeners.
    if (auto* controller = getController())
    {
        // Two separators in a row make an empty item, read as value index 0.
        const auto indexValues = node.getProperty (IDs::indexValues).toString();
        // Emptied first, so that applying a node again does not append to the old list.
        box->indexValues.clear();
        box->usesIndexValues = indexValues.isNotEmpty();

        if (box->usesIndexValues)
        {
            juce::StringArray items;
            items.addTokens (indexValues, ",; \t\r\n", {});

            for (auto& item : items)
                box->indexValues.add (item.getIntValue());
        }

        fillItems (*box, *controller, parseParameterIndex (node.getProperty (IDs::index).toString(), node.getProperty (IDs::part, -1)));
        box->addListener (this);
        box->addShowPopupListener (this);
    }

    if (node.hasProperty (IDs::font))
        box->getProperties().set (IDs::font, getNamedFont (node.getProperty (IDs::font).toString()).toString());
}

void ComboBoxTypeHandler::fillItems (MyComboBox& box, Morvex::Controller& controller, int parameterId)
{
    // No notification, or clearing would reach comboBoxChanged as if the user had chosen
    // something.
    box.clear (juce::dontSendNotification);

    auto addItem = [&] (int valueIndex, int itemId)
    {
        const auto text = controller.getParameterText (parameterId, controller.toNormalisedValue (parameterId, (float) valueIndex));

        // A value without text gets no item, but the ids of the others do not move up.
        if (text.isNotEmpty())
            box.addItem (text, itemId);
    };

    if (box.usesIndexValues)
    {
        // For index values "2,5,7" the ids are 1, 2 and 3, and id 2 shows the text of value 5.
        for (int position = 0; position < juce::jmin (box.indexValues.size(), maxItems); ++position)
            addItem (box.indexValues[position], position + 1);

        return;
    }

    // Keeps the list between one and maxItems entries; a negative step count is treated as 0.
    const int steps = juce::jlimit (0, maxItems - 1, controller.getParameterNumSteps (parameterId));

    for (int valueIndex = 0; valueIndex <= steps; ++valueIndex)
        addItem (valueIndex, valueIndex + 1);
}

// The reverse of comboBoxChanged: turns a normalised value into an item id. With index values
// "2,5,7", value 5 is at position 1 and selects id 2, while value 4 is not listed and clears the
// selection.
void ComboBoxTypeHandler::selectItemForValue (MyComboBox& box, float value)
{
    const int id = getComponentParameterIndex (box);
    auto* controller = getController();

    if (id == unboundId || controller == nullptr)
        return;

    const float real = controller->toRealValue (id, value);
    // Limited before the cast, because converting a float outside the int range is undefined. The
    // cast cuts off fractions, so 2.7 counts as 2.
    const int valueIndex = std::isfinite (real) ? (int) juce::jlimit (-1.0e9f, 1.0e9f, real) : -1;
    int itemId = 0;

    if (box.usesIndexValues)
    {
        const int position = box.indexValues.indexOf (valueIndex);
        itemId = position >= 0 ? position + 1 : 0;
    }
    else if (valueIndex >= 0)
    {
        itemId = valueIndex + 1;
    }

    // Sent without notification, so an update from the parameter does not come back as a new
    // parameter change.
    box.setSelectedId (itemId, juce::dontSendNotification);
}

void ComboBoxTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* box = dynamic_cast<MyComboBox*> (component))
        if (parameterId != unboundId && getComponentParameterIndex (*box) == parameterId)
            selectItemForValue (*box, value);
}

void ComboBoxTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int parameterId, juce::Value& value)
{
    if (auto* box = dynamic_cast<MyComboBox*> (component))
        if (parameterId != unboundId && getComponentParameterIndex (*box) == parameterId)
            box->getSelectedIdAsValue().referTo (value);
}

// Asks the controller for the texts again each time the list opens. Refilling clears the
// selection, so it has to be restored afterwards from the current value.
void ComboBoxTypeHandler::popupAboutToShow (MyComboBox& box)
{
    const int id = getComponentParameterIndex (box);
    auto* controller = getController();

    if (id == unboundId || controller == nullptr)
        return;

    fillItems (box, *controller, id);
    selectItemForValue (box, controller->getParameterValue (id));
}

void ComboBoxTypeHandler::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto* box = dynamic_cast<MyComboBox*> (comboBox);
    auto* controller = getController();

    if (box == nullptr || controller == nullptr)
        return;

    const int id = getComponentParameterIndex (*box);
    const int position = box->getSelectedId() - 1;

    // Nothing selected (typed text): no value to send.
    if (id == unboundId || position < 0)
        return;

    // An id outside the index values falls back to value 0. Otherwise id 2 gives position 1, which
    // means value 5 for "2,5,7" and value 1 without a list.
    const int valueIndex = box->usesIndexValues ? (juce::isPositiveAndBelow (position, box->indexValues.size()) ? box->indexValues[position] : 0)
                                                : position;
    controller->setParameterValueWithGesture (id, controller->toNormalisedValue (id, (float) valueIndex));
}

} // namespace corvant
