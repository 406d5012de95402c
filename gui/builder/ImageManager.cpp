/*
 * Keeps decoded images in a map from name to image. addImage fills it from an embedded resource
 * or, failing that, from a size-limited file, and getImage only reads it. Failed images are never
 * stored, so a name in the map always has a valid image.
 */
#include "ImageManager.h"

#include "utilities/EmbeddedResources.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/GuardedFileInputStream.h"
#include "utilities/platform/SpecialFolders.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (ImageManager)

ImageManager::~ImageManager()
{
    // Resets the static instance pointer, which would otherwise dangle after deletion at shutdown.
    clearSingletonInstance();
}

juce::File ImageManager::getResourcesFolder()
{
    return brackvane_utilities::SpecialFolders::moduleFolder().getChildFile ("Resources");
}

bool ImageManager::addImage (const juce::String& name, const juce::String& fileName)
{
    // The first registration wins, even if the file name now differs; replacing an image takes a
    // clear() first.
    if (contains (name))
        return true;

    const auto resourceName = brackvane_utilities::makeSafeIdentifier (fileName);
    int size = 0;

    if (const char* data = brackvane_utilities::lookUpEmbeddedResource (resourceName.toRawUTF8(), size))
    {
        // Keyed by the data, so every user of the resource shares one decoded image.
        const auto image = juce::ImageCache::getFromMemory (data, size);

        if (image.isValid())
            images[name] = image;

        // A resource that exists but does not decode ends the search here, without trying the
        // file.
        return image.isValid();
    }

    // An empty name would resolve to the Resources folder itself.
    if (fileName.isEmpty())
        return false;

    const auto file = getResourcesFolder().getChildFile (fileName);

    const auto image = loadImageFile (file);

    if (image.isValid())
        images[name] = image;

    return image.isValid();
}

juce::Image ImageManager::loadImageFile (const juce::File& file)
{
    if (auto stream = brackvane_utilities::GuardedFileInputStream::open (file, maxImageFileBytes))
        return juce::ImageFileFormat::loadFrom (*stream);

    return {};
}

juce::Image ImageManager::getImage (const juce::String& name) const
{
    // Uses find, as operator[] would insert a null image and make contains() report the name.
    const auto found = images.find (name);
    return found != images.end() ? found->second : juce::Image();
}

bool ImageManager::contains (const juce::String& name) const
{
    return images.count (name) != 0;
}

} // namespace corvant
