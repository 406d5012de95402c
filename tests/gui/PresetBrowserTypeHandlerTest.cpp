/*
 * Drives the preset browser and the preset tables over a small library and reads the fake
 * controller's call log to see what was selected or loaded. A step through the cache, a row
 * selection or a key press ends in the handler, which remembers the current preset and the filter
 * choices and tells the controller. Handler and cache outlive the components, so closeEditor
 * followed by makeBrowser imitates an editor that is opened again, and the remembered state has to
 * come back. An emptied and a missing library are tried as well.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include "gui/builder/PresetBrowserTypeHandler.h"
#include "gui/builder/PresetTableTypeHandler.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetIds.h"
#include "presets/PresetTable.h"
#include "utilities/PlaceholderPaths.h"

namespace
{
using namespace vantor_test;
using corvant::PresetBrowserTypeHandler;
namespace Ids = corvant::PresetIds;

/** A library of four presets (names A to D, files in a folder of the test) with categories, and
    the two step parameters. */
struct PresetHandlerTest : ElementTest
{
    PresetHandlerTest()
    {
        folder = makeTempFolder ("presets");
        // Serves as a path here; the favourites test expects its file beside it.
        controller.productSettingsFile = folder.getChildFile ("settings/Vantor 2.settings");
        controller.presetLibrary = std::make_shared<corvant::PresetLibrary>();
        // The browser element names its step parameters by text, so both names must be registered
        // before makeBrowser. `down` and `up` already have their values, since default member
        // initialisers run before the constructor body.
        controller.names["Global Previous Instrument"] = down;
        controller.names["Global Next Instrument"] = up;

        const char* categories[] = { "Pad", "Bass", "Pad", "Lead" };
        int i = 0;

        for (auto* name : { "A", "B", "C", "D" })
        {
            juce::ValueTree preset (Ids::PRESET);
            preset.setProperty (Ids::name, name, nullptr);
            // This loop sets paths without writing preset files, as the tests look at the file
            // names handed on and not at contents.
            preset.setProperty (Ids::path, folder.getChildFile (juce::String (name) + ".vantor2").getFullPathName(), nullptr);
            preset.setProperty (Ids::category, categories[i++], nullptr);
            controller.presetLibrary->getTree().appendChild (preset, nullptr);
        }
    }

    PresetBrowserComponent* makeBrowser (Attributes extra = {})
    {
        auto node = element ("presetbrowser", { { "downIndex", "Global Previous Instrument" },
                                                { "upIndex", "Global Next Instrument" },
                                                { "bounds", "0, 0, 800, 500" } });

        // Runs after the defaults are in the node, so an extra attribute of the same name replaces
        // the default.
        for (auto& a : extra)
            node.setProperty (a.first, a.second, nullptr);

        return make<PresetBrowserComponent> (node);
    }

    /** The editor closes: its components go and the cache drops their bindings. */
    void closeEditor()
    {
        // The components are deleted before the cache drops their bindings. The handlers stay,
        // which lets the next browser pick up the kept preset and filters.
        owned.clear();
        cache->clearComponents();
    }

    PresetBrowserTypeHandler& handler() { return handlerFor<PresetBrowserTypeHandler> ("presetbrowser"); }

    static juce::StringArray shownNames (PresetBrowserComponent& b)
    {
        juce::StringArray names;

        // Reads the rows as displayed, so presets that a filter hides are missing from the result.
        for (auto* row : b.presetBrowser.getVisiblePresets())
            names.add ((*row)[Ids::name].toString());

        return names;
    }

    const int down = FakeController::globalId (10), up = FakeController::globalId (11);
    juce::File folder;
};

