/*
 * Keeps sample audio in zero-padded float channels, shared by path through one process-wide cache.
 * Lookups hand out counted references, and decReferenceCount gives them back through the same
 * cache. setSize makes the buffers, and the edits that insert or remove frames go through rebuild,
 * which replaces them. Channel pointers taken before such a change must be fetched again.
 */
#include "SampleData.h"

#include "SharedDataCache.h"

#include <algorithm>

namespace Morvex
{
namespace
{
SharedDataCache<SampleData>& cache()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive at once.
    static SharedDataCache<SampleData> instance;
    return instance;
}
} // namespace

SampleData::SampleData (std::string pathKey) : path (std::move (pathKey)) {}

SampleData* SampleData::getOrCreate (const std::string& path)
{
    return cache().findOrCreate (path, [&path] { return new SampleData (path); });
}

SampleData* SampleData::findLoaded (const std::string& path)
{
    auto* data = cache().find (path);

    if (data == nullptr)
        return nullptr;

    bool loaded = false;
    {
        // Waits for a fillOnce still running on another thread, so half-read audio is not reported
        // as loaded.
        const std::lock_guard<std::mutex> guard (data->fillLock);
        loaded = data->isFilled() && data->numChannels > 0 && data->numSamples > 0;
    }

    if (! loaded)
    {
        // The lookup added a reference that must be given back here. The guard's scope has to end
        // first, because a last release deletes the data together with its mutex.
        data->decReferenceCount();
        return nullptr;
    }

    return data;
}

std::size_t SampleData::getCacheSize()
{
    return cache().size();
}

std::int64_t SampleData::decReferenceCount()
{
    return cache().release (*this);
}

bool SampleData::isFilled() const
{
    return filled || numChannels > 0;
}

void SampleData::clear()
{
    // The filled mark stays set, so data cleared after fillOnce is not filled by it again.
    channels.clear();
    numChannels = 0;
    numSamples = 0;
}

bool SampleData::setSize (std::uint64_t newChannels, std::uint64_t samples, std::uint64_t bits, bool flag)
{
    clear();

    // Dividing the limit avoids the overflow that multiplying samples by channels could cause.
    // With maxValues at 268435456, two channels may hold 134217728 frames each.
    if (newChannels > 0 && samples > maxValues / newChannels)
        return false;

    channels.assign ((std::size_t) newChannels, std::vector<float> ((std::size_t) (samples + 2 * padFrames), 0.0f));
    numChannels = newChannels;
    numSamples = samples;
    bitsPerSample = bits;
    dataFlag = flag;
    return true;
}

std::uint64_t SampleData::addChannelsFrom (const SampleData& other)
{
    const auto newCount = std::max (numSamples, other.numSamples);
    const auto bufferSize = (std::size_t) (newCount + 2 * padFrames);

    // The old end pad turns into silent frames and a new pad follows: going from 100 to 150 frames
    // grows a buffer from 164 to 214 floats. The other data must be a different object, since
    // appending here would upset the loop over its channels.
    for (auto& channel : channels)
        channel.resize (bufferSize, 0.0f);

    for (const auto& channel : other.channels)
    {
        std::vector<float> copy (bufferSize, 0.0f);
        std::copy (channel.begin(), channel.begin() + (std::ptrdiff_t) (other.numSamples + padFrames), copy.begin());
        channels.push_back (std::move (copy));
    }

    numSamples = newCount;
    numChannels = channels.size();
    return numChannels;
}

const float* SampleData::getReadPointer (std::uint64_t channel) const
{
    return channel < numChannels ? channels[(std::size_t) channel].data() + padFrames : nullptr;
}

float* SampleData::getWritePointer (std::uint64_t channel)
{
    return channel < numChannels ? channels[(std::size_t) channel].data() + padFrames : nullptr;
}

void SampleData::reverse()
{
    for (auto& channel : channels)
        std::reverse (channel.begin() + padFrames, channel.begin() + padFrames + (std::ptrdiff_t) numSamples);
}

std::uint64_t SampleData::trimLeadingSilence()
{
    if (numChannels == 0)
        return 0;

    std::uint64_t first = 0;

    for (; first < numSamples; ++first)
    {
        float sum = 0.0f;

        for (const auto& channel : channels)
            sum += channel[(std::size_t) (first + padFrames)];

        // Written as a negated equality so that a NaN sum, which equals nothing, also ends the
        // scan.
        if (! (sum == 0.0f))
            break;
    }

    if (first == 0 || first == numSamples)
        return 0;

    rebuild (0, 0, first, numSamples - first);
    return first;
}

void SampleData::appendSilence (std::uint64_t count)
{
    insertSilence (numSamples, count);
}

void SampleData::insertSilence (std::uint64_t position, std::uint64_t count)
{
    if (count == 0)
        return;

    position = std::min (position, numSamples);
    // Inserting 3 frames at position 4 of 10 keeps frames 0 to 3, adds 3 zeros, then copies frames
    // 4 to 9, making 13.
    rebuild (position, count, position, numSamples + count);
}

void SampleData::removeRange (std::uint64_t start, std::uint64_t count)
{
    if (count == 0 || start >= numSamples)
        return;

    // Only a range that covers every frame empties the data; one that starts later keeps the
    // frames before it.
    if (start == 0 && count >= numSamples)
    {
        clear();
        return;
    }

    // Cutting the count first keeps start + count within the frames: start 6 and count 9 of 10
    // frames become count 4, leaving 6.
    count = std::min (count, numSamples - start);
    rebuild (start, 0, start + count, numSamples - count);
}

// Every channel becomes: pad, frames [0, keepBefore), `silence` zeros, frames from resumeAt on,
// pad; newCount frames in all.
void SampleData::rebuild (std::uint64_t keepBefore, std::uint64_t silence, std::uint64_t resumeAt, std::uint64_t newCount)
{
    for (auto& channel : channels)
    {
        std::vector<float> rebuilt ((std::size_t) (newCount + 2 * padFrames), 0.0f);
        const auto* frames = channel.data() + padFrames;
        auto* out = rebuilt.data() + padFrames;

        // The caller must pass a newCount equal to keepBefore + silence + (numSamples - resumeAt),
        // or these copies would not match the new buffer.
        std::copy (frames, frames + keepBefore, out);
        std::copy (frames + resumeAt, frames + numSamples, out + keepBefore + silence);
        channel = std::move (rebuilt);
    }

    // Updated only after the loop, because the copies still need the old frame count.
    numSamples = newCount;
}

} // namespace Morvex
