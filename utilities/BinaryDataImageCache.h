#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace corvant
{

/** The process-wide cache of images decoded from embedded resources, keyed by resource name.

    Created on first use by getOrCreateBinaryDataImageCache and deleted when the GUI framework
    shuts down (juce::DeletedAtShutdown); a later request then makes a new, empty cache.
    Message thread only: it takes no lock.
*/
class BinaryDataImageCache : public juce::DeletedAtShutdown
{
public:
    BinaryDataImageCache() = default;
    ~BinaryDataImageCache() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (BinaryDataImageCache)

private:
    std::map<juce::String, juce::Image> images; // resource name -> decoded image

    JUCE_DECLARE_NON_COPYABLE (BinaryDataImageCache)
};

/** The process-wide image cache, created on first use; never null. Message thread only. */
BinaryDataImageCache* getOrCreateBinaryDataImageCache();

} // namespace corvant
