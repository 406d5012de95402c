/*
 * Draws a curve with draggable handles and turns mouse movement into parameter values for its
 * listeners. Values live in a plain parameter list and in the stages, whose directions 0, 1 and 2
 * are x, y and slope; findParameter joins both under one index. Setters store a value and, where
 * needed, mark the layout or just the painting as stale. Painting and hit testing both start with
 * prepareLayout, so they work from the same positions. A press records the grabbed directions'
 * values, drags add to them, and the release announces the end of the gesture.
 */
#include "GraphicDisplayComponent.h"

#include "DisplayStages.h"
#include "GUIHelpers.h"
#include "controller/Controller.h"

#include <cmath>

namespace corvant
{

namespace
{
// The cast selects the overload of withAlpha that takes 0 to 255 instead of the float one for 0 to
// 1. An opaque colour at 0.5 becomes 128, and results above 255 are capped.
juce::Colour scaleAlpha (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
}

// The weights add up to 1, so white gives 1, pure green about 0.83, red 0.49 and blue 0.26. Alpha
// plays no part. setDisplayColour compares the result with 0.6 to choose black or white handle
// text.
float perceivedBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}
} // namespace

//==============================================================================
void GraphicDisplayComponent::Parameter::setValue (float newValue)
{
    // The flag is raised here but not lowered: a value that goes from 0.2 to 0.5 and back before
    // the flag is cleared still counts as changed.
    if (newValue != value || std::isnan (newValue))
        changed = true;

    value = newValue;
}

GraphicDisplayComponent::Stage::Stage()
{
    DisplayStages::initDirections (directions);

    for (int s = 0; s < numHandleStates; ++s)
    {
        handleLineColours[s] = slopeHandleLineColours[s] = juce::Colours::white;
        handleStartColours[s] = slopeHandleStartColours[s] = juce::Colour (0xff808080);
        handleEndColours[s] = slopeHandleEndColours[s] = juce::Colours::black;
    }
}

bool GraphicDisplayComponent::Stage::isChanged() const
{
    return DisplayStages::anyChanged (directions);
}

void GraphicDisplayComponent::Stage::clearChanged()
{
    DisplayStages::clearChanged (directions);
}

// Type 1 takes the size of image 0, type 2 the set size. Any other type, or type 1 without a valid
// image, gives an empty rectangle, so the handle has a place but no area.
juce::Rectangle<float> GraphicDisplayComponent::Stage::getHandleSize() const
{
    switch (handleType)
    {
        case 1: return handleImages[0].isValid() ? handleImages[0].getBounds().toFloat() : juce::Rectangle<float>();
        case 2: return { handleSize.x, handleSize.y };
        default: return {};
    }
}

juce::Rectangle<float> GraphicDisplayComponent::Stage::getSlopeHandleSize() const
{
    return slopeHandleImages[0].isValid() ? slopeHandleImages[0].getBounds().toFloat()
                                          : juce::Rectangle<float> (slopeHandleSize.x, slopeHandleSize.y);
}

// Only the width and height of size are used. The corner is rounded down to whole pixels, so a
// handle 9 wide around x 50.3 starts at 45, not 45.8.
static juce::Rectangle<float> boundsAround (juce::Point<float> centre, juce::Rectangle<float> size)
{
    return { std::floor (centre.x - size.getWidth() * 0.5f), std::floor (centre.y - size.getHeight() * 0.5f), size.getWidth(),
             size.getHeight() };
}

juce::Rectangle<float> GraphicDisplayComponent::Stage::getHandleBounds() const
{
    return boundsAround (position, getHandleSize());
}

juce::Rectangle<float> GraphicDisplayComponent::Stage::getSlopeHandleBounds() const
{
    return boundsAround (slopePosition, getSlopeHandleSize());
}

//==============================================================================
GraphicDisplayComponent::GraphicDisplayComponent (Morvex::Controller* c)
    : controller (c), font (makeDefaultFont (14.0f))
{
    fillPath.setUsingNonZeroWinding (true);
    outlinePath.setUsingNonZeroWinding (true);
    // Setting the tint derives the line, fill, handle, guide and text colours, so they have values
    // before the first paint.
    setDisplayColour (tintColourId, juce::Colours::white);
    sharedTimer->addClient (this);
}

GraphicDisplayComponent::~GraphicDisplayComponent()
{
    sharedTimer->removeClient (this);
}

void GraphicDisplayComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void GraphicDisplayComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void GraphicDisplayComponent::setParameterValue (int parameterIndex, float value)
{
    // Values are stored as given, since the limits are applied in applyDrag. An unchanged value
    // stops here, which spares a new layout, and an index that is not found is ignored.
    if (auto* p = findParameter (parameterIndex); p != nullptr && (p->getValue() != value || std::isnan (value)))
    {
        p->setValue (value);
        markLayoutChanged();
    }
}

float GraphicDisplayComponent::getParameterValue (int parameterIndex)
{
    auto* p = findParameter (parameterIndex);
    return p != nullptr ? p->getValue() : 0.0f;
}

void GraphicDisplayComponent::setParameterDefault (int parameterIndex, float value)
{
    if (auto* p = findParameter (parameterIndex))
        p->defaultValue = value;
}

float GraphicDisplayComponent::getParameterDefault (int parameterIndex)
{
    auto* p = findParameter (parameterIndex);
    return p != nullptr ? p->defaultValue : 0.0f;
}

