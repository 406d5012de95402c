/*
 * Turns mouse input into changes of the envelope's stages, and paints the result. A hit test finds
 * the rate, level or slope direction under the mouse; hover, press and drag share it through
 * grabbedX, grabbedY and grabbedSlope, and painting reads the same pointers to highlight a handle.
 * An edit is stored in its direction or parameter slot first and then reported to the listeners.
 * Drags divide pixels by xScale and yScale, so a layout must have run before them. paintEnvelope
 * runs any pending layout before it draws.
 */
#include "EnvelopeComponent.h"

#include "controller/Controller.h"

#include <cmath>

// Mouse editing, stage insertion and removal, colours and painting of the envelope editor.

namespace corvant
{

juce::Rectangle<float> EnvelopeComponent::stageArea (const Stage& s) const
{
    float left = s.start.x, right = s.handle.x, top = s.start.y, bottom = s.handle.y;

    // Each bit of areaEdges pulls one side out to the component's border: 1 left, 2 right, 4 top,
    // 8 bottom. A value of 3 therefore makes the area span the full width.
    if (s.areaEdges & 1) left = 0.0f;
    if (s.areaEdges & 2) right = (float) getWidth();
    if (s.areaEdges & 4) top = 0.0f;
    if (s.areaEdges & 8) bottom = (float) getHeight();

    float x0 = juce::jmin (left, right), w = right - x0;
    float y0 = juce::jmin (top, bottom), h = bottom - y0;

    // Very thin areas are widened so they can still be hit. The shift by half the added width
    // keeps the centre: x0 = 10 and w = 1 become 8 and 5, both centred on 10.5.
    if (w < 4.0f)
    {
        w += 4.0f;
        x0 -= 2.0f;
    }

    if (h < 4.0f)
    {
        h += 4.0f;
        y0 -= 2.0f;
    }

    return { x0, y0, w, h };
}

// Sets x, y and slope to the directions a drag at this position would edit, and returns false if
// there are none. The three passes give handles priority over slope handles, and both over the
// stage areas. Each pass runs from the last stage down, so where two stages overlap the later one
// wins. The pointers lead into stages, so they last no longer than its elements do.
bool EnvelopeComponent::hitTestStages (const juce::MouseEvent& event, StageDirection*& x, StageDirection*& y, StageDirection*& slope)
{
    x = y = slope = nullptr;
    const int n = getActiveStageCount();

    if (n == 0)
        return false;

    const auto position = event.position;
    int found = -1;

    for (int i = n - 1; i >= 0 && found < 0; --i)
        if (stages[(size_t) i].getHandleBounds().contains (position))
        {
            found = i;
            x = &stages[(size_t) i].directions[rateAxis];
            y = &stages[(size_t) i].directions[levelAxis];
        }

    for (int i = n - 1; i >= 0 && found < 0; --i)
        if (stages[(size_t) i].getSlopeHandleBounds().contains (position))
        {
            found = i;
            slope = &stages[(size_t) i].directions[slopeAxis];
        }

    for (int i = n - 1; i >= 0 && found < 0; --i)
        if (stageArea (stages[(size_t) i]).contains (position))
        {
            found = i;

            // Inside an area the alt key picks the slope; without it the drag edits rate and level
            // together.
            if (event.mods.isAltDown())
            {
                slope = &stages[(size_t) i].directions[slopeAxis];
            }
            else
            {
                x = &stages[(size_t) i].directions[rateAxis];
                y = &stages[(size_t) i].directions[levelAxis];
            }
        }

    // A slave direction hands the drag on to the one it follows.
    const auto resolve = [this, found] (StageDirection*& d, int axis)
    {
        // After a miss, found is still -1, but all three pointers are null, so this return also
        // keeps -1 from being used as an index.
        if (d == nullptr)
            return;

        // Walks down the chain of slaves to the first stage that is not one. If stages 2 and 1 are
        // slaves and stage 2 was hit, d ends at stage 0. The loop stops at k = 0, which has no
        // stage before it.
        for (int k = found; k > 0 && stages[(size_t) k].directions[axis].behaviour == slaveBehaviour; --k)
            d = &stages[(size_t) k - 1].directions[axis];

        // The test applies to the direction the chain ended at, not the one that was hit. INT_MAX
        // stands for no parameter, so such a direction can't be dragged.
        if (! d->enabled || d->parameterIndex == INT_MAX)
            d = nullptr;
    };

    resolve (x, rateAxis);
    resolve (y, levelAxis);
    resolve (slope, slopeAxis);
    return x != nullptr || y != nullptr || slope != nullptr;
}

void EnvelopeComponent::hover (const juce::MouseEvent& event)
{
    StageDirection *x, *y, *slope;

    // A miss leaves the last highlight in place until mouseExit or the next press clears it. The
    // comparison avoids a repaint for every move within the same handle.
    if (hitTestStages (event, x, y, slope) && (x != grabbedX || y != grabbedY || slope != grabbedSlope))
    {
        grabbedX = x;
        grabbedY = y;
        grabbedSlope = slope;
        repaint();
    }
}

void EnvelopeComponent::mouseMove (const juce::MouseEvent& event) { hover (event); }
void EnvelopeComponent::mouseEnter (const juce::MouseEvent& event) { hover (event); }

void EnvelopeComponent::mouseExit (const juce::MouseEvent&)
{
    if (grabbedX != nullptr || grabbedY != nullptr || grabbedSlope != nullptr)
    {
        grabbedX = grabbedY = grabbedSlope = nullptr;
        repaint();
    }
}

void EnvelopeComponent::mouseDown (const juce::MouseEvent& event)
{
    grabbedX = grabbedY = grabbedSlope = nullptr;

    // A double click edits the stages and starts no drag. The grabbed pointers were cleared above,
    // so the mouseUp that follows reports no drag end.
    if (event.getNumberOfClicks() == 2 && isStageCountEditable())
    {
        handleStageDoubleClick (event);
        return;
    }

    StageDirection *x, *y, *slope;

    if (! hitTestStages (event, x, y, slope))
        return;

    grabbedX = x;
    grabbedY = y;
    grabbedSlope = slope;

    // A listener may delete this component during a callback. The SafePointer then turns null, and
    // the loop leaves before it touches a member or one of the pointers into stages.
    const juce::Component::SafePointer<EnvelopeComponent> alive (this);
    const std::pair<StageDirection*, float*> grabs[] = { { x, &dragX }, { y, &dragY }, { slope, &dragSlope } };
    // Has the same order as grabs, since the loop uses one index for both.
    float* starts[] = { &dragStartX, &dragStartY, &dragStartSlope };

    for (size_t g = 0; g < 3; ++g)
    {
        auto* d = grabs[g].first;

        if (d == nullptr)
            continue;

        lastParameterIndex = d->parameterIndex;
        *starts[g] = *grabs[g].second = d->getValue();
        sendDragStarted (d->parameterIndex);

        // A press with the command key resets the direction to its default. mouseDrag ignores
        // moves while that key is held, so small movements of the hand don't disturb the value.
        if (alive != nullptr && event.mods.isCommandDown())
        {
            d->setValue (d->defaultValue);
            sendValueChanged (d->parameterIndex, d->getValue());
            setNeedsLayout (true);
        }

        if (alive == nullptr)
            return;
    }

    highlightedDirection = x != nullptr ? x : (y != nullptr ? y : slope);
    repaint();

    dragging = true;
    lastModifiers = event.mods.getRawFlags();
    mouseDownPosition = lastMousePosition = event.position;
    // lastMousePosition was just set to this position, so this first call sees no movement and
    // changes no value.
    mouseDrag (event);
}

// Stores and reports the clamped value, while dragValue keeps the unclamped sum. With a range of 0
// to 1, a drag from 0.9 by 0.3 gives a sum of 1.2 and a value of 1. Moving back by 0.1 leaves the
// sum at 1.1 and the value at 1, so the value moves again only once the mouse is back where it
// reached the limit.
void EnvelopeComponent::dragDirection (StageDirection* direction, float& dragValue)
{
    const int index = direction->parameterIndex;
    lastParameterIndex = index;
    direction->setValue (clampTo (dragValue, getParameterMinimum (index), getParameterMaximum (index)));
    sendValueChanged (index, direction->getValue());
    highlightedDirection = direction;
    setNeedsLayout (true);
}

void EnvelopeComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown() || event.mods.isCommandDown() || ! dragging)
        return;

    // Shift makes the drag four times finer.
    const float fine = event.mods.isShiftDown() ? 4.0f : 1.0f;
    const float sx = xScale * fine, sy = yScale * fine;
    const auto position = event.position;

    if (event.mods.getRawFlags() != lastModifiers)
    {
        mouseDownPosition = lastMousePosition;
        lastModifiers = event.mods.getRawFlags();

        if (grabbedX != nullptr) dragStartX = grabbedX->getValue();
        if (grabbedY != nullptr) dragStartY = grabbedY->getValue();
        if (grabbedSlope != nullptr) dragStartSlope = grabbedSlope->getValue();
    }

    const juce::Component::SafePointer<EnvelopeComponent> alive (this);

    // A move that divides by a zero scale or bounds changes nothing.
    const auto move = [&] (StageDirection* d, float& dragValue, float delta)
    {
        if (alive == nullptr || d == nullptr || ! std::isfinite (delta))
            return;

        // The move is added to the running sum, not to the direction's clamped value.
        dragValue += delta;
        dragDirection (d, dragValue);
    };

    // Screen y grows downwards, so the subtraction is reversed to make an upward move positive.
    // Distances are taken from the last event and not from the press, so pressing shift in the
    // middle of a drag changes the speed from there on without a jump.
    const float dy = lastMousePosition.y - position.y;
    const float dx = position.x - lastMousePosition.x;

    // The slope runs from -1 to 1, twice the span of a 0 to 1 value, so half the bounds make the
    // same distance count double. Layout gives the slope's bounds a sign that follows the
    // segment's direction, so an upward drag lifts the curve on rising and falling segments alike.
    if (dy != 0.0f && grabbedSlope != nullptr)
        move (grabbedSlope, dragSlope, dy / (sy * grabbedSlope->bounds * 0.5f));

    if (dy != 0.0f && grabbedY != nullptr)
        move (grabbedY, dragY, dy / (sy * grabbedY->bounds));

    // With xScale = 100 and bounds = 2, a move of 50 pixels adds 50 / 200 = 0.25. With shift held
    // it adds 0.0625.
    if (dx != 0.0f && grabbedX != nullptr)
        move (grabbedX, dragX, dx / (sx * grabbedX->bounds));

    if (alive != nullptr)
        lastMousePosition = position;
}

