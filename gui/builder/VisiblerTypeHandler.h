#pragma once

#include "SwitchTypeHandler.h"

#include "gui/components/Visibler.h"

namespace corvant
{

/** Handler of `visibler`: a Visibler that shows or hides its parent container by the bound
    parameter's real value; `animate` is passed on and does nothing. */
class VisiblerTypeHandler : public SwitchTypeHandler<Visibler>
{
public:
    VisiblerTypeHandler();

    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    const juce::Identifier animate { "animate" };
};

} // namespace corvant
