/*
 * Tests the preset browser from its text matching up to the assembled component. PresetItemIndex
 * and PresetSearchText are compared with plain text matching over the same presets, before and
 * after the library changes. The fixture then builds a browser over 300 generated presets whose
 * cycling fields make the expected counts easy to work out. Its tests drive the columns, search
 * bar, header and row stars, and pump the message loop wherever a result arrives later. Library,
 * favourites-only value and favourites file are shared state, so a change through one part shows
 * up in another.
 */
#include "PresetFixtures.h"

#include "presets/FavRowComp.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetBrowserIcons.h"
#include "presets/PresetBrowserSearchComponent.h"
#include "presets/PresetHeader.h"
#include "presets/PresetItemIndex.h"
#include "presets/PresetSearchText.h"
#include "presets/PresetPreview.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "utilities/LibraryRegistry.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace brackvane_utilities;
using namespace vantor_test;
namespace Ids = corvant::PresetIds;

namespace
{
// Overrides nothing, so drawing through it uses the default methods of the interface.
struct ProductLookAndFeel : juce::LookAndFeel_V4, PresetBrowserComponent::LookAndFeelMethods {};

/** 300 presets: names "Preset 0".."Preset 299", authors and categories cycling. */
juce::ValueTree makeGeneratedLibrary (const juce::File& folder)
{
    // The lists have lengths 4 and 5, so the author and category pairs repeat after 20 presets and
    // each pair occurs 15 times in 300.
    const char* authors[] = { "Lab", "Core", "Lab, Core", "Nova/Lab" };
    const char* categories[] = { "Pad", "Bass", "Lead", "", "Keys" };
    juce::ValueTree tree (Ids::PRESETS);

    for (int i = 0; i < 300; ++i)
    {
        auto preset = makePreset ({ { Ids::name, "Preset " + juce::String (i) },
                                    { Ids::path, folder.getChildFile ("Preset " + juce::String (i) + ".vantor2").getFullPathName() },
                                    { Ids::manufacturer, authors[i % 4] },
                                    { Ids::category, categories[i % 5] },
                                    { Ids::style, i % 2 == 0 ? "Ambient" : "Dark" },
                                    { Ids::description, "Sound number " + juce::String (i) } });
        // Tags keep the author text unsplit: preset 1 gets "Core|Bass", preset 6 "Lab, Core|Bass",
        // and preset 3, without a category, "Nova/Lab|".
        preset.setProperty (Ids::tags, juce::String (authors[i % 4]) + "|" + categories[i % 5], nullptr);
        tree.appendChild (preset, nullptr);
    }

    return tree;
}

// Member order matters: the component comes last, so it is built after the library, value and
// folder it takes and destroyed before them and the look-and-feel.
struct BrowserComponentTest : ::testing::Test
{
    BrowserComponentTest()
    {
        // The name given here is the bracketed part of the favourite keys used below, such as
        // "[browser test instruments]/Preset 3.vantor2" for a file directly in this folder.
        getLibraryRegistry().add ("browser test instruments", instruments, "Instrument", "vantor2", "*.vantor2");
        component.setLookAndFeel (&lookAndFeel);
        component.setBounds (0, 0, 800, 500);
    }

    ~BrowserComponentTest() override { component.setLookAndFeel (nullptr); }

    // Like header(), this relies on the browser holding the concrete type, because the result of
    // the cast is dereferenced at once.
    PresetBrowserSearchComponent& search() { return *dynamic_cast<PresetBrowserSearchComponent*> (component.presetBrowser.getSearchComponent()); }
    PresetHeader& header() { return *dynamic_cast<PresetHeader*> (component.presetBrowser.getHeaderComponent()); }
    int visible() { return component.presetBrowser.getVisiblePresets().size(); }

    juce::File folder = makeTempFolder();
    juce::File instruments = folder.getChildFile ("Instruments");
    juce::ValueTree library = makeGeneratedLibrary (instruments);
    juce::Value favouritesOnly { false };
    ProductLookAndFeel lookAndFeel;
    PresetBrowserComponent component { library, favouritesOnly, folder.getChildFile ("Favourites.txt"), false };
};
} // namespace

