#pragma once

#include "ComponentTypeHandler.h"
#include "GUIPropertyIds.h"

#include "controller/Controller.h"

#include <cmath>

namespace corvant
{

/** The handler pattern of the visibility and enablement switches: a `Switch` (Visibler or
    Enabler) bound by `index`, switched on in the range `onMinValue` .. `onMaxValue`, else
    `onValue` +- 0.0001, inverted when `normal` is false, and fed the parameter's real value
    (choice numbers and steps, not normalised values).

    Range attributes that are not finite numbers count as absent, so a broken description keeps
    the switch's range rather than setting a NaN one that no value can ever match.
*/
template <typename Switch>
class SwitchTypeHandler : public ComponentTypeHandler
{
public:
    explicit SwitchTypeHandler (const juce::Identifier& elementName) : ComponentTypeHandler (elementName) {}

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override
    {
        return addAndUpdate (std::make_unique<Switch>(), node, parent);
    }

    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override
    {
        ComponentTypeHandler::updateComponentFromState (component, node);

        auto* item = dynamic_cast<Switch*> (component);

        if (item == nullptr)
            return;

        float minimum = 0.0f, maximum = 0.0f, value = 0.0f;

        if (readNumber (node, onMinValue, minimum) && readNumber (node, onMaxValue, maximum))
        {
            item->setMinimum (minimum);
            item->setMaximum (maximum);
        }
        else if (readNumber (node, IDs::onValue, value))
        {
            item->setMinimum (value - onValueTolerance);
            item->setMaximum (value + onValueTolerance);
        }

        item->setNormal (node.getProperty (normal, true));
    }

    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override
    {
        auto* item = dynamic_cast<Switch*> (component);

        if (item != nullptr && controller != nullptr && getComponentParameterIndex (*item) == parameterId)
            item->setValue (controller->toRealValue (parameterId, value));
    }

    static constexpr float onValueTolerance = 0.0001f;

    const juce::Identifier onMinValue { "onMinValue" }, onMaxValue { "onMaxValue" }, normal { "normal" };

private:
    static bool readNumber (const juce::ValueTree& node, const juce::Identifier& name, float& result)
    {
        const auto* property = node.getPropertyPointer (name);

        if (property == nullptr)
            return false;

        const auto number = (float) (double) *property;

        if (! std::isfinite (number))
            return false;

        result = number;
        return true;
    }
};

} // namespace corvant
