// g++ 12 takes juce::ListenerList's on-stack iterator bookkeeping for a dangling pointer.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "SearchableTableModel.h"

#include "PresetIds.h"
#include "TaggedLibrary.h"

// The listener is registered on the member, not on the argument, because JUCE ties listeners to
// one particular ValueTree handle. The destructor must remove it from that same handle.
SearchableTableModel::Section::Section (const juce::ValueTree& sectionTree)
    : tree (sectionTree)
{
    tree.addListener (this);
}

SearchableTableModel::Section::~Section()
{
    tree.removeListener (this);
}

// One counter serves all sections, so two sections do not share a stamp. The first value is 1,
// which leaves 0 free as the "nothing cached" value that ChildRanks starts with. The counter has
// no lock.
juce::uint64 SearchableTableModel::Section::nextStamp() noexcept
{
    static juce::uint64 last = 0;
    return ++last;
}

SearchableTableModel::SearchableTableModel (SearchDelegate delegate)
    : searchDelegate (std::move (delegate))
{
    jassert (searchDelegate != nullptr);
}

int SearchableTableModel::getNumRows()
{
    int total = 0;

    for (auto* section : sections)
        total += section->rows.size();

    return total;
}

void SearchableTableModel::selectedRowsChanged (int lastRowSelected)
{
    listeners.call ([&] (Listener& l) { l.selectedRowChanged (*this, lastRowSelected); });
}

juce::ValueTree& SearchableTableModel::addSection (juce::ValueTree& tree, int insertIndex)
{
    if (! tree.isValid())
        return tree;

    auto* section = new Section (tree);

    // The owned array takes over the new section. An index outside the present sections appends:
    // with two sections, 0 and 1 insert, while -1 and 2 add at the end.
    if (insertIndex >= 0 && insertIndex < sections.size())
        sections.insert (insertIndex, section);
    else
        sections.add (section);

    refilter();
    return tree;
}

void SearchableTableModel::removeSectionsOf (const juce::ValueTree& tree)
{
    // Runs backwards so that a removal does not shift the sections still to be visited.
    for (int i = sections.size(); --i >= 0;)
        if (sections[i]->tree == tree)
            sections.remove (i);
}

// Tags are an "and", columns an "or": with "a" and "b" selected, a child tagged only "a" fails,
// but a text match in one column is enough. An empty search text still requires the child to have
// at least one of the column properties.
bool SearchableTableModel::passes (const juce::ValueTree& child, const juce::Array<juce::Identifier>& properties)
{
    if (! filter.selectedTags.isEmpty())
    {
        juce::StringArray tokens;

        if (child.hasProperty (corvant::PresetIds::tags))
            tokens = corvant::TaggedLibrary::splitTags (child[corvant::PresetIds::tags].toString());

        for (const auto& tag : filter.selectedTags)
            if (! tokens.contains (tag))
                return false;
    }

    for (const auto& property : properties)
    {
        if (property.isNull() || ! child.hasProperty (property))
            continue;

        if (filter.searchText.isEmpty() || searchDelegate (child, property, filter.searchText))
            return true;
    }

    return false;
}

void SearchableTableModel::refilter()
{
    for (auto* section : sections)
    {
        section->rows.clearQuick();
        section->childIndices.clearQuick();
        juce::Identifier lastType;
        int childIndex = -1;
        juce::Array<juce::Identifier> properties;

        for (int c = 0; c < columns.size(); ++c)
            properties.add (getColumnProperty ({}, c));

        for (const auto& child : section->tree)
        {
            // Counts rejected children too, so that childIndices refers to the tree: if children 0
            // and 2 pass, it holds 0 and 2.
            ++childIndex;

            // The column properties may depend on the row type in an override, so they are looked
            // up again when the type changes, not for each child.
            if (child.getType() != lastType)
            {
                lastType = child.getType();
                properties.clearQuick();

                for (int c = 0; c < columns.size(); ++c)
                    properties.add (getColumnProperty (lastType.toString(), c));
            }

            if (passes (child, properties))
            {
                section->rows.add (child);
                section->childIndices.add (childIndex);
            }
        }
    }

    sendChangeMessage();
}

// Walks the sections, adding up their row counts. With 3, 0 and 2 rows, row 4 is past the first
// section, skips the empty one and gives section 2, index 1; row 5 gives -1 for both.
SearchableTableModel::RowPosition SearchableTableModel::getRowPosition (int row) const
{
    if (row < 0)
        return {};

    int total = 0;

    for (int s = 0; s < sections.size(); ++s)
    {
        const int count = sections[s]->rows.size();

        if (count == 0)
            continue;

        if (row < total + count)
            return { s, row - total };

        total += count;
    }

    return {};
}

juce::ValueTree SearchableTableModel::getRow (int row) const
{
    const auto position = getRowPosition (row);
    return position.section < 0 ? juce::ValueTree() : sections[position.section]->rows[position.index];
}

juce::Identifier SearchableTableModel::getColumnProperty (const juce::String&, int columnIndex)
{
    return juce::isPositiveAndBelow (columnIndex, columns.size()) ? columns.getReference (columnIndex).property : juce::Identifier();
}