TEST_F (PresetHandlerTest, BrowserIsBuiltOverTheLibraryBoundToTheStepParametersAndColoured)
{
    auto* browser = makeBrowser ({ { "column3BackgroundColour", "nosuchcolour" }, { "showPreviewImage", false } });
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (shownNames (*browser), juce::StringArray ("A", "B", "C", "D"));
    // The element gave names; the properties hold the ids these resolve to.
    EXPECT_EQ ((int) browser->getProperties()["downIndex"], down);
    EXPECT_EQ ((int) browser->getProperties()["upIndex"], up);
    EXPECT_EQ (cache->getNumBindings (down), 1);
    EXPECT_EQ (cache->getNumBindings (up), 1);
    EXPECT_FALSE ((bool) browser->presetBrowser.getProperties()[Ids::showPreviewImage]);

    // Five columns at 90 % of the default colours' brightness; an unknown name gives the default.
    ASSERT_EQ (browser->presetBrowser.getNumFilters(), 5);

    // Column 3 was given an unknown colour name and must look like its default, so one loop covers
    // all five columns.
    for (int n = 0; n < 5; ++n)
    {
        const auto expected = juce::Colour (PresetBrowserTypeHandler::defaultColumnColours[n]).withMultipliedBrightness (0.9f);
        EXPECT_EQ (browser->presetBrowser.getFilterComponent (n)->getFilter().colour.getARGB(), expected.getARGB()) << n;
    }

    // Thirteen colour ids, set from the element through the colour registry.
    const auto& ids = handler().getColourIds();
    ASSERT_EQ (ids.size(), 13u);
    EXPECT_EQ (ids[1].displayName, "Outline Colour Colour");
    EXPECT_EQ (ids.back().colourId, (int) PresetBrowserComponent::favouriteIconOnFillColourId);
    EXPECT_EQ (ids.back().attribute.toString(), "favouriteButtonFillColour");

    // Without a controller's library the browser is empty, not missing.
    controller.presetLibrary.reset();
    auto* empty = makeBrowser();
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->presetBrowser.getVisiblePresets().isEmpty());
    cache->stepPresetBrowser (up, true); // the first browser bound steps
}

TEST_F (PresetHandlerTest, StepParametersMoveTheSelectionAlongTheListAndLoad)
{
    auto* browser = makeBrowser();
    // Returns the load calls since its last use and empties the log, so a check sees just its own
    // step. Entries of other kinds, such as "select", are dropped.
    const auto loaded = [this]
    {
        std::vector<std::string> doubles;

        for (auto& call : controller.calls)
            if (call.rfind ("double", 0) == 0)
                doubles.push_back (call);

        controller.calls.clear();
        return doubles;
    };

    const auto file = [] (const char* name) { return "double 2147483647 " + std::string (name) + ".vantor2"; };

    struct Step
    {
        int id;
        const char* expected;
    };

    // Nothing selected yet: up loads the second, down the first; at the ends the end preset again.
    for (const auto& step : { Step { up, "B" }, Step { up, "C" }, Step { up, "D" }, Step { up, "D" }, Step { down, "C" } })
    {
        // With no selection, up goes to the second row, B, then to C and D. One more up stays on D
        // but loads it again, and down returns to C.
        cache->stepPresetBrowser (step.id, step.id == up);
        EXPECT_EQ (loaded(), std::vector<std::string> { file (step.expected) }) << step.expected;
        EXPECT_EQ (browser->presetBrowser.getCurrentPreset()[Ids::name].toString(), step.expected);
        EXPECT_EQ (handler().getCurrentPreset()[Ids::name].toString(), step.expected);
    }

    closeEditor();
    makeBrowser();
    // C was current when the editor closed, so down leads to B.
    cache->stepPresetBrowser (down, false);
    EXPECT_EQ (loaded(), std::vector<std::string> { file ("B") }) << "the rebuilt browser goes on from the kept preset";

    // Another id, or a component that is no preset browser, steps nothing.
    handler().stepPreset (owned.getFirst(), FakeController::globalId (12), true);
    handler().stepPreset (nullptr, up, true);
    EXPECT_TRUE (loaded().empty());

    closeEditor();
    makeBrowser();
    controller.presetLibrary->getTree().removeAllChildren (nullptr);
    // Gives the browser time to take in the emptied tree, which it need not do at once, before the
    // step is tried.
    runMessageLoopFor (20);
    cache->stepPresetBrowser (up, true);
    EXPECT_TRUE (loaded().empty()) << "an empty list";
}

