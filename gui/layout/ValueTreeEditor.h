#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvant
{

/** A window that shows a value tree (the GUI description) as a tree view, one item per node.
    Selecting or deselecting an item tells the listener; the close button only hides the window.
    It is not put on the desktop until it is shown. */
class ValueTreeEditor : public juce::DocumentWindow
{
public:
    class ValueTreeEditorListener
    {
    public:
        virtual ~ValueTreeEditorListener() = default;
        virtual void itemSelectionChanged (const juce::ValueTree& node, bool isSelected) = 0;
    };

    /** One node of the tree. Its children are made when it is first opened and made again when
        the node's children change. */
    class Item : public juce::TreeViewItem,
                 private juce::ValueTree::Listener
    {
    public:
        Item (ValueTreeEditor& owner, const juce::ValueTree& node);
        ~Item() override;

        const juce::ValueTree& getNode() const noexcept { return node; }

        bool mightContainSubItems() override;
        juce::String getUniqueName() const override;
        void itemOpennessChanged (bool isNowOpen) override;
        void itemSelectionChanged (bool isNowSelected) override;
        void paintItem (juce::Graphics& g, int width, int height) override;

    private:
        void refillSubItems();
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override;

        ValueTreeEditor& owner;
        juce::ValueTree node;
    };

    explicit ValueTreeEditor (ValueTreeEditorListener& listener);
    ~ValueTreeEditor() override;

    /** Shows this tree (or nothing for an invalid one). */
    void setSource (const juce::ValueTree& tree);

    juce::TreeView& getTreeView() noexcept { return treeView; }

    void closeButtonPressed() override;

private:
    ValueTreeEditorListener& listener;
    juce::LookAndFeel_V3 look;
    juce::TreeView treeView;
    std::unique_ptr<Item> rootItem;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeEditor)
};

} // namespace corvant
