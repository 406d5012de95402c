#pragma once

#include "engine/SmoothValueBase.h"

#include <cmath>

namespace Morvex
{

/** A one-pole parameter smoother: each `next` moves the current value by a fraction
    (`coefficient`, 0.1 after construction) of the distance to the target and lands on the target
    once that distance was below 0.0001. */
class FilterValue : public SmoothValueBase
{
public:
    float next() override
    {
        if (moving)
        {
            const float d = target - current;
            current += d * coefficient;
            if (std::abs (d) < 0.0001f)
            {
                current = target;
                moving = false;
            }
        }
        return current;
    }

    float coefficient = 0.1f;
};

} // namespace Morvex