void EnvelopeComponent::mouseUp (const juce::MouseEvent&)
{
    const juce::Component::SafePointer<EnvelopeComponent> alive (this);

    // Reports an end for each direction whose start mouseDown reported. The pointers stay set, so
    // after the repaint the handle still shows as hovered.
    for (auto* d : { grabbedX, grabbedY, grabbedSlope })
    {
        if (d == nullptr)
            continue;

        lastParameterIndex = d->parameterIndex;
        sendDragEnded (d->parameterIndex);

        if (alive == nullptr)
            return;
    }

    dragging = false;
    repaint();
    startTimer (2000);
}

void EnvelopeComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    auto& zoom = parameters[zoomSlot];

    // Without a zoom parameter, or when the wheel moves mainly sideways, the event goes to the
    // base class, which passes it on to the parent component.
    if (zoom.parameterIndex == INT_MAX || std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        juce::Component::mouseWheelMove (event, wheel);
        return;
    }

    zoom.setValue (zoomForWheel (zoom.getValue(), wheel.deltaY, event.mods.isShiftDown(), 0.01f));
    setNeedsLayout (true);
    lastParameterIndex = zoom.parameterIndex;

    // One wheel event is reported as a complete gesture of start, change and end. The index and
    // value are copied to locals first, so the later calls don't depend on what a listener does to
    // the slot.
    const juce::Component::SafePointer<EnvelopeComponent> alive (this);
    const int index = zoom.parameterIndex;
    const float value = zoom.getValue();
    sendDragStarted (index);

    if (alive != nullptr)
        sendValueChanged (index, value);

    if (alive != nullptr)
        sendDragEnded (index);
}

