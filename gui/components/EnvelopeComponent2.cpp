/*
 * Handles the editing side of the envelope display: values arriving from outside are clamped and
 * stored, stages are inserted or removed by double-click, and the zoom is turned into a component
 * width. Writes by position go through setParameterValueAt, which picks range and side effects,
 * while insertion and removal write through the notified setters so that listeners receive every
 * shifted value. Changes of geometry only raise the layout flag. The double-click code therefore
 * calls prepareLayout before it compares the mouse with handle and segment positions.
 */
#include "EnvelopeComponent2.h"

#include "EnvelopeComponent.h"

#include <cmath>

namespace corvant
{

namespace
{
// NaN fails both comparisons and comes back unchanged, so setParameterValueAt, setBlockData and
// getZoom test for it before they clamp.
float clampTo (float v, float lo, float hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

juce::Colour withAlphaScaled (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}
} // namespace

//==============================================================================
EnvelopeComponent2::EnvelopeComponent2 (Morvex::Controller* c)
    : GraphicDisplayComponent2 (c)
{
    // The list needs its full length before the writes by position that follow.
    parameters.resize (numDisplayParameters);
    parameters[clockMaxResolutionParameter].value = 32.0f;
    parameters[clockMaxResolutionParameter].maximum = 48.0f;
    parameters[zoomParameter].value = 1.0f;
    parameters[clockZoomParameter].value = 1.0f;
    // Runs this class's override, so the six loop colours are derived from white as well.
    setDisplayColour (tintColourId, juce::Colours::white);
}

EnvelopeComponent2::~EnvelopeComponent2()
{
    stopTimer();
}

//==============================================================================
void EnvelopeComponent2::setClockActive (bool active)
{
    // Going through setParameterValueAt also refreshes the width, since the clock can switch which
    // zoom entry counts.
    setParameterValueAt (clockActiveParameter, active ? 1.0f : 0.0f);
}

bool EnvelopeComponent2::isClockActive() const
{
    return parameters[clockActiveParameter].getValue() >= 0.5f;
}

void EnvelopeComponent2::setMaxBeats (size_t beats)
{
    maxBeats = juce::jlimit ((size_t) 1, maxBeatsLimit, beats);
}

void EnvelopeComponent2::setStageCountVariable (bool variable, size_t minCount)
{
    const size_t slots = getNumStageSlots();
    stageCountVariable = variable;
    // Without slots there is no upper bound yet, so the requested minimum is kept until
    // setNumStages caps it.
    minStageCount = juce::jmax ((size_t) 1, slots > 0 ? juce::jmin (minCount, slots) : minCount);

    auto& count = parameters[stageCountParameter];

    // The parameter holds the count minus one, so the second test also passes when the count
    // already equals the minimum. With a minimum of 3 and a value of 2 it just writes 2 again.
    if (! variable)
        count.setValue ((float) slots - 1.0f);
    else if ((float) minStageCount > count.getValue())
        count.setValue ((float) minStageCount - 1.0f);

    setLayoutChanged (true);
}

void EnvelopeComponent2::setLayoutChanged (bool changed)
{
    layoutChanged = changed;

    if (changed)
    {
        needsRepaint = true;
        repaint();
    }
}

size_t EnvelopeComponent2::getNumStages() const
{
    // A value of 3.7 means 4 active stages. Negative and non-finite values count as one, the cap
    // at 1.0e9 keeps the cast in range, and the final jmin gives 0 when there are no slots.
    const float v = parameters[stageCountParameter].getValue();
    const size_t active = std::isfinite (v) && v >= 0.0f ? (size_t) juce::jmin (v, 1.0e9f) + 1 : 1;
    return juce::jmin (active, stages.size());
}

void EnvelopeComponent2::setNumStages (size_t count)
{
    GraphicDisplayComponent2::setNumStages (count);
    const size_t slots = getNumStageSlots();

    if (! stageCountVariable)
        parameters[stageCountParameter].setValue ((float) slots - 1.0f);

    // The minimum can only shrink here: 5 becomes 3 when there are 3 slots, and stays 3 if slots
    // are added later.
    minStageCount = juce::jmax ((size_t) 1, slots > 0 ? juce::jmin (minStageCount, slots) : minStageCount);
}

void EnvelopeComponent2::setParameterValueAt (size_t position, float value)
{
    switch (position)
    {
        case stageCountParameter:
        {
            if (value == parameters[position].getValue() || std::isnan (value))
                return;

            // The active count stays within minStageCount .. slots, whatever arrives.
            const float highest = (float) getNumStageSlots() - 1.0f;
            // With 8 slots and a minimum of 2 the limits are 1 and 7, so 9.6 becomes 7 and 0
            // becomes 1. Without slots highest is -1, and both limits are raised to 0.
            const float lowest = juce::jmin ((float) minStageCount - 1.0f, highest);
            parameters[position].setValue (clampTo (std::trunc (value), juce::jmax (0.0f, lowest), juce::jmax (0.0f, highest)));
            setLayoutChanged (true);
            return;
        }

        case clockActiveParameter:
            GraphicDisplayComponent2::setParameterValueAt (position, value);
            // Must follow the write above, because getZoom looks at the clock state to choose
            // between the two zoom entries.
            updateWidthForZoom();
            setLayoutChanged (true);
            return;

        case clockMaxResolutionParameter:
            if (std::isnan (value))
                return;

            // Truncating first and clamping second turns 0.9 into 0 and then into 1, so the stored
            // resolution is a whole number.
            parameters[position].setValue (clampTo (std::trunc (value), 1.0f, 48.0f));
            setLayoutChanged (true);
            return;

        case zoomParameter:
        case clockZoomParameter:
            if (parameters[position].parameterIndex == unboundId || std::isnan (value))
                return;

            parameters[position].setValue (clampTo (value, minimumZoom, 1.0f));
            updateWidthForZoom();
            return;

        default:
            GraphicDisplayComponent2::setParameterValueAt (position, value);
            return;
    }
}

void EnvelopeComponent2::setParameterValue (int parameterIndex, float value)
{
    GraphicDisplayComponent2::setParameterValue (parameterIndex, value);

    // Starting a running timer restarts its countdown, so in a series of changes the timeout
    // counts from the latest one.
    if (findStageDirection (parameterIndex) != nullptr)
        startTimer (2000);
}

void EnvelopeComponent2::timerCallback()
{
    // JUCE timers repeat until stopped; this makes the timeout fire once per start.
    stopTimer();

    if (! mouseIsDown)
        lastTouchedDirection = nullptr;

    repaint();
}

void EnvelopeComponent2::setBlockData (juce::MemoryBlock block)
{
    // The stream reads straight from the block without a copy, which works because the by-value
    // parameter outlives it.
    juce::MemoryInputStream in (block, false);

    for (auto& s : stages)
    {
        // Decided once per slot: a block of 24 bytes fills slots 0 and 1, and from slot 2 on the
        // defaults are used.
        const bool hasData = in.getNumBytesRemaining() > 0;

        for (auto& d : s.directions)
        {
            const float v = hasData ? in.readFloat() : d.defaultValue;
            d.setValue (std::isfinite (v) ? clampTo (v, d.minimum, d.maximum) : d.defaultValue);
        }
    }

    setLayoutChanged (true);
}

void EnvelopeComponent2::setDisplayColour (int colourId, juce::Colour colour)
{
    GraphicDisplayComponent2::setDisplayColour (colourId, colour);

    // Only the tint has dependants. Setting it overwrites the six loop colours, so a loop colour
    // chosen individually has to be set after the tint.
    if (colourId != tintColourId)
        return;

    const auto line = withAlphaScaled (colour, 0.25f), band = withAlphaScaled (colour, 0.1f);
    setColour (sustainLoopLineColourId, line);
    setColour (releaseLoopLineColourId, line);

    for (int id : { sustainLoopStartColourId, sustainLoopEndColourId, releaseLoopStartColourId, releaseLoopEndColourId })
        setColour (id, band);
}

//==============================================================================
size_t EnvelopeComponent2::stageIndexAt (size_t position) const
{
    const float v = parameters[position].getValue();
    // 2.9 gives stage 2. SIZE_MAX is larger than any slot index, so a plain less-than test against
    // the active count also rejects "none".
    return std::isfinite (v) && v >= 0.0f && v < 1.0e9f ? (size_t) v : SIZE_MAX;
}

void EnvelopeComponent2::setDisplayParameterNotified (size_t position, float value)
{
    // Writes directly, without the clamping and layout flag of setParameterValueAt; insertStage
    // and removeStage raise the flag once, after all their writes.
    parameters[position].setValue (value);
    sendValueChanged (parameters[position].parameterIndex, value);
}

void EnvelopeComponent2::setDirectionNotified (StageDirection& d, float value)
{
    d.setValue (value);
    sendValueChanged (d.parameterIndex, value);
}

float EnvelopeComponent2::constrainValue (size_t stage, StageDirection& d, float& value)
{
    GraphicDisplayComponent2::constrainValue (stage, d, value);

    if (d.axis == horizontal && isClockActive())
    {
        size_t k = clockDivisions;

        // The grid then spans all slots while a value covers one stage, so 128 divisions over 8
        // slots leave 16 per stage.
        if (maxBeatsCountPerStage && getNumStageSlots() > 0)
            k /= getNumStageSlots();

        const float divisions = (float) juce::jmax ((size_t) 1, k);
        // Rounds to the nearest division: with 16 divisions 0.30 gives floor (5.3) = 5, hence
        // 0.3125. The clamp follows because rounding can step past the direction's range.
        value = clampTo (std::floor (divisions * value + 0.5f) / divisions, d.minimum, d.maximum);
    }

    return value;
}

//==============================================================================
size_t EnvelopeComponent2::getActiveZoomParameter() const
{
    return isClockActive() && parameters[clockZoomParameter].parameterIndex != unboundId ? clockZoomParameter : zoomParameter;
}

float EnvelopeComponent2::getZoom() const
{
    const float z = parameters[getActiveZoomParameter()].getValue();
    // The lower limit is above zero, which keeps the division in updateWidthForZoom finite.
    return std::isfinite (z) ? clampTo (z, minimumZoom, 1.0f) : 1.0f;
}

void EnvelopeComponent2::updateWidthForZoom()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    auto* viewport = dynamic_cast<juce::Viewport*> (parent);

