/*
 * Turns mouse, key and tree window input into changes of the live components, and changes of the
 * description back into component updates. Mouse down settles the selection and keeps the snapped
 * start position; the first real drag fills the drag set, further ones move it in snapped steps
 * and write it into the tree, and mouse up ends the drag. The dragging flag keeps the two
 * directions apart: while it is set, the tree callbacks ignore the editor's own writes. Components
 * and nodes find each other by number, and -1 means that there is none.
 */
#include "GUIEditor.h"

#include "ComponentOverlayComponent.h"
#include "GUIOverlayComponent.h"
#include "LayoutDescription.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/GeometricAttribute.h"
#include "gui/builder/Frame.h"
#include "gui/builder/GUIComponentBuilder.h"
#include "utilities/TextHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvant
{

const juce::Identifier GUIEditor::newParentProperty ("newParent");

namespace
{
    const juce::Identifier gridType ("grid"), colourType ("colour"), coloursType ("colours"), fontsType ("fonts"),
                           imagesType ("images"), prototypesType ("prototypes"), framesType ("frames"),
                           activeProperty ("active"), originProperty ("origin"), sizeProperty ("size"),
                           nameProperty ("name"), boundsProperty ("bounds");

    // Depth first, the node itself before its children, so the first match in document order wins;
    // an invalid tree means that there is none.
    juce::ValueTree findFirstOfType (const juce::ValueTree& node, const juce::Identifier& type)
    {
        if (node.hasType (type))
            return node;

        for (const auto& child : node)
            if (auto found = findFirstOfType (child, type); found.isValid())
                return found;

        return {};
    }

    /** A dragged component changes its size only when it is resized, never beyond the limits. */
    int limitSize (int size, int delta)
    {
        const auto wanted = size + delta;

        // Shrinking stops at the minimum, but a component already below it keeps its size instead
        // of growing: 12 with -5 gives 10, while 6 with -1 stays 6.
        if (delta < 0)
            return juce::jmax (wanted, juce::jmin (size, GUIEditor::minimumSize));

        // Growing mirrors this: 8190 with 10 gives 8192, and 9000 stays 9000. A delta of 0 returns
        // the size unchanged, so an arrow key alters one dimension only.
        return juce::jmin (wanted, juce::jmax (size, GUIEditor::maximumSize));
    }

    // Larger bounds would not be built again from the saved description.
    static_assert (GUIEditor::maximumSize == (int) GeometricAttribute::maxLength);

    bool isContainer (juce::Component& c)
    {
        return dynamic_cast<juce::GroupComponent*> (&c) != nullptr || dynamic_cast<juce::AudioProcessorEditor*> (&c) != nullptr
               || dynamic_cast<Frame*> (&c) != nullptr || dynamic_cast<juce::Viewport*> (&c) != nullptr;
    }
}

// The overlay and the tree window are made before the listeners are hooked up, because the
// callbacks use them without a null check.
GUIEditor::GUIEditor (GUIComponentBuilder& b) : builder (b), root (b.getEditorCache()), description (b.getDescription())
{
    overlay = std::make_unique<GUIOverlayComponent> (*this);
    treeWindow = std::make_unique<ValueTreeEditor> (*this);
    treeWindow->setSource (description);

    if (auto gridNode = findFirstOfType (description, gridType); gridNode.isValid())
        readGrid (gridNode);

    description.addListener (this);

    if (root != nullptr)
    {
        // Gives the cache the number of the "frames" node unless it has one, so that the two are
        // paired and moveDragSet can drop components onto the cache itself.
        if (getInternalId (root) == -1)
            if (auto frames = description.getChildWithName (framesType); LayoutDescription::getInternalId (frames) != -1)
                root->getProperties().set (GUIComponentBuilder::internalIdProperty, LayoutDescription::getInternalId (frames));

        overlay->setBounds (root->getLocalBounds());
        root->addAndMakeVisible (overlay.get());
        // The second argument brings in the events of nested components too. Their positions are
        // relative to those components, hence positionInRoot.
        root->addMouseListener (this, true);
        root->addKeyListener (this);
        root->addComponentListener (this);
        listenToTopLevel();
    }
}

GUIEditor::~GUIEditor()
{
    // root and topLevel are safe pointers that turn null when their component is deleted, so the
    // editor may outlive either. When they are the same component, the block below does the
    // removal.
    if (topLevel != nullptr && topLevel != root)
        topLevel->removeKeyListener (this);

    if (root != nullptr)
    {
        root->removeComponentListener (this);
        root->removeMouseListener (this);
        root->removeKeyListener (this);
    }

    dragSet.deselectAll();
    selection.deselectAll();
    treeWindow.reset();
    description.removeListener (this);
    description = {};

    if (root != nullptr)
        root->removeChildComponent (overlay.get());

    overlay.reset();
}

juce::Component* GUIEditor::getEditedRoot() const
{
    return builder.getEditorCache();
}

int GUIEditor::getInternalId (const juce::Component* component)
{
    if (component == nullptr)
        return -1;

    const auto* value = component->getProperties().getVarPointer (GUIComponentBuilder::internalIdProperty);
    return value != nullptr ? (int) *value : -1;
}

juce::Component* GUIEditor::findComponent (int id) const
{
    // Without this check -1 would match the first component that has no number.
    if (id == -1 || root == nullptr)
        return nullptr;

    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        if (getInternalId (&c) == id)
            return &c;

        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;

        return nullptr;
    };

    return search (*root);
}

