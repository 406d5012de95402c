/*
 * Drives the preset table from two sides: bare models fed with hand-made rows, and a whole table
 * component laid over a preset library. Rows start in the library's tree, pass the column, tag and
 * search filters of the model, are sorted there, and are read back by row number in the order
 * shown. Filter fields set straight on a model count after a call to refilter, while changes made
 * in the library or the tag manager come through the message loop. The tests with a whole
 * component therefore let the loop run before they count rows.
 */
#include "PresetFixtures.h"

#include "presets/PresetRowComparator.h"
#include "presets/PresetTable.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace vantor_test;
namespace Ids = corvant::PresetIds;

namespace
{
SearchableTableModel::Column column (int id, const juce::Identifier& property)
{
    return { id, 31, 100, property.toString(), property };
}

// Reads the rows through the model's own numbering, so the result shows both which rows pass the
// filter and the order they stand in.
juce::StringArray listedNames (SearchableTableModel& model)
{
    juce::StringArray names;

    for (int i = 0; i < model.getNumRows(); ++i)
        names.add (model.getRow (i)[Ids::name].toString());

    return names;
}

/** The model with drawing left out. */
struct PlainModel : SearchableTableModel
{
    using SearchableTableModel::SearchableTableModel;
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
};

struct DoubleClicks : juce::FileBrowserListener
{
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override { files.add (file); }
    void browserRootChanged (const juce::File&) override {}
    juce::Array<juce::File> files;
};

struct TableFixture : ::testing::Test
{
    TableFixture()
    {
        auto& tree = library.getTree();
        tree.appendChild (makePreset ({ { Ids::name, "Pad 10" }, { Ids::category, "Pad" }, { Ids::tags, "Lab|Soft_Pad" },
                                        { Ids::description, "hidden words" }, { Ids::path, existing.getFullPathName() } }), nullptr);
        tree.appendChild (makePreset ({ { Ids::name, "Pad 9" }, { Ids::category, "Lead" }, { Ids::tags, "Lab|Core" },
                                        { Ids::path, "/no/such/file.vantor2" } }), nullptr);
        // This preset has no path, category, tags or description. The tests below use it for the
        // cases where a property is missing.
        tree.appendChild (makePreset ({ { Ids::name, "bass" }, { Ids::manufacturer, "Core" } }), nullptr);
        table.setBounds (0, 0, 600, 400);
        // The appended presets reach the model by way of the message loop. Without this run a test
        // could start with an unfilled table.
        runMessageLoopFor (30);
    }

    juce::StringArray names() { return listedNames (table.getModel()); }

    juce::File existing = [] { auto f = makeTempFolder().getChildFile ("Pad 10.vantor2"); f.replaceWithText ("x"); return f; }();
    // The table keeps working on this library, so the library is declared first: members are
    // destroyed in reverse order and the table goes before it.
    corvant::PresetLibrary library;
    PresetTable table { library };
};
} // namespace

