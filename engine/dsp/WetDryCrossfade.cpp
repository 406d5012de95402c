/*
 * Mixes the dry input into the wet signal already in the output buffers. The amount set by
 * setParameter is a ramp target, and process advances the ramp once per frame so both channels get
 * the same mix.
 */
#include "engine/dsp/WetDryCrossfade.h"

#include "engine/dsp/EffectMath.h"

namespace Morvex
{

WetDryCrossfade::WetDryCrossfade()
{
    setNumParameters (1);
    numInputs = numChannels = 2;
    prepare (sampleRate, blockSize);
}

void WetDryCrossfade::reset()
{
    jump = true;
}

float WetDryCrossfade::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    // The base call comes first because it handles the new rate. At 48000 Hz the step is 1/480.
    amount.step = 1.0f / (0.01f * sampleRate);
    return duration;
}

float WetDryCrossfade::toValue (int, float x) const
{
    return EffectMath::unitControl (x);
}

void WetDryCrossfade::setParameter (int index, float value)
{
    parameters[(std::size_t) index] = value;
    if (index == 0)
        amount.setTarget (EffectMath::finiteClamp (value, 0.0f, 1.0f));
}

void WetDryCrossfade::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    // Jumping here rather than in reset also covers a target set between reset and this block.
    if (jump)
    {
        amount.jumpToTarget();
        jump = false;
    }

    for (std::size_t i = 0; i < count; ++i)
    {
        const float a = amount.next();
        outputs[0][i] = inputs[0][i] + (outputs[0][i] - inputs[0][i]) * a;
        outputs[1][i] = inputs[1][i] + (outputs[1][i] - inputs[1][i]) * a;
    }
}

} // namespace Morvex
