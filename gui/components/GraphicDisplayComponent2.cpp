/*
 * Holds the state behind a graph display: a list of stages, each with a handle, a slope handle and
 * several value directions, plus a separate list of plain parameters. Setters store a value and
 * mostly mark the display for a repaint or, where geometry depends on it, for a new layout. Naming
 * a single stage can grow the list, which drops the pointers held to directions. The curve is
 * sampled once per pixel column into a fill path, and the outline is stroked from that path. User
 * edits reach listeners through one checked call, and colours derive from a single tint and the
 * mouse state.
 */
#include "GraphicDisplayComponent2.h"

#include "DisplayStages.h"
#include "GUIHelpers.h"
#include "controller/Controller.h"

#include <cmath>

namespace corvant
{

namespace
{
juce::Colour scaleAlpha (juce::Colour c, float factor)
{
    // The cap stops a bright factor from wrapping round in eight bits: alpha 240 times 1.1 is 264,
    // which would become 8 without it.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

juce::Colour scaleBrightness (juce::Colour c, float factor)
{
    // Hue, saturation and alpha are kept. Brightness stops at 1, so a fully bright colour does not
    // change for factors above 1.
    return juce::Colour (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * factor), c.getAlpha());
}

// The result tells the caller whether anything changed, so setting the same value again costs no
// repaint.
template <typename T>
bool assignIfDifferent (T& field, const T& value)
{
    if (field == value)
        return false;

    field = value;
    return true;
}

bool isHandleColourKind (int kind) noexcept { return kind >= 0 && kind < 4; }
bool isState (int state) noexcept { return state >= 0 && state < GraphicDisplayComponent2::numHandleStates; }

// Returns the first entry of an array indexed by handle state. Kind 3 and any unknown kind give
// the text colours, so callers check or clamp the kind first.
juce::Colour* handleColours (GraphicDisplayComponent2::HandleStyle& h, int kind)
{
    switch (kind)
    {
        case 0: return h.lineColours;
        case 1: return h.startColours;
        case 2: return h.endColours;
        default: return h.textColours;
    }
}

const juce::Colour* handleColours (const GraphicDisplayComponent2::HandleStyle& h, int kind)
{
    // Casting const away lets both overloads share one switch. Nothing is written here, and the
    // result is const again for the caller.
    return handleColours (const_cast<GraphicDisplayComponent2::HandleStyle&> (h), kind);
}
} // namespace

//==============================================================================
GraphicDisplayComponent2::HandleStyle::HandleStyle()
{
    for (int s = 0; s < numHandleStates; ++s)
    {
        lineColours[s] = textColours[s] = juce::Colours::white;
        startColours[s] = juce::Colour (0xff808080);
        endColours[s] = juce::Colours::black;
    }
}

// The position is the centre of the handle, not its corner. Position (50, 40) with size (10, -6)
// gives a 10 by 6 rectangle at (45, 37), since negative sizes count by their magnitude.
juce::Rectangle<float> GraphicDisplayComponent2::HandleStyle::getBounds() const
{
    juce::Point<float> extent (std::abs (size.x), std::abs (size.y));

    // For type 1 the first image sets the size, whichever state is shown. Without a valid image
    // the size field is used.
    if (type == 1 && images[0].isValid())
        extent = { (float) images[0].getWidth(), (float) images[0].getHeight() };

    return { position.x - extent.x * 0.5f, position.y - extent.y * 0.5f, extent.x, extent.y };
}

GraphicDisplayComponent2::Stage::Stage()
{
    DisplayStages::initDirections (directions);
}

bool GraphicDisplayComponent2::Stage::isChanged() const
{
    return DisplayStages::anyChanged (directions);
}

void GraphicDisplayComponent2::Stage::clearChanged()
{
    DisplayStages::clearChanged (directions);
}

// The two points are opposite corners in any order, so the handle may lie left of or above
// areaStart and the rectangle still has a positive size.
juce::Rectangle<float> GraphicDisplayComponent2::Stage::getArea() const
{
    return juce::Rectangle<float> (areaStart, handle.position);
}

// Stretches the area to the chosen edges. The bits are 1 for left, 2 for right, 4 for top and 8
// for bottom. Only the width and height of bounds are used, so the result is relative to an origin
// at zero.
juce::Rectangle<float> GraphicDisplayComponent2::Stage::getAreaWithin (juce::Rectangle<float> bounds) const
{
    const auto area = getArea();
    float left = area.getX(), top = area.getY(), right = area.getRight(), bottom = area.getBottom();

    if (areaEdges & 1) left = 0.0f;
    if (areaEdges & 4) top = 0.0f;
    if (areaEdges & 2) right = bounds.getWidth();
    if (areaEdges & 8) bottom = bounds.getHeight();

    // A moved edge can pass its opposite one. With left at 120 and right set to a width of 100, x
    // becomes 100 and the width 0, never negative.
    const float x = juce::jmin (left, right), y = juce::jmin (top, bottom);
    return { x, y, right - x, bottom - y };
}

//==============================================================================
GraphicDisplayComponent2::GraphicDisplayComponent2 (Morvex::Controller* c)
    : controller (c), font (juce::Font (14.0f))
{
    fillPath.setUsingNonZeroWinding (true);
    outlinePath.setUsingNonZeroWinding (true);
    // Setting the tint also derives the other display colours, so they have values before the
    // first paint.
    setDisplayColour (tintColourId, juce::Colours::white);
    sharedTimer->addClient (this);
}

GraphicDisplayComponent2::~GraphicDisplayComponent2()
{
    // The timer is shared and outlives this display's interest in it, so the display must leave
    // its client list before it is destroyed.
    sharedTimer->removeClient (this);
}

void GraphicDisplayComponent2::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void GraphicDisplayComponent2::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void GraphicDisplayComponent2::setParameterValue (int parameterIndex, float value)
{
    if (parameterIndex == unboundId)
        return;

    if (auto* dir = findStageDirection (parameterIndex))
    {
        dir->setValue (value);
        lastTouchedDirection = dir;
        markLayoutChanged();
        return;
    }

    if (const int position = indexOfParameter (parameterIndex); position >= 0)
        setParameterValueAt ((size_t) position, value);
}

// An index that matches nothing reads as 0, which a caller cannot tell apart from a stored 0.
float GraphicDisplayComponent2::getParameterValue (int parameterIndex)
{
    auto* p = findParameter (parameterIndex);
    return p != nullptr ? p->getValue() : 0.0f;
}

void GraphicDisplayComponent2::setParameterIndexAt (size_t position, int parameterIndex)
{
    DisplayStages::setIndexAt (parameters, position, parameterIndex);
}

int GraphicDisplayComponent2::getParameterIndexAt (size_t position) const
{
    return DisplayStages::indexAt (parameters, position);
}

void GraphicDisplayComponent2::setBlockData (juce::MemoryBlock) {}

juce::MemoryBlock GraphicDisplayComponent2::getBlockData()
{
    // The size is only a reservation. The block holds the raw floats, stage by stage and in
    // direction order within each, with no header or count, so a reader must know the layout.
    juce::MemoryOutputStream out (bytesPerStage * stages.size());

    for (auto& s : stages)
        for (auto& d : s.directions)
            out.writeFloat (d.getValue()); // little-endian IEEE-754

    return out.getMemoryBlock();
}

int GraphicDisplayComponent2::getBlockParameterIndex() const
{
    const auto& v = getProperties()["blockIndex"];
    // A property that was never set reads as void, which is reported as unbound rather than
    // converted to index 0.
    return v.isVoid() ? unboundId : (int) v;
}

int GraphicDisplayComponent2::indexOfParameter (int parameterIndex) const
{
    // The unbound id is rejected before the search, since several unbound entries may carry it and
    // none of them should match.
    return parameterIndex == unboundId ? -1 : DisplayStages::positionOf (parameters, parameterIndex);
}

void GraphicDisplayComponent2::setNumStages (size_t count)
{
    if (count == stages.size())
        return;

    // the held directions point into the stage list
    grabbedX = grabbedY = grabbedSlope = lastTouchedDirection = nullptr;
    stages.resize (juce::jmin (count, maxStages));
    // Keeps the active index inside a shortened list: going from 5 stages to 3 moves active stage
    // 4 to 2. An empty list leaves it at 0.
    activeStage = juce::jmin (activeStage, count > 0 ? count - 1 : 0);
}

// The pointer leads into the parameter list or the stage list, so use it at once and do not keep
// it over a call that may resize the stages.
GraphicDisplayComponent2::Parameter* GraphicDisplayComponent2::findParameter (int parameterIndex)
{
    if (const int position = indexOfParameter (parameterIndex); position >= 0)
        return &parameters[(size_t) position];

    return findStageDirection (parameterIndex);
}

GraphicDisplayComponent2::StageDirection* GraphicDisplayComponent2::findStageDirection (int parameterIndex)
{
    return DisplayStages::findDirection (stages, parameterIndex);
}

void GraphicDisplayComponent2::setParameterValueAt (size_t position, float value)
{
    if (DisplayStages::setValueAt (parameters, position, value))
        markForRepaint();
}

float GraphicDisplayComponent2::getParameterValueAt (size_t position) const
{
    return DisplayStages::valueAt (parameters, position);
}

std::vector<int> GraphicDisplayComponent2::getBoundParameterIndices() const
{
    return DisplayStages::boundIndices (parameters, stages);
}

//==============================================================================
void GraphicDisplayComponent2::setUseEditStateColours (bool v) { if (assignIfDifferent (useEditStateColours, v)) markForRepaint(); }

// Setting the tint overwrites the line, start, end, guide and value text colours and all handle
// colours. Set the tint first and individual colours after it.
void GraphicDisplayComponent2::setDisplayColour (int colourId, juce::Colour colour)
{
    setColour (colourId, colour);
    markForRepaint();

    if (colourId == tintColourId)
        updateColoursFromTint();
}

void GraphicDisplayComponent2::updateColoursFromTint()
{
    const auto t = findColour (tintColourId);

    // These go through setColour directly, so the whole set needs just the one repaint mark at the
    // end.
    setColour (lineColourId, t);
    setColour (startColourId, scaleAlpha (t, 0.5f));
    setColour (endColourId, scaleAlpha (t, 0.1f));
    setColour (guideColourId, scaleAlpha (t, 0.4f));
    setColour (valueTextColourId, scaleBrightness (t, 1.0f));

    // Indexed by handle state. With a fully bright tint, factor 1.2 is capped at 1 for lines and
    // text, but the halved fill still shows the difference: 0.6 against 0.5.
    static constexpr float factors[numHandleStates] = { 1.0f, 1.2f, 1.2f, 1.1f, 0.25f };

    // Only stages that exist now are coloured. Stages added later start with the HandleStyle
    // defaults until the tint is applied again.
    for (auto& s : stages)
    {
        for (int state = 0; state < numHandleStates; ++state)
        {
            const auto full = scaleBrightness (t, factors[state]), half = scaleBrightness (t, factors[state] * 0.5f);

            for (auto* h : { &s.handle, &s.slopeHandle })
            {
                h->lineColours[state] = h->textColours[state] = full;
                h->startColours[state] = h->endColours[state] = half;
            }
        }
    }

    markForRepaint();
}

// This value and the three vertical scale values below are read while the curve path is built, so
// a change marks the layout and not just the painting.
void GraphicDisplayComponent2::setSmoothThreshold (float v) { smoothThreshold = v; markLayoutChanged(); }
void GraphicDisplayComponent2::setYMin (float v) { yMin = v; markLayoutChanged(); }
void GraphicDisplayComponent2::setYMax (float v) { yMax = v; markLayoutChanged(); }
void GraphicDisplayComponent2::setYCenter (float v) { yCenter = v; markLayoutChanged(); }
void GraphicDisplayComponent2::setLineWidth (float v) { lineWidth = v; markForRepaint(); }
void GraphicDisplayComponent2::setGuideLineWidth (float v) { guideLineWidth = v; markForRepaint(); }
void GraphicDisplayComponent2::setShowHandles (bool v) { showHandles = v; markForRepaint(); }

// Runs the given setter on one stage or on all of them, then marks the display once if any call
// reported a change. A single index creates missing stages up to it, while allStages touches only
// those present. An index at or past maxStages does nothing.
void GraphicDisplayComponent2::forStages (size_t stage, const std::function<bool (Stage&)>& set, bool layout)
{
    bool changed = false;

    if (stage == allStages)
    {
        for (auto& s : stages)
            changed = set (s) || changed;
    }
    else if (ensureStage (stage))
    {
        changed = set (stages[stage]);
    }

    if (changed && layout)
        markLayoutChanged();
    else if (changed)
        markForRepaint();
}

template <typename T>
void GraphicDisplayComponent2::setHandleField (size_t stage, bool slopeHandle, T HandleStyle::*field, const T& value, bool layout)
{
    // The member pointer picks the field, so one template serves the float and point settings of
    // both handles.
    forStages (stage, [=] (Stage& s) { return assignIfDifferent ((slopeHandle ? s.slopeHandle : s.handle).*field, value); }, layout);
}

void GraphicDisplayComponent2::setHandleImage (size_t stage, bool slopeHandle, int state, const juce::Image& image)
{
    if (isState (state))
        forStages (stage, [&] (Stage& s) { (slopeHandle ? s.slopeHandle : s.handle).images[state] = image; return true; }, true);
}

void GraphicDisplayComponent2::setHandleText (size_t stage, bool slopeHandle, const juce::String& text)
{
    forStages (stage, [&] (Stage& s) { (slopeHandle ? s.slopeHandle : s.handle).text = text; return true; }, false);
}

void GraphicDisplayComponent2::setHandleColour (size_t stage, bool slopeHandle, int colourId, int state, juce::Colour colour)
{
    // Turns the colour id into a kind by its distance from the first id of that handle, so the
    // four ids must stay consecutive in line, start, end, text order. The base id plus 2 selects
    // the end colours.
    const int kind = colourId - (slopeHandle ? slopeHandleLineColourId : handleLineColourId);

    if (isHandleColourKind (kind) && isState (state))
        forStages (stage, [=] (Stage& s) { return assignIfDifferent (handleColours (slopeHandle ? s.slopeHandle : s.handle, kind)[state], colour); },
                   false);
}

// The stage must already exist, since this const reader cannot grow the list. The kind is clamped
// here rather than rejected, so a foreign id still yields one of the four colours.
juce::Colour GraphicDisplayComponent2::getHandleColour (size_t stage, bool slopeHandle, int colourId, int state) const
{
    const auto& h = slopeHandle ? stages[stage].slopeHandle : stages[stage].handle;
    const auto* colours = handleColours (h, juce::jlimit (0, 3, colourId - (slopeHandle ? slopeHandleLineColourId : handleLineColourId)));
    // With edit state colours on, the stored colour for the state is used as it is. Otherwise the
    // normal colour is adjusted for the display's enabled and mouse state, and the state argument
    // has no effect.
    return useEditStateColours && isState (state) ? colours[state] : getColourForState (colours[normalState]);
}

void GraphicDisplayComponent2::setStageHandleLineWidth (size_t stage, float v) { setHandleField (stage, false, &HandleStyle::lineWidth, v, false); }
void GraphicDisplayComponent2::setStageHandleSize (size_t stage, juce::Point<float> v) { setHandleField (stage, false, &HandleStyle::size, v, false); }
void GraphicDisplayComponent2::setStageHandleRadius (size_t stage, float v) { setHandleField (stage, false, &HandleStyle::radius, v, false); }
void GraphicDisplayComponent2::setStageHandleAngle (size_t stage, float v) { setHandleField (stage, false, &HandleStyle::angle, v, false); }
void GraphicDisplayComponent2::setStageHandleImage (size_t stage, int state, const juce::Image& image) { setHandleImage (stage, false, state, image); }
void GraphicDisplayComponent2::setStageHandleText (size_t stage, const juce::String& text) { setHandleText (stage, false, text); }

void GraphicDisplayComponent2::setStageHandleColour (size_t stage, int colourId, int state, juce::Colour colour)
{
    setHandleColour (stage, false, colourId, state, colour);
}

juce::Colour GraphicDisplayComponent2::getStageHandleColour (size_t stage, int colourId, int state) const
{
    return getHandleColour (stage, false, colourId, state);
}

// The slope handle's outline and size move the hit area: they mark the layout.
void GraphicDisplayComponent2::setStageSlopeHandleLineWidth (size_t stage, float v) { setHandleField (stage, true, &HandleStyle::lineWidth, v, true); }
void GraphicDisplayComponent2::setStageSlopeHandleSize (size_t stage, juce::Point<float> v) { setHandleField (stage, true, &HandleStyle::size, v, true); }
void GraphicDisplayComponent2::setStageSlopeHandleRadius (size_t stage, float v) { setHandleField (stage, true, &HandleStyle::radius, v, false); }
void GraphicDisplayComponent2::setStageSlopeHandleAngle (size_t stage, float v) { setHandleField (stage, true, &HandleStyle::angle, v, false); }
void GraphicDisplayComponent2::setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image) { setHandleImage (stage, true, state, image); }
void GraphicDisplayComponent2::setStageSlopeHandleText (size_t stage, const juce::String& text) { setHandleText (stage, true, text); }