void EnvelopeComponent::handleStageDoubleClick (const juce::MouseEvent& event)
{
    // This is the index of the last active stage, not the count. With no stages it is -1 and
    // neither loop runs.
    const int n = getActiveStageCount() - 1;
    const auto position = event.position;

    // Handles are tried before areas, because a handle can lie inside an area and a click on it
    // has to remove the stage, not insert one.
    for (int k = n; k >= 0; --k)
        if (stages[(size_t) k].getHandleBounds().contains (position))
        {
            removeStage ((size_t) k);
            return;
        }

    for (int k = n; k >= 0; --k)
    {
        const auto area = stageArea (stages[(size_t) k]);

        if (area.contains (position))
        {
            // insertStage duplicates the stage it is given. A click in the area of stage 2
            // therefore passes 1, and the copy lands between stages 1 and 2. Stage 0 has no stage
            // before it and is itself duplicated.
            insertStage (k == 0 ? 0 : (size_t) k - 1);
            return;
        }

        // A click to the right of the last stage's area appends a copy of that stage. Only the
        // first pass of the loop can take this branch.
        if (k == n && position.x >= area.getRight())
        {
            insertStage ((size_t) n);
            return;
        }
    }
}

void EnvelopeComponent::setNotified (StageDirection& direction, float value)
{
    direction.setValue (value);
    sendValueChanged (direction.parameterIndex, direction.getValue());
}