TEST (SearchableTableModel, RowsPassTheColumnsTagsAndSearch)
{
    juce::ValueTree tree ("ROWS"), empty ("ROWS");
    tree.appendChild (makePreset ({ { Ids::name, "One" }, { Ids::tags, "A| B" } }), nullptr);
    tree.appendChild (makePreset ({ { Ids::name, "Two" }, { Ids::tags, "A|B" } }), nullptr);
    tree.appendChild (makePreset ({ { Ids::name, "Three" } }), nullptr);
    // Has a value in neither of the two columns, so it is left out even when no tag is selected
    // and the search is empty.
    tree.appendChild (makePreset ({ { Ids::style, "no column of ours" } }), nullptr);
    tree.appendChild (makePreset ({ { Ids::name, "Four" }, { Ids::tags, "12\" Mix|House|\"Q" } }), nullptr);

    // The test brings its own text match: a case-sensitive search within one column's raw value.
    // That is why "T" lists "Two" and "Three" but no row that merely has a small t.
    PlainModel model ([] (const juce::ValueTree& row, const juce::Identifier& p, juce::String& text)
                                { return row[p].toString().contains (text); });
    model.setColumns ({ column (0, Ids::name), column (1, Ids::tags) });
    model.addSection (empty, -1);
    juce::ValueTree invalid;
    // An invalid tree takes no section number. The empty section is 0, so the rows of the next
    // tree are in section 1, as checked at the end.
    model.addSection (invalid, -1);
    model.addSection (tree, -1);

    struct Case { juce::StringArray tags; const char* search; juce::StringArray listed; };
    const Case cases[] = {
        { {}, "", { "One", "Two", "Three", "Four" } },
        { { "A" }, "", { "One", "Two" } },
        { { "A", "B" }, "", { "Two" } },          // tokens are not trimmed
        { { "a" }, "", {} },                      // case counts
        { {}, "T", { "Two", "Three" } },
        { { "B" }, "w", { "Two" } },
        { { "House" }, "", { "Four" } },          // a double quote is part of its tag, no quote
        { { "12\" Mix", "\"Q" }, "", { "Four" } },
    };

    for (const auto& c : cases)
    {
        model.filter.selectedTags = c.tags;
        model.filter.searchText = c.search;
        model.refilter();
        EXPECT_EQ (listedNames (model), c.listed) << c.tags.joinIntoString (",") << " / " << c.search;
    }

    model.filter = {};
    model.refilter();
    EXPECT_EQ (model.getRowPosition (0).section, 1); // the empty section is skipped
    // Row numbers just outside the list, at either end, give a position of -1 and not the nearest
    // row.
    EXPECT_EQ (model.getRowPosition (-1).section, -1);
    EXPECT_EQ (model.getRowPosition (model.getNumRows()).index, -1);
}

TEST_F (TableFixture, SearchesTheRawColumnTextsNotTheDescription)
{
    EXPECT_EQ (names().size(), 3);

    struct Case { const char* text; int count; };
    // The search sees what is stored, not what is drawn: "Lab|Core" is found in the tags of "Pad
    // 9", while the drawn form "Lab, Core" is not. Case is ignored here, so "LEAD" finds the
    // category "Lead".
    const Case cases[] = { { "hidden", 0 }, { "LEAD", 1 }, { "Lab, Core", 0 }, { "Lab|Core", 1 }, { "Soft Pad", 0 }, { "soft_pad", 1 } };

    for (const auto& c : cases)
    {
        // The text is set without a notification, so the search has to be applied by the explicit
        // call that follows.
        table.getTable().searchEditor.setText (c.text, false);
        table.getTable().updateSearchText();
        EXPECT_EQ (table.getModel().getNumRows(), c.count) << c.text;
    }

    EXPECT_EQ (PresetTableModel::getCellText (library.getTree().getChild (0), Ids::tags), "Lab, Soft Pad");
}

TEST_F (TableFixture, SortsNaturallyAndTheIconColumnByName)
{
    auto& header = table.getTable().table.getHeader();
    header.setSortColumnId (1, true);
    table.getModel().sortOrderChanged (1, true);
    // Digit runs compare as numbers and case is ignored. By plain character codes "Pad 10" would
    // come before "Pad 9", and both before "bass".
    EXPECT_EQ (names(), juce::StringArray ({ "bass", "Pad 9", "Pad 10" }));
    table.getModel().sortOrderChanged (1, false);
    EXPECT_EQ (names(), juce::StringArray ({ "Pad 10", "Pad 9", "bass" }));

    table.getModel().sortOrderChanged (5, true); // missing manufacturers read as empty: first
    EXPECT_EQ (names().getReference (2), "bass");

    // The icon column reports 0, meaning it has no width of its own to offer. The name column
    // gives more than the 8 that is left when there are no rows to measure.
    EXPECT_EQ (table.getModel().getColumnAutoSizeWidth (1), 0);
    EXPECT_GT (table.getModel().getColumnAutoSizeWidth (2), 8);

    PresetTableModel emptyModel;
    emptyModel.setColumns (PresetTableModel::makeColumns());
    EXPECT_EQ (emptyModel.getColumnAutoSizeWidth (2), 8);
}