    if (viewport == nullptr)
        viewport = findParentComponentOfClass<juce::Viewport>();

    // A view 800 pixels wide at zoom 0.25 makes the component 3200 wide; the height stays. Outside
    // a viewport nothing changes.
    if (viewport != nullptr)
        setSize ((int) ((float) viewport->getViewWidth() / getZoom()), getHeight());
}

void EnvelopeComponent2::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const size_t position = getActiveZoomParameter();
    auto& zoom = parameters[position];

    if (zoom.parameterIndex == unboundId || std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        // JUCE's default hands the event to the parent, so a sideways wheel can still scroll an
        // enclosing viewport.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    const int index = zoom.parameterIndex;
    setParameterValueAt (position, EnvelopeComponent::zoomForWheel (zoom.getValue(), wheel.deltaY, e.mods.isShiftDown(), minimumZoom));
    activeParameterIndex = index;

    // A listener may delete this component during any of these calls, so each later step checks
    // the pointer first, including the read of parameters.
    juce::Component::SafePointer<EnvelopeComponent2> alive (this);
    sendDragStarted (index);
    if (alive != nullptr) sendValueChanged (index, parameters[position].getValue());
    if (alive != nullptr) sendDragEnded (index);
}

//==============================================================================
bool EnvelopeComponent2::findHandlesAt (juce::Point<float> p, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir)
{
    x = y = slopeDir = nullptr;

    // Going from last to first lets the later stage win where handles overlap. The slope result
    // stays null here.
    for (size_t i = getActiveCount(); i-- > 0;)
    {
        if (stages[i].handle.getBounds().contains (p))
        {
            x = &stages[i].directions[horizontal];
            y = &stages[i].directions[vertical];
            return true;
        }
    }

    return false;
}

bool EnvelopeComponent2::isStageCountClick (const juce::MouseEvent& e) const
{
    return canEditStageCount() && e.getNumberOfClicks() == 2;
}

void EnvelopeComponent2::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the branch, because a stage count click never reaches the base and must not
    // leave pointers from an earlier drag.
    grabbedX = grabbedY = grabbedSlope = nullptr;

