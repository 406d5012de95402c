/*
 * Mixes the input with up to three modulated reads of a delay line per channel. setParameter
 * stores raw values and mostly just raises needsSetUp; the next non-empty process call then lets
 * setUpVoices clamp them and derive per-voice targets. Within the block each sample moves the
 * glides and random walks, writes the input to the lines, reads the voices and only then adds
 * feedback to the slot just written. A reset raises firstBlock, which makes the next setUpVoices
 * copy the targets instead of gliding to them.
 */
#include "engine/dsp/Chorus.h"

#include "engine/dsp/AllpassDelayRead.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/EffectMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{

// 65536 - 64: the line length less the same 64-sample margin that setUpVoices keeps when it limits
// the base delay.
constexpr float maxDepth = 65472.0f;

} // namespace

namespace
{
NanReporter leftNanReportSite ("ChorusL"); // built as the module loads, never on the audio path
} // namespace

NanReporter& Chorus::leftNanReport()
{
    return leftNanReportSite;
}

namespace
{
NanReporter rightNanReportSite ("ChorusR"); // built as the module loads, never on the audio path
} // namespace

NanReporter& Chorus::rightNanReport()
{
    return rightNanReportSite;
}

Chorus::Chorus()
{
    setNumParameters (10);
    numInputs = numChannels = 2;

    parameters[7] = 100.0f;
    parameters[4] = 0.01f;

    targetDelay.fill (100.0f);
    delay.fill (100.0f);
    targetDepth.fill (100.0f);
    depth.fill (100.0f);
    targetRandomDepth.fill (100.0f);
    randomDepth.fill (100.0f);
    phase.fill (0.0f);
    increment.fill (0.001f);
    // Each walk first climbs from 0 towards 1 at 0.0001 per sample, so random targets take over
    // after about 10000 samples.
    walk.fill (0.0f);
    walkTarget.fill (1.0f);
    walkSlope.fill (0.0001f);

    // These calls replace the parameter values stored above. A mix of 0 sets the dry level to 1,
    // so a new chorus passes its input through; the depth control of 0.1 is cubed to 0.001.
    setParameter (1, toValue (1, 0.0f));
    setParameter (0, toValue (0, 0.0f));
    setParameter (3, toValue (3, 0.001f));
    setParameter (4, toValue (4, 0.1f));
    setParameter (7, toValue (7, 0.01f));

    reset();
}

Chorus::~Chorus() = default;

void Chorus::reset()
{
    lines.clear();
    std::fill (std::begin (interpolatorL), std::end (interpolatorL), 0.0f);
    std::fill (std::begin (interpolatorR), std::end (interpolatorR), 0.0f);
    firstBlock = true;
}

float Chorus::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    // Scaling by the rate keeps the glide time the same everywhere: 44100 Hz gives 0.0001 per
    // sample, and the time constant is 1 / 4.41 s.
    smoothing = 4.41f / sampleRate;
    return duration;
}

float Chorus::toValue (int index, float x) const
{
    const float c = EffectMath::unitControl (x);
    switch (index)
    {
        // The control reaches 1 at a third of its travel and stays at 2 from two thirds upwards.
        case 1: return std::min (3.0f * c, 2.0f);
        case 4:
        case 5: return c * c * c;
        // Works on the unclamped x, so setUpVoices has to bound the result. A control of 0.5 at
        // 48000 Hz gives 0.125 * 9600 = 1200 samples, or 25 ms.
        case 7: return std::isfinite (x) ? x * x * x * sampleRate * 0.2f : 0.0f;
        case 8: return EffectMath::feedbackControl (x);
        default: return c;
    }
}

void Chorus::setParameter (int index, float value)
{
    parameters[(std::size_t) index] = value;
    switch (index)
    {
        // Moving the mix overwrites any dry level set earlier, so a separate dry level has to be
        // written after it.
        case 0: parameters[9] = 1.0f - value; break;
        case 1: setVoiceCount (value); break;
        case 2: case 3: case 4: case 5: case 6: case 7: needsSetUp = true; break;
        default: break;
    }
}

