#pragma once

#include "ValueTreeEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvant
{

class GUIComponentBuilder;
class GUIOverlayComponent;

/** An editing mode for the built GUI ("UI Edit"): a click selects the component under the
    mouse, a drag moves the selected components (snapped to the grid, and into the container under
    the mouse), the arrow keys nudge or resize them and the selection overlays' borders resize
    them. Every change is written back into the GUI description ("bounds" and the parent node), and
    every change other code makes to the description is applied to the built components at once.

    Nodes and components are paired by their "internalID" (LayoutDescription gives the nodes
    theirs before the GUI is built; the builder copies them). The editor hooks itself onto the
    builder's editor cache: it listens to the cache's mouse events (nested ones included), its keys
    and those of its top-level window, its moves and the description, and lays its overlay layer
    over the cache. The cache itself stands for the description's "frames" node: it can take
    dropped components but is never selected. Message thread only.
*/
class GUIEditor : public juce::MouseListener,
                  public juce::KeyListener,
                  public juce::ComponentListener,
                  public juce::ValueTree::Listener,
                  public ValueTreeEditor::ValueTreeEditorListener
{
public:
    struct Grid
    {
        bool active = false;
        juce::Point<int> origin, size;
    };

    /** Components are resized within these sizes (a component already outside them is never
        pushed further out). */
    static constexpr int minimumSize = 10, maximumSize = 8192;

    explicit GUIEditor (GUIComponentBuilder& builder);
    ~GUIEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The builder's editor cache. */
    virtual juce::Component* getEditedRoot() const;
    virtual GUIComponentBuilder& getBuilder() const { return builder; }

    /** "UI Edit" and "Show Bounds Coordinates", opened at the mouse. */
    virtual void showPopupMenu();

    /** Edit mode is on and not both Shift and Alt are held. */
    virtual bool isEditingEvent (const juce::MouseEvent& event) const;

    virtual void selectOnMouseDown (const juce::MouseEvent& event);
    virtual void selectOnMouseUp (const juce::MouseEvent& event);

    /** Selects the tree window's item of the node with that number under `node`; whether the
        number was found there. */
    virtual bool selectTreeItem (int id, const juce::ValueTree& node, bool selected, bool deselectOthers);

    /** Writes the component's parent (its "newParent") and bounds into its node. */
    virtual void storeComponentInTree (juce::Component* component);

    /** Every selected component keeps its position and grows by dw and dh, within the size
        limits, and is stored. */
    void resizeSelection (int dw, int dh);

    using juce::KeyListener::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component& component) override;

    void valueTreePropertyChanged (juce::ValueTree& node, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    void itemSelectionChanged (const juce::ValueTree& node, bool isSelected) override;

    /** The grid rule: to the nearest line of the grid (halves upward); a size of 1 or less leaves
        the value alone. */
    static int snap (int value, int origin, int size);
    juce::Point<int> snapToGrid (juce::Point<int> position) const;

    const Grid& getGrid() const noexcept { return grid; }
    bool isResizing() const noexcept { return resizing; }
    void setResizing (bool isResizing) noexcept { resizing = isResizing; }
    bool isShowingBounds() const noexcept { return showBounds; }
    void setShowingBounds (bool show) noexcept { showBounds = show; }
    bool isEditing() const noexcept { return editMode; }
    void setEditing (bool edit) noexcept { editMode = edit; }

    juce::SelectedItemSet<juce::Component*>& getSelection() noexcept { return selection; }
    GUIOverlayComponent& getOverlay() noexcept { return *overlay; }
    ValueTreeEditor& getTreeWindow() noexcept { return *treeWindow; }
    const juce::ValueTree& getEditedDescription() const noexcept { return description; }

    /** The first component under the root (itself included, depth first, back to front) with
        that number. */
    juce::Component* findComponent (int id) const;
    juce::ValueTree findNode (const juce::Component* component) const;

    static int getInternalId (const juce::Component* component);

    /** The property a moved component keeps its new parent's number in. */
    static const juce::Identifier newParentProperty;

private:
    juce::Point<int> positionInRoot (const juce::MouseEvent& event) const;
    juce::Component* findEditableComponent (juce::Component* component) const;
    juce::Component* findPickedComponent (const juce::MouseEvent& event) const;
    void showSelection (juce::Component* component, juce::ModifierKeys mods);
    void fillDragSet();
    void moveDragSet (const juce::MouseEvent& event);
    juce::Component* findDropTarget (juce::Component& parent, juce::Point<int> position) const;
    void moveInto (juce::Component& target);
    void readGrid (const juce::ValueTree& node);
    void rebuildChildren (const juce::ValueTree& parent);
    void refreshColourUsers (const juce::ValueTree& colour);
    void listenToTopLevel();

    Grid grid;
    bool resizing = false;
    bool showBounds = false;
    GUIComponentBuilder& builder;
    juce::Component::SafePointer<juce::Component> root, topLevel;
    std::unique_ptr<GUIOverlayComponent> overlay;
    juce::ValueTree description;
    std::unique_ptr<ValueTreeEditor> treeWindow;
    juce::SelectedItemSet<juce::Component*> selection;
    juce::SelectedItemSet<juce::Component*> dragSet;
    bool editMode = false;
    bool dragging = false;
    bool mouseDownResult = false;
    bool mirroringSelection = false;
    juce::Point<int> lastPosition;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GUIEditor)
    JUCE_DECLARE_NON_COPYABLE (GUIEditor)
};

} // namespace corvant
