/*
 * Shows a tree of presets as a chain of filter columns that ends in a preset list. The tree's
 * children are copied into presetStore, allPresets points at those copies, and each column passes
 * the pointers its filter accepts on to the next through filteredRows; the list reads the last
 * column. Rows therefore own nothing and go stale when presetStore is rebuilt, so a rebuild must
 * be followed by a refresh from left to right. User selections run the same way: a column filters
 * itself, then has the browser refresh what lies after it.
 */
#include "PresetBrowser.h"

#include "PresetBrowserIcons.h"
#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/GraphicsHelpers.h"

#include <algorithm>
#include <functional>

namespace brackvane_utilities
{

namespace
{
const juce::Colour transparentWhite (0x00ffffff);

/** Points `to` at the trees of `from`; `to` does not own them. */
void referRows (const PresetBrowser::Rows& from, PresetBrowser::Rows& to)
{
    // False empties the array without deleting the trees, which are elements of presetStore and
    // must not be freed one by one.
    to.clearQuick (false);
    to.addArray (from);
}
} // namespace

//==============================================================================
PresetBrowser::LookAndFeelMethods* PresetBrowser::findMethods (juce::Component* start)
{
    // A look-and-feel that implements the methods wins over the defaults of the nearest enclosing
    // browser. The result can be null, for instance for a component without a browser above it, so
    // callers test it.
    if (auto* methods = findLookAndFeelMethods<LookAndFeelMethods> (start))
        return methods;

    for (auto* c = start; c != nullptr; c = c->getParentComponent())
        if (auto* browser = dynamic_cast<PresetBrowser*> (c))
            return browser->defaultMethods;

    return nullptr;
}

PresetBrowser::PresetBrowser (const juce::ValueTree& presetTree)
    : presets (presetTree)
{
    // The list must exist first: rebuildAllPresets sorts by the list's comparator, and
    // createFilterComponents sets the list's source.
    presetList = std::make_unique<PresetList> (*this);
    rebuildAllPresets();
    addAndMakeVisible (*presetList);
    createFilterComponents();
    presets.addListener (this);
}

PresetBrowser::~PresetBrowser()
{
    // Stops new changes and the pending update before anything is taken down. Columns go before
    // filters because each column holds a reference to its filter.
    presets.removeListener (this);
    cancelPendingUpdate();
    preview.reset();
    search.reset();
    presetList.reset();
    header.reset();
    columns.clear();
    filters.clear();
    allPresets.clearQuick (false);
}

bool PresetBrowser::isSamePreset (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // The first test is for the same underlying node; the second also accepts a separate copy with
    // equal content.
    return a == b || (a.isValid() && b.isValid() && a.isEquivalentTo (b));
}

void PresetBrowser::addFilter (const juce::String& name, juce::Colour colour, ItemFunction items, MatchFunction matches)
{
    filters.add (new Filter { name, colour, std::move (items), std::move (matches) });
    createFilterComponents();
}

void PresetBrowser::createFilterComponents()
{
    // Columns are made anew, so earlier selections and clear-button colours or shapes are lost.
    // Add the filters before setting those.
    columns.clear();

    for (auto* filter : filters)
    {
        auto* column = columns.add (new FilterComponent (*this, *filter));
        addAndMakeVisible (column);
        // The new column is already in the array, so its predecessor is at size - 2: the third
        // column reads columns[1]. The first has no predecessor and reads all presets.
        column->source = columns.size() == 1 ? &allPresets : &columns[columns.size() - 2]->filteredRows;
        // Has to happen before the next round, as the next column builds its items from these
        // filtered rows.
        column->refresh();
    }

    presetList->source = columns.isEmpty() ? &allPresets : &columns.getLast()->filteredRows;
    presetList->refresh();
    resized();
}

void PresetBrowser::setFilterColour (int columnIndex, juce::Colour colour)
{
    if (! juce::isPositiveAndBelow (columnIndex, columns.size()))
        return;

    filters[columnIndex]->colour = colour;
    columns[columnIndex]->lookAndFeelChanged();
}

void PresetBrowser::setClearButtonColour (juce::Colour colour)
{
    for (auto* column : columns)
        column->clearButton.setBaseColour (colour);
}

void PresetBrowser::setClearButtonShape (const juce::Path& shape)
{
    for (auto* column : columns)
        column->clearButton.setShape (shape, false, true, false);
}

void PresetBrowser::setHeaderComponent (std::unique_ptr<juce::Component> component)
{
    // Destroys the former header, which thereby leaves the browser; null just removes it.
    header = std::move (component);

    if (header != nullptr)
        addAndMakeVisible (*header);

    resized();
}

void PresetBrowser::setSearchComponent (std::unique_ptr<SearchComponent> component)
{
    search = std::move (component);

    if (search != nullptr)
        addAndMakeVisible (*search);

    resized();
}

void PresetBrowser::setPreviewComponent (std::unique_ptr<PreviewComponent> component)
{
    preview = std::move (component);

    if (preview != nullptr)
        addAndMakeVisible (*preview);

    resized();
}

void PresetBrowser::setPresetFilter (std::function<bool (const juce::ValueTree&)> predicate)
{
    // Applies to the list alone: the columns still build their items from presets that the
    // predicate hides.
    presetList->predicate = std::move (predicate);
    presetList->refresh();
}

void PresetBrowser::setPresetComparator (std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator)
{
    presetList->comparator = std::move (comparator);
    // Sorting starts from the present order, so presets the new comparator calls equal stay as
    // they were. A null comparator leaves the present order until the next rebuild.
    sortAllPresets();
    refresh();
}

void PresetBrowser::refresh()
{
    // The order matters, since each column reads the rows its left neighbour has just filtered.
    for (auto* column : columns)
        column->refresh();

    presetList->refresh();
}

void PresetBrowser::refreshList()
{
    presetList->refresh();
}

void PresetBrowser::filterChanged (FilterComponent& changed)
{
    // The changed column has filtered its rows already, and its items don't depend on its selection.
    for (int i = columns.indexOf (&changed) + 1; juce::isPositiveAndBelow (i, columns.size()); ++i)
        columns[i]->refresh();

    presetList->refresh();

    // Called last, so that a handler asking for the visible presets gets the finished result.
    if (onFilterSelectionsChanged != nullptr)
        onFilterSelectionsChanged (getFilterSelections());
}

juce::StringPairArray PresetBrowser::getFilterSelections() const
{
    juce::StringPairArray selections (true);

    for (auto* column : columns)
    {
        // A column without a selection gets no entry. Selected "Bass" and "Lead" are stored as
        // "Bass;Lead" under the filter's name.
        const auto selected = column->getSelectedItems();

        if (! selected.isEmpty())
            selections.set (column->filter.name, selected.joinIntoString (";"));
    }

    return selections;
}

void PresetBrowser::setFilterSelections (const juce::StringPairArray& selections)
{
    const auto& keys = selections.getAllKeys();
    const auto& values = selections.getAllValues();

    for (int k = 0; k < keys.size(); ++k)
    {
        for (auto* column : columns)
        {
            if (column->filter.name != keys[k])
                continue;

            juce::StringArray tokens;
            tokens.addTokens (values[k], ";", "\"");
            column->setSelectedItems (tokens);
        }
    }

    // The selections above are set silently, so the rows are filtered here in one pass and
    // onFilterSelectionsChanged is not called. A column that no key names keeps its selection.
    refresh();
}

void PresetBrowser::setCurrentPreset (const juce::ValueTree& preset)
{
    // Remembered even if the list doesn't show it. When it is listed but not selected, selecting
    // its row reports it through onPresetSelected as a click would.
    currentPreset = preset;
    presetList->selectPreset (preset);
}

int PresetBrowser::getPresetIndex (const juce::ValueTree& row) const noexcept
{
    // Finds the row by its address, so it must be a reference taken from the rows; a copy of the
    // tree gives -1. The result is the position in the tree, not in the sorted list. std::less
    // gives a defined order even for pointers from different arrays, which the plain operator does
    // not promise.
    const auto* first = presetStore.data();
    const std::less<const juce::ValueTree*> before;
    return ! before (&row, first) && before (&row, first + presetStore.size()) ? (int) (&row - first) : -1;
}

const PresetBrowser::Rows& PresetBrowser::getVisiblePresets() const
{
    return presetList->rows;
}

void PresetBrowser::rebuildAllPresets()
{
    allPresets.clearQuick (false);
    presetStore.clear();
    presetStore.reserve ((std::size_t) presets.getNumChildren());

    for (const auto& child : presets)
        presetStore.push_back (child);

    // Pointers are taken only now that the store is full, because a vector that grows would move
    // its elements and leave them dangling.
    allPresets.ensureStorageAllocated ((int) presetStore.size());

    for (auto& preset : presetStore)
        allPresets.add (&preset);

    ++presetsGeneration;

    sortAllPresets();
}

void PresetBrowser::sortAllPresets()
{
    // Sorted once per change of the presets or the comparator: the columns and the list only
    // ever filter these rows, which keeps their order, so an edit never sorts.
    if (presetList->comparator == nullptr || allPresets.size() < 2)
        return;

    const auto& cmp = presetList->comparator;
    // A negative result puts a first; zero keeps the pair in its present order.
    std::stable_sort (allPresets.begin(), allPresets.end(),
                      [&cmp] (const juce::ValueTree* a, const juce::ValueTree* b) { return cmp (*a, *b) < 0; });
}

void PresetBrowser::handleAsyncUpdate()
{
    // The columns and the list point into the old rows until they are refreshed.
    std::vector<juce::ValueTree> previous;
    // Swapping hands over the buffer without moving its elements, so the old row pointers stay
    // valid until this method returns.
    previous.swap (presetStore);
    rebuildAllPresets();
    // This still acts on the old rows. The refresh then carries the selection over to the new
    // ones.
    presetList->selectPreset (currentPreset);
    refresh();
}

void PresetBrowser::resized()
{
    juce::Array<FilterComponent*> columnList;

    for (auto* column : columns)
        columnList.add (column);

    if (auto* methods = findMethods (this))
    {
        methods->layoutPresetBrowser (*this, columnList, header.get(), presetList.get(), search.get(), preview.get());
        return;
    }

    const int width = getWidth(), height = getHeight();
    // Two thirds, roughly, go to the columns: at width 900 with three columns, 594 / 3 gives 198
    // each and leaves 306 for the list. The lower bound of 1 avoids a division by zero; without
    // columns the list side gets the full width.
    const int columnWidth = juce::roundToInt (width * 0.66) / std::max (columns.size(), 1);
    int x = 0;

    for (auto* column : columns)
    {
        const int w = std::min (width - x, columnWidth);
        column->setBounds (x, 0, std::max (0, w), height);
        x += std::max (0, w);
    }

    auto area = juce::Rectangle<int> (x, 0, width - x, height);

    if (preview != nullptr)
        preview->setBounds (area.removeFromTop (height / 2));

    if (header != nullptr)
        header->setBounds (area.removeFromTop (std::min (area.getHeight(), 26)));

    if (search != nullptr)
        search->setBounds (area.removeFromBottom (std::min (area.getHeight(), 26)));

    presetList->setBounds (area);
}

void PresetBrowser::lookAndFeelChanged()
{
    resized();
}

void PresetBrowser::parentHierarchyChanged()
{
    // A new parent can bring another look-and-feel, and with it other layout methods.
    resized();
}

//==============================================================================
PresetBrowser::PresetList::PresetList (PresetBrowser& o)
    : owner (o)
{
    listBox.setModel (this);
    listBox.setMultipleSelectionEnabled (false);
    listBox.setColour (juce::ListBox::backgroundColourId, transparentWhite);
    listBox.setColour (juce::ListBox::outlineColourId, transparentWhite);
    addAndMakeVisible (listBox);
}

PresetBrowser::PresetList::~PresetList()
{
    rows.clearQuick (false);
    // The list box is a member and outlives this body, so it must let go of the model before that
    // is gone.
    listBox.setModel (nullptr);
}

juce::ValueTree PresetBrowser::PresetList::rowTree (int row) const
{
    // Yields null for an index out of range, including the -1 that the list box returns when
    // nothing is selected.
    if (auto* tree = rows[row])
        return *tree;

    return {};
}

void PresetBrowser::PresetList::updateRows()
{
    rows.clearQuick (false);

    if (source == nullptr)
        return;

    // The source is already in comparator order (see sortAllPresets).
    rows.ensureStorageAllocated (source->size());

    for (auto* row : *source)
        if (predicate == nullptr || predicate (*row))
            rows.add (row);
}

void PresetBrowser::PresetList::refresh()
{
    // A tree of its own rather than a pointer, since updateRows is about to replace the rows; the
    // row number may mean another preset afterwards.
    const auto selected = rowTree (listBox.getSelectedRow (0));

    updateRows();

    // The selected preset gone from the list: clear the selection rather than leaving another
    // preset selected on its row.
    const int selectedRow = listBox.getSelectedRow (0);
    const bool stillListed = indexOfPreset (selected) >= 0;

    // Deselecting calls selectedRowsChanged with -1, so the callback and the preview receive an
    // invalid tree while currentPreset is kept.
    if (selected.isValid() && ! stillListed && selectedRow >= 0)
        listBox.deselectAllRows();

    listBox.updateContent();
    listBox.repaint();
    // A preset that moved is found again: if it went from row 5 to row 3, the box still has 5
    // selected and 3 is selected instead.
    selectPreset (selected);
}

void PresetBrowser::PresetList::selectPreset (const juce::ValueTree& preset)
{
    if (! preset.isValid())
        return;

    // Avoids a repeated onPresetSelected for a preset that is selected already.
    if (isSamePreset (rowTree (listBox.getSelectedRow (0)), preset))
        return;

    if (const auto row = indexOfPreset (preset); row >= 0)
        listBox.selectRow (row);
}

int PresetBrowser::PresetList::indexOfPreset (const juce::ValueTree& preset) const
{
    if (! preset.isValid())
        return -1;

    // The same tree is found without comparing properties, which a search over every row can't afford.
    for (int i = 0; i < rows.size(); ++i)
        if (*rows.getUnchecked (i) == preset)
            return i;

    // Equal copies are a second choice. If rows 2 and 7 have equal content, the tree of row 7 is
    // found at 7 by the first loop, where this one alone would stop at 2.
    for (int i = 0; i < rows.size(); ++i)
        if (isSamePreset (*rows.getUnchecked (i), preset))
            return i;

    return -1;
}

int PresetBrowser::PresetList::getNumRows()
{
    return rows.size();
}

void PresetBrowser::PresetList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    if (auto* methods = findMethods (&listBox))
        methods->drawPresetListRow (g, *this, *rows[row], { 0, 0, width, height }, selected);
}

