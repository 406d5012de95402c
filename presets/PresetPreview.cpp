/*
 * Shows one preset record at a time. setPreset keeps the record, fills the texts, asks createImage
 * for a new picture and ends in resized, which leaves the placing of the parts to the browser's
 * look-and-feel methods. The picture is tried first from the record's icon text, through
 * findImageFile or the base-64 decoder, then from those methods, then from the category. Layout
 * needs a PresetBrowser as the direct parent; without one the parts keep the bounds they have.
 */
#include "PresetPreview.h"

#include "PresetBrowserComponent.h"
#include "PresetCategoryIcons.h"
#include "PresetIds.h"
#include "utilities/EmbeddedResources.h"
#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/CanonicalFile.h"
#include "utilities/platform/FileKind.h"
#include "utilities/platform/GuardedFileInputStream.h"

using namespace brackvane_utilities;
namespace Ids = corvant::PresetIds;

std::function<std::unique_ptr<juce::InputStream> (const juce::File&)> PresetPreview::openImageStream =
    [] (const juce::File& file) -> std::unique_ptr<juce::InputStream>
{
    return GuardedFileInputStream::open (file, PresetPreview::maxImageFileBytes);
};

PresetPreview::PresetPreview()
{
    description.setMultiLine (true, true);
    description.setReadOnly (true);
    description.setCaretVisible (false);
    // Clicks pass through the text to the component beneath it.
    description.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (authorLabel);
    addAndMakeVisible (description);
}

PresetPreview::~PresetPreview() = default;

juce::String PresetPreview::flattenDescription (const juce::String& text)
{
    if (countTextLines (text) <= 5)
        return text;

    // Two passes shrink a run of up to four spaces to one. The punctuated line ends go first,
    // since a bare "\n" becomes ", " and would double the comma: "Warm,\nwide.\nSlow" within a
    // long text turns into "Warm, wide. Slow".
    return text.replace ("  ", " ").replace ("  ", " ")
               .replace (",\n", ", ").replace (";\n", "; ").replace (".\n", ". ").replace ("\n", ", ");
}

juce::File PresetPreview::findImageFile (const juce::String& iconText)
{
    const auto file = resolvePlaceholderFileForContent (iconText);

    if (file == juce::File())
        return {};

    juce::int64 size = 0;

    if (getFileKind (file, &size) != FileKind::regular || size > maxImageFileBytes)
        return {};

    // Only images that live in the libraries: a preset file must not make us read anything else.
    // Both sides fully resolved, so no link (to a link, or a linked folder on the way) leads out.
    const auto real = getCanonicalFile (file);

    if (real == juce::File())
        return {};

    // The resolved path is returned, not the one given, so the caller opens the very path that was
    // compared. A library without a folder is passed over, and the library folder itself does not
    // count as its own child.
    for (const auto& [name, library] : getLibraryRegistry().getLibraries())
    {
        const auto folder = library.folder != juce::File() ? getCanonicalFile (library.folder) : juce::File();

        if (folder != juce::File() && real.isAChildOf (folder))
            return real;
    }

    return {};
}

// A source that yields no drawable leaves the turn to the next one, so an icon file that does not
// decode can still end in the category's icon. Null when all of them fail.
std::unique_ptr<juce::Component> PresetPreview::createImage()
{
    const auto iconText = currentPreset[Ids::icon].toString();

    if (iconText.isNotEmpty())
    {
        juce::MemoryBlock data;
        const auto file = findImageFile (iconText);

        // Once a stream opens, the text is no longer tried as base-64. Base-64 spends 4 characters
        // on 3 bytes, so the 8 MiB limit becomes 11184814 characters, and longer text is not
        // decoded. The reset drops what a failed decode left behind, as any bytes in the block
        // count as an image below.
        if (auto stream = file != juce::File() && openImageStream != nullptr ? openImageStream (file) : nullptr)
            stream->readIntoMemoryBlock (data, (ssize_t) maxImageFileBytes);
        else if (iconText.length() <= maxImageFileBytes * 4 / 3 + 4 && ! data.fromBase64Encoding (iconText))
            data.reset();

        if (data.getSize() > 0)
            if (auto drawable = juce::Drawable::createFromImageData (data.getData(), data.getSize()))
                return drawable;
    }

    auto* browser = dynamic_cast<PresetBrowser*> (getParentComponent());

    if (browser != nullptr)
        if (auto* methods = PresetBrowser::findMethods (this))
            if (auto made = methods->createPreviewImage (*browser, *this, currentPreset))
                return made;

    int size = 0;
    const auto name = corvant::getPresetCategoryIconName (currentPreset[Ids::category].toString());

    if (auto* bytes = lookUpEmbeddedResource (name.toRawUTF8(), size))
        if (auto drawable = juce::Drawable::createFromImageData (bytes, (size_t) size))
            return drawable;

    return {};
}

void PresetPreview::setPreset (const juce::ValueTree& preset)
{
    // Must come before createImage, which reads the record from this member.
    currentPreset = preset;

    if (image != nullptr)
    {
        removeChildComponent (image.get());
        image.reset();
    }

    if (! preset.isValid())
    {
        nameLabel.setText ({}, juce::dontSendNotification);
        authorLabel.setText ("No preset selected", juce::dontSendNotification);
        description.setText ({}, true);
    }
    else
    {
        nameLabel.setText (preset[Ids::name].toString(), juce::dontSendNotification);
        authorLabel.setText ("by " + preset[Ids::manufacturer].toString(), juce::dontSendNotification);
        description.setText (flattenDescription (preset[Ids::description].toString()), true);

        auto* parent = getParentComponent();

        // Without a parent no picture is made; a parent that does not set the property gets one.
        if (parent != nullptr && static_cast<bool> (parent->getProperties().getWithDefault (Ids::showPreviewImage, true)))
        {
            image = createImage();

            if (image != nullptr)
                addAndMakeVisible (*image);
        }
    }

    resized();
}

void PresetPreview::resized()
{
    auto* browser = dynamic_cast<PresetBrowser*> (getParentComponent());

    if (browser == nullptr)
        return;

    if (auto* methods = PresetBrowser::findMethods (this))
        methods->layoutPresetPreview (*browser, *this, image.get(), nameLabel, authorLabel, description);
}

void PresetPreview::lookAndFeelChanged()
{
    // setPreset runs again because the picture may come from the look-and-feel and has to be
    // rebuilt with the new one.
    resized();
    setPreset (currentPreset);
}

void PresetPreview::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto c = findColour (PresetBrowserComponent::previewBackgroundColourId, true);
    // A radial gradient whose radius runs from the centre to the top left corner, so the corners
    // are darkest: at 200 by 100 it goes from (100, 50) to (0, 0).
    g.setGradientFill (juce::ColourGradient (c, (float) (getWidth() / 2), (float) (getHeight() / 2),
                                             c.darker (0.5f), 0.0f, 0.0f, true));
    g.fillAll();
}
