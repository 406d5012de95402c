/*
 * Produces one modulation value per block from state kept largely in the parameter array, which
 * holds the phase, the last output and the random values beside the settings. Setters that affect
 * the increment or the shape only raise needsSetup, and the next block past the delay does the
 * work once. That block then steps the phase, forms the segment value, lets the shape replace or
 * quantise it, and applies the fade.
 */
#include "engine/dsp/LFO.h"

#include "engine/Engine.h"
#include "engine/dsp/DspRandom.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

LFO::LFO()
{
    setNumParameters (28);
    // Tables of up to 64 steps can then be resized without allocating.
    stepTable.reserve (64);
}

float LFO::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    setupShape();
    return duration;
}

void LFO::setEngine (Engine* engineToUse)
{
    engine = engineToUse;
}

float LFO::toValue (int index, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    switch (index)
    {
        case 1: return std::clamp (14.0f * x, 0.0f, 13.0f);
        case 2: case 5: case 11: return c;
        // The fourth power gives fine control over short delays: 0.5 becomes 0.0625.
        case 9: return std::clamp (x * x * x * x, 0.0f, 1.0f);
        case 10: return std::clamp (x, -1.0f, 1.0f);
        // With a table of 16, 0 gives 1, 0.5 gives 9 and 1 gives 16.
        case 12: return std::min (c * parameters[27], parameters[27] - 1.0f) + 1.0f; // a stepped count
        default: return x;
    }
}

float LFO::toNormalised (int index, float value) const
{
    if (index == 1)
        return value / 14.0f;
    if (index == 12)
        return (parameters[27] - 1.0f) * value + 1.0f;
    return value;
}

void LFO::setStep (int index, float value)
{
    if (index >= 0 && index < (int) stepTable.size())
        stepTable[(std::size_t) index] = value;
}

void LFO::setParameter (int index, float value)
{
    parameters[(std::uint64_t) index] = value;
    switch (index)
    {
        case 1: shape = (int) value; needsSetup = true; break;
        // Equal knob moves multiply the rate equally: from 0.1 to 10 Hz, the middle is 1 Hz.
        case 2: parameters[3] = minimumRate() * std::pow (maximumRate() / minimumRate(), value); needsSetup = true; break;
        case 3: case 4: case 6: case 7: case 11: needsSetup = true; break;
        case 10: clock.fadeIncrement = LfoShaper::fadeIncrementFor (value, parameters[26], blocksPerSecond); break;
        // A time of zero or less is stored as rate 0, avoiding a division by zero.
        case 13: parameters[21] = value > 0.0f ? 1.0f / value : 0.0f; break;
        case 14: parameters[22] = value > 0.0f ? 1.0f / value : 0.0f; break;
        // Existing step values survive a resize, and new ones start at 0.
        case 27: stepTable.resize ((std::size_t) std::clamp ((int) value, 0, 4096), 0.0f); break;
        default: break;
    }
}

void LFO::setupShape()
{
    const float multiplier = parameters[4] + 1.0f;
    float increment;
    if (parameters[6] >= 0.5f)
    {
        // A cycle spans 2 phase units and a beat 24 ticks, so 0.8 = 2 x 24 / 60 makes this the
        // step per beat a minute; the tempo is not in it yet.
        increment = blockDuration * 0.8f / parameters[7];
        clock.cyclesPerBeat = (double) multiplier * 24.0 / (double) parameters[7];
    }
    else
    {
        increment = 2.0f * blockDuration * parameters[3];
    }
    increment = std::clamp (increment * multiplier, 0.0f, 1.0f);
    // Only a NaN differs from itself. It can arise from 0 / 0 and passes through the clamp, so it
    // is turned into a standstill here.
    parameters[17] = increment == increment ? increment : 0.0f;
    if (shape <= 9) // shapes 10 to 13 keep the coefficients of the shape set before
        shaper.setup (shape, parameters[11], 0.0f);
    needsSetup = false;
}

float LFO::processSample (float)
{
    bool fadeHeld;
    if (clock.silentInDelay (fadeHeld))
    {
        // During the delay the phase stands still and any pending setup waits.
        parameters[0] = 0.0f;
        return 0.0f;
    }
    if (needsSetup)
        setupShape();

    float f = parameters[16];
    const Engine& source = engine != nullptr ? *engine : Engine::getDefaultEngine();
    const float l = clock.phaseStep (source, parameters[6] >= 0.5f, parameters[17], parameters[8] + parameters[5] != 0.0f,
                                     parameters[5], shape, f);
    parameters[20] = l;

    // the random and step shapes continue from the previous output (after the fade)
    float v = shaper.segments (f);
    switch (shape)
    {
        case 10: v = clock.sampleAndHold (parameters[0]); break;
        case 11: v = clock.smoothRandom (parameters[0], parameters[18], parameters[19], parameters[20]); break;
        case 12: case 13:
            if (! stepTable.empty())
            {
                // Keeps the count between 1 and the table size, whatever parameter 12 holds.
                const int count = std::clamp ((int) parameters[12], 1, (int) stepTable.size());
                const LfoStepSequencer::Inputs in { stepTable, count, parameters[11], parameters[21], parameters[22], parameters[0] };
                v = sequencer.step (v, l, shape == 13, in, parameters[19], parameters[23]);
            }
            break;
        default:
            v = LfoShaper::shapeSteps (shape, v);
            break;
    }

    parameters[16] = clock.advance (f, l);
    v = clock.fade (v, fadeHeld);
    // Stored last, because the shapes above read parameter 0 as the previous block's output.
    parameters[0] = v;
    return v;
}

void LFO::noteOn (std::int64_t, int, int, float, float, std::int32_t, std::int32_t)
{
    // The delay is handed over in blocks: 4 s x 0.0625 at 100 blocks per second is 25.
    clock.restart ((double) parameters[26] * parameters[9] * blocksPerSecond, parameters[10] > 0.0f);

    // Maps 0..1 to the phase range -1..1: 0.25 gives -0.5. A start of 1 reaches the upper end,
    // which is the same point as -1 and is wrapped to it.
    float phase = parameters[5] > 0.0f ? 2.0f * parameters[5] - 1.0f : DspRandom::bipolar();
    if (phase >= 1.0f)
        phase -= 2.0f;
    parameters[16] = phase;
    sequencer.currentStep = -1;
    sequencer.stepOffset = parameters[11];
    needsSetup = true;
}

} // namespace Morvex