void GraphicDisplayComponent2::setStageSlopeHandleColour (size_t stage, int colourId, int state, juce::Colour colour)
{
    setHandleColour (stage, true, colourId, state, colour);
}

juce::Colour GraphicDisplayComponent2::getStageSlopeHandleColour (size_t stage, int colourId, int state) const
{
    return getHandleColour (stage, true, colourId, state);
}

void GraphicDisplayComponent2::setFont (const juce::Font& f) { if (assignIfDifferent (font, f)) markForRepaint(); }

// Switching on replaces the handle texts with numbers counted from 1, and calling it again
// renumbers after stages were added. Switching off clears the texts only if numbers were showing,
// so custom texts survive a repeated off call.
void GraphicDisplayComponent2::setShowHandleNumber (bool v)
{
    if (v)
        for (size_t i = 0; i < stages.size(); ++i)
            stages[i].handle.text = juce::String ((int) i + 1);
    else if (showHandleNumber)
        for (auto& s : stages)
            s.handle.text = {};

    showHandleNumber = v;
    markForRepaint();
}

void GraphicDisplayComponent2::setShowHandleValueText (bool v) { showHandleValueText = v; markForRepaint(); }
void GraphicDisplayComponent2::setShowMouseOverHandleValueText (bool v) { showMouseOverHandleValueText = v; markForRepaint(); }
void GraphicDisplayComponent2::setInsetTopLeft (juce::Point<float> p) { insetTopLeft = p; markLayoutChanged(); }
void GraphicDisplayComponent2::setInsetBottomRight (juce::Point<float> p) { insetBottomRight = p; markLayoutChanged(); }

