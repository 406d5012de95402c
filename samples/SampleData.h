#pragma once

#include "engine/ReferenceCountedObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Morvex
{

/** The audio of a sample held in memory: float channels that every sample naming the same path
    shares, found through a process-wide cache keyed by path.

    Each channel buffer holds 32 zero floats, the frames, and 32 zero floats: a player may read up
    to 32 frames before the first and after the last frame through the channel pointer and gets
    silence. Every operation keeps both pads zero.

    The cache entry exists from getOrCreate until the last reference is released; lookups and the
    last release run under the cache's lock, so a lookup never hands out data being deleted. The
    first loader fills fresh data under the data's own fill lock (`fillOnce`), so two threads
    loading one path share one copy that is read once. */
class SampleData : public ReferenceCountedObject
{
public:
    static constexpr int padFrames = 32;

    /** The cached data of the path with one more reference, or new empty data (no channels)
        entered under the path. The caller owns the returned reference either way. */
    static SampleData* getOrCreate (const std::string& path);

    /** The cached data of the path with one more reference when it has been filled with frames;
        null otherwise, and nothing is entered. The caller owns the returned reference. */
    static SampleData* findLoaded (const std::string& path);

    /** Number of cache entries, for tests and diagnostics. */
    static std::size_t getCacheSize();

    /** Drops the cache entry when this is the last reference, then the reference itself. */
    std::int64_t decReferenceCount() override;

    /** Runs fill() once over the data's life, under the data's fill lock: a second caller waits
        until the first has filled it and then returns without calling fill. */
    template <typename Filler>
    void fillOnce (Filler&& fill)
    {
        const std::lock_guard<std::mutex> guard (fillLock);

        if (! filled)
        {
            fill (*this);
            filled = true;
        }
    }

    /** True once fillOnce has run, or channels were given by setSize. */
    bool isFilled() const;

    /** Frees every channel; channel and sample count become 0. */
    virtual void clear();

    /** The most values (frames x channels) held in memory for one sample: 1 GiB of floats.
        Longer audio plays only as a streamed sample. */
    static constexpr std::uint64_t maxValues = (std::uint64_t) 1 << 28;

    /** Clears, then makes `channels` zeroed buffers of `samples` frames plus the pads. False, and
        the data left empty, when channels x samples is more than maxValues: checked before
        anything is allocated. */
    virtual bool setSize (std::uint64_t channels, std::uint64_t samples, std::uint64_t bitsPerSample, bool dataFlag);

    /** Appends copies of other's channels; the shorter channels are extended with zeros.
        Answers the new channel count. */
    virtual std::uint64_t addChannelsFrom (const SampleData& other);

    /** The first frame of a channel, or null past the channel count. */
    virtual const float* getReadPointer (std::uint64_t channel) const;
    virtual float* getWritePointer (std::uint64_t channel);

    /** Reverses the frames of every channel in place. */
    virtual void reverse();

    /** Removes the frames before the first whose sum over the channels is not exactly 0 (a NaN
        sum counts as not 0) and answers how many; 0 for all-silent or empty data. */
    virtual std::uint64_t trimLeadingSilence();

    virtual void appendSilence (std::uint64_t count);

    /** Inserts count zero frames before position (at most the sample count). */
    virtual void insertSilence (std::uint64_t position, std::uint64_t count);

    /** Removes count frames from start (cut at the end); a range from 0 over every frame clears
        the data (no channels). Nothing when count is 0 or start is past the frames. */
    virtual void removeRange (std::uint64_t start, std::uint64_t count);

    std::uint64_t getNumChannels() const { return numChannels; }
    std::uint64_t getNumSamples() const { return numSamples; }
    std::uint64_t getBitsPerSample() const { return bitsPerSample; }
    bool getDataFlag() const { return dataFlag; }
    const std::string& getPath() const { return path; }

protected:
    explicit SampleData (std::string pathKey);
    ~SampleData() override = default;

private:
    void rebuild (std::uint64_t keepBefore, std::uint64_t silence, std::uint64_t resumeAt, std::uint64_t newCount);

    std::uint64_t numChannels = 0;
    std::uint64_t numSamples = 0;
    std::uint64_t bitsPerSample = 0;
    bool dataFlag = false;
    std::vector<std::vector<float>> channels;
    std::string path;

    std::mutex fillLock;
    bool filled = false;
};

} // namespace Morvex
