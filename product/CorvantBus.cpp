/*
 * Mixes one effect bus into the synthesizer's output and feeds its parameters to the effects.
 * setParameter stores a value, then passes it to the effect slots or to the row's own route. For a
 * block, transportChanged lets the slots take in effect blocks built meanwhile; process runs the
 * send pair through them, adds the dry pair, meters the sum and adds it to the output. The peak
 * level seen there decides whether the bus keeps itself active.
 */
#include "product/CorvantBus.h"

#include "engine/MeteredMix.h"
#include "engine/Synthesizer.h"
#include "model/BusDocument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
    constexpr float silenceLevel = 1.0e-5f;

    bool isRow (int index) noexcept { return index >= 0 && index < CorvantBus::numParameters; }
} // namespace

// slots is handed a pointer into routes, so routes has to stay declared before it in the class:
// members are built in declaration order.
CorvantBus::CorvantBus (BusDocument& documentToUse, Synthesizer* synthesizerToUse)
    : Bus (synthesizerToUse),
      document (documentToUse),
      treeHold (documentToUse.holdTree()),
      slots (*synthesizerToUse, &routes[(std::size_t) firstSlotRow]),
      automation (*this, synthesizerToUse, *documentToUse.getParameterManager(), documentToUse.getDocumentType(),
                  documentToUse.getPartIndex(), numParameters)
{
    jassert (synthesizerToUse != nullptr);

    sampleRate = 22050.0f;
    setNumParameters (numParameters);
    parameterIdBase = document.getGlobalParameterID (document.getDocumentType(), document.getPartIndex(), 0);

    for (int index = 0; index < numParameters; ++index)
        routes[(std::size_t) index].steps = (float) document.getParameterNumSteps (index);

    // The document goes in before the slots go live; after that, effect type changes pass through
    // the effect builder.
    applyDocument();
    slots.setLive (true);
}

CorvantBus::~CorvantBus() = default;

float CorvantBus::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = Bus::prepare (newSampleRate, newBlockSize);
    slots.prepare (newSampleRate, newBlockSize);
    return duration;
}

void CorvantBus::reset()
{
    Bus::reset();
    slots.reset();
}

float CorvantBus::toValue (int index, float normalised) const
{
    return isRow (index) ? document.denormalise (index, normalised) : normalised;
}

float CorvantBus::toNormalised (int index, float value) const
{
    return isRow (index) ? document.normalise (index, value) : value;
}

void CorvantBus::setParameter (int index, float value)
{
    if (! isRow (index))
        return;

    parameters[(std::uint64_t) index] = value;

    if (index >= firstSlotRow && index < firstSlotRow + EffectSlots::numRows)
    {
        // The slots count their rows from 0: row 5 of the bus is row 4 there.
        slots.setParameter (index - firstSlotRow, value);
        return;
    }

    auto& route = routes[(std::size_t) index];
    route.value = route.lastSent = value;
    route.apply (value);
}

float CorvantBus::getParameter (int index) const
{
    return isRow (index) ? parameters[(std::uint64_t) index] : 0.0f;
}

void CorvantBus::applyDocument()
{
    for (int index = 0; index < numParameters; ++index)
    {
        if (document.isStringParameter (index))
            setStringParameter (index, document.getStringValue (index));
        else
            setParameterNormalised (index, document.getValue (index));
    }
}

void CorvantBus::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    // Limits the block to what the input buffer holds; a negative length counts as an empty block.
    count = std::min (count, (std::size_t) std::max (input.getNumSamples(), 0));

    // Counts down from the last loud block. At 48000 Hz with blocks of 512 the hold runs out in
    // the 94th quiet block, since 93 of them still leave 384 samples; a loud block renews it
    // further down.
    holdSamples -= (std::int64_t) count;

    if (holdSamples < 1)
    {
        holdSamples = 0;
        keepActive = false;
    }

    // The slots answer with one of these two pairs, so both live as long as the result is read.
    float* const* result = nullptr;
    float* send[2] {};
    float* partner[2] {};

    if (input.getNumChannels() >= 4 && work.getNumChannels() >= 4)
    {
        partner[0] = work.getChannel (2);
        partner[1] = work.getChannel (3);
        send[0] = input.getChannel (2);
        send[1] = input.getChannel (3);
        // The pair returned holds the processed send, and the loop below adds the dry pair onto it
        // in place, so channels of input or work are overwritten.
        result = slots.process (send, partner, count, this);
    }
    else
    {
        // A bus narrowed to two channels has no send pair: its work buffer carries the dry pair.
        send[0] = work.getChannel (0);
        send[1] = work.getChannel (1);
        // Cleared because the loop below adds the dry pair into it; whatever work held before
        // would be heard otherwise.
        juce::FloatVectorOperations::clear (send[0], count);
        juce::FloatVectorOperations::clear (send[1], count);
        result = send;
    }

    for (int c = 0; c < 2; ++c)
    {
        float* channel = result[c];
        juce::FloatVectorOperations::add (channel, inputs[c], count);

        auto& meter = meters[(std::size_t) c];
        // A meter keeps the larger of its old value and this block's, taken from dry and effect
        // together. Both meters are zeroed below only while peak is within the silence level.
        meter = std::max (meter, largestMagnitude (channel, count));
        peak = std::max (peak, meter);

        if (outputs != nullptr && outputs[c] != nullptr)
            juce::FloatVectorOperations::add (outputs[c], channel, count);
    }

    if (peak > silenceLevel)
    {
        holdSamples = (std::int64_t) sampleRate;
        keepActive = true;
    }
    else
    {
        meters[0] = meters[1] = 0.0f;
    }
}

void CorvantBus::compressorMetersChanged (int slot, float rms, float gain, float output)
{
    if (synthesizer == nullptr)
        return;

    // The slots' rows lie side by side from each first row, so slot 2 reports its rms at
    // compressorRmsRow + 2.
    synthesizer->reportBlockValue (toGlobalParameterId (compressorRmsRow + slot), rms);
    synthesizer->reportBlockValue (toGlobalParameterId (compressorGainRow + slot), gain);
    synthesizer->reportBlockValue (toGlobalParameterId (compressorOutputRow + slot), output);
}

void CorvantBus::transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount)
{
    juce::ignoreUnused (ppqPosition, ppqLoopEnd);
    slots.update();
    automation.getPlayer().playBlock ((std::int64_t) sampleCount);
}

//==============================================================================
bool CorvantBus::isAutomatableParameter (int index)
{
    return automation.isAutomatable (index);
}

void CorvantBus::beginParameterGesture (double timeInBeats, int index)
{
    automation.beginGesture (timeInBeats, index);
}

void CorvantBus::endParameterGesture (double timeInBeats, int index)
{
    automation.endGesture (timeInBeats, index);
}

void CorvantBus::clearParameterAutomation (int index)
{
    automation.clearLane (index);
}

void CorvantBus::applyParameterNormalised (double timeInBeats, int index, float normalised)
{
    automation.recordValue (timeInBeats, index, normalised);
    setParameterNormalised (index, normalised);
}

void CorvantBus::applyParameterNormalised (int index, float normalised)
{
    // Without a synthesizer there is no play position, so the time passed on is 0.
    const double position = synthesizer != nullptr ? synthesizer->getTransport().ppqPosition : 0.0;
    applyParameterNormalised (position, index, normalised);
}

} // namespace Morvex