// Takes the bit set that getAreaWithin reads: 3 spans the full width, and 0 leaves the area
// between its two points.
void GraphicDisplayComponent2::setStageAreaEdges (size_t stage, int flags)
{
    if (stage == allStages)
    {
        for (auto& s : stages)
            s.areaEdges = flags;
        return;
    }

    if (ensureStage (stage))
        stages[stage].areaEdges = flags;
}

//==============================================================================
GraphicDisplayComponent2::StageDirection& GraphicDisplayComponent2::direction (size_t stage, int axis)
{
    if (ensureStage (stage))
        return stages[stage].directions[axis];

    // Resetting the spare on each use keeps a setting discarded earlier from showing up in a later
    // call.
    spareDirection = {}; // beyond the last possible stage: the setting goes nowhere
    return spareDirection;
}

void GraphicDisplayComponent2::setStageDirectionBehaviour (size_t stage, int axis, int behaviour)
{
    direction (stage, axis).behaviour = behaviour;
    markLayoutChanged();
}

void GraphicDisplayComponent2::setStageDirectionEnabled (size_t stage, int axis, bool enabled)
{
    auto& d = direction (stage, axis);
    d.enabled = enabled;

    // A disabled direction rests at its default. Enabling it again keeps that value and does not
    // restore the earlier one.
    if (! enabled)
        d.setValue (d.defaultValue);
}