TEST (PresetBrowserComponentItems, IndexGathersAndMatchesAsTheTextsDoThroughChanges)
{
    // Covers the separators, surrounding spaces, an empty text, an empty piece between separators,
    // and items that differ only in case.
    const char* texts[] = { "A, B", "B/A", "Pad 10", "pad 2", "", "x||y", " Lead ; Bass", "Bass", "bass", "Lead" };
    // The fixed seed repeats the same texts and row choices in each run, so a failure can be
    // reproduced.
    juce::Random random (3);
    juce::ValueTree library (Ids::PRESETS);

    for (int i = 0; i < 200; ++i)
        library.appendChild (makePreset ({ { Ids::name, juce::String (i) }, { Ids::category, texts[random.nextInt ((int) std::size (texts))] } }), nullptr);

    PresetBrowser browser (library);
    PresetItemIndex index (browser, Ids::category);
    const juce::StringArray selections[] = { {}, { "B" }, { "Bass", "x" }, { "" }, { "bass" }, { "Lead", "Pad 10" } };

    // The static functions of PresetBrowserComponent work from the preset's text and serve as the
    // reference. The index must give equal results for random subsets of rows and for each
    // selection.
    const auto compare = [&] (const juce::String& step)
    {
        const auto& presets = browser.getPresetsInTreeOrder();

        for (int round = 0; round < 20; ++round)
        {
            PresetBrowser::Rows rows;

            for (const auto& preset : presets)
                if (random.nextInt (3) == 0)
                    rows.add (const_cast<juce::ValueTree*> (&preset));

            // EXPECT rather than ASSERT matters here: a return at this point would skip the
            // clearing below, and the array would delete trees it doesn't own.
            EXPECT_EQ (index.gather (rows), PresetBrowserComponent::gatherFilterItems (Ids::category, rows)) << step;
            // The argument false drops the pointers without deleting them; the trees belong to the
            // browser.
            rows.clearQuick (false);
        }

        for (const auto& selected : selections)
            for (const auto& preset : presets)
                ASSERT_EQ (index.matches (selected, preset), PresetBrowserComponent::presetMatchesFilterSelection (Ids::category, selected, preset))
                    << step << ": " << preset[Ids::category].toString() << " in " << selected.joinIntoString (";");
    };

    compare ("as built");

    // A changed library is read again.
    library.getChild (0).setProperty (Ids::category, "Keys, New", nullptr);
    library.appendChild (makePreset ({ { Ids::name, "late" }, { Ids::category, "Late" } }), nullptr);
    // The browser takes up library changes through the message loop. A size of 201, the 200
    // presets plus the late one, shows that it has caught up.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser.getPresetsInTreeOrder().size() == 201; }));
    compare ("after changes");

    // Rows that are not the browser's own are read as text.
    PresetBrowser::Rows outside;
    // Here the array does own its tree and deletes it at the end of the test.
    outside.add (new juce::ValueTree (makePreset ({ { Ids::category, "Elsewhere" } })));
    EXPECT_EQ (index.gather (outside), juce::StringArray ({ "Elsewhere" }));
    EXPECT_TRUE (index.matches ({ "Elsewhere" }, *outside[0]));
}

TEST (PresetBrowserComponentItems, SearchTextMatchesNamesAndTagsThroughChanges)
{
    // Non-ASCII text goes through CharPointer_UTF8 because a juce::String made from a plain char
    // pointer expects ASCII. Five names against four tag texts give 20 pairs, each used twice in
    // the 40 presets.
    const char* names[] = { "Warm Pad", "glass KEYS", juce::CharPointer_UTF8 ("\xc3\x89tude"), "", "Pad 12" };
    const char* tags[] = { "Lab|Soft_Pad", "", "Core|keys", juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9") };
    juce::ValueTree library (Ids::PRESETS);

    for (int i = 0; i < 40; ++i)
        library.appendChild (makePreset ({ { Ids::name, names[i % 5] }, { Ids::tags, tags[i % 4] } }), nullptr);

    PresetBrowser browser (library);
    PresetSearchText search (browser);
    // "lab|s" matches across the separator in "Lab|Soft_Pad", so the tags have to be searched as
    // raw text. "x" is in no name or tag until a preset is renamed below.
    const juce::String texts[] = { "pad", "KEYS", "soft_", juce::CharPointer_UTF8 ("\xc3\xa9"), "2", "lab|s", "x", "" };

    const auto compare = [&] (const juce::String& step)
    {
        // Counts the expected matches, so that a comparison in which nothing matched at all can't
        // pass unnoticed.
        int found = 0;

        for (const auto& preset : browser.getPresetsInTreeOrder())
            for (const auto& text : texts)
            {
                const bool expected = preset[Ids::name].toString().containsIgnoreCase (text) || preset[Ids::tags].toString().containsIgnoreCase (text);
                found += expected ? 1 : 0;
                ASSERT_EQ (search.matches (preset, text), expected) << step << ": " << preset[Ids::name].toString() << " / " << text;
            }

        EXPECT_GT (found, 0) << step;
    };

    compare ("as built");
    library.getChild (3).setProperty (Ids::name, "Renamed x", nullptr);
    // The renamed preset moves from position 3 to 2, so text remembered by position alone would
    // now belong to the wrong preset.
    library.removeChild (0, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser.getPresetsInTreeOrder().size() == 39; }));
    compare ("after changes");

    // This preset was never in the library, so its text must be read from the tree passed in.
    const auto outside = makePreset ({ { Ids::name, "Elsewhere" } });
    EXPECT_TRUE (search.matches (outside, "where"));
    EXPECT_FALSE (search.matches (outside, "pad"));
}

