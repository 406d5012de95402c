/*
 * Turns mouse gestures into edits of the stage directions and draws the result. A hit test yields
 * a stage and up to three directions; mouseDown converts their values to raw drag values,
 * mouseDrag adds pixel movement to those and sends them through dragDirection, and mouseUp closes
 * the gestures. Edits are announced twice, once for the direction's own parameter and once for the
 * block parameter that carries the whole curve. An edit only marks the layout as changed; painting
 * and hit testing call prepareLayout first, so both work on the same geometry.
 */
#include "GraphicDisplayComponent2.h"

#include "DisplayStages.h"
#include "gui/builder/Frame.h"

#include <cmath>

namespace corvant
{

//==============================================================================
bool GraphicDisplayComponent2::hitTestHandles (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                               StageDirection*& slopeDir)
{
    // Cleared up front so that a miss leaves no stale directions with the caller, and so the area
    // test can follow a failed handle test.
    x = y = slopeDir = nullptr;
    return DisplayStages::hitHandles (
        stages, getActiveCount(), e.position, [] (const Stage& s) { return s.handle.getBounds(); },
        [] (const Stage& s) { return s.slopeHandle.getBounds(); }, stage, x, y, slopeDir);
}

bool GraphicDisplayComponent2::hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                                  StageDirection*& slopeDir)
{
    x = y = slopeDir = nullptr;

    auto areaOf = [bounds = getLocalBounds().toFloat()] (const Stage& s)
    {
        // Only the size is clamped, the origin stays: a width of -5 becomes 0 at the same left
        // edge, so an inverted stage gives an empty area.
        auto area = s.getAreaWithin (bounds);
        area.setWidth (juce::jmax (0.0f, area.getWidth()));
        area.setHeight (juce::jmax (0.0f, area.getHeight()));
        return area;
    };

    return DisplayStages::hitAreas (stages, getActiveCount(), e, areaOf, stage, x, y, slopeDir);
}

bool GraphicDisplayComponent2::hitTestStages (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                              StageDirection*& slopeDir)
{
    // A pending layout change is applied first, so the pointer is tested against the positions the
    // next paint will show.
    prepareLayout();

    // Handles win over areas: the areas are searched only when no handle is hit. The last argument
    // of resolveHit then lets directions without a parameter of their own stay editable when a
    // block parameter can carry them.
    if (! hitTestHandles (e, stage, x, y, slopeDir) && ! hitTestStageAreas (e, stage, x, y, slopeDir))
        return false;

    return DisplayStages::resolveHit (stages, stage, x, y, slopeDir, getBlockParameterIndex() != unboundId);
}

//==============================================================================
void GraphicDisplayComponent2::mouseMove (const juce::MouseEvent& e)
{
    DisplayStages::hover (*this, e);
}

void GraphicDisplayComponent2::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void GraphicDisplayComponent2::mouseExit (const juce::MouseEvent&)
{
    DisplayStages::endHover (*this);
}

void GraphicDisplayComponent2::mouseDown (const juce::MouseEvent& e)
{
    if (! DisplayStages::grab (*this, e))
        return;

    const int block = getBlockParameterIndex();
    // Listener callbacks run in the middle of this method and may delete the display; the pointer
    // turns null then, and is tested before members are used again.
    juce::Component::SafePointer<GraphicDisplayComponent2> alive (this);

    // Runs once per grabbed direction, in the order slope, y, x, so lastTouchedDirection and
    // activeParameterIndex end on x when it is grabbed, otherwise on y, otherwise on slope.
    auto press = [&] (StageDirection* dir, float& start, float& running)
    {
        if (dir == nullptr || alive == nullptr)
            return;

        activeParameterIndex = dir->parameterIndex;
        lastTouchedDirection = dir;

        // With block storage the centre line serves as the vertical default. This has to precede
        // expandDetent and the Ctrl reset, which both read defaultValue: with yCenter at 0.5, a
        // Ctrl press sets 0.5.
        if (dir->axis == vertical && dir->parameterIndex == unboundId && block != unboundId && yCenter > 0.0f)
            dir->defaultValue = yCenter;

        // The drag runs on the expanded value because dragDirection compresses it again; starting
        // from the plain value would make the handle jump on the first movement.
        start = running = expandDetent (dir->getValue(), dir->defaultValue);
        sendDragStarted (dir->parameterIndex);

        // A Ctrl press resets to the default. mouseDrag ignores movement while Ctrl is held, so
        // the reset value stays put.
        if (alive != nullptr && e.mods.isCtrlDown())
        {
            dir->setValue (dir->defaultValue);
            sendValueChanged (dir->parameterIndex, dir->getValue());
            markLayoutChanged();
        }
    };

    press (grabbedSlope, dragStartSlope, dragSlope);
    press (grabbedY, dragStartY, dragY);
    press (grabbedX, dragStartX, dragX);

    if (alive == nullptr)
        return;

    if (lastTouchedDirection != nullptr)
    {
        // The block parameter gets its own gesture around those of the directions; mouseUp ends it
        // under the same lastTouchedDirection test. The 0 sent as its value holds no curve data,
        // which getBlockData supplies.
        sendDragStarted (block);

        if (alive != nullptr && e.mods.isCtrlDown())
            sendValueChanged (block, 0.0f);

        if (alive == nullptr)
            return;

        repaint();
    }

    DisplayStages::beginDrag (*this, e);
}

