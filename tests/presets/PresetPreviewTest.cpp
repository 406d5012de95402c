/*
 * Checks the preview panel that belongs to the preset browser, and paints the whole browser
 * component into images. The panel tests hand a preset record to the panel and read back its
 * labels, bounds and image. The image comes from the preset's icon, if that is an accepted file or
 * encoded image data, and otherwise from its category. The panel depends on its browser for
 * drawing methods and for the property that turns the image off, so the fixture sets up the
 * browser first.
 */
#include "PresetFixtures.h"

#include "presets/PresetBrowserComponent.h"
#include "presets/PresetCategoryIcons.h"
#include "presets/PresetPreview.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "utilities/LibraryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brackvane_utilities;
using namespace vantor_test;
namespace Ids = corvant::PresetIds;

namespace
{
// The browser's drawing methods come as a separate base, so joining them with a complete JUCE
// look-and-feel gives one object that serves both.
struct ProductLookAndFeel : juce::LookAndFeel_V4, PresetBrowserComponent::LookAndFeelMethods {};

/** A preview in a browser drawn by the product's look-and-feel bodies. */
struct PreviewFixture : ::testing::Test
{
    PreviewFixture()
    {
        browser.setLookAndFeel (&lookAndFeel);
        browser.getProperties().set (Ids::showPreviewImage, true);
        // The browser takes ownership, so later calls reach the panel through the accessor below.
        browser.setPreviewComponent (std::make_unique<PresetPreview>());
        preview().setBounds (0, 0, 200, 300);
    }

    // The look-and-feel is detached before it goes, as JUCE requires. It is also declared before
    // the browser, so it is destroyed after it.
    ~PreviewFixture() override { browser.setLookAndFeel (nullptr); }

    // The cast is dereferenced unchecked, which holds as long as the browser keeps the panel
    // installed by the constructor.
    PresetPreview& preview() { return *dynamic_cast<PresetPreview*> (browser.getPreviewComponent()); }

    // Writes a 4 by 4 PNG and returns the same bytes as text, so that a test can offer one image
    // both as a file and as embedded data. The text is in JUCE's own format, which starts with the
    // byte count and is not standard base64.
    static juce::String writePng (const juce::File& file)
    {
        juce::Image image (juce::Image::RGB, 4, 4, true);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream (image, bytes);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getDataSize());
        return bytes.getMemoryBlock().toBase64Encoding();
    }

    ProductLookAndFeel lookAndFeel;
    PresetBrowser browser { juce::ValueTree (Ids::PRESETS) };
};
} // namespace

TEST (PresetPreviewText, LongDescriptionsAreJoinedIntoOneLine)
{
    struct Case { const char* text; const char* shown; };
    // Joining starts at six lines. A line break becomes ", ", or just a space where a comma, full
    // stop or semicolon precedes it, so ".\n;\n\n\n\n" ends as ". ; , , , ". Runs of spaces shrink
    // as if halved twice, rounding up: 4 to 2 to 1, and 5 to 3 to 2.
    const Case cases[] = {
        { "a,\nb,\nc,\nd,\ne,\nf", "a, b, c, d, e, f" },
        { "a\nb\nc\nd\ne", "a\nb\nc\nd\ne" },                 // five lines stay
        { "a    b\n\n\n\n\nc", "a b, , , , , c" },              // four spaces become one
        { "a     b.\n;\n\n\n\n", "a  b. ; , , , " },            // five become two
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetPreview::flattenDescription (c.text), juce::String (c.shown)) << c.text;

    EXPECT_EQ (corvant::getPresetCategoryIconName ("Drums"), "IconPercussion_svg");
    EXPECT_EQ (corvant::getPresetCategoryIconName ("pad"), "IconSynthPad_svg");
    EXPECT_EQ (corvant::getPresetCategoryIconName ("Keys"), "IconKeys_svg");
    // A fixed count, so that an entry added to or lost from the map does not go unnoticed.
    EXPECT_EQ (corvant::getPresetCategoryIconMap().size(), 29u);
}

