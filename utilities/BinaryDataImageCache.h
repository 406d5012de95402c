#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace corvant
{

/** The process-wide cache of images decoded from embedded resources, keyed by resource name.

    Created on first use by getOrCreateBinaryDataImageCache, under a creation lock, and deleted
    when the GUI framework shuts down (juce::DeletedAtShutdown); a later request then makes a
    new, empty cache. Used on the message thread only: the map has no lock.
*/
class BinaryDataImageCache : public juce::DeletedAtShutdown
{
public:
    BinaryDataImageCache() = default;
    ~BinaryDataImageCache() override;

    /** The image of the embedded resource of exactly that name, decoded on the first request.
        A resource of fewer than 5 bytes or that no image format decodes is remembered as a
        null image, so it is never decoded again; a name that is not a resource gives the null
        image and is not remembered. */
    juce::Image getImage (const juce::String& resourceName);

    JUCE_DECLARE_SINGLETON (BinaryDataImageCache, false)

private:
    std::map<juce::String, juce::Image> images; // resource name -> decoded image

    JUCE_DECLARE_NON_COPYABLE (BinaryDataImageCache)
};

/** The process-wide image cache, created on first use; never null. Message thread only. */
BinaryDataImageCache* getOrCreateBinaryDataImageCache();

} // namespace corvant