void GraphicDisplayComponent::setParameterMinimum (int parameterIndex, float value)
{
    if (auto* p = findParameter (parameterIndex))
        p->minimum = value;
}

float GraphicDisplayComponent::getParameterMinimum (int parameterIndex)
{
    auto* p = findParameter (parameterIndex);
    return p != nullptr ? p->minimum : 0.0f;
}

void GraphicDisplayComponent::setParameterMaximum (int parameterIndex, float value)
{
    if (auto* p = findParameter (parameterIndex))
        p->maximum = value;
}

// An index that is not found gives 1, and getParameterMinimum gives 0, so applyDrag keeps a
// direction without a bound parameter within 0 to 1.
float GraphicDisplayComponent::getParameterMaximum (int parameterIndex)
{
    auto* p = findParameter (parameterIndex);
    return p != nullptr ? p->maximum : 1.0f;
}

void GraphicDisplayComponent::setParameterIndexAt (size_t position, int parameterIndex)
{
    DisplayStages::setIndexAt (parameters, position, parameterIndex);
}

int GraphicDisplayComponent::getParameterIndexAt (size_t position) const
{
    return DisplayStages::indexAt (parameters, position);
}

int GraphicDisplayComponent::indexOfParameter (int parameterIndex) const
{
    return DisplayStages::positionOf (parameters, parameterIndex);
}

// Growing as well as shrinking may move the stages in memory, so pointers and references to them
// taken earlier must not be used afterwards. A grip held during the call is let go, and mouse
// movement changes nothing until something is grabbed again.
void GraphicDisplayComponent::setNumStages (size_t count)
{
    // the held directions point into the stage list
    grabbedX = grabbedY = grabbedSlope = lastTouchedDirection = nullptr;
    stages.resize (count);
    // Keeps activeStage on an existing stage: 4 becomes 2 when 3 stages remain. The test for 0
    // prevents count - 1 from wrapping to the largest size_t.
    activeStage = juce::jmin (activeStage, count > 0 ? count - 1 : 0);
}

// Looks in the parameter list first, so an index bound in both places means the list entry, for
// its value and its limits. Several directions can share unboundId, so it is turned away before
// the search. The result points into one of the lists and must not be kept across a change of
// their size.
GraphicDisplayComponent::Parameter* GraphicDisplayComponent::findParameter (int parameterIndex)
{
    if (parameterIndex == unboundId)
        return nullptr;

    if (const int position = DisplayStages::positionOf (parameters, parameterIndex); position >= 0)
        return &parameters[(size_t) position];

    return findStageDirection (parameterIndex);
}

GraphicDisplayComponent::StageDirection* GraphicDisplayComponent::findStageDirection (int parameterIndex)
{
    return DisplayStages::findDirection (stages, parameterIndex);
}

std::vector<int> GraphicDisplayComponent::getBoundParameterIndices() const
{
    return DisplayStages::boundIndices (parameters, stages);
}

void GraphicDisplayComponent::setParameterValueAt (size_t position, float value)
{
    if (DisplayStages::setValueAt (parameters, position, value))
        markForRepaint();
}

float GraphicDisplayComponent::getParameterValueAt (size_t position) const
{
    return DisplayStages::valueAt (parameters, position);
}

//==============================================================================
template <typename T>
static bool assignIfDifferent (T& field, const T& value)
{
    // The setters act only on true, so writing a value that is already there costs neither a
    // layout nor a repaint. A NaN is unequal even to itself and so counts as different.
    if (field == value)
        return false;

    field = value;
    return true;
}

void GraphicDisplayComponent::setUseEditStateColours (bool v)
{
    if (assignIfDifferent (useEditStateColours, v))
        markForRepaint();
}

// Setting the tint calls this method again for each derived colour; those ids are not the tint, so
// the nesting ends one level down. It overwrites colours set earlier, so the tint has to come
// before single colours that should last. An opaque white tint gives white lines, fills with alpha
// 128, guides with alpha 64 and black handle text.
void GraphicDisplayComponent::setDisplayColour (int colourId, juce::Colour colour)
{
    setColour (colourId, colour);
    markForRepaint();

    if (colourId != tintColourId)
        return;

    const auto half = scaleAlpha (colour, 0.5f);

    for (int id : { lineColourId, handleLineColourId, slopeHandleLineColourId })
        setDisplayColour (id, colour);

    for (int id : { startColourId, endColourId, handleStartColourId, handleEndColourId, slopeHandleStartColourId, slopeHandleEndColourId })
        setDisplayColour (id, half);

    setDisplayColour (guideColourId, scaleAlpha (colour, 0.25f));
    setDisplayColour (handleTextColourId, perceivedBrightness (colour) >= 0.6f ? juce::Colours::black : juce::Colours::white);
    setDisplayColour (valueTextColourId, juce::Colour (0xff808080));
}

void GraphicDisplayComponent::setSmoothThreshold (float v) { if (assignIfDifferent (smoothThreshold, v)) markLayoutChanged(); }
void GraphicDisplayComponent::setYMin (float v) { if (assignIfDifferent (yMin, v)) markLayoutChanged(); }
void GraphicDisplayComponent::setYMax (float v) { if (assignIfDifferent (yMax, v)) markLayoutChanged(); }
void GraphicDisplayComponent::setYCenter (float v) { if (assignIfDifferent (yCenter, v)) markLayoutChanged(); }