void GraphicDisplayComponent2::setStageDirectionGuide (size_t stage, int axis, bool guide)
{
    direction (stage, axis).guide = guide;
    markLayoutChanged();
}

void GraphicDisplayComponent2::setStageDirectionOffset (size_t stage, int axis, float v)
{
    direction (stage, axis).offset = v;
    markLayoutChanged();
}

void GraphicDisplayComponent2::setStageDirectionBounds (size_t stage, int axis, float v)
{
    direction (stage, axis).bounds = v;
    markLayoutChanged();
}

void GraphicDisplayComponent2::setStageDirectionParameterIndex (size_t stage, int axis, int index) { direction (stage, axis).parameterIndex = index; }
void GraphicDisplayComponent2::setStageDirectionValue (size_t stage, int axis, float v) { direction (stage, axis).setValue (v); }
void GraphicDisplayComponent2::setStageDirectionMinimum (size_t stage, int axis, float v) { direction (stage, axis).minimum = v; }
void GraphicDisplayComponent2::setStageDirectionMaximum (size_t stage, int axis, float v) { direction (stage, axis).maximum = v; }

void GraphicDisplayComponent2::setStageDirectionDefault (size_t stage, int axis, float v)
{
    auto& d = direction (stage, axis);
    d.defaultValue = v;

    // Keeps a disabled direction at its default when that default changes later.
    if (! d.enabled)
        d.setValue (v);
}

