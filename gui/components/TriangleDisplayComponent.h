#pragma once

#include "WaveformPreviewComponent.h"

namespace corvant
{

/** The triangle oscillator's wave (0 -> 1 -> 0 -> -1 -> 0 per cycle with the defaults):
    positions 0 symmetry, 1 saturation (neither bound by the element), 2 sync pitch, 3 start phase. */
class TriangleDisplayComponent : public WaveformPreviewComponent
{
public:
    explicit TriangleDisplayComponent (Morvex::Controller* controller);

    float getCurveValueAt (float t) override;

    static float valueAt (float t, float symmetry, float saturation, float syncPitch);
};

} // namespace corvant