void GraphicDisplayComponent::setLineWidth (float v)
{
    // the curve area and the outline both depend on it
    if (assignIfDifferent (lineWidth, v))
        markLayoutChanged();
}

void GraphicDisplayComponent::setShowHandles (bool v) { if (assignIfDifferent (showHandles, v)) markForRepaint(); }

// The stage setters first make the stage exist, so stages can be described in any order. A new
// size changes the bounds of the handle and marks the layout; radius and angle only ask for a
// repaint.
void GraphicDisplayComponent::setStageHandleSize (size_t stage, juce::Point<float> size)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].handleSize, size))
        markLayoutChanged();
}

void GraphicDisplayComponent::setHandleSize (juce::Point<float> size) { if (assignIfDifferent (handleSize, size)) markForRepaint(); }

void GraphicDisplayComponent::setStageHandleRadius (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].handleRadius, v))
        markForRepaint();
}

void GraphicDisplayComponent::setHandleRadius (float v) { if (assignIfDifferent (handleRadius, v)) markForRepaint(); }

void GraphicDisplayComponent::setStageHandleAngle (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].handleAngle, v))
        markForRepaint();
}

void GraphicDisplayComponent::setHandleAngle (float v) { if (assignIfDifferent (handleAngle, v)) markForRepaint(); }

void GraphicDisplayComponent::setStageHandleLineWidth (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].handleLineWidth, v))
        markLayoutChanged();
}

void GraphicDisplayComponent::setHandleLineWidth (float v) { if (assignIfDifferent (handleLineWidth, v)) markForRepaint(); }

// Each use makes a setter and a getter for one colour per state. The setter ignores a state
// outside the range, though the stage is created all the same. The getter returns the state's own
// colour when edit state colours are on; otherwise, or for a state out of range, it dims colour 0
// through getColourForState. It creates no stage, so the stage must exist.
#define CORVANT_STAGE_COLOUR_ACCESSORS(Name, field)                                                      \
    void GraphicDisplayComponent::set##Name (size_t stage, int state, juce::Colour c)                    \
    {                                                                                                    \
        ensureStage (stage);                                                                             \
        if (state >= 0 && state < numHandleStates && assignIfDifferent (stages[stage].field[state], c))  \
            markForRepaint();                                                                            \
    }                                                                                                    \
    juce::Colour GraphicDisplayComponent::get##Name (size_t stage, int state) const                      \
    {                                                                                                    \
        if (useEditStateColours && state >= 0 && state < numHandleStates)                                \
            return stages[stage].field[state];                                                           \
        return getColourForState (stages[stage].field[0]);                                               \
    }

CORVANT_STAGE_COLOUR_ACCESSORS (StageHandleLineColour, handleLineColours)
CORVANT_STAGE_COLOUR_ACCESSORS (StageHandleStartColour, handleStartColours)
CORVANT_STAGE_COLOUR_ACCESSORS (StageHandleEndColour, handleEndColours)
CORVANT_STAGE_COLOUR_ACCESSORS (StageSlopeHandleLineColour, slopeHandleLineColours)
CORVANT_STAGE_COLOUR_ACCESSORS (StageSlopeHandleStartColour, slopeHandleStartColours)
CORVANT_STAGE_COLOUR_ACCESSORS (StageSlopeHandleEndColour, slopeHandleEndColours)

#undef CORVANT_STAGE_COLOUR_ACCESSORS

void GraphicDisplayComponent::setStageHandleImage (size_t stage, int state, const juce::Image& image)
{
    ensureStage (stage);

    if (state >= 0 && state < numHandleStates)
    {
        stages[stage].handleImages[state] = image;
        markLayoutChanged();
    }
}

void GraphicDisplayComponent::setStageHandleText (size_t stage, const juce::String& text)
{
    ensureStage (stage);
    stages[stage].handleText = text;
    markForRepaint();
}

juce::String GraphicDisplayComponent::getStageValueText (size_t stage) const
{
    return getDirectionValueText (stages[stage].directions[0]) + "\n" + getDirectionValueText (stages[stage].directions[1]);
}

void GraphicDisplayComponent::setStageSlopeHandleLineWidth (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].slopeHandleLineWidth, v))
        markLayoutChanged();
}

void GraphicDisplayComponent::setStageSlopeHandleSize (size_t stage, juce::Point<float> size)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].slopeHandleSize, size))
        markLayoutChanged();
}

void GraphicDisplayComponent::setStageSlopeHandleRadius (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].slopeHandleRadius, v))
        markForRepaint();
}

void GraphicDisplayComponent::setStageSlopeHandleAngle (size_t stage, float v)
{
    ensureStage (stage);

    if (assignIfDifferent (stages[stage].slopeHandleAngle, v))
        markForRepaint();
}

void GraphicDisplayComponent::setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image)
{
    ensureStage (stage);

    if (state >= 0 && state < numHandleStates)
    {
        stages[stage].slopeHandleImages[state] = image;
        markLayoutChanged();
    }
}

void GraphicDisplayComponent::setStageSlopeHandleText (size_t stage, const juce::String& text)
{
    ensureStage (stage);
    stages[stage].slopeHandleText = text;
    markForRepaint();
}

juce::String GraphicDisplayComponent::getStageSlopeValueText (size_t stage) const
{
    return getDirectionValueText (stages[stage].directions[2]);
}