TEST_F (PreviewFixture, ShowsThePresetOrTheEmptyState)
{
    // An invalid tree stands for no preset. The author label then carries the message and the name
    // stays empty.
    preview().setPreset ({});
    EXPECT_EQ (preview().getNameLabel().getText(), "");
    EXPECT_EQ (preview().getAuthorLabel().getText(), "No preset selected");
    EXPECT_EQ (preview().getImage(), nullptr);

    preview().setPreset (makePreset ({ { Ids::name, "Warm" }, { Ids::category, "Pad" }, { Ids::description, "Soft" } }));
    // A preset without an author keeps the bare prefix, which sets it apart from the empty state.
    EXPECT_EQ (preview().getAuthorLabel().getText(), "by ");
    EXPECT_EQ (preview().getDescription().getText(), "Soft");
    ASSERT_NE (preview().getImage(), nullptr); // the category's embedded icon

    // The parts are stacked below a 10 pixel margin: the image ends at 10 + 72 = 82, the name at
    // 102, the author at 120, and the description takes the remaining 180 of the 300 pixels.
    EXPECT_EQ (preview().getImage()->getBounds(), juce::Rectangle<int> (0, 10, 200, 72));
    EXPECT_EQ (preview().getNameLabel().getBounds(), juce::Rectangle<int> (0, 82, 200, 20));
    EXPECT_EQ (preview().getAuthorLabel().getBounds(), juce::Rectangle<int> (0, 102, 200, 18));
    EXPECT_EQ (preview().getDescription().getBounds(), juce::Rectangle<int> (0, 120, 200, 180));

    browser.getProperties().set (Ids::showPreviewImage, false);
    // The changed property is checked after the next setPreset(). Without an image the name moves
    // up into its place, from 82 to 10.
    preview().setPreset (makePreset ({ { Ids::name, "Warm" }, { Ids::category, "Pad" } }));
    EXPECT_EQ (preview().getImage(), nullptr);
    EXPECT_EQ (preview().getNameLabel().getBounds(), juce::Rectangle<int> (0, 10, 200, 20));
}

TEST_F (PreviewFixture, OpensOnlySmallRegularImagesInsideTheLibraries)
{
    const auto folder = makeTempFolder();
    const auto images = folder.getChildFile ("Images");
    ASSERT_TRUE (images.createDirectory());

    // The library registered through a link to its folder: its images are still inside it.
    const auto libraryLink = folder.getChildFile ("Library Link");
    ASSERT_TRUE (images.createSymbolicLink (libraryLink, true));
    // The name given here is what the bracketed path in the cases below refers to.
    getLibraryRegistry().add ("preview test images", libraryLink, "Image", "", "*.png");

    const auto inside = images.getChildFile ("in.png");
    const auto base64 = writePng (inside);
    const auto outside = folder.getChildFile ("out.png");
    writePng (outside);
    const auto pipe = images.getChildFile ("pipe.png");
    // Opening this for reading could block until a writer appears, so it has to be turned down by
    // its type.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = images.getChildFile ("link.png");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    const auto linkToLink = images.getChildFile ("chain.png");
    ASSERT_TRUE (link.createSymbolicLink (linkToLink, true));
    const auto linkedFolder = images.getChildFile ("Shared");
    ASSERT_TRUE (folder.getChildFile ("Elsewhere").createDirectory());
    writePng (folder.getChildFile ("Elsewhere/far.png"));
    // Here the image itself is an ordinary file and only a folder on its path is a link, so
    // looking at the last part of the path alone would not reveal that it lies outside.
    ASSERT_TRUE (folder.getChildFile ("Elsewhere").createSymbolicLink (linkedFolder, true));
    const auto linkInside = images.getChildFile ("alias.png");
    ASSERT_TRUE (inside.createSymbolicLink (linkInside, true));

    struct Case { juce::String icon; bool ownImage; };
    const Case cases[] = {
        { inside.getFullPathName(), true },
        { "[preview test images]/in.png", true },
        { base64, true },
        { outside.getFullPathName(), false },   // not in a library: the category icon instead
        { link.getFullPathName(), false },      // a link out of the library
        { linkToLink.getFullPathName(), false }, // a link to that link
        { linkedFolder.getChildFile ("far.png").getFullPathName(), false }, // a folder link out of it
        { linkInside.getFullPathName(), true }, // a link that stays inside
        { pipe.getFullPathName(), false },      // not a regular file
        { "not an image", false },
    };

    for (const auto& c : cases)
    {
        // The category is always given, so a refused icon shows as a fallback image and not as a
        // missing one.
        preview().setPreset (makePreset ({ { Ids::name, "x" }, { Ids::category, "Bass" }, { Ids::icon, c.icon } }));
        ASSERT_NE (preview().getImage(), nullptr) << c.icon;
        // The class tells the two sources apart: the preset's own bitmap arrives as a
        // DrawableImage, the category's icon as another kind of drawable.
        EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (preview().getImage()) != nullptr, c.ownImage) << c.icon;
    }
}