TEST (PresetBrowserComponentItems, ColumnItemsAreSplitTrimmedUniqueAndNaturallySorted)
{
    // Builds rows that own their trees. The pointer returned lives until the end of the full
    // expression, which covers the gatherFilterItems call it is passed to.
    const auto rows = [] (std::initializer_list<const char*> texts)
    {
        auto* owned = new PresetBrowser::Rows();

        for (auto* text : texts)
            owned->add (new juce::ValueTree (makePreset ({ { Ids::manufacturer, text } })));

        return std::unique_ptr<PresetBrowser::Rows> (owned);
    };

    // Comma and slash both separate, and an item found in two rows is listed once.
    EXPECT_EQ (PresetBrowserComponent::gatherFilterItems (Ids::manufacturer, *rows ({ "A, B", "B/A" })), juce::StringArray ({ "A", "B" }));
    // Numbers compare by value and case is ignored, so 2 comes before 10. The wholly empty text
    // adds no item.
    EXPECT_EQ (PresetBrowserComponent::gatherFilterItems (Ids::manufacturer, *rows ({ "Pad 10", "pad 2", "" })), juce::StringArray ({ "pad 2", "Pad 10" }));
    // An empty piece between two separators does become an item, unlike a wholly empty text.
    EXPECT_EQ (PresetBrowserComponent::gatherFilterItems (Ids::manufacturer, *rows ({ "x||y" })), juce::StringArray ({ "", "x", "y" }));

    const auto row = makePreset ({ { Ids::category, "Bass ; Lead" } });
    // An empty selection lets any row through, whereas a selected item must match a trimmed piece
    // of the text exactly, case included.
    EXPECT_TRUE (PresetBrowserComponent::presetMatchesFilterSelection (Ids::category, {}, row));
    EXPECT_TRUE (PresetBrowserComponent::presetMatchesFilterSelection (Ids::category, { "Lead" }, row));
    EXPECT_FALSE (PresetBrowserComponent::presetMatchesFilterSelection (Ids::category, { "lead" }, row));
    // A preset without the property has no items at all, so even the selected empty item doesn't
    // match it.
    EXPECT_FALSE (PresetBrowserComponent::presetMatchesFilterSelection (Ids::category, { "" }, makePreset ({})));
}