// The constrained value goes into a copy while the caller's running raw value stays unclamped.
// Small steps can therefore add up and leave the detent band, and a raw value 0.2 past the maximum
// must come back by 0.2 before the handle moves again.
void GraphicDisplayComponent2::dragDirection (StageDirection& d, float raw)
{
    activeParameterIndex = d.parameterIndex;
    float v = raw;
    constrainValue (activeStage, d, v);
    d.setValue (v);
    sendValueChanged (d.parameterIndex, d.getValue());
    lastTouchedDirection = &d;
    markLayoutChanged();
}

void GraphicDisplayComponent2::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || e.mods.isCtrlDown())
        return;

    // Shift makes the drag four times finer. With yScale 200 and bounds 1, moving up 10 pixels
    // adds 10 / 200 = 0.05, or 10 / 800 = 0.0125 with Shift.
    const float fine = e.mods.isShiftDown() ? 4.0f : 1.0f;
    const float fx = xScale * fine, fy = yScale * fine;
    DisplayStages::rebaseDragOnModifierChange (*this, e);

    juce::Component::SafePointer<GraphicDisplayComponent2> alive (this);

    // A zero divisor (bounds or scale of 0 from the description) would give an infinite value:
    // such a direction does not move.
    auto step = [] (float& running, float delta, float divisor)
    {
        if (divisor == 0.0f || ! std::isfinite (delta / divisor))
            return false;

        running += delta / divisor;
        return true;
    };

    // Screen y grows downwards, so last minus current is positive for an upward move. The factor
    // 0.5 halves the divisor and makes the slope twice as fast as y: 10 pixels at scale 200 and
    // bounds 1 add 0.1.
    if (grabbedSlope != nullptr && e.position.y != lastMousePosition.y
        && step (dragSlope, lastMousePosition.y - e.position.y, fy * grabbedSlope->bounds * 0.5f))
        dragDirection (*grabbedSlope, dragSlope);

    if (alive != nullptr && grabbedY != nullptr && e.position.y != lastMousePosition.y
        && step (dragY, lastMousePosition.y - e.position.y, fy * grabbedY->bounds))
        dragDirection (*grabbedY, dragY);

    if (alive != nullptr && grabbedX != nullptr && e.position.x != lastMousePosition.x
        && step (dragX, e.position.x - lastMousePosition.x, fx * grabbedX->bounds))
        dragDirection (*grabbedX, dragX);

    if (alive == nullptr)
        return;

    // One block notification covers all directions moved by this event, so it comes after the
    // three steps.
    if (layoutChanged)
        sendValueChanged (getBlockParameterIndex(), 0.0f);

    // Deltas are taken from event to event, so this is updated only once all three directions have
    // used the old position.
    if (alive != nullptr)
        lastMousePosition = e.position;
}

