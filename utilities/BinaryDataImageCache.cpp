/*
 * Decodes embedded images on demand and keeps each result in a map, so a repeated request costs
 * one lookup and no decoding.
 */
#include "BinaryDataImageCache.h"

#include "EmbeddedResources.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (BinaryDataImageCache)

BinaryDataImageCache::~BinaryDataImageCache()
{
    clearSingletonInstance();
}

juce::Image BinaryDataImageCache::getImage (const juce::String& resourceName)
{
    if (auto found = images.find (resourceName); found != images.end())
        return found->second;

    int size = 0;
    const char* data = brackvane_utilities::lookUpEmbeddedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr)
        return {};

    juce::Image image;

    if (size >= 5)
    {
        // The false makes the stream read the resource bytes in place instead of copying them
        // first.
        juce::MemoryInputStream stream (data, (size_t) size, false);

        if (auto* format = juce::ImageFileFormat::findImageFormatForStream (stream))
            image = format->decodeImage (stream);
    }

    // juce::Image copies share their pixels, so drawing into a returned image also changes the one
    // kept here.
    images[resourceName] = image;
    return image;
}

BinaryDataImageCache* getOrCreateBinaryDataImageCache()
{
    return BinaryDataImageCache::getInstance();
}

} // namespace corvant
