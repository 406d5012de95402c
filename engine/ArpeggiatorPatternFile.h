#pragma once

#include <juce_core/juce_core.h>

namespace Morvex
{

class Arpeggiator;

/** The stored forms of an arpeggiator's pattern: a standard MIDI file, kept in a sound as the
    base-64 text of JUCE's MemoryBlock, and the file a user picks to load one.
*/
class ArpeggiatorPatternFile
{
public:
    /** Largest pattern file read from disk, in bytes. */
    static constexpr juce::int64 maxFileSize = 1 << 20;

    /** Reads the base-64 text of a MIDI file into the arpeggiator's pattern: every track merged
        into one time-ordered sequence at the file's time format. Text that does not decode into
        a MIDI file (empty text included), or a time format that is not positive, gives the
        default pattern and false. Not for the audio thread. */
    static bool loadText (Arpeggiator& arpeggiator, const juce::String& text);

    /** The arpeggiator's pattern as a type 0 MIDI file at 1536 ticks per quarter note, in base-64
        text. Not for the audio thread. */
    static juce::String saveText (Arpeggiator& arpeggiator);

    /** The bytes of a file the user chose, as base-64 text: only a regular file (after links)
        of at most maxFileSize bytes is read. False, with text untouched, otherwise. */
    static bool readChosenFile (const juce::File& file, juce::String& text);

    /** Whether bytes are a MIDI file JUCE can read. */
    static bool isMIDIFile (const juce::MemoryBlock& bytes);
};

} // namespace Morvex
