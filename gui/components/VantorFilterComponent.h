#pragma once

#include "FilterComponent.h"

namespace corvant
{

/** The sound's filter: one band whose resonance also acts on the low-, band- and high-pass types. */
class VantorFilterComponent : public FilterComponent
{
public:
    explicit VantorFilterComponent (Morvex::Controller* controller);
};

} // namespace corvant