void GraphicDisplayComponent::setFont (const juce::Font& f)
{
    if (assignIfDifferent (font, f))
        markForRepaint();
}

void GraphicDisplayComponent::setShowHandleNumber (bool v) { if (assignIfDifferent (showHandleNumber, v)) markForRepaint(); }
void GraphicDisplayComponent::setShowHandleValueText (bool v) { if (assignIfDifferent (showHandleValueText, v)) markForRepaint(); }

void GraphicDisplayComponent::setShowMouseOverHandleValueText (bool v)
{
    if (assignIfDifferent (showMouseOverHandleValueText, v))
        markForRepaint();
}

void GraphicDisplayComponent::setInsetTopLeft (juce::Point<float> p) { if (assignIfDifferent (insetTopLeft, p)) markLayoutChanged(); }
void GraphicDisplayComponent::setInsetBottomRight (juce::Point<float> p) { if (assignIfDifferent (insetBottomRight, p)) markLayoutChanged(); }

// The flags are bits: 1 opens the stage's area to the left edge, 2 to the right, 4 to the top and
// 8 to the bottom. hitTestStageAreas reads them afresh on each test, so neither layout nor repaint
// is asked for.
void GraphicDisplayComponent::setStageAreaEdges (size_t stage, int flags)
{
    ensureStage (stage);
    stages[stage].areaEdges = flags;
}

//==============================================================================
void GraphicDisplayComponent::setStageDirectionBehaviour (size_t stage, int dir, int behaviour)
{
    ensureStage (stage);
    stages[stage].directions[dir].behaviour = behaviour;
    markLayoutChanged();
}

// A disabled direction rests at its default, so switching one off overwrites its value, and
// switching it on again does not bring the old one back. setStageDirectionDefault keeps the same
// rule when the default changes later. Listeners are not told.
void GraphicDisplayComponent::setStageDirectionEnabled (size_t stage, int dir, bool enabled)
{
    ensureStage (stage);
    stages[stage].directions[dir].enabled = enabled;

    if (! enabled)
        setStageDirectionValue (stage, dir, getStageDirectionDefault (stage, dir));
}

void GraphicDisplayComponent::setStageDirectionGuide (size_t stage, int dir, bool guide)
{
    ensureStage (stage);
    stages[stage].directions[dir].guide = guide;
    markLayoutChanged();
}

void GraphicDisplayComponent::setStageDirectionOffset (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].offset = v;
    markLayoutChanged();
}

// bounds is the distance in pixels over which a drag moves x or y by 1, so with 200 a drag of 50
// pixels adds 0.25. At 0 or below mouseDrag skips the direction.
void GraphicDisplayComponent::setStageDirectionBounds (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].bounds = v;
    markLayoutChanged();
}

// With unboundId a direction is silent: it sends nothing to listeners, paints no value text and is
// not found by findParameter.
void GraphicDisplayComponent::setStageDirectionParameterIndex (size_t stage, int dir, int parameterIndex)
{
    ensureStage (stage);
    stages[stage].directions[dir].parameterIndex = parameterIndex;
}

void GraphicDisplayComponent::setStageDirectionDefault (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].defaultValue = v;

    if (! stages[stage].directions[dir].enabled)
        setStageDirectionValue (stage, dir, v);
}

void GraphicDisplayComponent::setStageDirectionValue (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].setValue (v);
}

void GraphicDisplayComponent::setStageDirectionMinimum (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].minimum = v;
}

void GraphicDisplayComponent::setStageDirectionMaximum (size_t stage, int dir, float v)
{
    ensureStage (stage);
    stages[stage].directions[dir].maximum = v;
}

//==============================================================================
void GraphicDisplayComponent::repaintIfChanged()
{
    DisplayStages::repaintIfChanged (*this);
}

// The base curve is flat at 0. An override gives the value for t, which buildCurve runs from 0 to
// just below 1 across the width.
float GraphicDisplayComponent::getCurveValueAt (float)
{
    return 0.0f;
}

// Asking for stage 3 of an empty list creates stages 0 to 3. Growing goes through setNumStages and
// so drops any grip.
void GraphicDisplayComponent::ensureStage (size_t stage)
{
    if (stage >= getNumStages())
        setNumStages (stage + 1);
}

juce::String GraphicDisplayComponent::getDirectionValueText (const StageDirection& dir) const
{
    return DisplayStages::valueText (controller, dir);
}

//==============================================================================
juce::Rectangle<int> GraphicDisplayComponent::getDisplayArea() const
{
    // Insets are cut to whole pixels: 10.7 and 5.2 across a width of 100 give a left edge of 10
    // and a width of 85. Insets larger than the component give a size of 0, not a negative one.
    const int left = (int) insetTopLeft.x, top = (int) insetTopLeft.y;
    const int right = (int) insetBottomRight.x, bottom = (int) insetBottomRight.y;
    return { left, top, juce::jmax (0, getWidth() - right - left), juce::jmax (0, getHeight() - bottom - top) };
}

juce::Rectangle<int> GraphicDisplayComponent::getCurveArea() const
{
    auto area = getDisplayArea();
    // d comes out zero or negative, so the area shrinks by half the line width on each side and
    // leaves room for a line along the border. A width of 4 gives -2 and takes 4 off the size; a
    // width of 1 gives -0.5, cut to 0, and changes nothing.
    const int d = (int) (lineWidth * -0.5f);
    return { area.getX() - d, area.getY() - d, juce::jmax (0, area.getWidth() + 2 * d), juce::jmax (0, area.getHeight() + 2 * d) };
}