TEST_F (BrowserComponentTest, ColumnsSearchAndFavouritesNarrowTheList)
{
    auto& browser = component.presetBrowser;
    ASSERT_EQ (browser.getNumFilters(), 5);
    EXPECT_EQ (browser.getFilterComponent (0)->getFilter().name, "Author");
    // Four author texts give three items, because "Lab, Core" and "Nova/Lab" are split and their
    // parts merge with the single names.
    EXPECT_EQ (browser.getFilterComponent (0)->getItems(), juce::StringArray ({ "Core", "Lab", "Nova" }));
    EXPECT_EQ (browser.getFilterComponent (4)->getFilter().name, "Character");
    EXPECT_EQ (browser.getFilterComponent (2)->getFilter().colour, juce::Colour (0xff9b2b2d).withMultipliedBrightness (0.9f));
    EXPECT_EQ (visible(), 300);
    EXPECT_EQ (browser.getVisiblePresets()[1]->getProperty (Ids::name).toString(), "Preset 1"); // natural order

    // Any category selected hides the presets without one.
    auto* category = browser.getFilterComponent (2);
    // The item's position doubles as its row number in the list box. One category in five is
    // "Keys", which leaves 300 / 5 = 60 presets.
    category->getListBox().selectRow (category->getItems().indexOf ("Keys"), true, false);
    EXPECT_EQ (visible(), 60);
    category->getListBox().deselectAllRows();

    // Search: name or raw tags, ignoring case; a '|' spans two tags.
    struct Case { const char* text; int count; };
    // "preset 29" finds 29 and 290 to 299, so 11. One author text in four has Nova, so 75.
    // "Core|Bass" fits both "Core|Bass" and "Lab, Core|Bass", 15 presets each, so 30. "Core, Bass"
    // finds none, as the tags join author and category with a bar.
    const Case cases[] = { { "preset 29", 11 }, { "NOVA", 75 }, { "Core|Bass", 30 }, { "Core, Bass", 0 }, { "", 300 } };

    for (const auto& c : cases)
    {
        search().getEditor().setText (c.text, true); // reported asynchronously
        runMessageLoopFor (20);
        EXPECT_EQ (visible(), c.count) << c.text;
        EXPECT_EQ (search().getClearButton().isVisible(), juce::String (c.text).isNotEmpty());
    }

    // Favourites only: matched by the bracketed form of the path; a preset without a path never.
    library.getChild (7).setProperty (Ids::path, "", nullptr);
    component.getFavourites().setFavourite ("[browser test instruments]/Preset 3.vantor2", true);
    component.getFavourites().setFavourite ("[browser test instruments]/Preset 12.vantor2", true);
    // The component was given this Value and shares its source, so setting it here switches the
    // browser too, once the loop has run.
    favouritesOnly = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return visible() == 2; }));
    EXPECT_TRUE (header().getStar().getToggleState());

    // The search applies on top of favourites-only: other names contain "12", such as "Preset
    // 112", but of the two favourites just one does.
    search().getEditor().setText ("12", true);
    runMessageLoopFor (20);
    EXPECT_EQ (visible(), 1);
}

TEST_F (BrowserComponentTest, MinimalFormHasNoColumnsAndNoPreview)
{
    // Takes the same library, value and file as the fixture's component; the last argument alone
    // selects the smaller form.
    PresetBrowserComponent minimal (library, favouritesOnly, folder.getChildFile ("Favourites.txt"), true);
    EXPECT_EQ (minimal.presetBrowser.getNumFilters(), 0);
    EXPECT_EQ (minimal.presetBrowser.getPreviewComponent(), nullptr);
    EXPECT_NE (minimal.presetBrowser.getHeaderComponent(), nullptr);
    EXPECT_NE (minimal.presetBrowser.getSearchComponent(), nullptr);
    EXPECT_EQ (minimal.presetBrowser.getVisiblePresets().size(), 300);
}

TEST (PresetBrowserComponentColours, DefaultsFillOnlyWhatTheLookAndFeelLacks)
{
    juce::LookAndFeel_V4 lookAndFeel;
    // Set before the defaults are installed, since the point is that an existing colour survives
    // them.
    lookAndFeel.setColour (PresetBrowserComponent::previewBackgroundColourId, juce::Colours::green);
    PresetBrowserComponent::installDefaultPresetBrowserColours (lookAndFeel);

    EXPECT_EQ (lookAndFeel.findColour (PresetBrowserComponent::previewBackgroundColourId), juce::Colours::green);
    EXPECT_EQ (lookAndFeel.findColour (PresetBrowserComponent::favouriteIconOnFillColourId), juce::Colour (0xffffd700));
    EXPECT_EQ (lookAndFeel.findColour (PresetBrowserComponent::textColourId), juce::Colour (0xccffffff));
    // This colour gets no default, so it stays unspecified after the installation.
    EXPECT_FALSE (lookAndFeel.isColourSpecified (PresetBrowserComponent::searchButtonFillColourId));
}