//==============================================================================
float GraphicDisplayComponent2::expandDetent (float value, float defaultValue)
{
    const double v = value, d = defaultValue;

    // A default at or beyond either end has no room for a gap on both sides, so the value passes
    // unchanged. The negated test also catches a default that is not a number.
    if (! (d > 0.0 && d < 1.0) || v == d)
        return value;

    if (v > d)
        return (float) ((v - d) * (1.0 - d - 0.05) / (1.0 - d) + d + 0.05);

    return (float) (v * (d - 0.05) / d);
}

// Maps a handle position back to a value. With default 0.5, position 0.775 gives 0.75, and
// positions from about 0.45 to 0.55 give exactly 0.5, which makes the handle stick at its default.
float GraphicDisplayComponent2::compressDetent (float raw, float defaultValue)
{
    const double r = raw, d = defaultValue;

    if (! (d > 0.0 && d < 1.0))
        return raw;

    if (r > d + 0.05)
        return (float) ((r - d - 0.05) * (1.0 - d) / (1.0 - d - 0.05) + d);

    if (r < d - 0.05)
        return (float) (r * d / (d - 0.05));

    return defaultValue;
}

// Clamps a raw position and then maps it through the detent, in that order. The result is both
// written back through the reference and returned.
float GraphicDisplayComponent2::constrainValue (size_t stage, StageDirection& direction, float& value)
{
    float lo = direction.minimum, hi = direction.maximum;

    // In this mode the neighbouring stages' values on the same axis replace the fixed limits. With
    // neighbours at 0.3 and 0.6, an input of 0.7 is clamped to 0.6. The first stage keeps its own
    // minimum and the last active one its own maximum.
    if (direction.behaviour == abslimit)
    {
        if (stage > 0 && stage <= stages.size())
            lo = stages[stage - 1].directions[direction.axis].getValue();

        if (stage + 1 < getActiveCount())
            hi = stages[stage + 1].directions[direction.axis].getValue();
    }

    value = lo > value ? lo : juce::jmin (hi, value);
    value = compressDetent (value, direction.defaultValue);
    return value;
}

