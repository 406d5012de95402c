#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Morvex
{

/** An input stream over another (owned) that ends every chunk walk of a damaged audio file.

    The framework's WAV and AIFF readers walk chunks with loops like "while position < end"; on a
    truncated file a read at the end returns nothing and the position stops moving, so such a loop
    would never end. Here the first read that comes back short moves the position far past any
    chunk end (2^62) and the stream reports itself exhausted until the next seek. Everything else
    is the source stream's. */
class GuardedInputStream : public juce::InputStream
{
public:
    explicit GuardedInputStream (std::unique_ptr<juce::InputStream> source);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    /** True when the stream's chunk sizes are plausible for the framework's readers: for a RIFF,
        RF64 or FORM file, every chunk before the end of the outer chunk other than the audio data
        ("data", "SSND") lies inside the file, and every AIFF marker or comment list ("MARK", "COMT") can hold the entries it
        counts. Those readers allocate metadata chunks by their declared size and read as many
        entries as a count says, so a 4 GB "smpl" or 50000 markers in a small file are refused
        here. Other content answers true. Leaves the position at start. */
    static bool hasPlausibleChunks (juce::InputStream& stream);

    /** What a walk over a RIFF, RF64 or FORM file's chunks finds, positions in stream bytes. */
    struct ChunkLayout
    {
        bool plausible = true;       // as hasPlausibleChunks
        juce::int64 end = 0;         // the end of the outer chunk, at most the stream's end
        juce::int64 audioStart = -1; // the first audio byte ("data", "SSND"); -1 when none
    };

    /** Walks the chunks of the file at the stream's position, up to the end of its outer chunk
        (the stream's end for other content). Leaves the position at start. */
    static ChunkLayout inspectChunks (juce::InputStream& stream);

    static constexpr juce::int64 pastAnyEnd = (juce::int64) 1 << 62;

private:
    std::unique_ptr<juce::InputStream> source;
    juce::int64 position = 0;
};

} // namespace Morvex