juce::Component* PresetBrowser::PresetList::refreshComponentForRow (int row, bool selected, juce::Component* existing)
{
    // The list box hands over ownership of the existing component and expects back the one to use.
    // Holding it here deletes it when it is neither reused nor returned.
    std::unique_ptr<juce::Component> current (existing);

    if (owner.createRowComponent != nullptr && juce::isPositiveAndBelow (row, rows.size()))
        return owner.createRowComponent (*rows[row], selected, std::move (current)).release();

    return nullptr;
}

void PresetBrowser::PresetList::selectedRowsChanged (int lastRowSelected)
{
    // Invalid when the selection was cleared; it is passed on all the same, so that the receivers
    // learn of it.
    const auto preset = rowTree (lastRowSelected);

    if (owner.onPresetSelected != nullptr)
        owner.onPresetSelected (preset);

    if (owner.preview != nullptr)
        owner.preview->setPreset (preset);

    // Set after the callback, which thus still finds the former current preset. A cleared
    // selection doesn't reset it.
    if (preset.isValid())
        owner.currentPreset = preset;
}

void PresetBrowser::PresetList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

void PresetBrowser::PresetList::returnKeyPressed (int lastRowSelected)
{
    const auto preset = rowTree (lastRowSelected);

    if (owner.onPresetChosen != nullptr)
        owner.onPresetChosen (preset);

    if (preset.isValid())
        owner.currentPreset = preset;
}

