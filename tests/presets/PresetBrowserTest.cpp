/*
 * Drives a preset browser through its list boxes, buttons and callbacks over small in-memory
 * preset trees. The helpers turn visible rows and selection pairs into plain strings, so that a
 * test can compare whole lists at once. In the two-column fixture a selection on the left narrows
 * what the right column offers, and both narrow the preset list. Selections made by calls take
 * effect at once, whereas tree changes and triggered clicks arrive through the message loop, so
 * tests of those run the loop before they look.
 */
#include "PresetFixtures.h"

#include "presets/PresetBrowser.h"
#include "presets/PresetBrowserComponent.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;
using namespace vantor_test;
namespace Ids = corvant::PresetIds;

namespace
{
// Each triple is name, author, category, in that order. An empty string still sets its property,
// to empty text.
juce::ValueTree makeLibrary (std::initializer_list<std::array<const char*, 3>> presets)
{
    juce::ValueTree tree (Ids::PRESETS);

    for (const auto& [name, author, category] : presets)
        tree.appendChild (makePreset ({ { Ids::name, name }, { Ids::manufacturer, author }, { Ids::category, category } }), nullptr);

    return tree;
}

// The rows are pointers to trees, so the names are copied out and the result no longer depends on
// the rows.
juce::StringArray names (const PresetBrowser::Rows& rows)
{
    juce::StringArray result;

    for (auto* row : rows)
        result.add ((*row)[Ids::name].toString());

    return result;
}

// Keeps the order of the pairs: Author with Lab and Category with Keys gives
// "Author=Lab,Category=Keys".
juce::String describe (const juce::StringPairArray& pairs)
{
    juce::StringArray parts;

    for (int i = 0; i < pairs.size(); ++i)
        parts.add (pairs.getAllKeys()[i] + "=" + pairs.getAllValues()[i]);

    return parts.joinIntoString (",");
}

// The first lambda collects a column's items from the rows it is given, the second decides whether
// a row passes the column's selection. Both capture the property by reference, so the identifier
// passed in must outlive the browser; the constants in Ids do.
void addColumn (PresetBrowser& browser, const char* name, const juce::Identifier& property)
{
    browser.addFilter (name, juce::Colours::red,
                       [&property] (const PresetBrowser::Rows& rows) { return PresetBrowserComponent::gatherFilterItems (property, rows); },
                       [&property] (const juce::StringArray& selected, const juce::ValueTree& row)
                       { return PresetBrowserComponent::presetMatchesFilterSelection (property, selected, row); });
}

struct TwoColumnBrowser : ::testing::Test
{
    TwoColumnBrowser()
    {
        addColumn (browser, "Author", Ids::manufacturer);
        addColumn (browser, "Category", Ids::category);
        // Records one text per callback, so a test sees both how often the browser reported a
        // change and what it reported.
        browser.onFilterSelectionsChanged = [this] (juce::StringPairArray s) { changes.add (describe (s)); };
    }

    PresetBrowser::FilterComponent& column (int i) { return *browser.getFilterComponent (i); }

    // Adds to the selection, because the last argument keeps the other rows selected. The row is
    // looked up on each call, since an item's row shifts when the columns to its left narrow.
    void select (int columnIndex, const juce::String& item)
    {
        column (columnIndex).getListBox().selectRow (column (columnIndex).getItems().indexOf (item), true, false);
    }

    // Declared before the browser, which is built from it. "Pad, Lead" counts under two categories
    // and "Core/Lab" under two authors, while "Blank" passes only where nothing is selected.
    juce::ValueTree library = makeLibrary ({ { "Pad 10", "Lab", "Pad" }, { "Pad 9", "Lab", "Pad, Lead" },
                                             { "Bass", "Core", "Bass" }, { "Keys", "Core/Lab", "Keys" },
                                             { "Blank", "", "" } });
    PresetBrowser browser { library };
    juce::StringArray changes;
};
} // namespace