// Copies only the three values. Bounds, offset, behaviour and parameter index stay with their
// slot, so each slot goes on reporting to its own parameter.
void EnvelopeComponent::copyStage (size_t to, size_t from)
{
    for (int dir : { rateAxis, levelAxis, slopeAxis })
        setNotified (stages[to].directions[dir], stages[from].directions[dir].getValue());
}

// Keeps the sustain and loop markers on their stages after the stages have moved. With first = 1,
// limit = 4 and delta = 1, a marker at 2 goes to 3, while one at 0 stays.
void EnvelopeComponent::shiftStageSlots (int first, int limit, int delta)
{
    for (int slot : { sustainLoopStartSlot, sustainSlot, releaseLoopStartSlot })
    {
        auto& p = parameters[(size_t) slot];
        const int v = stageNumberOf (p.getValue());

        if (v >= first && v < limit)
        {
            p.setValue ((float) (v + delta));
            sendValueChanged (p.parameterIndex, p.getValue());
        }
    }
}

// Duplicates stage a into slot a + 1 and moves the later ones up by one. Does nothing when every
// slot is in use.
void EnvelopeComponent::insertStage (size_t a)
{
    const int c = getActiveStageCount();

    if ((size_t) c >= stages.size() || a >= stages.size())
        return;

    auto& count = parameters[stageCountSlot];
    count.setValue ((float) (c + 1));
    // The slot holds the real count, but listeners receive one less: going from three stages to
    // four stores 4 and sends 3.
    sendValueChanged (count.parameterIndex, count.getValue() - 1.0f);

    // Runs from the top down so that each stage is read before it is overwritten. Slots A B C D
    // with a = 1 become A B B C.
    for (size_t k = stages.size() - 1; k >= a + 1; --k)
        copyStage (k, k - 1);

    // Index c is the last stage under the new count. This has to follow the copying, which would
    // overwrite the zero.
    if (lastStageLevelIsAlwaysZero)
        setNotified (stages[(size_t) c].directions[levelAxis], 0.0f);

    shiftStageSlots ((int) a, c + 1, 1);
    setNeedsLayout (true);
}

