/*
 * Turns a set of sounds into two pool sizes by scanning their stored rows, keeping no state
 * between calls. For delays it sums the counts of the sounds and adds the largest count once per
 * voice; for combs only the largest count matters. The two row tests pick out the same rows that
 * the counting methods read, so a caller can tell which edits may change a result.
 */
#include "product/DelayHistoryDemand.h"

#include "engine/Sound.h"
#include "product/CorvantVoice.h"
#include "product/SoundParameter.h"

#include <algorithm>

namespace Morvex
{

bool DelayHistoryDemand::isModifierOperationRow (int index) noexcept
{
    // The remainder 3 matches the + 3 in countDelayModifiers; the two must change together.
    const int offset = index - SoundParameter::firstModifierParameter;
    return offset >= 0 && offset < SoundParameter::modifierStride * CorvantVoice::numModifiers
           && offset % SoundParameter::modifierStride == 3;
}

std::size_t DelayHistoryDemand::of (const std::vector<Sound*>& sounds, std::uint64_t voices) noexcept
{
    std::size_t modulationVoices = 0, most = 0;

    for (const auto* sound : sounds)
    {
        if (sound == nullptr)
            continue;

        const auto count = countDelayModifiers (*sound);
        modulationVoices += count;
        most = std::max (most, count);
    }

    // With sounds of 2 and 1 delay modifiers and 8 voices this is 3 + 2 * 8 = 19; an empty list
    // gives 0.
    return modulationVoices + most * (std::size_t) voices;
}

bool DelayHistoryDemand::isFilterTypeRow (int index) noexcept
{
    return index == SoundParameter::filter1Type || index == SoundParameter::filter2Type;
}

std::size_t DelayHistoryDemand::combLinesOf (const std::vector<Sound*>& sounds, std::uint64_t voices) noexcept
{
    std::size_t most = 0;

    for (const auto* sound : sounds)
        if (sound != nullptr)
            most = std::max (most, countCombFilters (*sound));

    return most * (std::size_t) voices;
}

std::size_t DelayHistoryDemand::countCombFilters (const Sound& sound) noexcept
{
    std::size_t count = 0;

    for (const int row : { (int) SoundParameter::filter1Type, (int) SoundParameter::filter2Type })
    {
        const float type = sound.getStoredParameterFromAnyThread (row);
        // The stored value is a float, so the whole unit starting at combFilterType counts as a
        // comb, fractions included.
        count += type >= (float) CorvantVoice::combFilterType && type < (float) CorvantVoice::combFilterType + 1.0f ? 1 : 0;
    }

    return count;
}

std::size_t DelayHistoryDemand::countDelayModifiers (const Sound& sound) noexcept
{
    std::size_t count = 0;

    for (int m = 0; m < CorvantVoice::numModifiers; ++m)
    {
        // A build reads the playing set while the audio thread may set these rows.
        const float operation = sound.getStoredParameterFromAnyThread (SoundParameter::firstModifierParameter
                                                                       + SoundParameter::modifierStride * m + 3);
        // Half open: 23.0 and 24.9 count, 25.0 does not.
        count += operation >= 23.0f && operation < 25.0f ? 1 : 0;
    }

    return count;
}

} // namespace Morvex
