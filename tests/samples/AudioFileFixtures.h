#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace sample_test
{

/** Frame i of channel c of the test signal: a distinct, exactly representable 16-bit value. */
inline float testValue (int channel, std::int64_t frame)
{
    return (float) (((frame * 7 + channel * 1000) % 2000) - 1000) / 32768.0f;
}

/** Writes a 16-bit WAV or AIFF file of testValue frames through the framework's writer, with the
    metadata given (smpl, inst, acid, cue and marker chunks come from these values). */
inline bool writeAudioFile (const juce::File& file, juce::AudioFormat& format, int channels, int frames,
                            double sampleRate, const juce::StringPairArray& metadata = {})
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 16, metadata, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, testValue (c, i));

    return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

inline bool writeWav (const juce::File& file, int channels, int frames, double sampleRate = 44100.0,
                      const juce::StringPairArray& metadata = {})
{
    juce::WavAudioFormat format;
    return writeAudioFile (file, format, channels, frames, sampleRate, metadata);
}

inline bool writeAiff (const juce::File& file, int channels, int frames, double sampleRate = 44100.0,
                       const juce::StringPairArray& metadata = {})
{
    juce::AiffAudioFormat format;
    return writeAudioFile (file, format, channels, frames, sampleRate, metadata);
}

/** Little-endian byte writer for hand-made files. */
struct ByteWriter
{
    std::vector<std::uint8_t> bytes;

    ByteWriter& u8 (std::uint32_t v) { bytes.push_back ((std::uint8_t) v); return *this; }
    ByteWriter& u16 (std::uint32_t v) { return u8 (v).u8 (v >> 8); }
    ByteWriter& u32 (std::uint32_t v) { return u16 (v).u16 (v >> 16); }
    ByteWriter& u32be (std::uint32_t v) { return u8 (v >> 24).u8 (v >> 16).u8 (v >> 8).u8 (v); }
    ByteWriter& text (const char* s, std::size_t fieldSize)
    {
        for (std::size_t i = 0; i < fieldSize; ++i)
            bytes.push_back (i < std::strlen (s) ? (std::uint8_t) s[i] : 0);
        return *this;
    }
    ByteWriter& id (const char* fourCC) { return text (fourCC, 4); }
    ByteWriter& zeros (std::size_t n) { bytes.insert (bytes.end(), n, 0); return *this; }
    ByteWriter& append (const std::vector<std::uint8_t>& other)
    {
        bytes.insert (bytes.end(), other.begin(), other.end());
        return *this;
    }
    void patch32 (std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (std::size_t) i] = (std::uint8_t) (v >> (8 * i));
    }
    std::size_t size() const { return bytes.size(); }
};

inline bool writeBytes (const juce::File& file, const std::vector<std::uint8_t>& bytes)
{
    file.deleteFile();
    return file.replaceWithData (bytes.data(), bytes.size());
}

/** A RIFF chunk: id, little-endian size, data, pad byte for odd sizes. */
inline std::vector<std::uint8_t> riffChunk (const char* id, const std::vector<std::uint8_t>& data)
{
    ByteWriter w;
    w.id (id).u32 ((std::uint32_t) data.size()).append (data);
    if (data.size() & 1)
        w.u8 (0);
    return w.bytes;
}

struct WavLoop
{
    std::uint32_t identifier = 0, type = 0, start = 0, end = 0, fraction = 0, playCount = 0;
};

/** A "smpl" chunk with the unity note, pitch fraction and loop records (the loop count written
    is loops.size() unless claimedLoops says otherwise). */
inline std::vector<std::uint8_t> smplChunk (std::uint32_t unityNote, std::uint32_t pitchFraction,
                                            const std::vector<WavLoop>& loops, std::int64_t claimedLoops = -1)
{
    ByteWriter w;
    w.u32 (0).u32 (0).u32 (22675).u32 (unityNote).u32 (pitchFraction).u32 (0).u32 (0)
     .u32 ((std::uint32_t) (claimedLoops >= 0 ? claimedLoops : (std::int64_t) loops.size())).u32 (0);
    for (const auto& l : loops)
        w.u32 (l.identifier).u32 (l.type).u32 (l.start).u32 (l.end).u32 (l.fraction).u32 (l.playCount);
    return riffChunk ("smpl", w.bytes);
}

/** An "inst" chunk: unshifted note, detune in cents, gain, key and velocity range. */
inline std::vector<std::uint8_t> instChunk (int baseNote, int detune)
{
    return riffChunk ("inst", ByteWriter().u8 ((std::uint32_t) baseNote).u8 ((std::uint32_t) detune).u8 (0)
                                  .u8 (0).u8 (127).u8 (1).u8 (127).bytes);
}

/** An "acid" chunk: flags (1 one shot, 2 root set), root note, beats and tempo. */
inline std::vector<std::uint8_t> acidChunk (std::uint32_t flags, std::uint32_t rootNote, std::uint32_t beats, float tempo)
{
    std::uint32_t tempoBits;
    std::memcpy (&tempoBits, &tempo, 4);
    return riffChunk ("acid", ByteWriter().u32 (flags).u16 (rootNote).u16 (0).u32 (0).u32 (beats).u16 (4).u16 (4)
                                  .u32 (tempoBits).bytes);
}

/** A 16-bit mono PCM WAV of `frames` frames with the given chunks between "fmt " and "data". */
inline std::vector<std::uint8_t> makeWavBytes (int frames, const std::vector<std::vector<std::uint8_t>>& extraChunks = {})
{
    ByteWriter fmt;
    fmt.u16 (1).u16 (1).u32 (44100).u32 (88200).u16 (2).u16 (16);
    ByteWriter data;
    for (int i = 0; i < frames; ++i)
        data.u16 ((std::uint32_t) (std::int16_t) (testValue (0, i) * 32768.0f));

    ByteWriter body;
    body.id ("WAVE").append (riffChunk ("fmt ", fmt.bytes));
    for (const auto& chunk : extraChunks)
        body.append (chunk);
    body.append (riffChunk ("data", data.bytes));

    ByteWriter file;
    file.id ("RIFF").u32 ((std::uint32_t) body.size()).append (body.bytes);
    return file.bytes;
}

} // namespace sample_test
