/*
 * Shows a value tree as a tree view in a window. Each item keeps its node, listens to it, builds
 * its child items when first opened and rebuilds them when the node's own children change, while
 * selection is passed to the window's listener. The view only points at the root item, so
 * replacing the source or closing down has to detach the root before deleting it.
 */
#include "ValueTreeEditor.h"

namespace corvant
{

ValueTreeEditor::Item::Item (ValueTreeEditor& o, const juce::ValueTree& n) : owner (o), node (n)
{
    node.addListener (this);
}

ValueTreeEditor::Item::~Item()
{
    node.removeListener (this);
}

bool ValueTreeEditor::Item::mightContainSubItems()
{
    return node.getNumChildren() > 0;
}

juce::String ValueTreeEditor::Item::getUniqueName() const
{
    // The index tells siblings of one type apart, as in "View#0" and "View#1"; a node without a
    // parent gets 0.
    const auto parent = node.getParent();
    return node.getType().toString() + "#" + juce::String (parent.isValid() ? parent.indexOf (node) : 0);
}

void ValueTreeEditor::Item::itemOpennessChanged (bool isNowOpen)
{
    // An item that already has sub-items keeps them when it is reopened.
    if (isNowOpen && getNumSubItems() == 0)
        refillSubItems();
}

void ValueTreeEditor::Item::refillSubItems()
{
    clearSubItems();

    for (const auto& child : node)
        addSubItem (new Item (owner, child));
}

void ValueTreeEditor::Item::itemSelectionChanged (bool isNowSelected)
{
    owner.listener.itemSelectionChanged (node, isNowSelected);
}

void ValueTreeEditor::Item::paintItem (juce::Graphics& g, int width, int height)
{
    if (isSelected())
        g.fillAll (juce::Colours::lightblue.withAlpha (0.5f));

    auto text = node.getType().toString();

    for (const auto* name : { "name", "bounds" })
        if (node.hasProperty (name))
            text << "  " << name << "=\"" << node.getProperty (name).toString() << "\"";

    g.setColour (juce::Colours::black);
    g.setFont ((float) height * 0.7f);
    g.drawText (text, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void ValueTreeEditor::Item::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    // A listener also hears of changes deeper in its subtree; the comparison limits the rebuild to
    // this node's own children.
    if (parent == node && getNumSubItems() > 0)
        refillSubItems();

    treeHasChanged();
}

void ValueTreeEditor::Item::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == node && getNumSubItems() > 0)
        refillSubItems();

    treeHasChanged();
}

void ValueTreeEditor::Item::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent == node && getNumSubItems() > 0)
        refillSubItems();
}

void ValueTreeEditor::Item::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&)
{
    if (changed == node)
        repaintItem();
}

ValueTreeEditor::ValueTreeEditor (ValueTreeEditorListener& l)
    : juce::DocumentWindow ("GUI description", juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false),
      listener (l)
{
    setLookAndFeel (&look);
    treeView.setMultiSelectEnabled (true);
    treeView.setDefaultOpenness (false);
    treeView.setSize (400, 600);
    // The window takes its size from the view, so the view is sized first.
    setContentNonOwned (&treeView, true);
    setResizable (true, false);
    setUsingNativeTitleBar (false);
}

ValueTreeEditor::~ValueTreeEditor()
{
    clearContentComponent();
    treeView.setRootItem (nullptr);
    rootItem.reset();
    // `look` is destroyed before the window base class, which must not still point to it by then.
    setLookAndFeel (nullptr);
}

void ValueTreeEditor::setSource (const juce::ValueTree& tree)
{
    treeView.setRootItem (nullptr);
    rootItem.reset();

    if (! tree.isValid())
        return;

    rootItem = std::make_unique<Item> (*this, tree);
    treeView.setRootItem (rootItem.get());
    // Opening the root calls itemOpennessChanged, which builds the first level.
    rootItem->setOpen (true);
}

void ValueTreeEditor::closeButtonPressed()
{
    setVisible (false);
}

} // namespace corvant
