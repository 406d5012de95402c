#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvant
{

class GUIEditor;

/** The outline of one selected component, kept over it as it moves, with resize handles in its
    corners and a 4-pixel border band that resizes every selected component alike (Shift keeps
    the ratio of width to height; an active grid snaps the right and bottom edges). Clicks away
    from the band reach the components beneath. With "Show Bounds Coordinates" on, inside a
    document window, it shows the target's bounds and its distances to the window's content edges.
*/
class ComponentOverlayComponent : public juce::Component,
                                  public juce::ComponentListener,
                                  public juce::ComponentBoundsConstrainer
{
public:
    ComponentOverlayComponent (juce::Component* target, GUIEditor& editor);
    ~ComponentOverlayComponent() override;

    static constexpr int borderThickness = 4;
    static constexpr int maximumSize = 8192;

    juce::Component* getTarget() const noexcept { return target.getComponent(); }
    juce::ResizableBorderComponent& getBorder() noexcept { return *border; }

    /** Over the target, in the edited root's coordinates; nothing once the target is gone. */
    void updatePosition();

    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override { updatePosition(); }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;
    void resizeStart() override;
    void resizeEnd() override;
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;

private:
    void paintBounds (juce::Graphics& g);

    juce::Component::SafePointer<juce::Component> target;
    std::unique_ptr<juce::ResizableBorderComponent> border;
    GUIEditor& editor;
    double ratio = 1.0;

    JUCE_DECLARE_NON_COPYABLE (ComponentOverlayComponent)
};

} // namespace corvant