void PresetBrowser::PresetList::paint (juce::Graphics& g)
{
    if (auto* methods = findMethods (this))
        methods->drawPresetListBackground (g, *this, getLocalBounds());
}

void PresetBrowser::PresetList::resized()
{
    listBox.setBounds (getLocalBounds());
}

//==============================================================================
PresetBrowser::FilterComponent::FilterComponent (PresetBrowser& o, Filter& f)
    : owner (o), filter (f)
{
    clearButton.setShape (getPresetBrowserIconPath (PresetBrowserIcons::clear), false, true, false);
    clearButton.setBorder (juce::BorderSize<int> (4));
    clearButton.setBaseColour (getContrastingColour (filter.colour, 0.8f));
    // Deselecting notifies selectedRowsChanged, which filters again, so the button needs no update
    // of its own.
    clearButton.clickFunction = [this] (const juce::ModifierKeys&) { listBox.deselectAllRows(); };

    listBox.setModel (this);
    listBox.setMultipleSelectionEnabled (true);
    // A plain click adds or removes one item, so several can be chosen without modifier keys.
    listBox.setClickingTogglesRowSelection (true);
    listBox.setColour (juce::ListBox::backgroundColourId, transparentWhite);
    listBox.setColour (juce::ListBox::outlineColourId, transparentWhite);

    if (auto* methods = findMethods (this))
        listBox.setRowHeight (methods->getRowHeight());

    addAndMakeVisible (listBox);
    addAndMakeVisible (clearButton);
}

