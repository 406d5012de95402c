#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace corvant
{

class ComponentOverlayComponent;
class DragContainerComponent;
class GUIEditor;

/** The transparent layer the layout editor lays over the whole edited root: one selection
    overlay per selected component and, while a drag has a drop target, the target's outline
    behind them. It takes no clicks itself. */
class GUIOverlayComponent : public juce::Component
{
public:
    explicit GUIOverlayComponent (GUIEditor& editor);
    ~GUIOverlayComponent() override;

    /** An overlay for every selected component, in selection order. */
    virtual void updateOverlays();
    virtual void addOverlay (juce::Component* component);
    virtual void removeOverlay (juce::Component* component);
    virtual void clearOverlays();

    /** Outlines the container, behind the selection overlays; none hides the outline. */
    virtual void showDragContainer (juce::Component* container);
    virtual void hideDragContainer();

    int getNumOverlays() const noexcept { return overlays.size(); }
    ComponentOverlayComponent* getOverlay (int index) const noexcept { return overlays[index]; }
    DragContainerComponent* getDragContainer() const noexcept { return dragContainer.get(); }

    /** The target's area in the edited root's coordinates, where an overlay of it goes; none
        while there is no root or the target is gone or not inside the root. */
    static std::optional<juce::Rectangle<int>> areaInRoot (const GUIEditor& editor, const juce::Component* target);

private:
    GUIEditor& editor;
    juce::OwnedArray<ComponentOverlayComponent> overlays;
    std::unique_ptr<DragContainerComponent> dragContainer;

    JUCE_DECLARE_NON_COPYABLE (GUIOverlayComponent)
};

} // namespace corvant