// Checks the model against a plain stable sort. Equal rows must keep the order they had before the
// sort, so each step depends on the order left by the one before it, and the steps can't be
// rearranged freely.
TEST (PresetTableModel, SortsAsAStableSortByTheRowComparatorThroughRefiltersAndChanges)
{
    // Texts with ties, case and digit runs; the path is a serial number that shows the order of
    // equal rows.
    const char* texts[] = { "Pad 10", "pad 2", "Pad 02", "PAD 2", "Bass", "", "bass", "Pad  2", "Lead 1", "lead 01", "Pad 2" };
    // The fixed seed gives the same rows on every run. With 300 rows drawn from 11 names there are
    // many ties, which is where an unstable sort would show.
    juce::Random random (7);
    juce::ValueTree library (Ids::PRESETS);

    for (int i = 0; i < 300; ++i)
        library.appendChild (makePreset ({ { Ids::name, texts[random.nextInt ((int) std::size (texts))] },
                                           { Ids::category, texts[random.nextInt (4)] }, { Ids::path, juce::String (i) } }), nullptr);

    PresetTableModel model;
    model.setColumns (PresetTableModel::makeColumns());
    model.addSection (library, -1);

    // What the table showed before: a stable sort of the current rows by the comparator.
    const auto expectSortedBy = [&] (const juce::Identifier& property, int columnId, bool forwards, const juce::String& step)
    {
        // Has to be filled before the model sorts, because the order shown now decides how ties
        // come out.
        juce::Array<juce::ValueTree> expected;

        for (int i = 0; i < model.getNumRows(); ++i)
            expected.add (model.getRow (i));

        // Sorting backwards turns the comparison round, not the finished list, so equal rows keep
        // their present order in both directions.
        const corvant::PresetRowComparator comparator { property, forwards ? 1 : -1 };
        std::stable_sort (expected.begin(), expected.end(), [&] (const juce::ValueTree& a, const juce::ValueTree& b)
                          { return comparator.compareElements (a, b) < 0; });

        model.sortOrderChanged (columnId, forwards);
        // A failed assertion leaves this lambda but not the test, so later steps still run. The
        // step text tells which one failed.
        ASSERT_EQ (model.getNumRows(), expected.size()) << step;

        for (int i = 0; i < expected.size(); ++i)
            ASSERT_EQ (model.getRow (i)[Ids::path], expected[i][Ids::path]) << step << ", row " << i;
    };

    expectSortedBy (Ids::name, 2, true, "by name");
    expectSortedBy (Ids::name, 2, false, "by name, backwards");
    // Rows of the same category must still stand by name, backwards, as the previous step left
    // them.
    expectSortedBy (Ids::category, 4, true, "by category after name");

    model.filter.searchText = "pad";
    model.refilter();
    expectSortedBy (Ids::name, 2, true, "refiltered");

    // Changed texts are ranked anew, whether or not a refilter came first.
    library.getChild (0).setProperty (Ids::name, "Aaa", nullptr);
    library.getChild (1).setProperty (Ids::name, "pad 0", nullptr);
    // The rows have been sorted by name before, so an order remembered from the old texts would
    // put these two in the wrong place.
    expectSortedBy (Ids::name, 2, true, "changed, not refiltered");
    model.refilter();
    expectSortedBy (Ids::name, 2, true, "changed and refiltered");
    library.removeChild (2, nullptr);
    model.refilter();
    expectSortedBy (Ids::name, 2, false, "a row removed");
    // Shifts the positions of the children in between, so anything remembered by child index no
    // longer fits its row.
    library.moveChild (0, 5, nullptr);
    library.appendChild (makePreset ({ { Ids::name, "Pad 1" }, { Ids::path, "300" } }), nullptr);
    model.refilter();
    expectSortedBy (Ids::name, 2, true, "rows moved and added");
    // Child 5 is the row moved there above, so its name goes from "Aaa" to "Pad 3". Child 7 then
    // loses its name and has to sort as an empty text.
    library.getChild (5).setProperty (Ids::name, "Pad 3", nullptr);
    library.getChild (7).removeProperty (Ids::name, nullptr);
    expectSortedBy (Ids::name, 2, true, "changed after rows moved");
}

