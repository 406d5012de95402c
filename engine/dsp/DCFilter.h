#pragma once

#include "engine/AudioObject.h"

/** DC blocker: y = R y1 + (x - x1). A non-finite state is reported ("DC") and cleared.

    Parameter 0 is the pole R; set normalised, x (the corner as a fraction of the sample rate)
    gives R = e^(-2 pi x), with x below 0 (or NaN) taken as 0. R = 0 makes it a plain difference.
*/
class DCFilter : public Morvex::AudioObject
{
public:
    DCFilter();

    void reset() override { x1 = y1 = 0.0f; }
    float toValue (int index, float normalised) const override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    float y1 = 0.0f, x1 = 0.0f;
};
