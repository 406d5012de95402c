/*
 * Gives the inherited filter display one stage and turns on its filter's resonance use.
 */
#include "VantorFilterComponent.h"

namespace corvant
{

VantorFilterComponent::VantorFilterComponent (Morvex::Controller* c)
    : FilterComponent (c)
{
    setNumStages (1);
    getBandForUpdate (0).filter->setUseResonance (true);
}

} // namespace corvant
