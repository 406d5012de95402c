#pragma once

#include "engine/AudioObject.h"

#include <cstdint>
#include <limits>

namespace Morvex
{

/** One parameter route: carries a sound parameter (plus its modulation) to one parameter of one
    block, optionally through a value converter. Unbound routes are inert: apply does nothing.
    Stepped parameters (steps > 0) travel as real values, continuous ones as normalised values.
    Real-time safe: no allocation, no virtual call beyond the block's own setters.
*/
struct Dest
{
    static constexpr std::int32_t noParameter = std::numeric_limits<std::int32_t>::max();

    /** Binds the route and chooses how apply delivers a value. A null module makes it inert. */
    void setModule (AudioObject* newModule, std::int32_t newParameter, AudioObject* newConverter = nullptr)
    {
        module = newModule;
        parameter = newModule != nullptr ? newParameter : noParameter;
        converter = newModule != nullptr ? newConverter : nullptr;
    }

    /** Makes the route inert. */
    void clear() { setModule (nullptr, noParameter, nullptr); }

    bool isBound() const { return module != nullptr; }

    /** Sends v to the bound block parameter. */
    void apply (float v) const
    {
        if (module == nullptr)
            return;

        if (converter != nullptr)
            v = converter->toValue (0, v);

        if (steps > 0.0f)
            module->setParameter (parameter, v);
        else
            module->setParameterNormalised (parameter, v);
    }

    /** Sends the current value and remembers it. */
    void send()
    {
        apply (value);
        lastSent = value;
    }

    // Ordered so that a route takes 32 bytes: a voice holds one per sound row it carries.
    float value = 0.0f;
    float lastSent = 0.0f;
    float steps = 0.0f;
    std::int32_t parameter = noParameter;
    AudioObject* module = nullptr;
    AudioObject* converter = nullptr;
};

static_assert (sizeof (Dest) == 16 + 2 * sizeof (AudioObject*));

} // namespace Morvex