    if (isStageCountClick (e))
        handleStageCountClick (e);
    else
        GraphicDisplayComponent2::mouseDown (e);
}

void EnvelopeComponent2::handleStageCountClick (const juce::MouseEvent& e)
{
    prepareLayout();
    const auto p = e.position;
    const size_t active = getActiveCount();

    // Handles are tested before segments, as a handle sits at the end of its segment and a click
    // on it means removal, not insertion.
    for (size_t i = active; i-- > 0;)
    {
        const auto box = stages[i].handle.getBounds();

        if (p.x >= box.getX() && p.x <= box.getRight() && p.y >= box.getY() && p.y <= box.getBottom())
        {
            removeStage (i);
            return;
        }
    }

    for (size_t i = active; i-- > 0;)
    {
        auto r = stages[i].getAreaWithin (getLocalBounds().toFloat());

        // Vertical and flat segments have almost no area to hit. One at x 100 with width 1 is
        // widened to 98..103.
        if (r.getWidth() < 4.0f)
            r = r.withX (r.getX() - 2.0f).withWidth (r.getWidth() + 4.0f);

        if (r.getHeight() < 4.0f)
            r = r.withY (r.getY() - 2.0f).withHeight (r.getHeight() + 4.0f);

        if (r.contains (p))
        {
            insertStage (i, p);
            return;
        }

        if (i + 1 == active && p.x > r.getRight())
        {
            insertStage (i + 1, p);
            return;
        }
    }
}

