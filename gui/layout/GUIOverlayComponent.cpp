/*
 * Keeps the outlines of the selection and the drop target in step with the editor by replacing
 * them instead of updating them. updateOverlays clears the old overlays and adds one per selected
 * component, and showDragContainer swaps the single target outline in the same way. Each child is
 * detached before the array or pointer that owns it deletes it.
 */
#include "GUIOverlayComponent.h"

#include "ComponentOverlayComponent.h"
#include "DragContainerComponent.h"
#include "GUIEditor.h"

namespace corvant
{

GUIOverlayComponent::GUIOverlayComponent (GUIEditor& e) : editor (e)
{
    // Clicks fall through to the components below, while the child overlays still get theirs.
    setInterceptsMouseClicks (false, true);
}

GUIOverlayComponent::~GUIOverlayComponent()
{
    dragContainer.reset();
    overlays.clear();
}

void GUIOverlayComponent::updateOverlays()
{
    clearOverlays();

    for (auto* component : editor.getSelection())
        addOverlay (component);
}

void GUIOverlayComponent::addOverlay (juce::Component* component)
{
    auto* overlay = overlays.add (new ComponentOverlayComponent (component, editor));
    addAndMakeVisible (overlay);
}

void GUIOverlayComponent::removeOverlay (juce::Component* component)
{
    for (auto* overlay : overlays)
        if (overlay->getTarget() == component)
        {
            removeChildComponent (overlay);
            // Deletes the overlay and changes the array being walked, so the loop has to end here.
            overlays.removeObject (overlay);
            return;
        }
}

void GUIOverlayComponent::clearOverlays()
{
    for (auto* overlay : overlays)
        removeChildComponent (overlay);

    overlays.clear();
}

void GUIOverlayComponent::showDragContainer (juce::Component* container)
{
    if (container == nullptr)
    {
        hideDragContainer();
        return;
    }

    if (dragContainer != nullptr)
        removeChildComponent (dragContainer.get());

    dragContainer = std::make_unique<DragContainerComponent> (container, editor);
    addAndMakeVisible (dragContainer.get(), 0);
}

void GUIOverlayComponent::hideDragContainer()
{
    if (dragContainer != nullptr)
        removeChildComponent (dragContainer.get());

    dragContainer.reset();
}

std::optional<juce::Rectangle<int>> GUIOverlayComponent::areaInRoot (const GUIEditor& editor, const juce::Component* target)
{
    auto* root = editor.getEditedRoot();

    if (root == nullptr || target == nullptr || (target != root && ! root->isParentOf (target)))
        return std::nullopt;

    // The root's own bounds are relative to its parent, while its local bounds start at 0, 0.
    if (target == root)
        return root->getLocalBounds();

    // A target at 5, 5 in a parent that lies at 20, 10 in the root gives 25, 15.
    return root->getLocalArea (target->getParentComponent(), target->getBounds());
}

} // namespace corvant
