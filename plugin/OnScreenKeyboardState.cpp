/*
 * Carries key presses from the on-screen keyboard to the audio thread through toAudio, and the
 * blocks' note events back to the keyboard through fromAudio. The object listens to itself, so
 * showingThread keeps events replayed by showBlockEvents from being queued again.
 */
#include "plugin/OnScreenKeyboardState.h"

namespace Morvex
{

OnScreenKeyboardState::OnScreenKeyboardState()
{
    addListener (this);
}

OnScreenKeyboardState::~OnScreenKeyboardState()
{
    removeListener (this);
}

void OnScreenKeyboardState::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    // The blocks' own events pass through the base too; only the keyboard's are queued.
    if (showingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    // Velocity is kept at 1 or more, because a note-on with velocity 0 means note-off in MIDI.
    const juce::uint8 bytes[] { (juce::uint8) (0x90 | ((channel - 1) & 15)), (juce::uint8) (note & 0x7F),
                                (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f)) };
    toAudio.push (bytes, 3, juce::Time::getMillisecondCounter());
}

void OnScreenKeyboardState::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (showingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    const juce::uint8 bytes[] { (juce::uint8) (0x80 | ((channel - 1) & 15)), (juce::uint8) (note & 0x7F), 0 };
    toAudio.push (bytes, 3, juce::Time::getMillisecondCounter());
}

void OnScreenKeyboardState::processBlock (juce::MidiBuffer& block, int numSamples)
{
    if (numSamples <= 0)
        return;

    for (const auto event : block)
    {
        // Events of any other length get type 0, which matches none of the cases below.
        const auto type = event.numBytes == 3 ? event.data[0] & 0xF0 : 0;

        if (type == 0x80 || type == 0x90 || (type == 0xB0 && event.data[1] >= 120)) // notes, all notes off
            fromAudio.push (event.data, 3, 0);
    }

    // Merged after the loop, so the keyboard's own notes are not sent back to it.
    toAudio.mergeInto (block, numSamples);
}

void OnScreenKeyboardState::showBlockEvents()
{
    showingThread = juce::Thread::getCurrentThreadId();
    fromAudio.drain ([this] (const juce::uint8* bytes, int size) { processNextMidiEvent (juce::MidiMessage (bytes, size)); });
    showingThread = nullptr;
}

void OnScreenKeyboardState::releaseAllKeys()
{
    // Must come before reset, which clears the held keys without reporting note-offs.
    allNotesOff (0);
    reset();
}

} // namespace Morvex
