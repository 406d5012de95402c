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

    Reads the sounds' stored modifier rows, as a build does while the audio thread sets them;
    allocates nothing.
*/
class DelayHistoryDemand
{
public:
    /** Whether a sound row holds a modifier's operation, whose change may change the demand. */
    static bool isModifierOperationRow (int index) noexcept;

    /** The demand of sounds (null places allowed) when voices voices may play. */
    static std::size_t of (const std::vector<Sound*>& sounds, std::uint64_t voices) noexcept;

private:
    /** How many of a sound's modifier slots run a delay. */
    static std::size_t countDelayModifiers (const Sound& sound) noexcept;
};

} // namespace Morvex