// Closes the gap by moving the later stages down by one. Does nothing when the count is already at
// its minimum.
void EnvelopeComponent::removeStage (size_t k)
{
    const int c = getActiveStageCount();

    if ((int) minStageCount >= c || k >= stages.size())
        return;

    auto& count = parameters[stageCountSlot];
    count.setValue ((float) (c - 1));
    sendValueChanged (count.parameterIndex, count.getValue() - 1.0f);

    // Here the copying runs upwards, again so that each source is read before it changes. Slots A
    // B C D with k = 1 become A C D D, and the lower count leaves the last D inactive.
    for (size_t i = k; i + 1 < stages.size(); ++i)
        copyStage (i, i + 1);

    // After the removal the last active stage is at c - 2.
    if (lastStageLevelIsAlwaysZero && c >= 2)
        setNotified (stages[(size_t) c - 2].directions[levelAxis], 0.0f);

    if (k > 0)
        shiftStageSlots ((int) k, maxStages, -1);

    setNeedsLayout (true);
}

void EnvelopeComponent::sendDragStarted (int index)
{
    if (index == INT_MAX)
        return;

    // The checker ends the round of calls as soon as a listener has deleted this component.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [index] (Listener& l) { l.displayDragStarted (index); });
}

void EnvelopeComponent::sendDragEnded (int index)
{
    if (index == INT_MAX)
        return;

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [index] (Listener& l) { l.displayDragEnded (index); });
}

void EnvelopeComponent::sendValueChanged (int index, float value)
{
    if (index == INT_MAX)
        return;

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, index, value] (Listener& l) { l.displayValueChanged (this, index, value); });
}

//==============================================================================
// Colours

void EnvelopeComponent::updateColoursFromTint()
{
    tint = findColour (tintColourId);

    const float r = tint.getFloatRed(), g = tint.getFloatGreen(), b = tint.getFloatBlue();
    // Perceived brightness decides between black and white handle text. The weights add up to 1,
    // so a grey of 0.6 gives about 0.6. Pure green gives about 0.83 and gets black text, pure blue
    // about 0.26 and white.
    const bool bright = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) >= 0.6f;

    // Lines of the curve and handles take the full tint, their fills fade from half to a tenth of
    // its alpha, and loops use an even tenth.
    const std::pair<int, juce::Colour> derived[] = {
        { lineColourId, tint },
        { startColourId, tint.withMultipliedAlpha (0.5f) },
        { endColourId, tint.withMultipliedAlpha (0.1f) },
        { guideColourId, tint.withMultipliedAlpha (0.25f) },
        { handleLineColourId, tint },
        { handleStartColourId, tint.withMultipliedAlpha (0.5f) },
        { handleEndColourId, tint.withMultipliedAlpha (0.1f) },
        { slopeHandleLineColourId, tint },
        { slopeHandleStartColourId, tint.withMultipliedAlpha (0.5f) },
        { slopeHandleEndColourId, tint.withMultipliedAlpha (0.1f) },
        { handleTextColourId, juce::Colour (bright ? 0xff000000 : 0xffffffff) },
        { valueTextColourId, juce::Colour (0xff808080) },
        { sustainLoopLineColourId, tint.withMultipliedAlpha (0.25f) },
        { sustainLoopStartColourId, tint.withMultipliedAlpha (0.1f) },
        { sustainLoopEndColourId, tint.withMultipliedAlpha (0.1f) },
        { releaseLoopLineColourId, tint.withMultipliedAlpha (0.25f) },
        { releaseLoopStartColourId, tint.withMultipliedAlpha (0.1f) },
        { releaseLoopEndColourId, tint.withMultipliedAlpha (0.1f) },
    };

    for (auto& [id, colour] : derived)
        setDisplayColour (id, colour);

    // One factor for each handle state, indexed by the state's number, so the order must match the
    // enum. Fills get half the factor of their line: 1.2 for a line means 0.6 for its fill.
    static constexpr float brightness[numHandleStates] = { 1.0f, 1.2f, 1.2f, 1.1f, 0.25f };

    for (auto& s : stages)
        for (int j = 0; j < numHandleStates; ++j)
        {
            const auto line = tint.withMultipliedBrightness (brightness[j]);
            const auto fill = tint.withMultipliedBrightness (brightness[j] * 0.5f);
            s.handleLineColour[j] = s.slopeHandleLineColour[j] = line;
            s.handleStartColour[j] = s.handleEndColour[j] = s.slopeHandleStartColour[j] = s.slopeHandleEndColour[j] = fill;
        }
}