void GraphicDisplayComponent::prepareLayout()
{
    DisplayStages::prepareLayout (*this);
}

// Pixels per unit of value: a height of 200 gives 200 for a range of 0 to 1 and 100 for -1 to 1.
// An empty or infinite range gives 0, on which buildCurve leaves both paths empty.
float GraphicDisplayComponent::getVerticalScale (float areaHeight) const noexcept
{
    const float range = yMax - yMin;
    return range != 0.0f && std::isfinite (range) ? areaHeight / range : 0.0f;
}

void GraphicDisplayComponent::updatePaths (juce::Rectangle<int> area)
{
    // Without a positive threshold 100 is used, so only a jump of more than 100 between
    // neighbouring columns becomes a vertical edge.
    buildCurve (area, [this] (float t) { return getCurveValueAt (t); }, smoothThreshold > 0.0f ? smoothThreshold : 100.0f, fillPath,
                outlinePath);
}

void GraphicDisplayComponent::buildCurve (juce::Rectangle<int> area, const std::function<float (float)>& value, float threshold,
                                          juce::Path& fill, juce::Path& outline) const
{
    fill.clear();
    outline.clear();

    const float E = getVerticalScale ((float) area.getHeight());

    if (E == 0.0f) // an empty range maps no value
        return;

    const int x0 = area.getX(), right = area.getRight();
    int w = area.getWidth();

    // Columns past the component's right edge are not sampled: an area from 0 to 500 in a
    // component 300 wide gives 300 columns. The inner jmin keeps the count from going negative
    // when the area starts beyond that edge.
    if (juce::jmax (x0, 0) + w > getWidth())
        w = getWidth() - juce::jmin (juce::jmax (x0, 0), getWidth());

    // Pixels grow downwards, so values are measured up from the bottom: with the area at 0 to 200
    // and a range of 0 to 1, 0.25 lands at 150.
    const float bottom = (float) (area.getY() + area.getHeight());
    auto yOf = [&] (float v) { return bottom - (v - yMin) * E; };
    const float zeroY = (yMax - yCenter) * E;

    fill.startNewSubPath ((float) x0, zeroY);

    float previousV = 0.0f, previousY = zeroY;
    // t is the column as a fraction of the width, so 200 columns step by 0.005 and end at about
    // 0.995. The test keeps a width of 0 from dividing.
    const float step = w > 0 ? 1.0f / (float) w : 0.0f;
    float t = 0.0f;

    for (int i = 0; i < w; ++i, t += step)
    {
        const float v = value (t);
        const float y = yOf (v);

        if (i == 0 && x0 < 0)
            fill.lineTo ((float) x0, y);

        // A large jump first runs level to the new column and then straight up or down in it,
        // which gives a square edge. With a threshold of 0.5, a change from 0 to 1 at column 40
        // passes through the height of 0 at x 40 before the height of 1; smaller changes are
        // joined by a slanted line.
        if (std::abs (v - previousV) > threshold)
            fill.lineTo ((float) i, previousY);

        fill.lineTo ((float) i, y);
        previousV = v;
        previousY = y;
    }

    if (right > getWidth())
        fill.lineTo ((float) right, previousY);

    // The sub-path is left open: filling closes it along the baseline, but the outline made from
    // it has no stroke there.
    fill.lineTo ((float) right, zeroY);

    // The result is the contour of the stroked line with the line width built in, so paintCurve
    // fills it, and a new width needs a new layout.
    juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (outline, fill);
}

juce::Colour GraphicDisplayComponent::getColourForState (juce::Colour colour) const
{
    if (! isEnabled())
        return scaleAlpha (colour, 0.5f);

    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && source.isDragging())
            return colour;

    return scaleAlpha (colour, isMouseOver() ? 0.9f : 0.8f);
}

juce::Colour GraphicDisplayComponent::findStateColour (int colourId) const
{
    return getColourForState (findColour (colourId));
}

// The two unnamed floats are not used. The gradient covers the component's height with the edge
// colour at both ends and the centre colour at the height of yCenter: for a range of -1 to 1 and
// centre 0, f is 0.5 and it lies in the middle. When yCenter equals yMin, f is 0 and the centre
// colour replaces the bottom one.
void GraphicDisplayComponent::setCentredGradientFill (juce::Graphics& g, int edgeColourId, float, int centreColourId, float)
{
    const auto c1 = findStateColour (edgeColourId), c2 = findStateColour (centreColourId);

    if (c1 == c2)
    {
        g.setColour (c1);
        return;
    }

    const float range = yMax - yMin;
    const float f = range != 0.0f ? juce::jlimit (0.0f, 1.0f, (yCenter - yMin) / range) : 0.0f;
    juce::ColourGradient gradient (c1, 0.0f, 0.0f, c1, 0.0f, (float) getHeight(), false);

    if (f > 0.0f)
        gradient.addColour (1.0 - f, c2);
    else
        gradient.setColour (gradient.getNumColours() - 1, c2);

    g.setGradientFill (gradient);
}