void GraphicDisplayComponent2::repaintIfChanged()
{
    DisplayStages::repaintIfChanged (*this);
}

// Gives a flat line at value zero. updatePaths passes positions from 0 up to, but not including,
// 1.
float GraphicDisplayComponent2::getCurveValueAt (float) { return 0.0f; }

bool GraphicDisplayComponent2::ensureStage (size_t stage)
{
    if (stage >= maxStages)
        return false;

    // Creates the stages in between as well: asking for index 5 when there are 2 makes 6. This
    // goes through setNumStages, so held direction pointers become null.
    if (stage >= stages.size())
        setNumStages (stage + 1);

    return stage < stages.size();
}

//==============================================================================
void GraphicDisplayComponent2::notify (const std::function<void (Listener&)>& call)
{
    // a listener may delete the display: the others are then not called
    juce::Component::BailOutChecker checker (this);
    // The display may be gone when this returns, so code after a notification must not touch
    // members unless it checks first. The send methods below end with this call for that reason to
    // hold.
    listeners.callChecked (checker, call);
}

void GraphicDisplayComponent2::sendDragStarted (int parameterIndex)
{
    if (parameterIndex != unboundId)
        notify ([parameterIndex] (Listener& l) { l.displayDragStarted (parameterIndex); });
}

void GraphicDisplayComponent2::sendDragEnded (int parameterIndex)
{
    if (parameterIndex != unboundId)
        notify ([parameterIndex] (Listener& l) { l.displayDragEnded (parameterIndex); });
}

