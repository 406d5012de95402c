#include "VantorFilterComponent.h"

#include <iterator>

namespace corvant
{

VantorFilterComponent::VantorFilterComponent (Morvex::Controller* c)
    : FilterComponent (c)
{
    setNumStages (1);
    getBandForUpdate (0).filter->setUseResonance (true);
}

juce::int64 VantorFilterComponent::bandTypeForFilterType (int filterType) noexcept
{
    constexpr juce::int64 doubled = 0x100, flat = 0xff;
    constexpr juce::int64 table[] = { 7, 8, 3, 4, 5, 6, 3 | doubled, 4 | doubled, 5 | doubled, 6 | doubled, flat, flat,
                                      7, 3, 3 | doubled, 3 | doubled, 3 };
    return filterType >= 0 && filterType < (int) std::size (table) ? table[filterType] : flat;
}

juce::int64 VantorFilterComponent::getBandTypeBits (size_t stage, int parameterIndex, float value)
{
    return bandTypeForFilterType ((int) FilterComponent::getBandTypeBits (stage, parameterIndex, value));
}

} // namespace corvant