juce::Colour EnvelopeComponent::getColourForHandleState (juce::Colour colour, int state) const
{
    switch (state)
    {
        case clickedState:  return colour.withMultipliedBrightness (1.2f);
        case hoveredState:  return colour.withMultipliedBrightness (1.1f);
        case disabledState: return colour.withMultipliedSaturation (0.0f).withMultipliedAlpha (0.5f);
        default:            return colour;
    }
}

juce::Colour EnvelopeComponent::getColourForEnablement (juce::Colour colour) const
{
    if (! isEnabled())
        return colour.withMultipliedSaturation (0.0f).withMultipliedAlpha (0.5f);

    // The colours are dimmed to 0.8 at rest and 0.9 under the mouse, so a press shows them at full
    // strength without going beyond the chosen colour.
    if (isMouseButtonDown())
        return colour;

    return colour.withMultipliedBrightness (isMouseOver() ? 0.9f : 0.8f);
}

juce::Colour EnvelopeComponent::findStateColour (int colourId) const
{
    return getColourForEnablement (findColour (colourId));
}

void EnvelopeComponent::setVerticalGradientFill (juce::Graphics& g, int topId, float yTop, int bottomId, float yBottom) const
{
    const auto top = findStateColour (topId), bottom = findStateColour (bottomId);

    if (top == bottom)
        g.setColour (top);
    else
        g.setGradientFill (juce::ColourGradient (top, 0.0f, yTop, bottom, 0.0f, yBottom, false));
}

//==============================================================================
// Painting

void EnvelopeComponent::paint (juce::Graphics& g)
{
    if (buffered)
        ensureBufferedImage();

    paintEnvelope (g, getLocalBounds());
}

void EnvelopeComponent::ensureBufferedImage()
{
    if (getCachedComponentImage() == nullptr)
        setBufferedToImage (true);

    // This runs on every buffered paint, so the layout is computed anew each time for the area
    // being painted.
    needsLayout = true;
}

