/*
 * Forwards audio and parameter calls to one chosen child, while preparation, tuning and notes go
 * to each child, so a later choice has missed none of them. A selector change runs from
 * setParameterNormalised through toValue to setParameter, which moves current and selectedIndex.
 * The note calls leave the last note in member fields, and setParameter replays it to a newly
 * chosen child that responds to notes. With no current child, parameter reads fall back to plain
 * values and the audio calls do nothing.
 */
#include "engine/AudioObjectSwitch.h"

#include <cmath>

namespace Morvex
{

// The other children keep their state here; setParameter resets a child as it selects it, unless
// that child takes over a held note.
void AudioObjectSwitch::reset()
{
    if (current != nullptr)
        current->reset();
}

float AudioObjectSwitch::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);

    for (auto* child : children)
        if (child != nullptr)
            child->prepare (newSampleRate, newBlockSize);

    return duration;
}

void AudioObjectSwitch::setMasterTune (float referencePitch)
{
    for (auto* child : children)
        if (child != nullptr)
            child->setMasterTune (referencePitch);
}

float AudioObjectSwitch::toValue (int index, float normalised) const
{
    if (index != selectorIndex)
        return current != nullptr ? current->toValue (index, normalised) : normalised;

    const auto count = (float) children.size();

    // Without the size test an empty list would give a limit of -1 below.
    if (children.size() == 0 || ! (normalised > 0.0f)) // NaN selects the first child
        return 0.0f;

    // With 3 children, 0.5 gives trunc (1.5) = 1, while 1.0 gives 3 and is limited to 2, the last
    // index.
    return std::fmin (std::trunc (count * normalised), count - 1.0f);
}

float AudioObjectSwitch::toNormalised (int index, float value) const
{
    if (index != selectorIndex)
        return current != nullptr ? current->toNormalised (index, value) : value;

    // With 4 children index 2 gives 0.5, which toValue turns back into 4 * 0.5 = 2. The last index
    // gives 0.75, not 1.
    return children.size() > 0 ? value / (float) children.size() : 0.0f;
}

void AudioObjectSwitch::setParameter (int index, float value)
{
    if (index != selectorIndex)
    {
        if (current != nullptr)
            current->setParameter (index, value);

        return;
    }

    // Written as a negated range test so that NaN is refused too, before the cast below. It looks
    // at the value before truncation: -0.5 is refused instead of becoming 0, and with 3 children
    // 2.9 still selects child 2.
    if (! (value >= 0.0f && value < (float) children.size()))
        return;

    const auto newIndex = (std::int64_t) value;
    auto* child = children[(std::uint64_t) newIndex];

    if (child == nullptr)
        return;

    // Assigned even when the index is unchanged, since setChild may have put another child at that
    // place. That child then takes over without the restart below.
    current = child;

    if (newIndex != selectedIndex)
    {
        if (child->respondsToNotes())
        {
            if (noteHeld)
            {
                // lastVelocity is the note-on velocity here, because noteHeld is true only between
                // a noteOn and the next noteOff.
                child->noteOn (0, lastChannel, lastNote, lastNoteOffset, lastVelocity, -1, lastVoiceNumber);
            }
            else
            {
                // Reset comes first, so that it cannot undo what the note-off sets.
                child->reset();
                child->noteOff (0, lastChannel, lastNote, lastVelocity, lastVoiceNumber);
            }
        }
        else
        {
            child->reset();
        }
    }

    selectedIndex = newIndex;
}

float AudioObjectSwitch::getParameter (int index) const
{
    if (index == selectorIndex)
        return (float) selectedIndex;

    return current != nullptr ? current->getParameter (index) : 0.0f;
}

std::int32_t AudioObjectSwitch::getParameterInt (int index) const
{
    if (index == selectorIndex)
        return (std::int32_t) selectedIndex;

    return current != nullptr ? current->getParameterInt (index) : 0;
}

void AudioObjectSwitch::setParameterNormalised (int index, float normalised)
{
    if (index == selectorIndex)
        setParameter (index, toValue (index, normalised));
    else if (current != nullptr)
        current->setParameterNormalised (index, normalised);
}

float AudioObjectSwitch::getParameterNormalised (int index) const
{
    if (index == selectorIndex)
        return toNormalised (index, getParameter (index));

    return current != nullptr ? current->getParameterNormalised (index) : 0.0f;
}

void AudioObjectSwitch::noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                                std::int32_t legato, std::int32_t voiceNumber)
{
    lastChannel = channel;
    lastNote = note;
    lastNoteOffset = noteOffset;
    lastVelocity = velocity;
    lastVoiceNumber = voiceNumber;
    noteHeld = true;

    for (auto* child : children)
        if (child != nullptr)
            child->noteOn (time, channel, note, noteOffset, velocity, legato, voiceNumber);
}

void AudioObjectSwitch::noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber)
{
    lastChannel = channel;
    lastNote = note;
    lastVelocity = velocity;
    lastVoiceNumber = voiceNumber;
    noteHeld = false;

    for (auto* child : children)
        if (child != nullptr)
            child->noteOff (time, channel, note, velocity, voiceNumber);
}

void AudioObjectSwitch::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    if (current != nullptr)
        current->process (inputs, outputs, count);
}

void AudioObjectSwitch::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    if (current != nullptr && count > 0)
        current->processChannel (inputSamples, outputSamples, count);
}

void AudioObjectSwitch::process16 (const float* const* inputs, float* const* outputs)
{
    if (current != nullptr)
        current->process16 (inputs, outputs);
}

void AudioObjectSwitch::processChannel16 (const float* inputSamples, float* outputSamples)
{
    if (current != nullptr)
        current->processChannel16 (inputSamples, outputSamples);
}

void AudioObjectSwitch::addChild (AudioObject* child)
{
    children.add (child);

    if (current == nullptr)
        current = child;
}

void AudioObjectSwitch::setChild (std::uint64_t index, AudioObject* child)
{
    // Index 2 on an empty list gives null, null, child. current is not touched, so the new child
    // runs once setParameter selects its index.
    while (children.size() <= index)
        children.add (nullptr);

    children[index] = child;
}

} // namespace Morvex