void GraphicDisplayComponent2::mouseUp (const juce::MouseEvent&)
{
    juce::Component::SafePointer<GraphicDisplayComponent2> alive (this);

    for (auto* dir : { grabbedX, grabbedY, grabbedSlope })
    {
        if (dir == nullptr || alive == nullptr)
            continue;

        activeParameterIndex = dir->parameterIndex;
        sendDragEnded (dir->parameterIndex);
    }

    if (alive == nullptr)
        return;

    if (lastTouchedDirection != nullptr)
        sendDragEnded (getBlockParameterIndex());

    if (alive == nullptr)
        return;

    // The grabbed pointers are left set, so the next paint shows the handle as hovered instead of
    // clicked.
    mouseIsDown = false;
    repaint();
}

void GraphicDisplayComponent2::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel edits nothing here; the base class passes it on to the parent, so an enclosing
    // viewport can still scroll.
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
void GraphicDisplayComponent2::paint (juce::Graphics& g)
{
    prepareLayout();
    g.setFont (font);
    g.setColour (findStateColour (guideColourId));
    paintBackground (g);
    paintCurve (g);

    if (showHandles)
        paintHandles (g);
}

void GraphicDisplayComponent2::resized()
{
    // Only marks the change; several resizes in a row cost one path rebuild, at the next paint or
    // hit test.
    markLayoutChanged();
}

void GraphicDisplayComponent2::paintBackground (juce::Graphics& g)
{
    g.setColour (findColour (guideColourId));

    const float W = (float) getWidth(), H = (float) getHeight();
    const float x0 = juce::jmin (W, insetTopLeft.x), y0 = juce::jmin (H, insetTopLeft.y);
    // Each inset is capped at the space left, so w and h cannot go negative. A width of 200 with
    // insets 10 and 30 gives x0 = 10 and w = 160.
    const float w = W - x0 - juce::jmin (W - x0, insetBottomRight.x), h = H - y0 - juce::jmin (H - y0, insetBottomRight.y);

    if (yCenter > 0.0f)
    {
        // Values grow upwards from the bottom edge: yCenter 0.25 with y0 = 10 and h = 100 lies at
        // y = 85. A yCenter of 0 draws no line.
        const float y = y0 + h - yCenter * h;
        g.drawLine (x0, y, x0 + w, y, guideLineWidth);
    }

    for (size_t i = 0; i < getActiveCount(); ++i)
    {
        const auto& s = stages[i];

        // The axis names the way the line runs: the horizontal guide sits at the handle's y, the
        // vertical one at its x.
        if (s.directions[horizontal].guide)
            g.drawLine (x0, s.handle.position.y, x0 + w, s.handle.position.y, guideLineWidth);

        if (s.directions[vertical].guide)
            g.drawLine (s.handle.position.x, y0, s.handle.position.x, y0 + h, guideLineWidth);
    }
}

void GraphicDisplayComponent2::paintCurve (juce::Graphics& g)
{
    const auto bounds = fillPath.getBounds();
    // The gradient spans the filled curve's own bounds, not the component, so the end colour falls
    // on the lowest point of the fill.
    setVerticalGradientFill (g, startColourId, bounds.getY(), endColourId, bounds.getBottom());
    g.fillPath (fillPath);
    g.setColour (findStateColour (lineColourId));
    g.fillPath (outlinePath);
}

void GraphicDisplayComponent2::paintHandles (juce::Graphics& g)
{
    const size_t count = getActiveCount();

    // Slope handles are drawn first, so point handles lie on top where they overlap.
    for (size_t i = 0; i < count; ++i)
        paintStageHandle (g, stages[i], true);

    for (size_t i = 0; i < count; ++i)
        paintStageHandle (g, stages[i], false);
}