//==============================================================================
void GraphicDisplayComponent::paint (juce::Graphics& g)
{
    // The layout must come first, as the painting below reads the paths and stage positions. The
    // saved states keep colour or clip changes made by an override of paintBackground or
    // paintCurve from reaching the next step; handles come last, on top.
    prepareLayout();
    g.setFont (font);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (findStateColour (guideColourId));
        paintBackground (g);
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        paintCurve (g);
    }

    if (showHandles)
        paintHandles (g);
}

void GraphicDisplayComponent::resized()
{
    markLayoutChanged();
}

void GraphicDisplayComponent::paintBackground (juce::Graphics& g)
{
    g.setColour (findColour (guideColourId));

    for (auto& s : stages)
    {
        // A guide runs along the travel of its direction: the one of x is a level line through the
        // handle's position, the one of y an upright line.
        if (s.directions[0].guide)
            g.drawLine (insetTopLeft.x, s.position.y, (float) getWidth() - insetBottomRight.x, s.position.y, guideLineWidth);

        if (s.directions[1].guide)
            g.drawLine (s.position.x, insetTopLeft.y, s.position.x, (float) getHeight() - insetBottomRight.y, guideLineWidth);
    }
}

void GraphicDisplayComponent::paintCurve (juce::Graphics& g)
{
    setCentredGradientFill (g, startColourId, 0.0f, endColourId, 0.0f);
    g.fillPath (fillPath);
    g.setColour (findStateColour (lineColourId));
    g.fillPath (outlinePath);
}

void GraphicDisplayComponent::paintHandles (juce::Graphics& g)
{
    // Two passes, so that no slope handle of a later stage covers the main handle of an earlier
    // one.
    for (auto& s : stages)
        paintSlopeHandle (g, s);

    for (auto& s : stages)
        paintHandle (g, s);
}

void GraphicDisplayComponent::drawHandleShape (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, float angle, float width,
                                               juce::Colour start, juce::Colour end, juce::Colour line)
{
    // The rectangle is laid around the origin so that the rotation, in radians, turns it about its
    // own centre before it is moved into place. The gradient follows the box of the turned shape:
    // 10 x 20 after a quarter turn is about 10 high, and the colours span those 10 pixels.
    juce::Path shape;
    shape.addRoundedRectangle (-bounds.getWidth() * 0.5f, -bounds.getHeight() * 0.5f, bounds.getWidth(), bounds.getHeight(), radius);
    shape.applyTransform (juce::AffineTransform::rotation (angle).translated (bounds.getCentreX(), bounds.getCentreY()));

    const auto box = shape.getBounds();

    if (! shape.isEmpty() && ! g.getClipBounds().isEmpty())
    {
        g.setGradientFill (juce::ColourGradient (start, 0.0f, box.getY(), end, 0.0f, box.getBottom(), false));
        g.fillPath (shape);
    }

    g.setColour (line);
    g.strokePath (shape, juce::PathStrokeType (width, radius != 0.0f ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::rounded));
}

void GraphicDisplayComponent::paintHandle (juce::Graphics& g, Stage& s)
{
    if (! s.directions[0].enabled && ! s.directions[1].enabled)
        return;

    int state = normalState;

    // The grabbed pointers also serve for hovering: a held direction with no button down means the
    // mouse is merely over the handle.
    if (grabbedX == &s.directions[0] || grabbedY == &s.directions[1])
        state = isMouseButtonDown (true) ? clickedState : hoveredState;

    const auto bounds = s.getHandleBounds();

    if (! s.handleImages[0].isValid())
        drawHandleShape (g, bounds, s.handleRadius, s.handleAngle, s.handleLineWidth, s.handleStartColours[state], s.handleEndColours[state],
                         s.handleLineColours[state]);
    else if (! g.getClipBounds().isEmpty())
        g.drawImageAt (s.handleImages[0], (int) bounds.getX(), (int) bounds.getY());

    g.setColour (findColour (handleTextColourId));
    g.drawText (s.handleText, bounds, juce::Justification::centred, false);

    if (showHandleValueText || (showMouseOverHandleValueText && (state == clickedState || state == hoveredState)))
    {
        auto colour = findColour (valueTextColourId);
        g.setColour (state == normalState ? scaleAlpha (colour, 0.5f) : colour);

        // The text starts 1.25 handle widths from the handle's left edge, so at x 40 with width 10
        // it begins at 52. The cap at the component's width keeps the box from getting a negative
        // width near the right edge.
        const float left = juce::jmin ((float) getWidth(), bounds.getX() + std::floor (1.25f * bounds.getWidth()));
        const juce::Rectangle<float> box (left, bounds.getY(), (float) getWidth() - left, bounds.getHeight());
        drawDirectionValueText (g, &s.directions[0], box);
        drawDirectionValueText (g, &s.directions[1], box.translated (0.0f, font.getHeight()));
    }
}

