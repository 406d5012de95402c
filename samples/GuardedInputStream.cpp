#include "GuardedInputStream.h"

#include <algorithm>

namespace Morvex
{

GuardedInputStream::GuardedInputStream (std::unique_ptr<juce::InputStream> sourceStream)
    : source (std::move (sourceStream)), position (source->getPosition())
{
}

juce::int64 GuardedInputStream::getTotalLength() { return source->getTotalLength(); }

bool GuardedInputStream::isExhausted()
{
    return position >= pastAnyEnd || source->isExhausted();
}

int GuardedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (maxBytesToRead <= 0)
        return 0;

    if (position >= pastAnyEnd)
        return 0;

    const int got = juce::jmax (0, source->read (destBuffer, maxBytesToRead));
    position = got < maxBytesToRead ? pastAnyEnd : position + got;
    return got;
}

juce::int64 GuardedInputStream::getPosition() { return position; }

bool GuardedInputStream::setPosition (juce::int64 newPosition)
{
    newPosition = juce::jlimit ((juce::int64) 0, pastAnyEnd, newPosition);

    if (newPosition >= pastAnyEnd)
    {
        position = pastAnyEnd;
        return true;
    }

    const bool ok = source->setPosition (newPosition);
    position = source->getPosition();
    return ok;
}

bool GuardedInputStream::hasPlausibleChunks (juce::InputStream& stream)
{
    return inspectChunks (stream).plausible;
}

GuardedInputStream::ChunkLayout GuardedInputStream::inspectChunks (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    char header[12] = {};
    const bool gotHeader = stream.read (header, 12) == 12;
    ChunkLayout layout;
    layout.end = total;

    if (gotHeader && total > 0)
    {
        const juce::String outer (header, 4);
        const bool riff = outer == "RIFF" || outer == "RF64";
        const bool form = outer == "FORM";

        if (riff || form)
        {
            // The walk ends with the outer chunk: bytes after it (a tag, the next chunk of a set
            // file holding this image) are not the file's. An RF64 size lives in its "ds64".
            const auto outerSize = (juce::int64) (riff ? juce::ByteOrder::littleEndianInt (header + 4)
                                                       : juce::ByteOrder::bigEndianInt (header + 4));

            if (outer != "RF64")
                layout.end = std::min (total, start + 8 + outerSize);

            // Chunk positions are relative to the stream start (an audio file inside a set file).
            auto position = start + 12;

            // Each step moves at least 8 bytes ahead, so the walk ends within total / 8 steps. A
            // chunk that starts inside the outer chunk is read (the framework reads it) even when
            // its header runs past the outer chunk's end.
            while (position < layout.end)
            {
                char chunk[8];
                stream.setPosition (position);

                if (stream.read (chunk, 8) != 8)
                    break;

                const juce::String id (chunk, 4);
                const auto size = (juce::int64) (riff ? juce::ByteOrder::littleEndianInt (chunk + 4)
                                                      : juce::ByteOrder::bigEndianInt (chunk + 4));
                const auto end = position + 8 + size;

                if (id == "data" || id == "SSND")
                    layout.audioStart = position + 8 + (id == "SSND" ? 8 : 0);

                if (end > total)
                {
                    layout.plausible = id == "data" || id == "SSND";
                    break;
                }

                // AIFF marker and comment lists: the framework reads as many entries as the count
                // says, whatever the chunk holds; every entry takes at least 8 bytes.
                if (form && (id == "MARK" || id == "COMT"))
                {
                    std::uint8_t count[2] = {};

                    if (size < 2 || stream.read (count, 2) != 2
                        || (juce::int64) juce::ByteOrder::bigEndianShort (count) * 8 > size - 2)
                    {
                        layout.plausible = false;
                        break;
                    }
                }

                position = end + (size & 1);
            }
        }
    }

    stream.setPosition (start);
    return layout;
}

} // namespace Morvex