TEST_F (PresetHandlerTest, SelectingSetsTheSelectedPathAndChoosingLoads)
{
    auto* browser = makeBrowser();
    auto& list = browser->presetBrowser.getPresetList();
    controller.calls.clear();

    // Rows count from 0, so row 2 is C. Selecting it reports the path, and the return key on the
    // same row then loads it.
    list.getListBox().selectRow (2);
    EXPECT_EQ (controller.calls, std::vector<std::string> { "select 2147483647 C.vantor2" });
    list.returnKeyPressed (2);
    EXPECT_EQ (controller.calls.back(), "double 2147483647 C.vantor2");

    // A preset without a path hands over no file, which the controller ignores.
    controller.calls.clear();
    handler().presetChosen (juce::ValueTree (Ids::PRESET));
    EXPECT_EQ (controller.calls, std::vector<std::string> { "double 2147483647 " });
}

TEST_F (PresetHandlerTest, FilterSelectionsAndThePresetComeBackWhenTheEditorOpensAgain)
{
    auto* browser = makeBrowser();
    auto* category = browser->presetBrowser.getFilterComponent (2);
    // Filter columns are addressed by position, so the test stops here if column 2 is a different
    // one.
    ASSERT_EQ (category->getFilter().name, "Category");
    category->getListBox().selectRow (category->getItems().indexOf ("Pad"));
    EXPECT_EQ (shownNames (*browser), juce::StringArray ("A", "C"));
    EXPECT_EQ (handler().getFilterSelections()["Category"], "Pad");
    // Row 1 of the filtered list is C, not B, as the filter leaves A and C. The row means the same
    // preset only under the same filter, so the reopened browser has to bring back both.
    browser->presetBrowser.getPresetList().getListBox().selectRow (1);

    closeEditor();
    auto* again = makeBrowser();
    EXPECT_EQ (shownNames (*again), juce::StringArray ("A", "C"));
    EXPECT_EQ (again->presetBrowser.getFilterComponent (2)->getSelectedItems(), juce::StringArray ("Pad"));
    EXPECT_EQ (again->presetBrowser.getPresetList().getListBox().getSelectedRow (0), 1);
    EXPECT_EQ (again->presetBrowser.getCurrentPreset()[Ids::name].toString(), "C");

    // Clearing the column now is reported.
    again->presetBrowser.getFilterComponent (2)->getListBox().deselectAllRows();
    // Clearing the column removes its entry; it is not kept with an empty selection.
    EXPECT_EQ (handler().getFilterSelections().size(), 0);
}

TEST_F (PresetHandlerTest, FavouritesLieBesideTheProductSettingsElseInThePrivateInstruments)
{
    EXPECT_EQ (PresetBrowserTypeHandler::getFavouritesFile (&controller), folder.getChildFile ("settings/Vantor 2 Favourites.txt"));

    controller.productSettingsFile = juce::File();
    // Whether the placeholder resolves depends on the machine, so the expected path falls back to
    // the temporary folder in the same way as the handler's.
    const auto privateInstruments = brackvane_utilities::resolvePlaceholderFile ("[private instruments]");
    const auto expected = privateInstruments != juce::File() ? privateInstruments.getChildFile ("Favourites.txt")
                                                              : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Favourites.txt");
    EXPECT_EQ (PresetBrowserTypeHandler::getFavouritesFile (&controller), expected);
}

TEST_F (PresetHandlerTest, PresetTablesTellTheControllerAndAreForgottenWhenTheyGo)
{
    auto& tables = handlerFor<corvant::PresetTableTypeHandler> ("presettable");
    auto* table = make<PresetTable> ("presettable", { { "bounds", "0, 0, 600, 400" } });
    auto* second = make<PresetTable> ("presettable", {});
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (tables.getNumTables(), 2);

    controller.calls.clear();
    // Called on the handler as a table would report it; the result is the same load call that the
    // browser makes.
    tables.fileDoubleClicked (folder.getChildFile ("B.vantor2"));
    EXPECT_EQ (controller.calls, std::vector<std::string> { "double 2147483647 B.vantor2" });

    // Deleting the component is all that happens here: the handler must notice by itself, or it
    // would keep a pointer to a table that no longer exists.
    owned.removeObject (second);
    EXPECT_EQ (tables.getNumTables(), 1);

    controller.presetLibrary.reset();
    // The browser is built empty when there is no library, whereas a table is not built at all.
    EXPECT_EQ (make<PresetTable> ("presettable", {}), nullptr) << "no library, no table";
}

} // namespace
