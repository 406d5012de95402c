#pragma once

#include "DrawableButtonTypeHandler.h"

namespace corvant
{

/** Handler of `soundsource`: the drawable button beside a control, enabled only while the
    controller has a text for its parameter (a modulation source is assigned to the control). */
class SoundSourceTypeHandler : public DrawableButtonTypeHandler
{
public:
    SoundSourceTypeHandler();

    /** Enables the button exactly when the parameter's text for 0 is not empty; the value is not
        used. */
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;
};

} // namespace corvant