void Chorus::setVoiceCount (float value)
{
    const float v = EffectMath::finiteClamp (value, 0.0f, 2.0f);
    voiceCount = (int) v;
    // Each voice gets quieter as more are added: a value of 1 gives two voices at 0.75, and 2
    // gives three at 0.5. process also uses voiceCount as the index of the voice that is fed back.
    const float gain = 1.0f - v * 0.25f;
    voiceGain[0] = gain;
    voiceGain[1] = v >= 0.8f ? gain : 0.0f;
    voiceGain[2] = v >= 1.8f ? gain : 0.0f;
}

void Chorus::setUpVoices()
{
    // Raw values are clamped to the ranges toValue gives, so no stored value can push a read
    // outside the line's arithmetic.
    const float s = EffectMath::finiteClamp (parameters[6], 0.0f, 1.0f);
    const float speed = EffectMath::finiteClamp (parameters[3], 0.0f, 1.0f);
    const float lfoDepth = EffectMath::finiteClamp (parameters[4], 0.0f, 1.0f);
    const float random = EffectMath::finiteClamp (parameters[5], 0.0f, 1.0f);
    const bool autoDepth = parameters[2] >= 0.5f;

    // With no spread the three speeds are equal, so phases placed a third of a cycle apart here
    // stay that way. Any other spread gives the voices different speeds and lets them drift.
    if (s == 0.0f)
    {
        phase[1] = phase[0] + 0.33f;
        phase[2] = phase[0] + 0.66f;
    }

    targetSpread = s;

    increment[0] = speed;
    increment[1] = (1.0f + 0.075f * s) * speed;
    increment[2] = (1.0f - 0.047f * s) * speed;

    // Auto depth divides by the speed, so a faster LFO sweeps a shorter distance and the rate of
    // delay change stays about the same: depth 0.001 at 0.0001 cycles per sample gives 0.5
    // samples. Speed 0 takes the other branch to avoid the division, and very low speeds are
    // caught by the maxDepth cap.
    float d = (autoDepth && speed > 0.0f) ? lfoDepth * 0.05f / speed
                                          : lfoDepth * 0.2f * (sampleRate - 128.0f);
    d = std::min (d, maxDepth);
    const float r = random * 0.2f * (sampleRate - 128.0f);

    targetDepth[0] = d;
    targetDepth[1] = (1.0f + 0.047f * s) * d;
    targetDepth[2] = (1.0f - 0.075f * s) * d;
    targetRandomDepth[0] = r;
    targetRandomDepth[1] = (1.0f + 0.073f * s) * r;
    targetRandomDepth[2] = (1.0f - 0.041f * s) * r;

    // Voice 1 has the largest depths, so it sets the limit for the shared base. With s = 1, d =
    // 1000 and r = 500 that is 65536 - 1047 - 536.5 - 64 = 63888.5. Very large depths make the
    // limit negative, hence the second clamp to 0.
    const float limit = 65536.0f - targetDepth[1] - targetRandomDepth[1] - 64.0f;
    float base = EffectMath::finiteClamp (parameters[7], 0.0f, 65536.0f);
    if (base > limit)
        base = limit;
    if (base < 0.0f)
        base = 0.0f;
    // The limited value is stored back, so lowering the depth later does not bring the longer
    // delay back.
    parameters[7] = base;

    // The added 3 keeps a minimum delay when the base is 0: with s = 1 the voices then sit at 3,
    // 3.859 and 3.225 samples.
    targetDelay[0] = base + 3.0f;
    targetDelay[1] = (1.0f - 0.047f * s) * (base + 3.0f) + 1.0f;
    targetDelay[2] = (1.0f + 0.075f * s) * (base + 3.0f);

    if (firstBlock)
    {
        delay = targetDelay;
        depth = targetDepth;
        randomDepth = targetRandomDepth;
        spread = targetSpread;
        firstBlock = false;
    }

    needsSetUp = false;
}

