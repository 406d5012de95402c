/*
 * Follows a target component with an outline and turns drags on its border into size changes for
 * the whole selection. The border uses this object both as the component to resize and as its
 * constrainer: a drag begins with resizeStart, each step passes through checkBounds and then
 * applyBoundsToComponent, and resizeEnd closes it. In the other direction, the target's own moves
 * arrive through the component listener and updatePosition. The target is held by a safe pointer,
 * so it may be deleted before the overlay.
 */
#include "ComponentOverlayComponent.h"

#include "GUIEditor.h"
#include "GUIOverlayComponent.h"

namespace corvant
{

ComponentOverlayComponent::ComponentOverlayComponent (juce::Component* t, GUIEditor& e) : target (t), editor (e)
{
    // Two borders of 4 pixels plus 2 between them give 10, so opposite bands never meet at the
    // smallest size.
    constexpr int minimumSize = 2 * borderThickness + 2;
    setSizeLimits (minimumSize, minimumSize, juce::jmax (minimumSize, maximumSize), juce::jmax (minimumSize, maximumSize));

    // Must exist before updatePosition is called below, because setBounds can lead to resized,
    // which uses the border without a null check.
    border = std::make_unique<juce::ResizableBorderComponent> (this, this);
    addAndMakeVisible (border.get());
    border->setBorderThickness (juce::BorderSize<int> (borderThickness));
    border->setRepaintsOnMouseActivity (true);

    setInterceptsMouseClicks (false, true);
    setRepaintsOnMouseActivity (true);
    // The number boxes in paintBounds are 60 pixels wide and shifted, so on a small target they
    // reach past the overlay's edges.
    setPaintingIsUnclipped (true);

    if (target != nullptr)
        target->addComponentListener (this);

    updatePosition();
}

ComponentOverlayComponent::~ComponentOverlayComponent()
{
    if (target != nullptr)
        target->removeComponentListener (this);

    // Destroys the border while the overlay it refers to as component and constrainer is still
    // whole.
    border.reset();
}

void ComponentOverlayComponent::updatePosition()
{
    // Without an area the overlay keeps its last bounds.
    if (const auto area = GUIOverlayComponent::areaInRoot (editor, target.getComponent()))
        setBounds (*area);
}

bool ComponentOverlayComponent::hitTest (int x, int y)
{
    const auto t = border->getBorderThickness();

    // On an overlay of 100 by 50, the hits are x from 0 to 3 or 96 to 99, and y from 0 to 3 or 46
    // to 49. The base test comes first, so the child border must accept the point as well.
    return juce::Component::hitTest (x, y)
           && (x < t.getLeft() || x >= getWidth() - t.getRight() || y < t.getTop() || y >= getHeight() - t.getBottom());
}

void ComponentOverlayComponent::resized()
{
    border->setBounds (0, 0, getWidth(), getHeight());
}

void ComponentOverlayComponent::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                             const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                             bool isStretchingBottom, bool isStretchingRight)
{
    // Read at every step of the drag, so pressing or releasing Shift midway takes effect at once;
    // a ratio of 0 turns the constraint off.
    setFixedAspectRatio (juce::ModifierKeys::currentModifiers.isShiftDown() && ratio > 0.0 ? ratio : 0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    const auto& grid = editor.getGrid();

    // Snapping follows the base class's check, so it works on bounds that are already limited. A
    // grid step of 1 or less leaves that axis alone.
    if (! grid.active)
        return;

    // A snapped size still keeps within the limits.
    if (isStretchingRight && grid.size.x > 1)
        bounds.setWidth (juce::jlimit (getMinimumWidth(), getMaximumWidth(), GUIEditor::snap (bounds.getWidth(), grid.origin.x, grid.size.x)));

    if (isStretchingBottom && grid.size.y > 1)
        bounds.setHeight (juce::jlimit (getMinimumHeight(), getMaximumHeight(), GUIEditor::snap (bounds.getHeight(), grid.origin.y, grid.size.y)));
}

void ComponentOverlayComponent::resizeStart()
{
    editor.setResizing (true);
    // Taken once at the start, so that rounding in later steps cannot build up in the ratio. A 200
    // by 100 overlay gives 2.0; a height of zero gives 1.0 instead of a division by zero.
    ratio = getHeight() < 1 ? 1.0 : (double) getWidth() / (double) getHeight();
}

void ComponentOverlayComponent::resizeEnd()
{
    editor.setResizing (false);
}

void ComponentOverlayComponent::applyBoundsToComponent (juce::Component&, juce::Rectangle<int> bounds)
{
    if (bounds == getBounds())
        return;

    // The differences have to be taken before setBounds, after which they would be zero. Widening
    // from 100 to 108 passes 8 and 0 to the selection; a change of position alone passes 0 and 0.
    const auto dw = bounds.getWidth() - getWidth(), dh = bounds.getHeight() - getHeight();
    setBounds (bounds);
    editor.resizeSelection (dw, dh);
}

void ComponentOverlayComponent::paint (juce::Graphics& g)
{
    // The mouse is normally over the child border and not the overlay itself, so both are asked.
    const auto active = isMouseOverOrDragging() || border->isMouseOverOrDragging();
    g.setColour (juce::Colour (0xffffa500).withAlpha (active ? 0.9f : 0.7f));
    g.drawRect (getLocalBounds(), 1);

    const auto t = border->getBorderThickness();
    g.fillRect (0, 0, t.getLeft(), t.getTop());
    g.fillRect (getWidth() - t.getRight(), 0, t.getRight(), t.getTop());
    g.fillRect (0, getHeight() - t.getBottom(), t.getLeft(), t.getBottom());
    g.fillRect (getWidth() - t.getRight(), getHeight() - t.getBottom(), t.getRight(), t.getBottom());

    if (editor.isShowingBounds())
        paintBounds (g);
}

void ComponentOverlayComponent::paintBounds (juce::Graphics& g)
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    auto* content = window != nullptr ? window->getContentComponent() : nullptr;

    // The distances need a document window's content to measure against, and the conversion below
    // needs a parent; without them no numbers are drawn.
    if (content == nullptr || target == nullptr || getParentComponent() == nullptr)
        return;

    const auto area = getLocalBounds();
    // getBounds is relative to the parent, so the conversion starts from the parent and not from
    // this component.
    const auto inContent = content->getLocalArea (getParentComponent(), getBounds());

    // Four numbers: the first two at the top and bottom centre of one area, the others at the
    // middle left and right of another.
    auto draw = [&] (juce::Rectangle<int> upDown, juce::Rectangle<int> sideways, int top, int bottom, int left, int right)
    {
        g.drawText (juce::String (top), upDown.getCentreX() - 30, upDown.getY(), 60, 10, juce::Justification::centredTop, false);
        g.drawText (juce::String (bottom), upDown.getCentreX() - 30, upDown.getBottom() - 10, 60, 10, juce::Justification::centredBottom, false);
        g.drawText (juce::String (left), sideways.getX() + 1, sideways.getCentreY() - 5, 60, 10, juce::Justification::centredLeft, false);
        g.drawText (juce::String (right), sideways.getRight() - 61, sideways.getCentreY() - 5, 60, 10, juce::Justification::centredRight, false);
    };

    g.setFont (8.0f);
    const auto b = target->getBounds();
    g.setColour (juce::Colour (0xff00ffff));
    // Cyan shows the target's bounds within its own parent: y at the top, height at the bottom, x
    // at the left and width at the right. The opposite shifts keep these numbers clear of the
    // yellow ones, 24 pixels apart across and 14 down.
    draw (area.translated (-12, 0), area.translated (0, -7), b.getY(), b.getHeight(), b.getX(), b.getWidth());

    g.setColour (juce::Colour (0xffffff00));
    // Yellow shows the gaps to the content's edges: with content 400 high and the overlay's bottom
    // at 350, the lower number is 50. It turns negative when the overlay sticks out.
    draw (area.translated (12, 0), area.translated (0, 7), inContent.getY(), content->getHeight() - inContent.getBottom(),
          inContent.getX(), content->getWidth() - inContent.getRight());
}

} // namespace corvant