void GraphicDisplayComponent::paintSlopeHandle (juce::Graphics& g, Stage& s)
{
    // A slope handle goes with a main handle: without an enabled x or y it is not drawn, even when
    // the slope itself is enabled.
    if ((! s.directions[0].enabled && ! s.directions[1].enabled) || ! s.directions[2].enabled)
        return;

    int state = normalState;

    if (grabbedSlope == &s.directions[2])
        state = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ? clickedState : hoveredState;

    const auto bounds = s.getSlopeHandleBounds();

    if (! s.slopeHandleImages[0].isValid())
        drawHandleShape (g, bounds, s.slopeHandleRadius, s.slopeHandleAngle, s.slopeHandleLineWidth, s.slopeHandleStartColours[state],
                         s.slopeHandleEndColours[state], s.slopeHandleLineColours[state]);
    else if (! g.getClipBounds().isEmpty())
        g.drawImageAt (s.slopeHandleImages[0], (int) bounds.getX(), (int) bounds.getY());

    g.drawText (s.slopeHandleText, bounds, juce::Justification::centred, false);

    if (showHandleValueText || (showMouseOverHandleValueText && (state == clickedState || state == hoveredState)))
    {
        auto colour = findColour (valueTextColourId);
        g.setColour (state == normalState ? scaleAlpha (colour, 0.5f) : colour);

        const float left = juce::jmin ((float) getWidth(), bounds.getX() + std::floor (1.25f * bounds.getWidth()));
        drawDirectionValueText (g, &s.directions[2], { left, bounds.getY(), (float) getWidth() - left, bounds.getHeight() });
    }
}

void GraphicDisplayComponent::drawDirectionValueText (juce::Graphics& g, const StageDirection* dir, juce::Rectangle<float> box)
{
    if (dir == nullptr || dir->parameterIndex == unboundId)
        return;

    g.drawText (getDirectionValueText (*dir), box, juce::Justification::topLeft, false);
}

// Only the size of area counts: x is measured from the drawing origin, so 0.25 of a width of 200
// stands at 50. A proportion of exactly 0 gives dashes and gaps as long as the line is thick.
void GraphicDisplayComponent::drawProportionLine (juce::Graphics& g, juce::Rectangle<int> area, float proportion, float thickness)
{
    const float t = juce::jmax (1.0f, thickness);
    const float x = (float) area.getWidth() * proportion;
    const juce::Line<float> line (x, 0.0f, x, (float) area.getHeight());

    if (proportion == 0.0f)
    {
        const float dashes[] = { t, t };
        g.drawDashedLine (line, dashes, 2, t);
    }
    else
    {
        g.drawLine (line, t);
    }
}

//==============================================================================
bool GraphicDisplayComponent::hitTestHandles (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                              StageDirection*& slopeDir)
{
    return DisplayStages::hitHandles (
        stages, stages.size(), e.position, [] (const Stage& s) { return s.getHandleBounds(); },
        [] (const Stage& s) { return s.getSlopeHandleBounds(); }, stage, x, y, slopeDir);
}

bool GraphicDisplayComponent::hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                                 StageDirection*& slopeDir)
{
    // The area lies between areaStart and the handle position, in either order, and the edge flags
    // then push single sides to the component's border. From (20, 30) to (60, 10) with flag 8 it
    // spans x 20 to 60 and y 10 down to the full height.
    auto areaOf = [this] (const Stage& s)
    {
        float left = juce::jmin (s.areaStart.x, s.position.x), right = juce::jmax (s.areaStart.x, s.position.x);
        float top = juce::jmin (s.areaStart.y, s.position.y), bottom = juce::jmax (s.areaStart.y, s.position.y);

        if (s.areaEdges & 1) left = 0.0f;
        if (s.areaEdges & 4) top = 0.0f;
        if (s.areaEdges & 2) right = (float) getWidth();
        if (s.areaEdges & 8) bottom = (float) getHeight();

        return juce::Rectangle<float> (left, top, juce::jmax (0.0f, right - left), juce::jmax (0.0f, bottom - top));
    };

    return DisplayStages::hitAreas (stages, stages.size(), e, areaOf, stage, x, y, slopeDir);
}

bool GraphicDisplayComponent::hitTestStages (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                             StageDirection*& slopeDir)
{
    // The directions are cleared so that none from an earlier test survives a miss. The layout is
    // brought up to date because the mouse may arrive before the next paint. Handles are tried
    // first, and the stage areas count only when no handle is hit.
    x = y = slopeDir = nullptr;
    prepareLayout();

    if (! hitTestHandles (e, stage, x, y, slopeDir) && ! hitTestStageAreas (e, stage, x, y, slopeDir))
        return false;

    return DisplayStages::resolveHit (stages, stage, x, y, slopeDir, false);
}

//==============================================================================
void GraphicDisplayComponent::notify (const std::function<void (Listener&)>& call)
{
    // a listener may delete the display: the others are then not called
    struct AliveChecker
    {
        bool shouldBailOut() const noexcept { return alive == nullptr; }
        juce::Component::SafePointer<GraphicDisplayComponent> alive;
    };

    // When this returns the display may be gone, so a caller that goes on to use members has to
    // hold its own SafePointer, as mouseUp does.
    listeners.callChecked (AliveChecker { this }, call);
}

void GraphicDisplayComponent::sendDragStarted (int parameterIndex)
{
    if (parameterIndex != unboundId)
        notify ([this, parameterIndex] (Listener& l) { l.displayDragStarted (this, parameterIndex); });
}

void GraphicDisplayComponent::sendDragEnded (int parameterIndex)
{
    if (parameterIndex != unboundId)
        notify ([this, parameterIndex] (Listener& l) { l.displayDragEnded (this, parameterIndex); });
}

void GraphicDisplayComponent::sendValueChanged (int parameterIndex, float value)
{
    if (parameterIndex != unboundId)
        notify ([this, parameterIndex, value] (Listener& l) { l.displayValueChanged (this, parameterIndex, value); });
}