TEST_F (TableFixture, TagsFilterThePresetsAndTheirChangesRefilterOnce)
{
    table.getTagManager().toggleTag ("Lab");
    table.getTagManager().toggleTag ("Core");
    // A row needs all the selected tags: "Pad 10" carries "Lab" but not "Core", which leaves "Pad
    // 9".
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getModel().getNumRows() == 1; }));
    EXPECT_EQ (names(), juce::StringArray ({ "Pad 9" }));

    // A burst of appended records costs one refilter, on the message thread.
    int changes = 0;
    struct Counter : juce::ChangeListener { int& n; explicit Counter (int& c) : n (c) {} void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; } } counter (changes);
    table.getModel().addChangeListener (&counter);

    for (int i = 0; i < 50; ++i)
        library.getTree().appendChild (makePreset ({ { Ids::name, "New " + juce::String (i) }, { Ids::tags, "Lab|Core" } }), nullptr);

    // Nothing has run the message loop since the records were added, so the model still shows the
    // old rows. The 50 new ones join the first in the wait below, giving 51.
    EXPECT_EQ (table.getModel().getNumRows(), 1);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getModel().getNumRows() == 51; }));
    // Gives surplus refilters time to arrive, so that they would be counted too.
    runMessageLoopFor (50);
    EXPECT_LE (changes, 2);
    // The counter lives in this test and the table in the fixture, which outlasts it, so it has to
    // be taken off here.
    table.getModel().removeChangeListener (&counter);
}

TEST_F (TableFixture, PreviewAndDoubleClickFollowTheSelection)
{
    DoubleClicks listener;
    table.addFileBrowserListener (&listener);
    auto& list = table.getTable().table;

    EXPECT_EQ (table.getPreview().getEditor().getText(), "");
    list.selectRow (0);
    EXPECT_EQ (table.getPreview().getEditor().getText(), "Pad 10\nhidden words\nTags:Lab, Soft Pad");
    list.selectRow (2);
    // A missing description leaves its line empty instead of closing the gap, and the tags line
    // stays without any tags.
    EXPECT_EQ (table.getPreview().getEditor().getText(), "bass\n\nTags:");
    list.deselectAllRows();
    EXPECT_EQ (table.getPreview().getEditor().getText(), "");

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A made-up double click, handed straight to the model, so the test depends neither on where
    // rows are drawn nor on a real mouse.
    const juce::MouseEvent click (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, {}, {}, {}, 2, false);

    for (int row = 0; row < 3; ++row)
        table.getModel().cellDoubleClicked (row, 2, click);

    ASSERT_EQ (listener.files.size(), 1); // the missing file and the preset without a path send nothing
    EXPECT_EQ (listener.files[0], existing);

    // The return key sends no double click, even on the row whose file exists.
    table.getModel().returnKeyPressed (0);
    EXPECT_EQ (listener.files.size(), 1);
    table.removeFileBrowserListener (&listener);
}

TEST_F (TableFixture, LayoutGivesTheTagPanelItsShareAboveThePreview)
{
    struct Case { float proportion; bool panelShown; int panelHeight; };
    // The share is taken of the 320 pixels and then limited: 0.25 gives 80 as it is, 0.05 gives 16
    // and is raised to 32, and 0.9 gives 288 and is cut to 256. At 0.04 the panel is hidden.
    const Case cases[] = { { 0.04f, false, 0 }, { 0.05f, true, 32 }, { 0.25f, true, 80 }, { 0.9f, true, 256 } };
    table.setBounds (0, 0, 400, 400); // 320 above the preview

    for (const auto& c : cases)
    {
        table.setTagPanelProportion (c.proportion);
        EXPECT_EQ (table.getTagPanel().isVisible(), c.panelShown) << c.proportion;

        if (c.panelShown)
        {
            EXPECT_EQ (table.getTagPanel().getHeight(), c.panelHeight) << c.proportion;
        }

        // The resizer sits directly under the panel, at the top when the panel is hidden. The
        // table's lower edge stays put, so the table gives up whatever the panel gains.
        EXPECT_EQ (table.getResizer().getY(), c.panelHeight);
        EXPECT_EQ (table.getTable().getBottom(), 320);
    }

    // The preview took 80 of the 400 pixels before. With 60 in all it gets everything, and the
    // table's height stops at 0 instead of going negative.
    table.setBounds (0, 0, 400, 60); // all preview
    EXPECT_EQ (table.getPreview().getBounds(), juce::Rectangle<int> (0, 0, 400, 60));
    EXPECT_EQ (table.getTable().getHeight(), 0);

    corvant::SearchableTaggedTable small;
    small.setBounds (0, 0, 100, 15);
    EXPECT_EQ (small.searchEditor.getHeight(), 15);
    EXPECT_EQ (small.table.getHeight(), 0);
}