PresetBrowser::FilterComponent::~FilterComponent()
{
    filteredRows.clearQuick (false);
    listBox.setModel (nullptr);
}

juce::StringArray PresetBrowser::FilterComponent::getSelectedItems() const
{
    juce::StringArray selected;
    // Row numbers come in ascending order, so the names follow the column's order and not that of
    // the clicks. Numbers beyond the current items are skipped below.
    const auto rows = listBox.getSelectedRows();

    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], items.size()))
            selected.add (items[rows[i]]);

    return selected;
}

void PresetBrowser::FilterComponent::setSelectedItems (const juce::StringArray& names)
{
    juce::SparseSet<int> rows;

    for (const auto& name : names)
    {
        // A name this column doesn't offer gives -1 and is dropped.
        const int index = items.indexOf (name);

        if (index >= 0)
            rows.addRange ({ index, index + 1 });
    }

    // The setter restores the former value, so a call from within refresh leaves the flag set for
    // its remaining steps.
    const juce::ScopedValueSetter<bool> quiet (refreshing, true);
    listBox.setSelectedRows (rows, juce::dontSendNotification);
}

void PresetBrowser::FilterComponent::updateItems()
{
    items.clearQuick();

    // The filter sees just the rows that passed the columns to the left, so its items depend on
    // the selections there.
    if (source != nullptr && filter.items != nullptr)
        items = filter.items (*source);
}