//==============================================================================
void GraphicDisplayComponent::mouseMove (const juce::MouseEvent& e)
{
    DisplayStages::hover (*this, e);
}

void GraphicDisplayComponent::mouseEnter (const juce::MouseEvent& e)
{
    // Entering counts as a move, so a handle under the entry point reacts without further
    // movement.
    mouseMove (e);
}

void GraphicDisplayComponent::mouseExit (const juce::MouseEvent&)
{
    DisplayStages::endHover (*this);
}

void GraphicDisplayComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! DisplayStages::grab (*this, e))
        return;

    // Start and running value both take the value held at the press; the running one then gathers
    // the drag. The drag start is announced before any new value. With command held (ctrl outside
    // macOS) the press also resets the direction to its default, and mouseDrag ignores movement
    // while the key stays down.
    auto press = [this, &e] (StageDirection* dir, float& start, float& running)
    {
        if (dir == nullptr)
            return;

        activeParameterIndex = dir->parameterIndex;
        lastTouchedDirection = dir;
        start = running = dir->getValue();
        sendDragStarted (dir->parameterIndex);

        if (e.mods.isCommandDown())
        {
            dir->setValue (dir->defaultValue);
            sendValueChanged (dir->parameterIndex, dir->getValue());
            markLayoutChanged();
        }
    };

    juce::Component::SafePointer<GraphicDisplayComponent> alive (this);
    // Slope, y and x are pressed in this order, so when several are grabbed at once x is the last
    // to set activeParameterIndex and lastTouchedDirection.
    press (grabbedSlope, dragStartSlope, dragSlope);
    if (alive == nullptr) return;
    press (grabbedY, dragStartY, dragY);
    if (alive == nullptr) return;
    press (grabbedX, dragStartX, dragX);
    if (alive == nullptr) return;

    if (lastTouchedDirection != nullptr)
        repaint();

    DisplayStages::beginDrag (*this, e);
}

void GraphicDisplayComponent::applyDrag (StageDirection* dir, float& running, float delta)
{
    // The running value is not clamped, only the value stored from it. With limits 0 to 1, a
    // running 0.9 plus 0.3 is 1.2 and stores 1; moving back by 0.1 leaves 1.1 and still stores 1.
    // The value falls only once the mouse has come back over the overshoot, which keeps the handle
    // in step with the mouse. The limits are looked up by parameter index, and jlimit needs a
    // minimum no greater than the maximum.
    running += delta;
    activeParameterIndex = dir->parameterIndex;
    dir->setValue (juce::jlimit (getParameterMinimum (dir->parameterIndex), getParameterMaximum (dir->parameterIndex), running));
    sendValueChanged (dir->parameterIndex, dir->getValue());
    lastTouchedDirection = dir;
    markLayoutChanged();
}

void GraphicDisplayComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || e.mods.isCommandDown())
        return;

    // Shift makes four times the travel necessary: with bounds of 200, 50 pixels add 0.0625 to x
    // or y instead of 0.25.
    const float fineness = e.mods.isShiftDown() ? 4.0f : 1.0f;
    DisplayStages::rebaseDragOnModifierChange (*this, e);

    // A span of 0 or less (from the description) would divide by zero: such a direction does not move.
    auto span = [fineness] (const StageDirection* dir, float factor) { return fineness * dir->bounds * factor; };
    juce::Component::SafePointer<GraphicDisplayComponent> alive (this);

    // The slope spans half its bounds, so it moves twice as fast as x or y with equal bounds.
    // Pixels grow downwards, so the old position minus the new one makes an upward drag raise the
    // value.
    if (grabbedSlope != nullptr && e.position.y != lastMousePosition.y && span (grabbedSlope, 0.5f) > 0.0f)
        applyDrag (grabbedSlope, dragSlope, (lastMousePosition.y - e.position.y) / span (grabbedSlope, 0.5f));

    if (alive != nullptr && grabbedY != nullptr && e.position.y != lastMousePosition.y && span (grabbedY, 1.0f) > 0.0f)
        applyDrag (grabbedY, dragY, (lastMousePosition.y - e.position.y) / span (grabbedY, 1.0f));

    if (alive != nullptr && grabbedX != nullptr && e.position.x != lastMousePosition.x && span (grabbedX, 1.0f) > 0.0f)
        applyDrag (grabbedX, dragX, (e.position.x - lastMousePosition.x) / span (grabbedX, 1.0f));

    // Stored only after the three directions, since each measures its movement from the same last
    // position.
    if (alive != nullptr)
        lastMousePosition = e.position;
}

void GraphicDisplayComponent::mouseUp (const juce::MouseEvent&)
{
    juce::Component::SafePointer<GraphicDisplayComponent> alive (this);

    // Gestures end in the reverse order of mouseDown.
    for (auto* dir : { grabbedX, grabbedY, grabbedSlope })
    {
        if (alive == nullptr)
            return;

        if (dir != nullptr && dir->parameterIndex != unboundId)
        {
            activeParameterIndex = dir->parameterIndex;
            sendDragEnded (dir->parameterIndex);
        }
    }

    // The grabbed pointers are kept, so with the button up this repaint shows a held handle as
    // hovered, not clicked.
    if (alive != nullptr)
        repaint();
}

} // namespace corvant
