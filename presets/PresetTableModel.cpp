// g++ 12 takes juce::ListenerList's on-stack iterator bookkeeping for a dangling pointer.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "PresetTableModel.h"

#include "PresetIds.h"
#include "ColumnSortKeys.h"
#include "utilities/GraphicsHelpers.h"
#include "utilities/NaturalSortKeys.h"
#include "utilities/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ids = corvant::PresetIds;

namespace
{
// An eight-toothed wheel in a 32 by 32 square. Even steps lie on the outer radius, odd ones on the
// inner, and each step draws a straight edge between its two end angles. Neighbouring steps share
// an angle, so the line joining them is a radial flank. The half-step offset centres the first
// tooth at the top.
juce::Path makeGear()
{
    juce::Path gear;
    const juce::Point<float> centre (16.0f, 16.0f);

    for (int i = 0; i < 16; ++i)
    {
        const float radius = (i % 2 == 0) ? 15.33f : 11.5f;
        const float start = juce::MathConstants<float>::twoPi * ((float) i - 0.5f) / 16.0f;
        const float end = juce::MathConstants<float>::twoPi * ((float) i + 0.5f) / 16.0f;
        const auto a = centre.getPointOnCircumference (radius, start);
        const auto b = centre.getPointOnCircumference (radius, end);

        if (i == 0)
            gear.startNewSubPath (a);
        else
            gear.lineTo (a);

        gear.lineTo (b);
    }

    gear.closeSubPath();

    juce::Path hole;
    hole.addEllipse (11.0f, 11.0f, 10.0f, 10.0f);
    // The ellipse is symmetric about y = 16, so the flip leaves it in place and only reverses its
    // direction. With non-zero winding the two outlines then cancel in the middle; in the same
    // direction they would add up and the hole would be filled.
    gear.addPath (hole, juce::AffineTransform::verticalFlip (32.0f));
    gear.setUsingNonZeroWinding (true);
    return gear;
}

// Reads the default look-and-feel only, so a colour set on the table component has no effect on
// the cells. An unspecified id gives black.
juce::Colour defaultColour (int id)
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    return lookAndFeel.isColourSpecified (id) ? lookAndFeel.findColour (id) : juce::Colours::black;
}
} // namespace

// getSearchDelegate runs before the base class is constructed, so it must not use any member.
PresetTableModel::PresetTableModel()
    : SearchableTableModel (getSearchDelegate())
{
}

PresetTableModel::~PresetTableModel() = default;

// The ids are relied on elsewhere: sortOrderChanged accepts 1 to 5 and sorts 1, the icon, as 2,
// getColumnAutoSizeWidth leaves 1 out, and PresetTable gives the header only ids above 0.
juce::Array<SearchableTableModel::Column> PresetTableModel::makeColumns()
{
    juce::Array<Column> columns;
    columns.add (Column { 0, 31, 50, "id", Ids::id });
    columns.add (Column { 1, 21, 20, {}, Ids::icon });
    columns.add (Column { 2, 31, 180, "Name", Ids::name });
    columns.add (Column { 3, 31, 180, "Tags", Ids::tags });
    columns.add (Column { 4, 31, 100, "Description", Ids::category }); // titled so, shows the category
    columns.add (Column { 5, 31, 180, "Manufacturer", Ids::manufacturer });
    return columns;
}

SearchableTableModel::SearchDelegate PresetTableModel::getSearchDelegate()
{
    return [] (const juce::ValueTree& row, const juce::Identifier& property, juce::String& text)
    {
        // Compares with the stored text of the property, not with the form getCellText shows.
        return brackvane_utilities::containsIgnoringCase (row[property].toString(), text);
    };
}

// Tags are stored with separators and shown as words: "soft_pad|warm" becomes "soft pad, warm".
juce::String PresetTableModel::getCellText (const juce::ValueTree& record, const juce::Identifier& property)
{
    auto text = record[property].toString();
    return property == Ids::tags ? text.replaceCharacter ('_', ' ').replace ("|", ", ") : text;
}

juce::Drawable* PresetTableModel::getPresetIcon()
{
    // Built on first use and shared by all models; callers must not delete it.
    static const auto icon = []
    {
        auto drawable = std::make_unique<juce::DrawablePath>();
        drawable->setPath (makeGear());
        drawable->setFill (juce::Colour (0xff808080));
        drawable->setStrokeThickness (0.0f);
        return drawable;
    }();

    return icon.get();
}

