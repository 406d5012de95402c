#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `lafgroup`: an invisible container whose look-and-feel, and so that of everything
    inside it, is the registered one its bound text parameter names (the default look-and-feel
    for any other name). */
class LookAndFeelGroupTypeHandler : public ComponentTypeHandler
{
public:
    LookAndFeelGroupTypeHandler();

    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
