#pragma once

#include "WaveformPreviewComponent.h"

namespace corvant
{

/** The pulse oscillator's wave: high while pulse width x scale exceeds the phase, else low.
    Positions 0 pulse width, 1 sync pitch, 2 start phase. */
class PulseDisplayComponent : public WaveformPreviewComponent
{
public:
    explicit PulseDisplayComponent (Morvex::Controller* controller);

    float getCurveValueAt (float t) override;

    virtual void setHighValue (float v);
    virtual float getHighValue() const { return highValue; }
    virtual void setLowValue (float v);
    virtual float getLowValue() const { return lowValue; }
    virtual void setPulseWidthScale (float v);
    virtual float getPulseWidthScale() const { return pulseWidthScale; }

private:
    float highValue = 1.0f, lowValue = -1.0f, pulseWidthScale = 0.5f;
};

} // namespace corvant
