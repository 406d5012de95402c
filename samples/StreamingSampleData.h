#pragma once

#include "engine/ReferenceCountedObject.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Morvex
{

/** The audio of a streamed sample: the open reader of its file and the file's head in memory.

    The preload buffer has 32784 frames per channel: 8 zero frames, the first min(length, 32768)
    frames of the file, then zeros, so a player may read 8 frames beyond either end of the head.
    Shared through a process-wide cache keyed by path, like SampleData; `create` builds and
    preloads under the cache lock, so two threads asking for one path get one object read once.
    File reads through the reader are serialised by the data's own read lock (`readFrames`),
    which no audio-thread path takes. */
class StreamingSampleData : public ReferenceCountedObject
{
public:
    static constexpr int preloadFrames = 32768;
    static constexpr int preloadPadFrames = 8;
    static constexpr int preloadBufferFrames = preloadFrames + 2 * preloadPadFrames;

    /** The cached data of the path with one more reference, or null. */
    static StreamingSampleData* find (const std::string& path);

    /** The cached data of the path (one more reference; the reader is deleted), or new data built
        from the reader (which it then owns), preloaded and cached. */
    static StreamingSampleData* create (const std::string& path, std::unique_ptr<juce::AudioFormatReader> reader,
                                        bool dataFlag);

    std::int64_t decReferenceCount() override;

    /** Reads the head of the file into the preload buffer again. */
    void preload();

    /** Reads count frames of one channel from frame `start` into dest (zeros past the file's end
        or on a read error), under the read lock. Called by the streaming thread. */
    void readFrames (float* dest, int count, std::int64_t start, int channel);

    juce::AudioFormatReader* getReader() const { return reader.get(); }
    const juce::AudioBuffer<float>& getPreloadBuffer() const { return preloadBuffer; }
    std::uint64_t getNumChannels() const { return numChannels; }
    std::int64_t getLength() const { return length; }
    std::uint64_t getBitsPerSample() const { return bitsPerSample; }
    bool getDataFlag() const { return dataFlag; }
    const std::string& getPath() const { return path; }
    const std::string& getName() const { return name; }

private:
    StreamingSampleData (std::string path, std::unique_ptr<juce::AudioFormatReader> reader, bool dataFlag);
    ~StreamingSampleData() override = default;

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> preloadBuffer;
    std::uint64_t numChannels = 0;
    std::int64_t length = 0;
    std::uint64_t bitsPerSample = 0;
    bool dataFlag = false;
    std::string path, name;
    std::mutex readLock;
};

} // namespace Morvex
