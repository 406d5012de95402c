#include "PresetFixtures.h"

#include "presets/PresetBrowserComponent.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace vantor_test;
namespace Ids = corvant::PresetIds;
using brackvane_utilities::PresetBrowser;

namespace
{
/** A browser over a few presets with its default drawing (a look-and-feel without the
    interface), 800 x 500. */
struct BrowserDrawingTest : ::testing::Test
{
    BrowserDrawingTest()
    {
        for (auto* name : { "One", "Two", "Three" })
            tree.appendChild (makePreset ({ { Ids::name, name }, { Ids::category, "Pad" } }), nullptr);

        component.setBounds (0, 0, 800, 500);
    }

    PresetBrowser& browser() { return component.presetBrowser; }
    juce::Rectangle<int> columnBounds (int i) { return browser().getFilterComponent (i)->getBounds(); }

    juce::ValueTree tree { Ids::PRESETS };
    juce::File folder = makeTempFolder ("drawing");
    PresetBrowserComponent component { tree, juce::Value(), folder.getChildFile ("Favourites.txt"), false };
};

TEST_F (BrowserDrawingTest, ColumnsFillThreeQuartersAndTheFirstTwoOfFiveShareAGridColumn)
{
    ASSERT_EQ (browser().getNumFilters(), 5);
    EXPECT_EQ (columnBounds (0), juce::Rectangle<int> (0, 0, 150, 250));
    EXPECT_EQ (columnBounds (1), juce::Rectangle<int> (0, 250, 150, 250));

    for (int i = 2; i < 5; ++i)
        EXPECT_EQ (columnBounds (i), juce::Rectangle<int> (150 * (i - 1), 0, 150, 500)) << i;

    // The right-hand area: 200 wide, header on top, a square preview (showPreviewImage is true
    // when absent) at the bottom, the search bar above it and the list between.
    EXPECT_EQ (browser().getHeaderComponent()->getBounds(), juce::Rectangle<int> (601, 1, 198, 20));
    EXPECT_EQ (browser().getPreviewComponent()->getBounds(), juce::Rectangle<int> (601, 301, 198, 198));
    EXPECT_EQ (browser().getSearchComponent()->getBounds(), juce::Rectangle<int> (601, 271, 198, 28));
    EXPECT_EQ (browser().getPresetList().getBounds(), juce::Rectangle<int> (600, 22, 200, 248));

    // Four columns: each its own grid column at full height.
    juce::Array<PresetBrowser::FilterComponent*> four;

    for (int i = 0; i < 4; ++i)
        four.add (browser().getFilterComponent (i));

    PresetBrowserComponent::getDefaultLookAndFeelMethods().layoutPresetBrowser (browser(), four, nullptr, nullptr, nullptr, nullptr);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (columnBounds (i), juce::Rectangle<int> (150 * i, 0, 150, 500)) << i;
}

TEST_F (BrowserDrawingTest, PreviewHeightFollowsTheImageSettingAndTheHeightLeft)
{
    struct Case
    {
        bool showImage;
        int height, previewTop, previewHeight;
    };

    // Right-hand area 200 wide: half as high without the image, square with it, capped by what is left.
    for (const auto& c : { Case { false, 500, 401, 98 }, Case { true, 500, 301, 198 }, Case { true, 150, 23, 126 } })
    {
        browser().getProperties().set (Ids::showPreviewImage, c.showImage);
        component.setBounds (0, 0, 800, c.height);
        browser().resized();
        EXPECT_EQ (browser().getPreviewComponent()->getBounds(), juce::Rectangle<int> (601, c.previewTop, 198, c.previewHeight))
            << c.showImage << " " << c.height;
    }
}

TEST_F (BrowserDrawingTest, MinimalBrowserGivesTheListTheFullWidthUnderTheSearchBar)
{
    PresetBrowserComponent minimal (tree, juce::Value(), folder.getChildFile ("Favourites.txt"), true);
    minimal.setBounds (0, 0, 800, 500);
    auto& b = minimal.presetBrowser;
    EXPECT_EQ (b.getNumFilters(), 0);
    EXPECT_EQ (b.getPreviewComponent(), nullptr);
    EXPECT_EQ (b.getHeaderComponent()->getBounds(), juce::Rectangle<int> (1, 1, 798, 20));
    EXPECT_EQ (b.getSearchComponent()->getBounds(), juce::Rectangle<int> (1, 23, 798, 28));
    EXPECT_EQ (b.getPresetList().getBounds(), juce::Rectangle<int> (0, 52, 800, 448));
}

TEST_F (BrowserDrawingTest, RowsAndBoxesAreDrawnInTheirColours)
{
    auto& methods = PresetBrowserComponent::getDefaultLookAndFeelMethods();
    juce::Image image (juce::Image::ARGB, 100, 60, true);

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        methods.drawRowText (g, "Selected", { 0, 0, 100, 20 }, true);
        methods.drawColumnBox (g, juce::Colour (0xffff0000), juce::Colour (0xff00ff00), { 0, 20, 100, 40 });
    }

    // A selected row: a box of 0xccffffff inset by one pixel, the text in black on it.
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xff000000u) << "the inset";
    EXPECT_NEAR (image.getPixelAt (98, 10).getRed(), 0xcc, 1) << "0xccffffff over black";

    // The box: the fill at a quarter of its brightness, a one-pixel outline.
    EXPECT_EQ (image.getPixelAt (50, 40).getARGB(), juce::Colour (0xffff0000).withMultipliedBrightness (0.25f).getARGB());
    EXPECT_EQ (image.getPixelAt (0, 40).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (50, 59).getARGB(), 0xff00ff00u);

    // An unselected row's text is translucent white; an empty filter item reads "[empty]".
    struct Recorder : PresetBrowserComponent::LookAndFeelMethods
    {
        void drawRowText (juce::Graphics&, const juce::String& text, juce::Rectangle<int>, bool) override { texts.add (text); }
        juce::StringArray texts;
    } recorder;

    juce::Graphics g (image);
    recorder.drawFilterRow (g, *browser().getFilterComponent (0), {}, { 0, 0, 10, 10 }, false);
    recorder.drawPresetListRow (g, browser().getPresetList(), tree.getChild (1), { 0, 0, 10, 10 }, false);
    EXPECT_EQ (recorder.texts, juce::StringArray ("[empty]", "Two"));
}

} // namespace