juce::File PresetTableModel::getFileForRow (int row) const
{
    // A record without a path gives juce::File(), which cellDoubleClicked ignores.
    const auto path = getRow (row)[Ids::path].toString();
    return path.isEmpty() ? juce::File() : juce::File (path);
}

void PresetTableModel::paintRowBackground (juce::Graphics& g, int, int width, int height, bool selected)
{
    if (! selected)
        return;

    g.setColour (defaultColour (juce::TreeView::selectedItemBackgroundColourId));
    g.fillRect (0, 0, width, height);
}

void PresetTableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    const auto record = getRow (row);

    if (! record.isValid())
        return;

    const auto property = getColumnProperty (record.getType().toString(), columnId);

    // Only PRESET records get the drawing; the icon column of another record shows its text. In a
    // row of 18 pixels the icon is 14 high, 2 from the top and left.
    if (property == Ids::icon && record.hasType (Ids::PRESET))
    {
        const float s = (float) std::max (0, height - 4);
        getPresetIcon()->drawWithin (g, { 2.0f, 2.0f, s, s }, juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    const auto text = getCellText (record, property);

    if (text.isEmpty())
        return;

    g.setColour (selected ? brackvane_utilities::getContrastingColour (defaultColour (juce::TreeView::selectedItemBackgroundColourId), 0.8f)
                          : defaultColour (juce::ListBox::textColourId));
    g.setFont (cellFont);
    g.drawText (text, juce::Rectangle<int> (2, 2, std::max (0, width - 4), std::max (0, height - 4)),
                juce::Justification::centredLeft, true);
}

void PresetTableModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    const auto file = getFileForRow (row);

    // The file is looked up at the click, as it may have gone since the record was made.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        sendFileDoubleClicked (file);
}

void PresetTableModel::sortOrderChanged (int columnId, bool isForwards)
{
    if (columnId < 1 || columnId > 5)
        return;

    // The icon column sorts by name.
    const int sortColumn = columnId == 1 ? 2 : columnId;

    for (auto* section : sections)
    {
        if (section->rows.isEmpty())
            continue;

        // The first row's type decides the property for the whole section. Sections are sorted one
        // by one, so rows do not move between them.
        const auto property = getColumnProperty (section->rows.getReference (0).getType().toString(), sortColumn);

        if (property.isNull())
            return;

        if (section->rows.size() < 2)
            continue;

        // The rows are the tree's children at their indices unless the tree changed after the
        // last refilter; then they are ranked by themselves.
        bool rowsAreChildren = section->childIndices.size() == section->rows.size();

        for (int i = 0; rowsAreChildren && i < section->rows.size(); ++i)
            rowsAreChildren = section->tree.getChild (section->childIndices.getUnchecked (i)) == section->rows.getReference (i);

        std::vector<std::size_t> rowRanks;

        if (! rowsAreChildren)
        {
            juce::StringArray texts;

            for (const auto& row : section->rows)
                texts.add (row[property].toString());

            rowRanks = rankTexts (texts);
            section->childIndices.clearQuick();

            // Here childIndices number the rows themselves, to fit rowRanks. The comparison with
            // the tree is made anew on each sort, so these numbers later pass as child indices
            // only where they match the tree.
            for (int i = 0; i < section->rows.size(); ++i)
                section->childIndices.add (i);
        }

        // A counting sort by rank: stable, as the rows' comparator sort was, so rows of equal
        // texts keep their order.
        const auto& ranks = rowsAreChildren ? getChildRanks (*section, property) : rowRanks;
        // Each rank must be below ranks.size(). For ranks 1, 0, 1 ascending, the counts add up to
        // first places 0, 1, 3, 3, so the rows go to places 1, 0, 2. Descending mirrors the ranks
        // to 1, 2, 1 and the rows go to 0, 2, 1: the two equal rows keep their order both ways.
        // When a filter hides children, some ranks have no row and take no place.
        const auto last = ranks.size();
        std::vector<std::size_t> firstOfRank (last + 1, 0);
        const auto rankOf = [&] (int i)
        {
            const auto rank = ranks[(std::size_t) section->childIndices.getUnchecked (i)];
            return isForwards ? rank : last - 1 - rank;
        };

        for (int i = 0; i < section->rows.size(); ++i)
            ++firstOfRank[rankOf (i) + 1];

        for (std::size_t r = 1; r <= last; ++r)
            firstOfRank[r] += firstOfRank[r - 1];

        juce::Array<juce::ValueTree> rows;
        juce::Array<int> childIndices;
        rows.resize (section->rows.size());
        childIndices.resize (section->rows.size());

        for (int i = 0; i < section->rows.size(); ++i)
        {
            const auto to = (int) firstOfRank[rankOf (i)]++;
            rows.getReference (to) = section->rows.getReference (i);
            childIndices.set (to, section->childIndices.getUnchecked (i));
        }

        // Both arrays change together, so that entry i of childIndices still belongs to row i. The
        // stamp stays as it is, because the cached ranks go by child position, which sorting the
        // rows does not alter.
        section->rows.swapWith (rows);
        section->childIndices.swapWith (childIndices);
    }
}

