/*
 * Keeps a file's reader and preloaded head together, shared by key through one cache. Creation
 * fills the head at once; later frames come through readFrames, which shares the read lock with
 * preload because both use the same reader.
 */
#include "StreamingSampleData.h"

#include "utilities/PathHelpers.h"

#include "SharedDataCache.h"

#include <algorithm>

namespace Morvex
{
namespace
{
SharedDataCache<StreamingSampleData>& cache()
{
    static SharedDataCache<StreamingSampleData> instance;
    return instance;
}
} // namespace

StreamingSampleData::StreamingSampleData (std::string pathKey, std::unique_ptr<juce::AudioFormatReader> fileReader,
                                          bool flag)
    : reader (std::move (fileReader)),
      numChannels (reader != nullptr ? reader->numChannels : 0),
      length (reader != nullptr ? std::max<std::int64_t> (0, reader->lengthInSamples) : 0),
      bitsPerSample (reader != nullptr ? reader->bitsPerSample : 0),
      dataFlag (flag),
      path (std::move (pathKey)),
      name (brackvane_utilities::removeFileExtension (brackvane_utilities::fileNameFromPath (path, "/\\"), "."))
{
    preload();
}

StreamingSampleData* StreamingSampleData::find (const std::string& key)
{
    return cache().find (key);
}

StreamingSampleData* StreamingSampleData::create (const std::string& key,
                                                  std::unique_ptr<juce::AudioFormatReader> fileReader, bool flag)
{
    return cache().findOrCreate (key, [&] { return new StreamingSampleData (key, std::move (fileReader), flag); });
}

std::int64_t StreamingSampleData::decReferenceCount()
{
    return cache().release (*this);
}

// Both pads are cleared before the early return, so the buffer is silent without a reader. A
// 1000-frame file fills indices 8 to 1007, with zeros at 0 to 7 and 1008 to 32783.
void StreamingSampleData::preload()
{
    const auto channels = (int) numChannels;

    if (preloadBuffer.getNumChannels() != channels || preloadBuffer.getNumSamples() != preloadBufferFrames)
        preloadBuffer.setSize (channels, preloadBufferFrames);

    const auto frames = (int) std::min<std::int64_t> (length, preloadFrames);
    preloadBuffer.clear (0, preloadPadFrames);
    preloadBuffer.clear (preloadPadFrames + frames, preloadBufferFrames - preloadPadFrames - frames);

    if (reader == nullptr || channels == 0 || frames == 0)
        return;

    const std::lock_guard<std::mutex> guard (readLock);

    if (! reader->read (&preloadBuffer, preloadPadFrames, frames, 0, true, true))
        preloadBuffer.clear (preloadPadFrames, frames);
}

void StreamingSampleData::readFrames (float* dest, int count, std::int64_t start, int channel)
{
    if (count <= 0)
        return;

    std::fill (dest, dest + count, 0.0f);

    if (reader == nullptr || numChannels == 0)
        return;

    const std::lock_guard<std::mutex> guard (readLock);
    // Only the wanted slot is set, and JUCE skips null channels. Channel 1 of a mono file falls
    // back to channel 0.
    int* destChannels[2] = { nullptr, nullptr };
    destChannels[channel == 1 && numChannels > 1 ? 1 : 0] = reinterpret_cast<int*> (dest);

    if (! reader->read (destChannels, 2, start, count, false))
        std::fill (dest, dest + count, 0.0f);

    // This read overload delivers 32-bit integers unless the reader uses floating point, so dest
    // doubles as the integer buffer and is converted in place; 0x7fffffff becomes about 1.0.
    if (! reader->usesFloatingPointData)
        juce::FloatVectorOperations::convertFixedToFloat (dest, reinterpret_cast<const int*> (dest),
                                                          1.0f / (float) 0x7fffffff, count);
}

} // namespace Morvex
