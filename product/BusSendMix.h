#pragma once

#include <cstddef>

namespace Morvex
{

/** How a sound's output divides between its bus's pairs: the send share (Bus Effect Mix, 0..1)
    goes into the bus's send pair and the rest into its dry pair. A change of the share glides
    from the share the last block ended with to the new one, reached on the block's last sample.
    Audio thread; allocation-free.
*/
class BusSendMix
{
public:
    /** The next block starts at share, without a glide (nothing sounds meanwhile). */
    void settle (float share) noexcept { gain = share; }

    /** Adds the stereo pair mixed into bus: channels 0 and 1 its dry pair, 2 and 3 its send pair
        (null when the bus has none, which takes everything into the dry pair). */
    void addInto (const float* const* mixed, float* const* bus, std::size_t count, float share) noexcept;

private:
    float gain = 0.0f; // the share the last block ended with
};

} // namespace Morvex