std::vector<std::size_t> PresetTableModel::rankTexts (const juce::StringArray& texts)
{
    brackvane_utilities::NaturalSortKeys keys;
    keys.reserve ((std::size_t) texts.size(), 24);

    for (const auto& text : texts)
        keys.add (text);

    return keys.rank();
}

// Two caches: finished ranks per stamp and property, so that reversing a sort ranks nothing again,
// and sort keys per tree and property, which outlive a stamp and are ranked anew for the next one.
// The returned reference holds only until the next call, which may erase from childRanks or make
// it grow.
const std::vector<std::size_t>& PresetTableModel::getChildRanks (const Section& section, const juce::Identifier& property)
{
    for (const auto& cached : childRanks)
        if (cached.stamp == section.stamp && cached.property == property)
            return cached.ofChild;

    // Ranks of states that are gone, and keys of trees no section shows, are of no more use.
    childRanks.erase (std::remove_if (childRanks.begin(), childRanks.end(), [this] (const ChildRanks& cached)
    {
        return std::none_of (sections.begin(), sections.end(), [&] (const Section* s) { return s->stamp == cached.stamp; });
    }), childRanks.end());

    columnKeys.erase (std::remove_if (columnKeys.begin(), columnKeys.end(), [this] (const std::unique_ptr<ColumnSortKeys>& cached)
    {
        return std::none_of (sections.begin(), sections.end(), [&] (const Section* s) { return s->tree == cached->getTree(); });
    }), columnKeys.end());

    // Searched after the clean-up, since erasing would invalidate the iterator.
    auto found = std::find_if (columnKeys.begin(), columnKeys.end(), [&] (const std::unique_ptr<ColumnSortKeys>& cached)
    {
        return cached->getTree() == section.tree && cached->getProperty() == property;
    });

    auto& keys = found != columnKeys.end() ? **found : *columnKeys.emplace_back (std::make_unique<ColumnSortKeys> (section.tree, property));

    childRanks.push_back ({ section.stamp, property, keys.get().rank() });
    return childRanks.back().ofChild;
}

int PresetTableModel::getColumnAutoSizeWidth (int columnId)
{
    // Zero tells JUCE to leave the column's width alone; the icon has no text to measure.
    if (columnId == 1)
        return 0;

    float widest = 0.0f;

    for (auto* section : sections)
    {
        if (section->rows.isEmpty())
            continue;

        const auto property = getColumnProperty (section->rows.getReference (0).getType().toString(), columnId);

        for (const auto& row : section->rows)
            widest = std::max (widest, std::ceil (cellFont.getStringWidthFloat (getCellText (row, property))));
    }

    // paintCell takes 4 pixels off the width, so 8 leaves 4 to spare: a widest text of 57.3 is
    // rounded up to 58, the column becomes 66 and the text gets 62.
    return (int) widest + 8;
}

juce::var PresetTableModel::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // The listeners are told of the drag and may start their own; the void result keeps JUCE from
    // starting one.
    listeners.call ([this] (Listener& l) { l.dragRequested (*this); });
    return {};
}

void PresetTableModel::sendSelectionChanged()
{
    fileBrowserListeners.call ([] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void PresetTableModel::sendFileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    fileBrowserListeners.call ([&] (juce::FileBrowserListener& l) { l.fileClicked (file, event); });
}

void PresetTableModel::sendFileDoubleClicked (const juce::File& file)
{
    fileBrowserListeners.call ([&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}
