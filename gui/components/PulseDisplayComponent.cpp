/*
 * Computes a two-level curve by comparing a wrapped phase with a scaled width, and marks the
 * layout as changed only when a level or the scale really differs.
 */
#include "PulseDisplayComponent.h"

namespace corvant
{

PulseDisplayComponent::PulseDisplayComponent (Morvex::Controller* c)
    : WaveformPreviewComponent (c, 3, 2)
{
}

float PulseDisplayComponent::getCurveValueAt (float t)
{
    const float phase = wrapUnit (t * syncFactor (getParameterValueAt (1)));
    // A width of 0.5 with the default scale of 0.5 holds the high level while the phase is below
    // 0.25.
    return getParameterValueAt (0) * pulseWidthScale > phase ? highValue : lowValue;
}

void PulseDisplayComponent::setHighValue (float v)
{
    if (v != highValue)
    {
        highValue = v;
        markLayoutChanged();
    }
}

void PulseDisplayComponent::setLowValue (float v)
{
    if (v != lowValue)
    {
        lowValue = v;
        markLayoutChanged();
    }
}

void PulseDisplayComponent::setPulseWidthScale (float v)
{
    if (v != pulseWidthScale)
    {
        pulseWidthScale = v;
        markLayoutChanged();
    }
}

} // namespace corvant
