#pragma once

#include "FilterComponent.h"

namespace corvant
{

/** The equaliser: four bands, low shelf, two peaks and high shelf, with handles. */
class VantorEqualizerComponent : public FilterComponent
{
public:
    explicit VantorEqualizerComponent (Morvex::Controller* controller);
};

} // namespace corvant
