#pragma once

#include "WaveformPreviewComponent.h"

namespace corvant
{

/** The falling saw's wave (1 to -1 per cycle with the defaults): positions 0 symmetry,
    1 saturation (neither bound by the element), 2 sync pitch, 3 start phase. */
class SawDownDisplayComponent : public WaveformPreviewComponent
{
public:
    explicit SawDownDisplayComponent (Morvex::Controller* controller, size_t positions = 4);

    float getCurveValueAt (float t) override;

    static float valueAt (float t, float symmetry, float saturation, float syncPitch);
};

} // namespace corvant