void EnvelopeComponent::paintEnvelope (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Must come first: the curve and the handle positions used below are results of the layout.
    layoutIfNeeded (area);

    const int active = getActiveStageCount();

    if (active == 0)
        return;

    paintGuides (g, area);

    const auto curveBounds = curve.getBounds();
    setVerticalGradientFill (g, startColourId, curveBounds.getY(), endColourId, curveBounds.getBottom());
    g.fillPath (curve);

    const float top = (float) area.getY(), height = (float) area.getHeight();

    const auto paintLoop = [&] (float x1, float x2, int startId, int endId, int lineId)
    {
        setVerticalGradientFill (g, startId, top, endId, height);
        g.fillRect (juce::Rectangle<float> (x1, top, x2 - x1, height));
        g.setColour (findStateColour (lineId));
        g.fillRect (juce::Rectangle<float> (x1, top, lineWidth, height));
        g.fillRect (juce::Rectangle<float> (x2, top, lineWidth, height));
    };

    // Loop and sustain stages come from parameters: only stages that exist are drawn.
    const int s = stageNumberOf (parameters[sustainLoopStartSlot].getValue());
    const int t = stageNumberOf (parameters[sustainSlot].getValue());

    // A valid active loop is shaded from the start of stage s to the handle of stage t. Otherwise
    // a single line marks the sustain stage, if it exists.
    if (parameters[sustainLoopActiveSlot].getValue() >= 0.5f && s >= 0 && s <= t && t < active)
    {
        paintLoop (stages[(size_t) s].start.x, stages[(size_t) t].handle.x, sustainLoopStartColourId, sustainLoopEndColourId,
                   sustainLoopLineColourId);
    }
    else if (t >= 0 && t < active)
    {
        g.setColour (findStateColour (sustainLoopLineColourId));
        g.fillRect (juce::Rectangle<float> (stages[(size_t) t].handle.x, top, lineWidth, height));
    }

    const int r = stageNumberOf (parameters[releaseLoopStartSlot].getValue());

    // The release loop ends at the last active stage and is drawn only if it starts at the sustain
    // stage or later.
    if (parameters[releaseLoopActiveSlot].getValue() >= 0.5f && r >= 0 && t <= r && r < active)
        paintLoop (stages[(size_t) r].start.x, stages[(size_t) active - 1].handle.x, releaseLoopStartColourId,
                   releaseLoopEndColourId, releaseLoopLineColourId);

    g.setColour (findStateColour (lineColourId));
    g.strokePath (curve, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    if (showHandles)
        paintHandles (g);
}

void EnvelopeComponent::paintGuides (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (findStateColour (guideColourId));
    const int active = getActiveStageCount();

    for (int i = 0; i < active; ++i)
    {
        const auto& s = stages[(size_t) i];

        // A rate guide is horizontal, along the path the handle takes when only its x changes; a
        // level guide is vertical.
        if (s.directions[rateAxis].guide)
            g.drawLine ((float) area.getX() + insetTopLeft.x, s.handle.y, (float) area.getRight() - insetBottomRight.x, s.handle.y,
                        guideLineWidth);

        if (s.directions[levelAxis].guide)
            g.drawLine (s.handle.x, (float) area.getY() + insetTopLeft.y, s.handle.x, (float) area.getBottom() - insetBottomRight.y,
                        guideLineWidth);
    }
}

// Either argument may be null. Since the hit test resolves slaves, pointing at a slave stage
// highlights the handle of the stage it follows.
int EnvelopeComponent::handleStateOf (const StageDirection* a, const StageDirection* b) const
{
    const auto grabbed = [this] (const StageDirection* d)
    {
        return d != nullptr && (d == grabbedX || d == grabbedY || d == grabbedSlope);
    };

    if (! grabbed (a) && ! grabbed (b))
        return normalState;

    return dragging ? clickedState : hoveredState;
}

void EnvelopeComponent::paintHandles (juce::Graphics& g)
{
    g.setFont (font);
    const int active = getActiveStageCount();
    const float width = (float) getWidth(), height = (float) getHeight();

    const auto showsText = [this] (int state)
    {
        return showHandleValueText || (showMouseOverHandleValueText && (state == clickedState || state == hoveredState));
    };

    const auto textColour = [this] (int state) { return state == normalState ? tint.withMultipliedAlpha (0.5f) : tint; };

    // Slope handles are drawn in a first pass of their own, so stage handles lie on top of them,
    // matching the priority in the hit test.
    for (int i = 0; i < active; ++i)
    {
        const auto& s = stages[(size_t) i];
        const auto& slope = s.directions[slopeAxis];

        if (! (s.directions[rateAxis].enabled || s.directions[levelAxis].enabled) || ! slope.enabled)
            continue;

        const int state = handleStateOf (&slope, nullptr);
        const auto b = s.getSlopeHandleBounds();

        if (s.slopeHandleImages[normalState].isValid())
            g.drawImageAt (s.slopeHandleImages[normalState], (int) b.getX(), (int) b.getY());
        else
            drawHandleShape (g, b, s.slopeHandleRadius, s.slopeHandleAngle, s.slopeHandleLineWidth,
                             getStageSlopeHandleStartColour ((size_t) i, state), getStageSlopeHandleEndColour ((size_t) i, state),
                             getStageSlopeHandleLineColour ((size_t) i, state));

        if (showsText (state))
        {
            g.setColour (textColour (state));
            // Limiting x to the component's width keeps the text box from getting a negative width
            // near the right border.
            const float x = juce::jmin (width, b.getX() + 1.25f * b.getWidth());
            drawDirectionValueText (g, &slope, { x, b.getY(), width - x, b.getHeight() });
        }
    }

    for (int i = 0; i < active; ++i)
    {
        const auto& s = stages[(size_t) i];
        const auto& rate = s.directions[rateAxis];
        const auto& level = s.directions[levelAxis];

        if (! (rate.enabled || level.enabled))
            continue;

        const int state = handleStateOf (&rate, &level);
        const auto b = s.getHandleBounds();

        if (s.handleImages[normalState].isValid())
            g.drawImageAt (s.handleImages[normalState], (int) b.getX(), (int) b.getY());
        else
            drawHandleShape (g, b, s.handleRadius, s.handleAngle, s.handleLineWidth, getStageHandleStartColour ((size_t) i, state),
                             getStageHandleEndColour ((size_t) i, state), getStageHandleLineColour ((size_t) i, state));

        if (showHandleNumber)
            g.drawText (juce::String (i + 1), b, juce::Justification::centred, false);

        if (showsText (state))
        {
            g.setColour (textColour (state));
            const float fh = font.getHeight();
            const float x = b.getX() + 1.25f * b.getWidth();
            float y = b.getY();

            // Rate and level take two lines of text. With a font height of 10 and a component
            // height of 100, y is held at 79 or less so that both fit.
            if (y + 2.1f * fh > height)
                y = height - 2.1f * fh;

            drawDirectionValueText (g, &rate, { x, y, 10.0f * fh, b.getHeight() });
            drawDirectionValueText (g, &level, { x, y + fh, 10.0f * fh, b.getHeight() });
        }
    }
}

void EnvelopeComponent::drawHandleShape (juce::Graphics& g, juce::Rectangle<float> b, float radius, float angle, float width,
                                         juce::Colour startColour, juce::Colour endColour, juce::Colour lineColour)
{
    juce::Path shape;
    // The shape is built around the origin so that the rotation turns it about its own centre
    // before it is moved into place.
    shape.addRoundedRectangle (-b.getWidth() / 2.0f, -b.getHeight() / 2.0f, b.getWidth(), b.getHeight(), radius);
    shape.applyTransform (juce::AffineTransform::rotation (angle).translated (b.getCentre()));

    if (! shape.isEmpty() && ! g.getClipBounds().isEmpty())
    {
        const auto pathBounds = shape.getBounds();
        g.setGradientFill (juce::ColourGradient (startColour, 0.0f, pathBounds.getY(), endColour, 0.0f, pathBounds.getBottom(), false));
        g.fillPath (shape);
    }

    g.setColour (lineColour);
    g.strokePath (shape, juce::PathStrokeType (width, radius != 0.0f ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::rounded));
}

void EnvelopeComponent::drawDirectionValueText (juce::Graphics& g, const StageDirection* direction, juce::Rectangle<float> r)
{
    if (direction == nullptr || ! direction->isBound() || controller == nullptr)
        return;

    const int index = direction->parameterIndex;
    // Slope values are shown on a 0 to 1 scale: -1 becomes 0 and 0 becomes 0.5. Only the text is
    // affected.
    const float v = direction->axis == slopeAxis ? direction->getValue() * 0.5f + 0.5f : direction->getValue();
    const auto text = controller->getParameterTextForValue (index, v) + " " + controller->getParameterLabel (index);
    g.drawText (text, r, juce::Justification::topLeft, false);
}

} // namespace corvant