TEST_F (BrowserComponentTest, SearchBarAndHeaderLayOutAndToggle)
{
    auto& bar = search();
    // Each button is a square as high as the bar, at either end, and the editor takes the rest:
    // 100 - 2 * 30 = 40.
    bar.setBounds (0, 0, 100, 30);
    EXPECT_EQ (bar.getSearchButton().getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    EXPECT_EQ (bar.getClearButton().getBounds(), juce::Rectangle<int> (70, 0, 30, 30));
    EXPECT_EQ (bar.getEditor().getBounds(), juce::Rectangle<int> (30, 0, 40, 30));
    // BorderSize takes top, left, bottom and right, so the search button's left border is the
    // narrow one.
    EXPECT_EQ (bar.getSearchButton().getBorder(), juce::BorderSize<int> (7, 2, 7, 7));

    // A click on the header's label toggles favourites-only, a drag does not.
    auto& strip = header();
    strip.setBounds (0, 0, 200, 20);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds a mouse-up at the middle of the strip. For a drag the press lies 80 pixels to the
    // left and the dragged flag is set; for a click both positions are the same.
    const auto event = [&] (bool dragged)
    {
        const juce::Point<float> at (100.0f, 10.0f);
        return juce::MouseEvent (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip, &strip, juce::Time::getCurrentTime(),
                                 dragged ? juce::Point<float> (20.0f, 10.0f) : at, juce::Time::getCurrentTime(), 1, dragged);
    };

    strip.mouseUp (event (true));
    // Gives a delayed toggle time to show before the value is checked for having stayed false.
    runMessageLoopFor (50);
    EXPECT_FALSE (static_cast<bool> (favouritesOnly.getValue()));

    strip.mouseUp (event (false));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return static_cast<bool> (favouritesOnly.getValue()); }));
    // The value can be read at once, but Value listeners are called through the message loop, so
    // the label may need this extra time.
    runMessageLoopFor (50);
    EXPECT_EQ (strip.getLabel().getText(), "Show only favourites");
}

TEST_F (BrowserComponentTest, RowStarsToggleAndSaveFavourites)
{
    auto& favourites = component.getFavourites();
    const auto key = "[browser test instruments]/Preset 3.vantor2";
    favourites.setFavourite (key, true);

    FavRowComp star (favourites, key);
    star.setBounds (0, 0, 200, 20);
    // The star is a square of the row's height at the right end: 200 - 20 = 180.
    EXPECT_EQ (star.getStar().getBounds(), juce::Rectangle<int> (180, 0, 20, 20));
    EXPECT_TRUE (star.hitTest (190, 10));
    EXPECT_FALSE (star.hitTest (50, 10)); // clicks beside the star reach the row

    // triggerClick posts the click as a message, so the favourite changes only once the loop runs.
    star.getStar().triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! favourites.isFavourite (key); }));
    // Removing the last favourite leaves the file in place with no content, as an empty set is
    // written as an empty text.
    EXPECT_EQ (folder.getChildFile ("Favourites.txt").loadFileAsString(), "");

    // A row without a key still has a star, but clicking it must not add an empty favourite.
    FavRowComp noPath (favourites, {});
    noPath.getStar().triggerClick();
    runMessageLoopFor (50);
    EXPECT_TRUE (favourites.getFavourites().empty());
}

TEST (PresetBrowserIcons, AMissingTypefaceGivesDrawnStandIns)
{
    // Without a typeface there are no glyphs to take outlines from, so each icon must come from a
    // drawn path instead. The call with the default font must give a path as well.
    const FontAwesome none (nullptr);

    for (int codePoint : { PresetBrowserIcons::search, PresetBrowserIcons::clear, PresetBrowserIcons::star, PresetBrowserIcons::starOutline })
    {
        EXPECT_FALSE (getPresetBrowserIconPath (codePoint, none).isEmpty()) << codePoint;
        EXPECT_FALSE (getPresetBrowserIconPath (codePoint).isEmpty()) << codePoint;
    }
}

TEST (PresetBrowserDrawing, EmptyAreasDrawNothing)
{
    ProductLookAndFeel lookAndFeel;
    // The image starts out fully transparent, so any drawing at all would leave a pixel with some
    // alpha.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);

    // One area has no width and the other no height, because either alone must be enough to stop
    // the drawing.
    for (const auto& area : { juce::Rectangle<int> (5, 5, 0, 10), juce::Rectangle<int> (5, 5, 10, 0) })
    {
        lookAndFeel.drawColumnBox (g, juce::Colours::red, juce::Colours::white, area);
        lookAndFeel.drawRowText (g, "text", area, true);
    }

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}
