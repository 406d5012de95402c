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

juce::int64 VantorEqualizerComponent::getBandTypeBits (size_t stage, int parameterIndex, float value)
{
    const auto choice = FilterComponent::getBandTypeBits (stage, parameterIndex, value);
    const juce::int64 low[] = { 0, 2, 5 }, high[] = { 1, 2, 3 };

    if (choice < 0 || choice > 2 || (stage != 0 && stage != 3))
        return choice;

    return stage == 0 ? low[choice] : high[choice];
}

} // namespace corvant