TEST (PresetBrowserEngine, WithoutColumnsListsWhatThePredicatePassesInComparatorOrder)
{
    auto library = makeLibrary ({ { "b", "", "" }, { "A", "", "" }, { "c", "x", "" } });
    PresetBrowser browser (library);
    // Without a comparator the rows keep the order of the tree.
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "b", "A", "c" }));

    browser.setPresetComparator (PresetBrowserComponent::comparePresetNames);
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "A", "b", "c" }));

    // Drops "c", the one preset with an author.
    browser.setPresetFilter ([] (const juce::ValueTree& row) { return row[Ids::manufacturer].toString().isEmpty(); });
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "A", "b" }));

    // Tree changes are picked up asynchronously, also off screen.
    library.appendChild (makePreset ({ { Ids::name, "0" } }), nullptr);
    // Still the old two rows, because the message loop has not run since the append. The new
    // preset has no author property, which reads as empty text, so the predicate lets it through
    // later.
    EXPECT_EQ (browser.getVisiblePresets().size(), 2);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser.getVisiblePresets().size() == 3; }));
    EXPECT_EQ (names (browser.getVisiblePresets()).getReference (0), "0");
}

TEST_F (TwoColumnBrowser, ColumnsNarrowLeftToRight)
{
    // An empty property gives no item.
    EXPECT_EQ (column (0).getItems(), juce::StringArray ({ "Core", "Lab" }));
    // "Pad, Lead" is split, and Pad, which two presets share, is listed once.
    EXPECT_EQ (column (1).getItems(), juce::StringArray ({ "Bass", "Keys", "Lead", "Pad" }));
    EXPECT_EQ (browser.getVisiblePresets().size(), 5); // nothing selected: all pass

    select (1, "Keys");
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "Keys" }));
    EXPECT_EQ (changes, juce::StringArray ({ "Category=Keys" }));

    // Narrowing the first column to Lab leaves Keys (by "Core/Lab") selected.
    select (0, "Lab");
    // Lab lets through Pad 10, Pad 9 and Keys, so Bass is no longer offered.
    EXPECT_EQ (column (1).getItems(), juce::StringArray ({ "Keys", "Lead", "Pad" }));
    EXPECT_EQ (column (1).getSelectedItems(), juce::StringArray ({ "Keys" }));

    // A selected item that no longer occurs drops out of its column's selection.
    column (0).getListBox().deselectAllRows();
    // Keys is still selected in the second column, so adding Bass gives two selected items, and
    // both of those presets belong to Core.
    select (0, "Core");
    select (1, "Bass");
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "Bass", "Keys" }));
    column (0).getListBox().deselectRow (column (0).getItems().indexOf ("Core"));
    select (0, "Lab");
    EXPECT_EQ (column (1).getSelectedItems(), juce::StringArray ({ "Keys" })); // Bass no longer occurs
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "Keys" }));

    // Widening again keeps the still-selected item, now on a later row.
    column (0).getListBox().deselectAllRows();
    EXPECT_EQ (column (1).getSelectedItems(), juce::StringArray ({ "Keys" }));
    // Under Lab the items were Keys, Lead, Pad, with Keys on row 0. With Bass back in front Keys
    // is on row 1, so the selection has to follow the item's text and not its row number.
    EXPECT_EQ (column (1).getListBox().getSelectedRow (0), column (1).getItems().indexOf ("Keys"));
    EXPECT_EQ (describe (browser.getFilterSelections()), "Category=Keys");
}

