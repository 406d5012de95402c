/*
 * Shows a picture in a juce::ImageComponent, chosen by text that comes either from the node or
 * from a bound parameter. Both routes end in setImageFromText, which clears the picture, takes an
 * embedded image or passes the text on to loadImageFromFileText. That method decodes a whole file
 * or a byte range of one, and its result tells the caller whether to try the next library.
 */
#include "ImageComponentTypeHandler.h"

#include "GUIPropertyIds.h"
#include "ImageManager.h"

#include "controller/Controller.h"
#include "utilities/BinaryDataImageCache.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/GuardedFileInputStream.h"

namespace corvant
{

ImageComponentTypeHandler::ImageComponentTypeHandler()
    : ComponentTypeHandler ("image")
{
}

juce::Component* ImageComponentTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto component = std::make_unique<juce::ImageComponent>();
    component->setImagePlacement (juce::RectanglePlacement::centred);
    return addAndUpdate (std::move (component), node, parent);
}

void ImageComponentTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    if (auto* image = dynamic_cast<juce::ImageComponent*> (component))
        setImageFromText (*image, node.getProperty (IDs::image).toString());
}

void ImageComponentTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float)
{
    auto* image = dynamic_cast<juce::ImageComponent*> (component);

    // Excluding unboundId first means two unbound ids never count as a match. The numeric value is
    // ignored, since the picture is named by the parameter's text.
    if (image != nullptr && controller != nullptr && parameterId != unboundId && parameterId == getComponentParameterIndex (*image))
        setImageFromText (*image, controller->getParameterStringValue (parameterId));
}

void ImageComponentTypeHandler::setImageFromText (juce::ImageComponent& component, const juce::String& text)
{
    if (text.isEmpty())
    {
        if (component.getImage().isValid())
            component.setImage ({});

        return;
    }

    if (text.startsWith ("["))
    {
        loadImageFromFileText (component, text);
        return;
    }

    const auto embedded = getOrCreateBinaryDataImageCache()->getImage (brackvane_utilities::makeSafeIdentifier (text));

    if (embedded.isValid())
    {
        component.setImage (embedded);
        return;
    }

    // The private library is tried when the public file is absent and also when it does not
    // decode. If neither file can be opened, the previous picture stays.
    if (! loadImageFromFileText (component, "[public images]/" + text))
        loadImageFromFileText (component, "[private images]/" + text);
}

bool ImageComponentTypeHandler::loadImageFromFileText (juce::ImageComponent& component, const juce::String& text)
{
    const auto items = brackvane_utilities::tokenizeWithSeparators (text, ",", {});
    const auto file = brackvane_utilities::resolvePlaceholderFileForContent (brackvane_utilities::getLibraryRegistry(), items[0]);

    auto opened = brackvane_utilities::GuardedFileInputStream::open (file, ImageManager::maxImageFileBytes);

    if (opened == nullptr)
        return false;

    auto& stream = *opened;
    // Defaults to the whole file; a range is used only with exactly three items. "[lib]/a.bin,
    // 100, 50" reads bytes 100 to 149, while a text with two items still reads everything.
    juce::int64 start = 0, length = stream.getTotalLength();

    if (items.size() == 3)
    {
        start = juce::jmax ((juce::int64) 0, items[1].getLargeIntValue());
        // A negative length would mean "to the end" to the framework's region stream.
        length = juce::jmax ((juce::int64) 0, items[2].getLargeIntValue());
    }

    juce::Image image;

    // A zero length or a failed seek leaves the image null, which clears the picture below.
    if (length > 0 && stream.setPosition (start))
    {
        // The false leaves ownership of the stream with `opened`, which must outlive the region.
        // Format detection puts the read position back, so decoding starts at the beginning of the
        // region.
        juce::SubregionStream region (&stream, start, length, false);

        if (auto* format = juce::ImageFileFormat::findImageFormatForStream (region))
            image = format->decodeImage (region);
    }

    // juce::Image equality compares the shared pixel data, not the contents, so a fresh decode
    // always counts as a change and only null on null is skipped.
    if (image != component.getImage())
        component.setImage (image);

    return image.isValid();
}

} // namespace corvant
