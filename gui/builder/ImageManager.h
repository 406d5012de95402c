#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace corvant
{

/** The process-wide named images of the GUI description (the `images` section). Unknown names
    get the null image.

    Created on first use under a creation lock and deleted when the GUI framework shuts down.
    Used on the message thread only.
*/
class ImageManager : public juce::DeletedAtShutdown
{
public:
    ImageManager() = default;
    ~ImageManager() override;

    /** Registers the image of a file name under `name`, unless the name is taken. The file name
        is first looked up as an embedded resource (made safe: "Algorithms 2.png" is
        "Algorithms_2_png"); only when there is none is it read as a file below the `Resources`
        folder beside the module (an absolute path stays as it is). An image that can't be made
        is not registered. Returns whether the name now has an image. */
    bool addImage (const juce::String& name, const juce::String& fileName);

    /** The image stored under the name, else the null image. */
    juce::Image getImage (const juce::String& name) const;

    bool contains (const juce::String& name) const;
    int size() const noexcept { return (int) images.size(); }

    /** Drops every named image. */
    void clear() { images.clear(); }

    /** The largest image file read. */
    static constexpr juce::int64 maxImageFileBytes = 32 * 1024 * 1024;

    /** The image in the file, or the null image when it is not a regular file of at most
        maxImageFileBytes or does not decode. */
    static juce::Image loadImageFile (const juce::File& file);

    /** The folder that relative image file names are read from: `Resources` beside the module. */
    static juce::File getResourcesFolder();

    JUCE_DECLARE_SINGLETON (ImageManager, false)

private:
    std::map<juce::String, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE (ImageManager)
};

} // namespace corvant
