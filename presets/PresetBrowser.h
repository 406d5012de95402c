#pragma once

#include "utilities/EmptyShapeButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brackvane_utilities
{

/** A preset list narrowed by a row of filter columns and a row predicate, ordered by a
    comparator, with slots for a header, a search bar and a preview.

    Each column lists the items that its definition derives from the presets reaching it; its
    selection keeps the presets its match function accepts, and the columns act left to right.
    What columns list and match, what the predicate tests and how presets are ordered all come
    from the owner. Drawing and layout go through LookAndFeelMethods, found through the
    look-and-feel chain on every call. Message thread; changes of the presets tree from other
    threads are picked up asynchronously.
*/
class PresetBrowser : public juce::Component,
                      private juce::ValueTree::Listener,
                      private juce::AsyncUpdater
{
public:
    class PresetList;
    class FilterComponent;

    /** The browser's own rows point at its copies of the presets and own none of them. */
    using Rows = juce::OwnedArray<juce::ValueTree>;
    using ItemFunction = std::function<juce::StringArray (const Rows&)>;
    using MatchFunction = std::function<bool (const juce::StringArray& selectedItems, const juce::ValueTree& row)>;

    /** One column definition. */
    struct Filter
    {
        juce::String name;
        juce::Colour colour;
        ItemFunction items;
        MatchFunction matches;
    };

    /** The search-bar slot. */
    class SearchComponent : public juce::Component
    {
    public:
        virtual void setSearchButtonShape (const juce::Path& shape) = 0;
        virtual void setClearButtonShape (const juce::Path& shape) = 0;
    };

    /** The preview slot; told of every selection change of the list (invalid: none selected). */
    class PreviewComponent : public juce::Component
    {
    public:
        virtual void setPreset (const juce::ValueTree& preset) = 0;
    };

    /** Drawing and layout of the browser and of the parts in its slots. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual int getHeaderHeight() = 0;
        virtual int getRowHeight() = 0;
        virtual void layoutPresetBrowser (PresetBrowser& browser, const juce::Array<FilterComponent*>& columns,
                                          juce::Component* header, juce::Component* list,
                                          juce::Component* search, juce::Component* preview) = 0;
        virtual std::unique_ptr<juce::Component> createPreviewImage (PresetBrowser& browser, PreviewComponent& preview,
                                                                     const juce::ValueTree& preset) = 0;
        virtual void layoutPresetPreview (PresetBrowser& browser, PreviewComponent& preview, juce::Component* image,
                                          juce::Label& title, juce::Label& subtitle, juce::TextEditor& description) = 0;
        virtual void drawPresetListBackground (juce::Graphics& g, juce::Component& list, juce::Rectangle<int> area) = 0;
        virtual void drawPresetListRow (juce::Graphics& g, juce::Component& list, const juce::ValueTree& preset,
                                        juce::Rectangle<int> area, bool selected) = 0;
        virtual void drawFilterColumnBackground (juce::Graphics& g, FilterComponent& column, juce::Colour colour,
                                           juce::Rectangle<int> area) = 0;
        virtual void drawFilterColumnHeader (juce::Graphics& g, FilterComponent& column, const juce::String& name,
                                       juce::Colour colour, juce::Rectangle<int> area) = 0;
        virtual void drawFilterRow (juce::Graphics& g, FilterComponent& column, const juce::String& item,
                                    juce::Rectangle<int> area, bool selected) = 0;
        /** Fills the whole drawing area (the header's background). */
        virtual void fillWithColour (juce::Graphics& g, juce::Component& component, juce::Colour colour) = 0;
        virtual void drawSearchBackground (juce::Graphics& g, juce::Component& search, juce::Colour colour,
                                           juce::Rectangle<int> area) = 0;

        /** One row's text of the list or a column; a selected row is drawn on a box of its own. */
        virtual void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, bool selected) = 0;

        /** The box of the list or a column: filled from the colour, outlined. */
        virtual void drawColumnBox (juce::Graphics& g, juce::Colour fill, juce::Colour outline, juce::Rectangle<int> area) = 0;
    };

    /** The drawing interface for a part of a browser: the first look-and-feel implementing it,
        looking at `start` and its parents, else the default methods of the nearest browser
        holding `start` (see setDefaultMethods), else none. */
    static LookAndFeelMethods* findMethods (juce::Component* start);

    /** What the browser and its parts use when no look-and-feel implements the interface; none
        (the default) leaves them to their plain built-in layout. The methods must outlive the
        browser. */
    void setDefaultMethods (LookAndFeelMethods* methods) noexcept { defaultMethods = methods; }

    explicit PresetBrowser (const juce::ValueTree& presets);
    ~PresetBrowser() override;

    /** Appends a column and rebuilds every column (their selections are lost). */
    void addFilter (const juce::String& name, juce::Colour colour, ItemFunction items, MatchFunction matches);

    void setFilterColour (int columnIndex, juce::Colour colour);
    void setClearButtonColour (juce::Colour colour);
    void setClearButtonShape (const juce::Path& shape);

    void setHeaderComponent (std::unique_ptr<juce::Component> component);
    void setSearchComponent (std::unique_ptr<SearchComponent> component);
    void setPreviewComponent (std::unique_ptr<PreviewComponent> component);

    /** Installs the list's predicate / comparator (negative: first before second) and refreshes.
        The presets are sorted when they or the comparator change, never on an edit: equal
        presets keep the order of the tree. */
    void setPresetFilter (std::function<bool (const juce::ValueTree&)> predicate);
    void setPresetComparator (std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator);

    /** Recomputes every column in order, then the list. */
    void refresh();

    /** Recomputes the list alone: enough when only the predicate's own inputs changed (a search
        text), since the columns don't depend on it. */
    void refreshList();

    /** Column name -> selected items joined with ";" for every column with a selection. */
    juce::StringPairArray getFilterSelections() const;

    /** Selects the listed items in the columns named exactly by the keys, then refreshes. */
    void setFilterSelections (const juce::StringPairArray& selections);

    void setCurrentPreset (const juce::ValueTree& preset);
    const juce::ValueTree& getCurrentPreset() const noexcept { return currentPreset; }

    /** The place of a row of the columns or the list among the presets in tree order (0 for
        the first child), or -1 for a tree that is not one of those rows. Valid until the
        presets generation changes. */
    int getPresetIndex (const juce::ValueTree& row) const noexcept;

    /** The browser's copies of the presets in tree order; a row of the columns or the list is
        the element at its getPresetIndex. */
    const std::vector<juce::ValueTree>& getPresetsInTreeOrder() const noexcept { return presetStore; }

    /** Changes whenever the presets are read anew from the tree. */
    juce::uint64 getPresetsGeneration() const noexcept { return presetsGeneration; }

    /** The presets shown, in display order. */
    const Rows& getVisiblePresets() const;

    PresetList& getPresetList() noexcept { return *presetList; }
    int getNumFilters() const noexcept { return columns.size(); }
    FilterComponent* getFilterComponent (int index) const noexcept { return columns[index]; }
    juce::Component* getHeaderComponent() const noexcept { return header.get(); }
    SearchComponent* getSearchComponent() const noexcept { return search.get(); }
    PreviewComponent* getPreviewComponent() const noexcept { return preview.get(); }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    std::function<void (const juce::ValueTree&)> onPresetSelected;
    std::function<void (const juce::ValueTree&)> onPresetChosen;
    std::function<std::unique_ptr<juce::Component> (const juce::ValueTree&, bool, std::unique_ptr<juce::Component>)> createRowComponent;
    std::function<void (juce::StringPairArray)> onFilterSelectionsChanged;

    /** Two rows are the same preset: the same tree, or both valid and equivalent. */
    static bool isSamePreset (const juce::ValueTree& a, const juce::ValueTree& b);