juce::ValueTree GUIEditor::findNode (const juce::Component* component) const
{
    return LayoutDescription::findNode (description, getInternalId (component));
}

int GUIEditor::snap (int value, int origin, int size)
{
    // This also keeps the remainder below from dividing by zero when the size is 0, as in a Grid
    // that was never read.
    if (size <= 1)
        return value;

    // For a value at or above the origin, adding half a step before cutting off the remainder
    // picks the nearer line. With origin 2 and size 10, 17 becomes 20 and ends at 22, while 16
    // becomes 19, is cut to 10 and ends at 12.
    const auto shifted = value + size / 2 - origin;
    return shifted - shifted % size + origin;
}

juce::Point<int> GUIEditor::snapToGrid (juce::Point<int> p) const
{
    if (! grid.active)
        return p;

    return { snap (p.x, grid.origin.x, grid.size.x), snap (p.y, grid.origin.y, grid.size.y) };
}

juce::Point<int> GUIEditor::positionInRoot (const juce::MouseEvent& event) const
{
    if (root == nullptr || event.eventComponent == nullptr)
        return event.getPosition();

    return root->getLocalPoint (event.eventComponent, event.getPosition());
}

bool GUIEditor::isEditingEvent (const juce::MouseEvent& event) const
{
    return editMode && ! (event.mods.isShiftDown() && event.mods.isAltDown());
}

void GUIEditor::mouseDown (const juce::MouseEvent& event)
{
    if (isEditingEvent (event))
    {
        // A press starts afresh: dragging stays off until mouseDrag sees real movement, and the
        // snapped position is the base from which moveDragSet measures its first step.
        dragging = false;
        lastPosition = snapToGrid (positionInRoot (event));

        if (event.eventComponent != nullptr)
            selectOnMouseDown (event);
    }

    // Works in either mode, as the menu item that turns edit mode on must be reachable while it is
    // off.
    if (event.mods.isRightButtonDown())
        showPopupMenu();
}

// Climbs to the nearest ancestor with a number, so a press on an unnumbered inner part counts as a
// press on the component that holds it.
juce::Component* GUIEditor::findEditableComponent (juce::Component* component) const
{
    // The cache stands for the frames and is never selected.
    for (auto* c = component; c != nullptr && c != root; c = c->getParentComponent())
        if (getInternalId (c) != -1)
            return c;

    return nullptr;
}