void GraphicDisplayComponent2::sendValueChanged (int parameterIndex, float value)
{
    if (parameterIndex != unboundId)
        notify ([this, parameterIndex, value] (Listener& l) { l.displayValueChanged (this, parameterIndex, value); });
}

//==============================================================================
juce::String GraphicDisplayComponent2::getDirectionValueText (const StageDirection& d) const
{
    return DisplayStages::valueText (controller, d);
}

juce::String GraphicDisplayComponent2::getStageValueText (const Stage& s) const
{
    // One line for each of the two axes the main handle moves along. The slope has its own text.
    return getDirectionValueText (s.directions[0]) + "\n" + getDirectionValueText (s.directions[1]);
}

juce::String GraphicDisplayComponent2::getStageSlopeValueText (const Stage& s) const
{
    return getDirectionValueText (s.directions[2]);
}

juce::String GraphicDisplayComponent2::getValueText (const Stage& s, bool slopeHandle) const
{
    return slopeHandle ? getStageSlopeValueText (s) : getStageValueText (s);
}

//==============================================================================
juce::Rectangle<int> GraphicDisplayComponent2::getDisplayArea() const
{
    // The insets are cut to whole pixels before use. A width of 200 with insets 10 and 15 gives
    // 175 pixels starting at 10. Insets larger than the component give a negative size, which
    // getCurveArea turns into 0.
    const int x = (int) insetTopLeft.x, y = (int) insetTopLeft.y;
    return { x, y, getWidth() - (int) insetBottomRight.x - x, getHeight() - (int) insetBottomRight.y - y };
}

juce::Rectangle<int> GraphicDisplayComponent2::getCurveArea() const
{
    auto area = getDisplayArea();
    // Leaves half the line width free on each side so that the stroke has room. The half is cut to
    // whole pixels: a width of 3 gives 1, and a 100 pixel area becomes 98.
    const int h = (int) (lineWidth * 0.5f);
    int w = area.getWidth() - 2 * h, ht = area.getHeight() - 2 * h;
    return { area.getX() + h, area.getY() + h, w < 1 ? 0 : w, ht < 1 ? 0 : ht };
}

void GraphicDisplayComponent2::prepareLayout()
{
    DisplayStages::prepareLayout (*this);
}