void EnvelopeComponent2::insertStage (size_t index, juce::Point<float> p)
{
    const size_t oldCount = getActiveCount(), slots = getNumStageSlots();

    if (oldCount >= slots)
        return;

    // The parameter is the count minus one, so writing the old count adds a stage: 4 active stages
    // store 4, which means 5.
    setDisplayParameterNotified (stageCountParameter, (float) oldCount);

    const size_t a = juce::jmin (index, oldCount);

    // Runs downwards so that each slot is read before it is overwritten. With 6 slots and a = 2,
    // slots 5, 4 and 3 take over 4, 3 and 2, and the old contents of slot 5 are dropped.
    for (size_t j = slots - 1; j > a; --j)
    {
        for (int axis = 0; axis < 3; ++axis)
            setDirectionNotified (stages[j].directions[axis], stages[j - 1].directions[axis].getValue());

        stages[j].areaEdges = stages[j - 1].areaEdges;
    }

    auto& stage = stages[a];
    const auto r = stage.getArea();
    const float lowest = xScale != 0.0f ? 5.0f / xScale : 0.0f;
    float x = clampTo (xScale != 0.0f ? (p.x - r.getX()) / xScale : 0.0f, lowest, 1.0f);

    // Slot a + 1 now holds the segment that was clicked. If its value is 0.6 and the click lies a
    // quarter of the way in, the new stage gets 0.15, but at least the equivalent of 5 pixels.
    if (a < oldCount && r.getWidth() > 0.0f)
        x = clampTo (stages[a + 1].directions[horizontal].getValue() * (p.x - r.getX()) / r.getWidth(), lowest, 1.0f);

    const int xBehaviour = stage.directions[horizontal].behaviour;

    // Absolute stages measure from the left edge of the component instead of the previous stage: x
    // 300 of 1200 gives 0.25.
    if ((xBehaviour == absolute || xBehaviour == abslimit) && getWidth() > 0)
        x = clampTo (p.x / (float) getWidth(), 0.0f, 1.0f);

    const float y = getHeight() > 0 ? clampTo (1.0f - p.y / (float) getHeight(), 0.0f, 1.0f) : 0.0f;
    setDirectionNotified (stage.directions[horizontal], x);
    setDirectionNotified (stage.directions[vertical], y);

    if (lastStageLevelMode == levelCenter)
        setDirectionNotified (stages[oldCount].directions[vertical], yCenter);

    // References at or behind the new stage follow their stage: inserting at 2 moves a sustain
    // stage of 3 to 4 and leaves 1 alone. The upper bound also excludes SIZE_MAX.
    for (size_t k : { (size_t) sustainLoopStartParameter, (size_t) sustainStageParameter, (size_t) releaseLoopStartParameter })
        if (const size_t s = stageIndexAt (k); s >= a && s <= oldCount)
            setDisplayParameterNotified (k, (float) (s + 1));

    setLayoutChanged (true);
}

void EnvelopeComponent2::removeStage (size_t index)
{
    const size_t oldCount = getActiveCount(), slots = getNumStageSlots();

    // The minimum is at least 1, so past this check oldCount is at least 2 and the subtractions of
    // 2 below cannot wrap.
    if (oldCount <= minStageCount || index >= oldCount)
        return;

    setDisplayParameterNotified (stageCountParameter, (float) oldCount - 2.0f);

    // Runs upwards, again reading before overwriting. The last slot has no successor and keeps its
    // values.
    for (size_t j = index; j + 1 < slots; ++j)
        for (int axis = 0; axis < 3; ++axis)
            setDirectionNotified (stages[j].directions[axis], stages[j + 1].directions[axis].getValue());

    if (lastStageLevelMode == levelCenter)
        setDirectionNotified (stages[oldCount - 2].directions[vertical], yCenter);

    // An index of 1 or more means s is at least 1 too, so the new value cannot drop below 0.
    // Removing stage 2 turns 4 into 3 and 2 into 1.
    if (index > 0)
        for (size_t k : { (size_t) sustainLoopStartParameter, (size_t) sustainStageParameter, (size_t) releaseLoopStartParameter })
            if (const size_t s = stageIndexAt (k); s != SIZE_MAX && s >= index)
                setDisplayParameterNotified (k, (float) s - 1.0f);

    setLayoutChanged (true);
}

} // namespace corvant
