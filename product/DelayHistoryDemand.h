#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvex
{

class Sound;

/** How many delay histories a set of product sounds needs from the pool their voices borrow from:
    one per delay modifier (operations 23 and 24) of each sound's modulation voice, and for the
    sound with the most delay modifiers that many per voice.

    Also how many comb filter lines they need: for the sound with the most filters of the comb
    type that many per voice (a sound's modulation voice renders no filter).

    Reads the sounds' stored modifier and filter rows, as a build does while the audio thread sets
    them; allocates nothing.
*/
class DelayHistoryDemand
{
public:
    /** Whether a sound row holds a modifier's operation, whose change may change the demand. */
    static bool isModifierOperationRow (int index) noexcept;

    /** The demand of sounds (null places allowed) when voices voices may play. */
    static std::size_t of (const std::vector<Sound*>& sounds, std::uint64_t voices) noexcept;

    /** Whether a sound row holds a filter type, whose change may change the comb line demand. */
    static bool isFilterTypeRow (int index) noexcept;

    /** The comb line demand of sounds (null places allowed) when voices voices may play. */
    static std::size_t combLinesOf (const std::vector<Sound*>& sounds, std::uint64_t voices) noexcept;

private:
    /** How many of a sound's modifier slots run a delay. */
    static std::size_t countDelayModifiers (const Sound& sound) noexcept;

    /** How many of a sound's two filters are combs. */
    static std::size_t countCombFilters (const Sound& sound) noexcept;
};

} // namespace Morvex
