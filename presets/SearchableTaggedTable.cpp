/*
 * Joins a search field to a table and passes the typed text to the filter of the attached model.
 * Editor events end in updateSearchText, which refilters only if the text differs and then
 * refreshes the table in either case. requestRefilter goes through the refresher instead, and its
 * function refilters the model without calling refresh. The model is held by plain pointer and may
 * be null.
 */
#include "SearchableTaggedTable.h"

#include "utilities/GraphicsHelpers.h"

namespace corvant
{

juce::Path SearchableTaggedTable::createMagnifierPath()
{
    juce::Path path;
    path.addEllipse (3.2f, 3.4f, 20.97f, 20.97f);

    juce::Path handle;
    handle.startNewSubPath (22.65f, 19.31f);
    handle.lineTo (29.77f, 26.43f);
    handle.lineTo (26.24f, 29.97f);
    handle.lineTo (19.11f, 22.84f);
    handle.closeSubPath();
    path.addPath (handle);

    // The inner circle runs the other way, so the lens is a ring under the non-zero rule.
    juce::Path inner;
    inner.addEllipse (7.2f, 7.4f, 12.97f, 12.97f);
    // The flip maps y to 27.77 - y. The circle spans 7.4 to 20.37, so it lands on itself and only
    // its direction changes.
    path.addPath (inner, juce::AffineTransform::verticalFlip (27.77f));
    path.setUsingNonZeroWinding (true);
    return path;
}

SearchableTaggedTable::SearchableTaggedTable()
{
    searchEditor.setMultiLine (false);
    addAndMakeVisible (searchEditor);
    addAndMakeVisible (searchButton);
    addAndMakeVisible (table);

    searchButton.setShape (createMagnifierPath(), false, true, false);
    // The model is tested when the function runs, since it may have been detached after the
    // request.
    refresher.addFunction (0, [this] { if (model != nullptr) model->refilter(); });
    searchEditor.addListener (this);
    lookAndFeelChanged();
}

SearchableTaggedTable::~SearchableTaggedTable()
{
    searchEditor.removeListener (this);
    table.setModel (nullptr);
}

void SearchableTaggedTable::setModel (SearchableTableModel* newModel)
{
    model = newModel;
    table.setModel (newModel);
}

void SearchableTaggedTable::requestRefilter()
{
    refresher.callFunction (0);
}

void SearchableTaggedTable::refresh()
{
    table.updateContent();
    // A refilter leaves the rows in tree order, so the header has to announce its sort again.
    table.getHeader().reSortTable();
    table.repaint();
    repaint();
}

void SearchableTaggedTable::updateSearchText()
{
    if (model == nullptr)
        return;

    if (searchEditor.getText() != model->filter.searchText)
    {
        model->filter.searchText = searchEditor.getText();
        model->refilter();
    }

    refresh();
}

void SearchableTaggedTable::resized()
{
    // In a 300 by 200 component the field is 22 high, the button covers its last 22 pixels and the
    // table gets 174 pixels from y = 26.
    const int w = getWidth(), h = std::min (getHeight(), 22);
    searchEditor.setBounds (0, 0, w, h);
    searchButton.setBorderSize (juce::BorderSize<int> (h / 6));
    const int s = std::min (w, h);
    searchButton.setBounds (w - s, 0, s, h);
    table.setBounds (0, h + 4, w, std::max (0, getHeight() - h - 4));
}

void SearchableTaggedTable::paintOverChildren (juce::Graphics& g)
{
    if (model == nullptr || model->getNumRows() != 0)
        return;

    g.setColour (noResultsColour);
    g.setFont (14.0f);
    g.drawText (noResultsText, getLocalBounds(), juce::Justification::centred, true);
}

void SearchableTaggedTable::lookAndFeelChanged()
{
    const auto base = findColour (juce::TextEditor::backgroundColourId);
    const auto c = brackvane_utilities::getContrastingColour (base, 1.0f);
    // The same colour at rising opacity for the normal, hovered and pressed button.
    searchButton.setColours (c.withAlpha ((juce::uint8) 0x99), c.withAlpha ((juce::uint8) 0xcc), c.withAlpha ((juce::uint8) 0xe6));
}

} // namespace corvant