// Rebuilds both paths from nothing, in component coordinates. The fill path has to be complete
// before the outline is made from it.
void GraphicDisplayComponent2::updatePaths (juce::Rectangle<int> area)
{
    fillPath.clear();
    outlinePath.clear();

    const float range = yMax - yMin;

    // A zero range would divide by zero below. Both paths are already cleared, so the curve simply
    // vanishes.
    if (range == 0.0f || ! std::isfinite (range)) // no vertical scale: nothing can be mapped
        return;

    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight(), W = getWidth();
    const int x0 = juce::jmax (x, 0);
    // Samples only the columns that fit in the component. With x 20, w 300 and W 200, n is 180. An
    // area that starts beyond the right edge gives 0 columns.
    const int n = x0 + w > W ? W - juce::jmin (x0, W) : w;
    const float scale = (float) h / range;
    // Rows grow downwards, so larger values get smaller rows. For a range of -1 to 1, y 10 and h
    // 100, the scale is 50, value 1 lands on row 10 and -1 on row 110.
    auto rowOf = [&] (float v) { return (float) (y + h) - (v - yMin) * scale; };
    const float centreRow = (yMax - yCenter) * scale;
    // Zero or less selects the default threshold of 100, measured in curve values and not in
    // pixels.
    const float threshold = smoothThreshold > 0.0f ? smoothThreshold : 100.0f;

    // The path starts and ends on centreRow, so the edge that closes it when filled is level.
    fillPath.startNewSubPath ((float) x, centreRow);

    float previousV = 0.0f, previousRow = centreRow;

    for (int i = 0; i < n; ++i)
    {
        const float v = getCurveValueAt ((float) i / (float) n);
        const float row = rowOf (v);

        // An area that begins left of the component gets the first row drawn out to its real
        // start, which keeps the rising edge out of view.
        if (i == 0 && x < 0)
            fillPath.lineTo ((float) x, row);

        // A jump above the threshold is drawn as a step: across at the old row to the new column,
        // then straight up or down. Smaller changes are joined by a slanted line.
        if (std::abs (v - previousV) > threshold)
            fillPath.lineTo ((float) (x0 + i), previousRow);

        fillPath.lineTo ((float) (x0 + i), row);
        previousV = v;
        previousRow = row;
    }

    // Carries the last row on to the hidden right end, so the closing edge falls outside the
    // component instead of at the last visible column.
    if (x + w > W)
        fillPath.lineTo ((float) (x + w), previousRow);

    fillPath.lineTo ((float) (x + w), centreRow);

    juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (outlinePath, fillPath);
}

//==============================================================================
juce::Colour GraphicDisplayComponent2::adjustColourForHandleState (juce::Colour colour, int state) const
{
    switch (state)
    {
        case clickedState: return scaleBrightness (colour, 1.2f);
        case hoveredState: return scaleBrightness (colour, 1.1f);
        case disabledState: return scaleAlpha (colour.withSaturation (0.0f), 0.5f);
        default: return colour;
    }
}

// The order sets the priority: disabled wins over dragging, and dragging over hovering. Each mouse
// source is checked, so a drag by any finger or pointer counts while it is over this display.
juce::Colour GraphicDisplayComponent2::getColourForState (juce::Colour colour) const
{
    if (! isEnabled())
        return scaleAlpha (colour, 0.5f);

    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && source.isDragging())
            return scaleBrightness (colour, 1.2f);

    if (isMouseOver())
        return scaleAlpha (colour, 1.1f);

    return colour;
}

juce::Colour GraphicDisplayComponent2::findStateColour (int colourId) const
{
    return getColourForState (findColour (colourId));
}

void GraphicDisplayComponent2::setVerticalGradientFill (juce::Graphics& g, int topColourId, float topY, int bottomColourId, float bottomY)
{
    const auto top = findStateColour (topColourId), bottom = findStateColour (bottomColourId);

    // Compared after the state adjustment. Equal colours use a plain fill, which gives the same
    // picture without building a gradient.
    if (top == bottom)
        g.setColour (top);
    else
        g.setGradientFill (juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false));
}

} // namespace corvant
