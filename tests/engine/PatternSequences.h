#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <tuple>

namespace vantor_test
{

/** A matched sequence of note-ons {tick, length in ticks (0: no note-off), note, velocity}, as an
    arpeggiator pattern file holds them. */
inline juce::MidiMessageSequence sequenceOf (std::initializer_list<std::tuple<int, int, int, int>> notes)
{
    juce::MidiMessageSequence sequence;

    for (auto [tick, length, note, velocity] : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), tick);

        if (length > 0)
            sequence.addEvent (juce::MidiMessage::noteOff (1, note), tick + length);
    }

    sequence.updateMatchedPairs();
    return sequence;
}

} // namespace vantor_test
