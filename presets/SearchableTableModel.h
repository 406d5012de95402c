#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A table model over sections (value trees whose children are candidate rows) that keeps, per
    section, the children passing a search text and a list of required tags. Broadcasts a change
    message after every refilter. Message thread. */
class SearchableTableModel : public juce::TableListBoxModel,
                             public juce::ChangeBroadcaster
{
public:
    using SearchDelegate = std::function<bool (const juce::ValueTree& row, const juce::Identifier& property, juce::String& searchText)>;

    struct Filter
    {
        juce::String searchText;
        juce::StringArray selectedTags; ///< every one must be among the row's tags; empty: no test
    };

    struct Column
    {
        int columnId = 0;
        int propertyFlags = 0;
        int width = 0;
        juce::String title;
        juce::Identifier property;
    };

    /** A tree and its children that pass the filter, with their places among the children.
        The stamp changes with every change of the tree (and is unique among all sections), so
        that what is derived from the tree knows when to renew. Message thread. */
    struct Section : private juce::ValueTree::Listener
    {
        explicit Section (const juce::ValueTree& sectionTree);
        ~Section() override;

        juce::ValueTree tree;
        juce::Array<juce::ValueTree> rows;
        juce::Array<int> childIndices; ///< each row's index among the tree's children
        juce::uint64 stamp = nextStamp();

    private:
        static juce::uint64 nextStamp() noexcept;

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { stamp = nextStamp(); }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { stamp = nextStamp(); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { stamp = nextStamp(); }
        void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { stamp = nextStamp(); }
        void valueTreeRedirected (juce::ValueTree&) override { stamp = nextStamp(); }

        JUCE_DECLARE_NON_COPYABLE (Section)
    };

    struct RowPosition
    {
        int section = -1;
        int index = -1;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedRowChanged (SearchableTableModel& model, int lastRowSelected) { juce::ignoreUnused (model, lastRowSelected); }
        virtual void dragRequested (SearchableTableModel& model) { juce::ignoreUnused (model); }
    };

    explicit SearchableTableModel (SearchDelegate delegate);

    int getNumRows() override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** Adds a section before insertIndex (or at the end) and refilters; an invalid tree does nothing. */
    juce::ValueTree& addSection (juce::ValueTree& tree, int insertIndex);

    /** Removes the sections of a tree (same object); the caller refilters. */
    void removeSectionsOf (const juce::ValueTree& tree);

    void refilter();
    RowPosition getRowPosition (int row) const;

    /** The record at a list row, or an invalid tree. */
    juce::ValueTree getRow (int row) const;

    virtual juce::Identifier getColumnProperty (const juce::String& rowType, int columnIndex);

    void setColumns (const juce::Array<Column>& newColumns) { columns = newColumns; }
    const juce::Array<Column>& getColumns() const noexcept { return columns; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    Filter filter;

protected:
    juce::OwnedArray<Section> sections;
    juce::Array<Column> columns;
    juce::ListenerList<Listener> listeners;
    SearchDelegate searchDelegate;

private:
    bool passes (const juce::ValueTree& child, const juce::Array<juce::Identifier>& properties);
};
