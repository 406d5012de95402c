/*
 * Connects the preset library, the tag manager, the table model and the preview. A tag selection
 * arrives in changeListenerCallback, which puts it into the model's filter and refilters; changes
 * of the library's tree ask the table for a refilter; a selected row goes on to the preview. The
 * constructor registers this object with the tree, the tag manager and the model, and the
 * destructor undoes each of these.
 */
#include "PresetTable.h"

#include "PresetIds.h"
#include "utilities/GraphicsHelpers.h"

PresetTable::PresetTable (corvant::PresetLibrary& library)
    : presetLibrary (library), libraryTree (library.getTree())
{
    table.setName ("Search");

    tagManager.addLibrary (&presetLibrary);
    tagManager.addChangeListener (this);

    tagPanel = std::make_unique<TagComponent<corvant::TagManager>> (tagManager);
    tagPanel->showTitle = false;
    tagPanel->allowRemove = false;
    tagPanel->resized();
    tagPanel->repaint();
    addAndMakeVisible (*tagPanel);

    resizer = std::make_unique<Resizer> (*this);
    addAndMakeVisible (*resizer);

    const auto columns = PresetTableModel::makeColumns();
    auto& header = table.table.getHeader();
    header.removeAllColumns();

    // Column 0 stays in the model only: a JUCE table header needs ids other than zero.
    for (const auto& column : columns)
        if (column.columnId > 0)
            header.addColumn (column.title, column.columnId, column.width, 30, -1, column.propertyFlags);

    table.requestRefilter();
    model.setColumns (columns);
    model.refilter();
    model.addChangeListener (this);
    model.addListener (this);

    addAndMakeVisible (table);
    table.setModel (&model);
    table.requestRefilter();

    table.table.setRowHeight (18);
    table.table.setHeaderHeight (18);
    table.table.getViewport()->setScrollBarThickness (10);
    table.table.setMultipleSelectionEnabled (true);
    table.searchEditor.applyFontToAllText (juce::Font (13.0f));

    model.addSection (libraryTree, -1);
    libraryTree.addListener (this);

    addAndMakeVisible (preview);
    lookAndFeelChanged();
}

PresetTable::~PresetTable()
{
    // Callbacks are cut off while all members still exist, so none can reach a partly destroyed
    // table. The library is held by reference and has to outlive this object.
    libraryTree.removeListener (this);
    tagManager.removeChangeListener (this);
    tagManager.removeLibrary (&presetLibrary);
    model.removeChangeListener (this);
    model.removeListener (this);
    table.setModel (nullptr);
}

void PresetTable::setTagPanelProportion (float proportion)
{
    tagPanelProportion = proportion < 0.05f ? 0.0f : std::min (proportion, 1.0f);
    resized();
}

void PresetTable::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId, true));
}

void PresetTable::resized()
{
    const int w = getWidth(), h = getHeight();
    const int pv = std::min (h, 80);
    preview.setBounds (0, h - pv, w, pv);
    int available = h - pv;

    tagPanel->setVisible (tagPanelProportion > 0.0f);
    int t = 0;

    if (tagPanel->isVisible())
    {
        // The stored share may lie outside 0.1 to 0.8, but the panel is laid out within it. At a
        // height of 480 the preview takes 80; a share of 0.25 of the other 400 gives a panel of
        // 100, the divider 4 and the table 296. The std::min calls keep heights from going
        // negative in a small window.
        t = std::min (available, (int) (available * juce::jlimit (0.1f, 0.8f, tagPanelProportion)));
        tagPanel->setBounds (0, 0, w, t);
        available -= t;
    }

    const int r = std::min (available, 4);
    resizer->setBounds (0, t, w, r);
    table.setBounds (0, t + r, w, available - r);
}

void PresetTable::lookAndFeelChanged()
{
    // The placeholder's colour is derived from the editor's background, so it is worked out again
    // with each look-and-feel.
    const auto base = findColour (juce::TextEditor::backgroundColourId);
    table.searchEditor.setTextToShowWhenEmpty ("Search", brackvane_utilities::getContrastingColour (base, 0.3f));
}

void PresetTable::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &tagManager)
    {
        if (tagManager.tagsOutOfDate)
        {
            tagPanel->getContent().rebuildButtons();
            tagPanel->getContent().layoutForWidth (tagPanel->getWidth());
            resized();
            tagPanel->repaint();
        }

        tagManager.updateTags();

        // An unchanged selection needs no new filtering; the table is refreshed in either case.
        if (tagManager.getSelectedTags() != model.filter.selectedTags)
        {
            model.filter.selectedTags = tagManager.getSelectedTags();
            model.refilter();
        }

        table.refresh();
    }
    else if (source == &model)
    {
        table.refresh();
    }
}

void PresetTable::selectedRowChanged (SearchableTableModel& changed, int lastRowSelected)
{
    if (&changed == &model)
        preview.showPreset (model.getRow (lastRowSelected));
}

void PresetTable::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree != libraryTree)
        return;

    model.removeSectionsOf (tree);
    model.refilter();
    model.addSection (tree, tree.hasType (corvant::PresetIds::PRESETS) ? 0 : -1);
}

//==============================================================================
PresetTable::Resizer::Resizer (PresetTable& o)
    : owner (o)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void PresetTable::Resizer::paint (juce::Graphics& g)
{
    if (isMouseOverOrDragging())
        g.fillAll (brackvane_utilities::getContrastingColour (findColour (juce::TreeView::backgroundColourId, true), 0.4f));
}

void PresetTable::Resizer::mouseDown (const juce::MouseEvent&)
{
    // The divider moves during the drag, so offsets are added to where it was at mouse down.
    // Adding them to the current position would count the movement twice.
    dragStartY = getY();
}

void PresetTable::Resizer::mouseDrag (const juce::MouseEvent& e)
{
    // The panel starts at 0, so the divider's y is the panel's height. With 400 pixels above the
    // preview, y = 100 gives 0.25, and y below 20 hides the panel; the divider then rests at the
    // top, from where it can be pulled down again.
    const int y = dragStartY + juce::roundToInt (e.getOffsetFromDragStart().y);
    const int above = std::max (1, owner.getHeight() - owner.preview.getHeight());
    owner.setTagPanelProportion ((float) y / (float) above);
}
