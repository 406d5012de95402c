#pragma once

#include "WaveformPreviewComponent.h"

namespace corvant
{

/** The sine oscillator's wave: positions 0 symmetry, 1 slope (0.5: no inner sine term),
    2 saturation, 3 sync pitch, 4 start phase. */
class SineDisplayComponent : public WaveformPreviewComponent
{
public:
    explicit SineDisplayComponent (Morvex::Controller* controller);

    float getCurveValueAt (float t) override;

    /** The wave at t (0..1 of the width) for those values. */
    static float valueAt (float t, float symmetry, float slope, float saturation, float syncPitch);
};

} // namespace corvant