void Chorus::randomWalkStep (int lane)
{
    const float value = walk[(std::size_t) lane];
    const float target = walkTarget[(std::size_t) lane];
    const float slope = walkSlope[(std::size_t) lane];

    // process advances the walk on every sample but tests each lane only on every fourth, so a
    // walk may pass its target slightly before it turns.
    if ((slope >= 0.0f && value >= target) || (slope < 0.0f && value <= target))
    {
        auto& random = DspRandom::forThisThread();
        const float newTarget = random.nextUnipolar();
        // The second term keeps the walk moving even at LFO speed 0; 64-sample blocks at 48000 Hz
        // make it about 0.000027 per sample. The sign is then chosen so that the walk heads for
        // the new target.
        float newSlope = random.nextUnipolar() * increment[0] + 0.02f * (float) blockSize / sampleRate;
        if (value > newTarget)
            newSlope = -newSlope;
        walkTarget[(std::size_t) lane] = newTarget;
        walkSlope[(std::size_t) lane] = newSlope;
    }
}

void Chorus::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    // The checks after the loop read the first output sample, so an empty block must leave here;
    // pending set-up waits for the next block.
    if (count == 0)
        return;

    if (needsSetUp)
        setUpVoices();

    // Raw stored values are used within the ranges toValue gives.
    const float wet = EffectMath::unitControl (parameters[0]);
    const float dry = EffectMath::unitControl (parameters[9]);
    const float feedback = EffectMath::bipolarControl (parameters[8]);
    const float gain0 = voiceGain[0];
    const float gain1 = voiceCount >= 1 ? voiceGain[1] : 0.0f;
    const float gain2 = voiceCount >= 2 ? voiceGain[2] : 0.0f;
    const int last = voiceCount;
    const float o = smoothing;

    float* const left = lines.left.get();
    float* const right = lines.right.get();
    std::uint16_t w = lines.writePosition;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    for (std::size_t i = 0; i < count; ++i)
    {
        for (std::size_t k = 0; k < lanes; ++k)
        {
            delay[k] += (targetDelay[k] - delay[k]) * o;
            depth[k] += (targetDepth[k] - depth[k]) * o;
            randomDepth[k] += (targetRandomDepth[k] - randomDepth[k]) * o;
            walk[k] += walkSlope[k];
        }
        spread += (targetSpread - spread) * o;

        // Both inputs are copied before any output is written, which is what lets the blocks be
        // shared.
        const float xL = inL[i];
        const float xR = inR[i];
        left[w] = xL;
        right[w] = xR;

        randomWalkStep ((int) (i & 3));

        float voiceL[numVoices], voiceR[numVoices];
        for (std::size_t k = 0; k < (std::size_t) numVoices; ++k)
        {
            const float base = delay[k] + walk[k] * randomDepth[k];

            const float qL = EffectMath::parabolicSine (phase[k]);
            // The squared LFO is never negative, so modulation only lengthens the delay beyond the
            // base.
            voiceL[k] = AllpassDelayRead::at (w, qL * qL * depth[k] + base).read (left, interpolatorL[k]);

            float pR = phase[k] + spread;
            pR -= std::floor (pR);
            const float qR = EffectMath::parabolicSine (pR);
            voiceR[k] = AllpassDelayRead::at (w, qR * qR * depth[k] + base).read (right, interpolatorR[k]);
        }

        // Added after the reads, so no voice hears its own feedback within the same sample.
        left[w] += voiceL[last] * feedback;
        right[w] += voiceR[last] * feedback;

        outL[i] = dry * xL + wet * (voiceL[0] * gain0 + voiceL[1] * gain1 + voiceL[2] * gain2);
        outR[i] = dry * xR + wet * (voiceR[0] * gain0 + voiceR[1] * gain1 + voiceR[2] * gain2);

        for (std::size_t k = 0; k < lanes; ++k)
        {
            phase[k] += increment[k];
            phase[k] -= std::floor (phase[k]);
        }
        // The 16-bit index wraps from 65535 to 0, matching the length of the lines.
        ++w;
    }
    lines.writePosition = w;

    // Counted before the restart below, which silences the block and would hide the bad sample.
    if (! std::isfinite (outL[0]))
        leftNanReport().reportNan();
    if (! std::isfinite (outR[0]))
        rightNanReport().reportNan();

    EffectMath::restartIfNonFinite (*this, outputs, count);
}

} // namespace Morvex
