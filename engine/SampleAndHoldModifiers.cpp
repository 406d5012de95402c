/*
 * Both modifiers sample first and advance the phase afterwards, so a phase that reaches 1 takes
 * effect on the next step.
 */
#include "engine/SampleAndHoldModifiers.h"

#include <cmath>

namespace Morvex
{

float ModSampleAndHold::modify (float a, float b)
{
    sampleWhenDue (a);
    phase += convert (std::abs (b));
    return state;
}

void ModSampleAndHold::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                               std::int32_t legato, std::int32_t voiceNumber)
{
    ModFilter::noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
    phase = 1.0f;
}

float ModSampleAndHoldClocked::modify (float a, float b)
{
    sampleWhenDue (a);
    const float clocks = convert (std::abs (b));
    const auto tempo = (float) engine->getHostTempo();
    // At 120 beats per minute 48 clocks pass per second, so clocks = 6 gives 8 samples per second.
    phase += tempo * (blockDuration * 24.0f) / 60.0f / clocks;
    return state;
}

} // namespace Morvex