juce::Component* GUIEditor::findPickedComponent (const juce::MouseEvent& event) const
{
    // Presses on a selection overlay's border resize instead.
    if (dynamic_cast<ComponentOverlayComponent*> (event.eventComponent) != nullptr
        || dynamic_cast<juce::ResizableBorderComponent*> (event.eventComponent) != nullptr)
        return nullptr;

    return findEditableComponent (event.eventComponent);
}

void GUIEditor::showSelection (juce::Component* component, juce::ModifierKeys mods)
{
    selectTreeItem (getInternalId (component), description, selection.isSelected (component), ! (mods.isShiftDown() || mods.isCtrlDown()));
    overlay->updateOverlays();
}

void GUIEditor::selectOnMouseDown (const juce::MouseEvent& event)
{
    auto* component = findPickedComponent (event);

    if (component == nullptr)
        return;

    // A press on a selected component leaves the selection alone for now, since it may start a
    // drag of all of it; mouseDownResult notes that the click is still to be applied on mouse up.
    // A component selected just now must not be handled twice: with the command key the second
    // round would deselect it again.
    if (selection.isSelected (component))
    {
        mouseDownResult = ! event.mods.isRightButtonDown();
    }
    else
    {
        selection.addToSelectionBasedOnModifiers (component, event.mods);
        mouseDownResult = false;
    }

    showSelection (component, event.mods);
}

void GUIEditor::selectOnMouseUp (const juce::MouseEvent& event)
{
    auto* component = findPickedComponent (event);

    if (component == nullptr)
        return;

    // A plain click on one of several selected components selects only it, unless they moved.
    if (mouseDownResult && ! dragging)
        selection.addToSelectionBasedOnModifiers (component, event.mods);

    showSelection (component, event.mods);
}

bool GUIEditor::selectTreeItem (int id, const juce::ValueTree& node, bool selected, bool deselectOthers)
{
    if (LayoutDescription::getInternalId (node) == id)
    {
        std::function<juce::TreeViewItem* (juce::TreeViewItem&)> find = [&] (juce::TreeViewItem& item) -> juce::TreeViewItem*
        {
            if (auto* ours = dynamic_cast<ValueTreeEditor::Item*> (&item); ours != nullptr && ours->getNode() == node)
                return &item;

            // Opened before its children are asked for, as tree items may create them only on
            // opening. A branch without the node gets its old state back, while the path to a
            // match stays open.
            const auto wasOpen = item.isOpen();
            item.setOpen (true);

            for (int i = item.getNumSubItems(); --i >= 0;)
                if (auto* found = find (*item.getSubItem (i)))
                    return found;

            item.setOpen (wasOpen);
            return nullptr;
        };

        auto& view = treeWindow->getTreeView();
        // Selecting the item can call back into itemSelectionChanged, which would change the
        // component selection a second time; the flag is reset at the end of this scope.
        const juce::ScopedValueSetter<bool> mirroring (mirroringSelection, true);

        if (auto* rootItem = view.getRootItem())
            if (auto* item = find (*rootItem))
            {
                item->setSelected (selected, deselectOthers);
                view.scrollToKeepItemVisible (item);
            }

        return true;
    }

    for (const auto& child : node)
        if (selectTreeItem (id, child, selected, deselectOthers))
            return true;

    return false;
}

void GUIEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEditingEvent (event) || resizing)
        return;

    if (! dragging)
    {
        // Slight jitter during a press still counts as a click, so mouse up can apply it to the
        // selection.
        if (! event.mouseWasDraggedSinceMouseDown())
            return;

        dragging = true;
        fillDragSet();
    }

    moveDragSet (event);
}

// Leaves out components with a selected ancestor at any level, since they move along with it. If a
// group and a button inside it were both moved by 10, the button would end up 20 further on.
void GUIEditor::fillDragSet()
{
    dragSet.deselectAll();

    for (auto* component : selection)
    {
        bool insideSelected = false;

        for (auto* parent = component->getParentComponent(); parent != nullptr && ! insideSelected; parent = parent->getParentComponent())
            insideSelected = selection.isSelected (parent);

        if (! insideSelected)
            dragSet.addToSelection (component);
    }
}