TEST_F (TwoColumnBrowser, ClearButtonDeselectsItsColumnAndCascades)
{
    select (0, "Core");
    select (1, "Bass");
    // Forgets the reports of the two selections above, so that what follows comes from the button
    // alone.
    changes.clear();

    column (0).getClearButton().triggerClick();
    // triggerClick() only posts the click; it is handled while the loop runs.
    runMessageLoopFor (50);
    EXPECT_TRUE (column (0).getSelectedItems().isEmpty());
    // One report for the whole cascade. A column without a selection does not appear in it, and
    // Bass stays selected because the widened column still offers it.
    EXPECT_EQ (changes, juce::StringArray ({ "Category=Bass" }));

    changes.clear();
    column (0).getClearButton().triggerClick(); // nothing selected: nothing happens
    runMessageLoopFor (50);
    EXPECT_TRUE (changes.isEmpty());
}

TEST_F (TwoColumnBrowser, FilterSelectionsRoundTripAsText)
{
    EXPECT_EQ (browser.getFilterSelections().size(), 0);

    juce::StringPairArray selections;
    // Semicolons separate the items. "Nothing" matches no item and is dropped, as is "Style"
    // below, which matches no column.
    selections.set ("Category", "Pad;Lead;Nothing");
    selections.set ("author", "Lab"); // names compare with case
    selections.set ("Style", "Pad");
    browser.setFilterSelections (selections);

    EXPECT_TRUE (column (0).getSelectedItems().isEmpty());
    // The selection reads back in the column's order, not in the order given, which is why the
    // saved text below is "Lead;Pad".
    EXPECT_EQ (column (1).getSelectedItems(), juce::StringArray ({ "Lead", "Pad" }));
    EXPECT_EQ (names (browser.getVisiblePresets()), juce::StringArray ({ "Pad 10", "Pad 9" }));
    EXPECT_TRUE (changes.isEmpty()); // restoring is not a user change

    const auto saved = browser.getFilterSelections();
    EXPECT_EQ (saved["category"], "Lead;Pad"); // keys ignore case when read back

    browser.setFilterSelections ({});
    // An empty set of pairs leaves the selection as it is; it does not clear it.
    EXPECT_EQ (column (1).getSelectedItems(), juce::StringArray ({ "Lead", "Pad" }));
}

TEST_F (TwoColumnBrowser, SelectionFollowsItsPresetOrIsCleared)
{
    juce::Array<juce::ValueTree> selected, chosen;
    browser.onPresetSelected = [&] (const juce::ValueTree& t) { selected.add (t); };
    browser.onPresetChosen = [&] (const juce::ValueTree& t) { chosen.add (t); };
    browser.setPresetComparator (PresetBrowserComponent::comparePresetNames);

    auto& list = browser.getPresetList();
    const auto keys = library.getChild (3);
    browser.setCurrentPreset (keys);
    ASSERT_EQ (selected.size(), 1);
    // ValueTree equality asks whether both refer to the same underlying node, so a copy with equal
    // properties would fail here.
    EXPECT_EQ (selected[0], keys);

    // Keys moves to another row: it stays selected.
    library.getChild (2).setProperty (Ids::name, "Zed", nullptr);
    runMessageLoopFor (50);
    EXPECT_EQ (browser.getVisiblePresets()[list.getListBox().getSelectedRow (0)]->getProperty (Ids::name).toString(), "Keys");

    // Keys filtered out: its row is not given to another preset, the selection is cleared.
    select (1, "Pad");
    EXPECT_EQ (list.getListBox().getNumSelectedRows(), 0);
    // Clearing is reported through the same callback, with an invalid tree.
    EXPECT_FALSE (selected.getLast().isValid());
    EXPECT_EQ (browser.getCurrentPreset(), keys); // only ever replaced by a valid preset

    // The rows are now Pad 9 and Pad 10, in natural order, so row 1 is Pad 10. Return on a row
    // reports it as chosen.
    list.getListBox().selectRow (1);
    list.returnKeyPressed (1);
    ASSERT_EQ (chosen.size(), 1);
    EXPECT_EQ (chosen[0][Ids::name].toString(), "Pad 10");
    EXPECT_EQ (browser.getCurrentPreset(), chosen[0]);
}
