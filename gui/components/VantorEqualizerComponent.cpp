#include "VantorEqualizerComponent.h"

namespace corvant
{

VantorEqualizerComponent::VantorEqualizerComponent (Morvex::Controller* c)
    : FilterComponent (c)
{
    setNumStages (4);
    const float types[] = { 0.0f, 2.0f, 2.0f, 1.0f }; // low shelf, peak, peak, high shelf

    for (size_t b = 0; b < 4; ++b)
        getBandForUpdate (b).setFilterParameter (4, types[b]);

    setShowHandles (true);
}

} // namespace corvant