juce::Component* GUIEditor::findDropTarget (juce::Component& parent, juce::Point<int> position) const
{
    // A dragged component, anything inside one and anything the description can't name never
    // take the dragged components: they would be lost from the tree.
    for (int i = parent.getNumChildComponents(); --i >= 0;)
    {
        auto& child = *parent.getChildComponent (i);

        if (! child.isVisible() || dragSet.isSelected (&child) || getInternalId (&child) == -1 || ! isContainer (child))
            continue;

        // The frontmost child is tried first, and the position goes down in each child's own
        // coordinates. The innermost container at that point wins, or the parent itself when no
        // child qualifies.
        const auto local = child.getLocalPoint (&parent, position);

        if (child.getLocalBounds().contains (local))
            return findDropTarget (child, local);
    }

    return &parent;
}

void GUIEditor::moveInto (juce::Component& target)
{
    overlay->showDragContainer (&target);

    for (auto* component : dragSet)
    {
        auto* parent = component->getParentComponent();
        // Worked out while the component still has its old parent, so that it stays in place on
        // screen. With the old parent at 50, 20 and the target beside it at 30, 10, a position of
        // 5, 5 becomes 25, 15.
        const auto position = target.getLocalPoint (parent, component->getPosition());
        // Only a note at this point: storeComponentInTree reads it to move the node as well.
        component->getProperties().set (newParentProperty, getInternalId (&target));
        target.addChildComponent (component);
        component->setTopLeftPosition (position);
    }
}

void GUIEditor::moveDragSet (const juce::MouseEvent& event)
{
    if (root == nullptr || dragSet.getNumSelected() == 0)
        return;

    // The exact position finds the drop target, the snapped one sets the movement. With a grid of
    // 10 from 0, a press at 12 starts at 10; 14 still snaps to 10 and does nothing, 16 snaps to 20
    // and moves by 10. A component at 3 then goes to 13, keeping its offset to the grid.
    const auto position = positionInRoot (event);
    const auto snapped = snapToGrid (position);

    if (snapped == lastPosition)
        return;

    // A root without a number has no node to drop into, so the components then keep their parents.
    auto* target = getInternalId (root) != -1 ? findDropTarget (*root, position) : nullptr;
    auto* pressed = findEditableComponent (event.eventComponent);

    // The pressed component's parent tells whether the target is new. If a selected ancestor is
    // dragged in its place, the first dragged component stands in for it.
    if (pressed == nullptr || ! dragSet.isSelected (pressed))
        pressed = dragSet.getSelectedItem (0);

    if (target != nullptr && target != pressed->getParentComponent())
        moveInto (*target);

    const auto delta = snapped - lastPosition;

    for (auto* component : dragSet)
    {
        component->setTopLeftPosition (component->getPosition() + delta);
        storeComponentInTree (component);
    }

    lastPosition = snapped;
}

void GUIEditor::mouseUp (const juce::MouseEvent& event)
{
    if (! isEditingEvent (event))
        return;

    // Comes before dragging is cleared, because selectOnMouseUp uses the flag to tell a click from
    // a finished drag.
    if (event.eventComponent != nullptr)
        selectOnMouseUp (event);

    if (dragging)
    {
        overlay->hideDragContainer();
        dragSet.deselectAll();
        dragging = false;
    }
}

bool GUIEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    // With Shift a step is one grid cell, or 10 when the cell is smaller than 2, whether or not
    // the grid is active. The step is added without snapping: with a cell of 8, an x of 3 goes to
    // 11.
    const auto stepX = mods.isShiftDown() ? (grid.size.x < 2 ? 10 : grid.size.x) : 1;
    const auto stepY = mods.isShiftDown() ? (grid.size.y < 2 ? 10 : grid.size.y) : 1;
    int dx = 0, dy = 0;

    if (key.getKeyCode() == juce::KeyPress::leftKey)
        dx = -stepX;
    else if (key.getKeyCode() == juce::KeyPress::rightKey)
        dx = stepX;
    else if (key.getKeyCode() == juce::KeyPress::upKey)
        dy = -stepY;
    else if (key.getKeyCode() == juce::KeyPress::downKey)
        dy = stepY;

    if (dx == 0 && dy == 0)
        return false;

    if (mods.isCtrlDown())
    {
        resizeSelection (dx, dy);
        return true;
    }

    // Borrows the flag and the set of a mouse drag, so that nested selections move only once and
    // the tree callbacks skip the writes below.
    dragging = true;
    fillDragSet();

    for (auto* component : dragSet)
    {
        component->setTopLeftPosition (component->getPosition() + juce::Point<int> (dx, dy));
        storeComponentInTree (component);
    }

    overlay->hideDragContainer();
    dragSet.deselectAll();
    dragging = false;
    return true;
}