void GraphicDisplayComponent2::paintStageHandle (juce::Graphics& g, const Stage& s, bool slopeHandle)
{
    const bool pointEnabled = s.directions[horizontal].enabled || s.directions[vertical].enabled;

    if (! pointEnabled && (! slopeHandle || ! s.directions[slope].enabled))
        return;

    // Directions are compared by address, so the stage passed in must be the element held in
    // `stages`, not a copy.
    const bool grabbed = slopeHandle ? grabbedSlope == &s.directions[slope]
                                     : (grabbedX == &s.directions[horizontal] || grabbedY == &s.directions[vertical]);
    const int state = grabbed ? (mouseIsDown ? clickedState : hoveredState) : normalState;
    const auto& h = slopeHandle ? s.slopeHandle : s.handle;
    const auto box = h.getBounds();

    if (h.type == 1)
    {
        if (h.images[state].isValid())
            g.drawImageAt (h.images[state], (int) box.getX(), (int) box.getY());
    }
    else if (h.type == 2)
    {
        juce::Path shape;
        shape.addRoundedRectangle (box, h.radius);
        shape.applyTransform (juce::AffineTransform::rotation (h.angle, box.getCentreX(), box.getCentreY()));
        // Taken after the rotation, so the gradient stays vertical on screen and covers the full
        // height of the turned shape.
        const auto shapeBounds = shape.getBounds();

        if (h.startColours[state] == h.endColours[state])
            g.setColour (h.startColours[state]);
        else
            g.setGradientFill (juce::ColourGradient (h.startColours[state], 0.0f, shapeBounds.getY(), h.endColours[state], 0.0f,
                                                     shapeBounds.getBottom(), false));

        g.fillPath (shape);
        g.setColour (h.lineColours[state]);
        g.strokePath (shape, juce::PathStrokeType (h.lineWidth, h.radius != 0.0f ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::rounded));
    }

    g.setColour (h.textColours[state]);
    g.drawText (h.text, box, juce::Justification::centred, false);

    if (showHandleValueText || (showMouseOverHandleValueText && (state == clickedState || state == hoveredState)))
        drawHandleValueText (g, s, slopeHandle, state);
}

void GraphicDisplayComponent2::drawHandleValueText (juce::Graphics& g, const Stage& s, bool slopeHandle, int state)
{
    if (! (showHandleValueText || (showMouseOverHandleValueText && (state == clickedState || state == hoveredState))))
        return;

    g.setColour (findColour (valueTextColourId));

    const auto r = (slopeHandle ? s.slopeHandle : s.handle).getBounds();
    // Sized from the font paint has set on the context. At height 15 the box is 33 by 75, enough
    // height for the two lines of a point handle's text.
    const float f = g.getCurrentFont().getHeight();
    const float boxHeight = f * 2.2f, boxWidth = f * 5.0f;
    float top = r.getY() + (r.getHeight() - boxHeight) * 0.5f;

    juce::Rectangle<float> visible (0.0f, 0.0f, (float) getWidth(), (float) getHeight());

    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
        visible = getLocalArea (viewport, viewport->getLocalBounds()).toFloat();

    // Keeps the text inside the part of the display that is in view, which may be less than the
    // whole component inside a viewport.
    if (visible.getY() > top)
        top = visible.getY();
    else if (top + boxHeight >= visible.getBottom())
        top = visible.getBottom() - boxHeight;

    float left = r.getRight() + 6.0f;
    auto justification = juce::Justification::centredLeft;

    // Flips the text to the left when it would reach the right edge. For a handle from x = 150 to
    // 174 and a 75 wide box, left is 180; if 255 reaches the edge, it becomes 69, again 6 pixels
    // from the handle.
    if (left + boxWidth >= visible.getRight())
    {
        left = r.getX() - boxWidth - 6.0f;
        justification = juce::Justification::centredRight;
    }

    g.drawFittedText (getValueText (s, slopeHandle), juce::Rectangle<float> (left, top, boxWidth, boxHeight).toNearestInt(), justification, 6,
                      1.0f);
}

void GraphicDisplayComponent2::showValueBubble (const Stage& s, bool slopeHandle)
{
    auto* frame = findParentComponentOfClass<Frame>();

    if (frame == nullptr)
        return;

    if (valueBubble == nullptr)
    {
        // Created on first use and then reused. The frame is only its parent; valueBubble owns it,
        // hence the final false to showAt, which stops it from deleting itself.
        valueBubble = std::make_unique<juce::BubbleMessageComponent> (500);
        valueBubble->setAlwaysOnTop (true);
        frame->addChildComponent (valueBubble.get());
    }

    juce::AttributedString text;
    text.append (getValueText (s, slopeHandle), font, juce::Colours::white);
    const auto box = (slopeHandle ? s.slopeHandle : s.handle).getBounds().getSmallestIntegerContainer();
    valueBubble->showAt (frame->getLocalArea (this, box), text, 500, true, false);
}

} // namespace corvant