private:
    friend class PresetList;
    friend class FilterComponent;

    void createFilterComponents();
    void filterChanged (FilterComponent& column);
    void rebuildAllPresets();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { triggerAsyncUpdate(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { triggerAsyncUpdate(); }
    void valueTreeParentChanged (juce::ValueTree&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    /** Puts allPresets in the list's comparator order. */
    void sortAllPresets();

    LookAndFeelMethods* defaultMethods = nullptr;
    juce::ValueTree presets;
    juce::ValueTree currentPreset;
    std::vector<juce::ValueTree> presetStore; // the presets in tree order
    juce::uint64 presetsGeneration = 0;
    Rows allPresets; // presetStore in the list's comparator order; owns none, like every Rows here
    juce::OwnedArray<Filter> filters;
    juce::OwnedArray<FilterComponent> columns;
    std::unique_ptr<juce::Component> header;
    std::unique_ptr<PresetList> presetList;
    std::unique_ptr<SearchComponent> search;
    std::unique_ptr<PreviewComponent> preview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

/** The list of presets that pass every column and the predicate. */
class PresetBrowser::PresetList : public juce::Component,
                                  public juce::ListBoxModel
{
public:
    explicit PresetList (PresetBrowser& owner);
    ~PresetList() override;

    /** Rebuilds the rows and keeps the selected preset selected when it is still listed; when
        it is not, the selection is cleared (listeners hear of it). */
    void refresh();
    void updateRows();

    /** Selects the row holding the preset (the same tree, else the first equivalent one),
        unless the selected one already does; an invalid tree or an unlisted preset changes
        nothing. */
    void selectPreset (const juce::ValueTree& preset);

    /** The row holding the same tree, else the first one holding an equivalent preset; -1 when
        none does or the tree is invalid. */
    int indexOfPreset (const juce::ValueTree& preset) const;

    juce::ListBox& getListBox() noexcept { return listBox; }
    const Rows& getRows() const noexcept { return rows; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    friend class PresetBrowser;

    juce::ValueTree rowTree (int row) const;

    PresetBrowser& owner;
    const Rows* source = nullptr;
    Rows rows; // points at the owner's trees, owns none
    std::function<bool (const juce::ValueTree&)> predicate;
    std::function<int (const juce::ValueTree&, const juce::ValueTree&)> comparator;
    juce::ListBox listBox;
};

/** One filter column: a header with a clear button over a multiple-selection item list. */
class PresetBrowser::FilterComponent : public juce::Component,
                                       public juce::ListBoxModel
{
public:
    FilterComponent (PresetBrowser& owner, Filter& filter);
    ~FilterComponent() override;

    void refresh();
    void updateItems();
    void updateFilteredRows();
    juce::StringArray getSelectedItems() const;
    void setSelectedItems (const juce::StringArray& names);

    const Filter& getFilter() const noexcept { return filter; }
    const juce::StringArray& getItems() const noexcept { return items; }
    const Rows& getFilteredRows() const noexcept { return filteredRows; }
    juce::ListBox& getListBox() noexcept { return listBox; }
    EmptyShapeButton& getClearButton() noexcept { return clearButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { resized(); }

    int getNumRows() override { return items.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    friend class PresetBrowser;

    EmptyShapeButton clearButton;
    PresetBrowser& owner;
    Filter& filter;
    const Rows* source = nullptr;
    Rows filteredRows; // points at the owner's trees, owns none
    juce::StringArray items;
    juce::ListBox listBox;
    bool refreshing = false;
};

} // namespace brackvane_utilities