void PresetBrowser::FilterComponent::updateFilteredRows()
{
    filteredRows.clearQuick (false);

    if (source == nullptr)
        return;

    // Passed on even when empty: the match function decides what no selection means.
    const auto selected = getSelectedItems();

    if (filter.matches == nullptr)
    {
        // A filter without a match function lets all rows through.
        referRows (*source, filteredRows);
        return;
    }

    for (auto* row : *source)
        if (filter.matches (selected, *row))
            filteredRows.add (row);
}

void PresetBrowser::FilterComponent::refresh()
{
    // Kept by name because row numbers shift: with A, B and C, a selected C is at row 2, and at
    // row 1 once B is gone.
    const auto selected = getSelectedItems();

    updateItems();
    {
        const juce::ScopedValueSetter<bool> quiet (refreshing, true);
        // The box has to know the new row count before rows are selected. It can also drop
        // selected rows past the end and report that, which the flag silences.
        listBox.updateContent();
        setSelectedItems (selected);
    }
    // Comes after the selection is restored, since filtering reads it from the list box.
    updateFilteredRows();
    listBox.repaint();
}

void PresetBrowser::FilterComponent::selectedRowsChanged (int)
{
    // Whoever set the flag does the filtering itself; going on here would refresh the later
    // columns from half-updated rows.
    if (refreshing)
        return;

    // Must precede filterChanged, which refreshes the columns after this one and relies on these
    // rows being current.
    updateFilteredRows();
    owner.filterChanged (*this);
}

void PresetBrowser::FilterComponent::paint (juce::Graphics& g)
{
    if (auto* methods = findMethods (this))
    {
        methods->drawFilterColumnBackground (g, *this, filter.colour, getLocalBounds());
        methods->drawFilterColumnHeader (g, *this, filter.name, filter.colour,
                                   { 0, 0, getWidth(), std::min (getHeight(), methods->getHeaderHeight()) });
    }
}

void PresetBrowser::FilterComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (auto* methods = findMethods (this))
        methods->drawFilterRow (g, *this, items[row], { 0, 0, width, height }, selected);
}

void PresetBrowser::FilterComponent::resized()
{
    if (auto* methods = findMethods (this))
    {
        // The button is a square at the right end of the header: with width 150 and header height
        // 24 it starts at x 126, and the list begins at y 24. Both sizes are capped by the
        // component's own.
        const int h = std::min (getHeight(), methods->getHeaderHeight());
        const int s = std::min (getWidth(), h);
        clearButton.setBounds (getWidth() - s, 0, s, h);
        listBox.setBounds (0, h, getWidth(), getHeight() - h);
        return;
    }

    listBox.setBounds (getLocalBounds());
}

void PresetBrowser::FilterComponent::lookAndFeelChanged()
{
    // The list box stores the row height, so it has to be set again when the methods change;
    // resized then applies the new header height.
    if (auto* methods = findMethods (this))
        listBox.setRowHeight (methods->getRowHeight());

    resized();
}

} // namespace brackvane_utilities