TEST (PresetBrowserSnapshot, PaintsHeadlessInBothFormsAndScales)
{
    const auto folder = makeTempFolder();
    juce::ValueTree library (Ids::PRESETS);

    for (int i = 0; i < 40; ++i)
        library.appendChild (makePreset ({ { Ids::name, "Preset " + juce::String (i) },
                                           { Ids::manufacturer, i % 2 ? "Lab" : "Core" },
                                           { Ids::category, i % 3 ? "Pad" : "Bass" },
                                           { Ids::description, "A soft sound" } }), nullptr);

    ProductLookAndFeel lookAndFeel;
    juce::Value favouritesOnly (false);
    const auto out = testRoot().getParentDirectory().getChildFile ("preset-browser-snapshots");
    out.createDirectory();

    for (const bool minimal : { false, true })
    {
        PresetBrowserComponent component (library, favouritesOnly, folder.getChildFile ("Favourites.txt"), minimal);
        component.setLookAndFeel (&lookAndFeel);
        component.setBounds (0, 0, minimal ? 300 : 900, 500);
        component.presetBrowser.setCurrentPreset (library.getChild (3));
        // Lets pending asynchronous updates finish, so that the snapshot shows the settled state.
        runMessageLoopFor (30);

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
            // The snapshot is measured in physical pixels: 900 by 500 becomes 1800 by 1000 at
            // scale 2.
            EXPECT_EQ (image.getWidth(), juce::roundToInt (component.getWidth() * scale));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (component.getHeight() * scale));

            // The list background (its colour at a quarter brightness) shows inside the list.
            auto& list = component.presetBrowser.getPresetList();
            // A point halfway across the list and 3 pixels above its lower edge, converted to the
            // component's coordinates. It is still unscaled, so both values are multiplied by the
            // scale before the pixel is read.
            const auto inList = component.getLocalPoint (&list, juce::Point<int> (list.getWidth() / 2, list.getHeight() - 3));
            EXPECT_EQ (image.getPixelAt ((int) (inList.x * scale), (int) (inList.y * scale)),
                       juce::Colour (0xff333333).withMultipliedBrightness (0.25f)) << minimal << scale;

            // The panel may be absent, in which case this check is skipped.
            if (auto* preview = component.presetBrowser.getPreviewComponent())
            {
                const auto centre = component.getLocalPoint (preview, preview->getLocalBounds().getCentre());
                EXPECT_NE (image.getPixelAt ((int) (centre.x * scale), (int) (centre.y * scale)), juce::Colours::black);
            }

            juce::FileOutputStream stream (out.getChildFile (juce::String (minimal ? "minimal" : "default") + "@" + juce::String ((int) scale) + "x.png"));
            // JUCE opens an existing file with the position at its end. Going back to the start
            // and truncating replaces an image left by an earlier run instead of appending to it.
            stream.setPosition (0);
            stream.truncate();
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        }

        // The component ends with this pass of the loop while the look-and-feel is used again in
        // the next, so the two are separated here.
        component.setLookAndFeel (nullptr);
    }
}