void GUIEditor::resizeSelection (int dw, int dh)
{
    for (auto* component : selection)
    {
        component->setSize (limitSize (component->getWidth(), dw), limitSize (component->getHeight(), dh));
        storeComponentInTree (component);
    }
}

void GUIEditor::storeComponentInTree (juce::Component* component)
{
    auto node = findNode (component);

    if (! node.isValid())
        return;

    // Set by moveInto and left on the component afterwards, so a later store compares it with the
    // current parent and moves the node only when they differ.
    const auto* newParent = component->getProperties().getVarPointer (newParentProperty);
    const auto newParentId = newParent != nullptr ? (int) *newParent : -1;
    auto parent = node.getParent();

    if (newParentId != -1 && newParentId != (parent.isValid() ? LayoutDescription::getInternalId (parent) : 0))
    {
        auto target = LayoutDescription::findNode (description, newParentId);

        // A node can't go into itself or into one of its own children: it would drop out of the tree.
        if (target.isValid() && target != node && ! target.isAChildOf (node))
        {
            // A node can have only one parent, so it has to leave the old one before it is
            // appended as the last child of the new one.
            if (parent.isValid())
                parent.removeChild (node, nullptr);

            target.appendChild (node, nullptr);
        }
    }

    // Relative to the component's present parent and written as text such as "10, 20, 100, 30".
    // This is why moveInto must set the converted position before the store.
    const auto b = component->getBounds();
    node.setProperty (boundsProperty, juce::String (b.getX()) + ", " + juce::String (b.getY()) + ", " + juce::String (b.getWidth()) + ", "
                                          + juce::String (b.getHeight()),
                      nullptr);
}

void GUIEditor::readGrid (const juce::ValueTree& node)
{
    grid.active = node.getProperty (activeProperty, false);
    grid.origin = brackvane_utilities::parseIntPair (node.getProperty (originProperty).toString());
    grid.size = brackvane_utilities::parseIntPair (node.getProperty (sizeProperty).toString());
}

void GUIEditor::valueTreePropertyChanged (juce::ValueTree& node, const juce::Identifier& property)
{
    // During a drag the components already show what is being written. A new number, as
    // rebuildChildren hands out, changes nothing that a handler would have to apply.
    if (dragging || property == GUIComponentBuilder::internalIdProperty)
        return;

    if (node.hasType (gridType))
        readGrid (node);

    // Other nodes refer to a colour by its name, so the components to update have to be searched
    // for.
    if (node.hasType (colourType))
    {
        refreshColourUsers (node);
        return;
    }

    if (auto* component = findComponent (LayoutDescription::getInternalId (node)))
        if (auto* handler = builder.getHandlerForState (node))
            handler->updateComponentFromState (component, node);
}

void GUIEditor::refreshColourUsers (const juce::ValueTree& colour)
{
    // Parsed before the handlers run, so that they meet the new colour.
    builder.parseColour (colour);

    if (root == nullptr || root->getNumChildComponents() == 0)
        return;

    const auto name = colour.getProperty (nameProperty).toString();
    const auto mainFrame = findNode (root->getChildComponent (0));

    std::function<void (const juce::ValueTree&)> refresh = [&] (const juce::ValueTree& node)
    {
        auto* component = findComponent (LayoutDescription::getInternalId (node));
        auto* handler = component != nullptr ? builder.getHandlerForState (node) : nullptr;

        // Any property whose text equals the colour's name counts, whichever property it is; a
        // node with two of them is updated twice.
        for (int i = 0; handler != nullptr && i < node.getNumProperties(); ++i)
            if (node.getProperty (node.getPropertyName (i)).toString() == name)
                handler->updateComponentFromState (component, node);

        for (const auto& child : node)
            refresh (child);
    };

    if (mainFrame.isValid())
        refresh (mainFrame);
}

