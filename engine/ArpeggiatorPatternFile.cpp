/*
 * Converts an arpeggiator's pattern to and from base-64 text that holds a MIDI file.
 * readChosenFile only encodes the bytes it reads, without testing whether they are MIDI. loadText
 * does that test when it decodes the text, then hands the merged tracks to setPatternFromSequence;
 * saveText goes the opposite way through createPatternFile.
 */
#include "engine/ArpeggiatorPatternFile.h"

#include "engine/Arpeggiator.h"
#include "utilities/platform/GuardedFileInputStream.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Morvex
{

namespace
{
    bool readMIDIFile (const juce::MemoryBlock& bytes, juce::MidiFile& file)
    {
        if (bytes.getSize() == 0)
            return false;

        // The stream reads straight from bytes without copying them, so bytes must outlive it.
        juce::MemoryInputStream stream (bytes, false);
        return file.readFrom (stream, true);
    }
} // namespace

bool ArpeggiatorPatternFile::isMIDIFile (const juce::MemoryBlock& bytes)
{
    juce::MidiFile file;
    return readMIDIFile (bytes, file);
}

bool ArpeggiatorPatternFile::loadText (Arpeggiator& arpeggiator, const juce::String& text)
{
    juce::MemoryBlock bytes;
    juce::MidiFile file;

    if (text.isEmpty() || ! bytes.fromBase64Encoding (text) || ! readMIDIFile (bytes, file)
        || file.getTimeFormat() <= 0) // frames per second: no quarter notes to count in
    {
        arpeggiator.resetPattern();
        return false;
    }

    juce::MidiMessageSequence merged;

    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence (*file.getTrack (t), 0.0);

    // addSequence copies the messages but not their links from note-on to note-off, so the pairs
    // are matched again once the tracks are together.
    merged.updateMatchedPairs();
    arpeggiator.setPatternFromSequence (merged, (double) file.getTimeFormat());
    return true;
}

juce::String ArpeggiatorPatternFile::saveText (Arpeggiator& arpeggiator)
{
    const auto file = arpeggiator.createPatternFile();
    juce::MemoryOutputStream stream;
    file.writeTo (stream, 0);
    return stream.getMemoryBlock().toBase64Encoding();
}

bool ArpeggiatorPatternFile::readChosenFile (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock bytes;

    if (! brackvane_utilities::GuardedFileInputStream::readWhole (file, maxFileSize, bytes))
        return false;

    text = bytes.toBase64Encoding();
    return true;
}

} // namespace Morvex