void GUIEditor::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (dragging)
        return;

    if (parent.hasType (coloursType))
        builder.parseColours (parent);
    else if (parent.hasType (fontsType))
        builder.parseFonts (parent);
    else if (parent.hasType (imagesType))
        builder.parseImages (parent);
    else if (! parent.hasType (prototypesType))
        rebuildChildren (parent);
}

void GUIEditor::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (dragging || parent.hasType (prototypesType) || parent.hasType (coloursType) || parent.hasType (fontsType))
        return;

    rebuildChildren (parent);
}

void GUIEditor::rebuildChildren (const juce::ValueTree& parent)
{
    auto* component = findComponent (LayoutDescription::getInternalId (parent));

    if (component == nullptr)
        return;

    // New nodes get numbers of their own, so their components can be edited too.
    LayoutDescription::assignInternalIds (description);

    // The old components stay owned by the editor cache.
    component->removeAllChildren();
    // Has to follow the numbering above, since the new components take their numbers from the
    // nodes.
    builder.buildChildComponents (*component, parent);

    // removeAllChildren took the overlay layer off the root as well; adding it last puts it in
    // front of the new children.
    if (component == root)
        root->addAndMakeVisible (overlay.get());

    // Components that left the GUI are no longer edited.
    for (int i = selection.getNumSelected(); --i >= 0;)
        if (! root->isParentOf (selection.getSelectedItem (i)))
            selection.deselect (selection.getSelectedItem (i));

    overlay->updateOverlays();

    if (auto* cache = builder.getEditorCache())
        cache->refreshAllComponents();
}

void GUIEditor::itemSelectionChanged (const juce::ValueTree& node, bool isSelected)
{
    // The tree only follows while the editor selects its items.
    if (mirroringSelection)
        return;

    auto* component = findComponent (LayoutDescription::getInternalId (node));

    if (component == nullptr)
        return;

    if (isSelected)
        selection.addToSelection (component);
    else
        selection.deselect (component);

    overlay->updateOverlays();
}

void GUIEditor::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The overlay lies in the root's own coordinates, so a mere move of the root changes nothing
    // for it.
    if (&component == root && wasResized)
        overlay->setBounds (0, 0, component.getWidth(), component.getHeight());
}

void GUIEditor::componentParentHierarchyChanged (juce::Component&)
{
    listenToTopLevel();
}

void GUIEditor::listenToTopLevel()
{
    if (root == nullptr)
        return;

    auto* top = root->getTopLevelComponent();

    if (top == topLevel.getComponent())
        return;

    // The root keeps its own registration from the constructor; removing it here would cut off its
    // keys.
    if (topLevel != nullptr && topLevel != root)
        topLevel->removeKeyListener (this);

    topLevel = top;

    if (top != root)
        top->addKeyListener (this);
}

void GUIEditor::showPopupMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "UI Edit", true, editMode);
    menu.addItem (2, "Show Bounds Coordinates", true, showBounds);

    if (editMode)
        menu.addSeparator();

    // The menu answers later, when the editor may already be deleted; the weak reference is null
    // then. Dismissing the menu gives 0, which changes nothing.
    juce::WeakReference<GUIEditor> self (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [self] (int choice)
    {
        if (self == nullptr || (choice != 1 && choice != 2))
            return;

        if (choice == 1)
            self->editMode = ! self->editMode;
        else
            self->showBounds = ! self->showBounds;

        // Drops the overlays but not the selection, so the next updateOverlays makes them again.
        self->overlay->clearOverlays();
    });
}

} // namespace corvant
