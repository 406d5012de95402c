/*
 * Holds the data behind an envelope editor: a growable list of stages, each with a rate, a level
 * and a slope direction, beside a fixed set of parameter slots that includes the stage count and
 * the zoom. Values from outside arrive by parameter index and are routed to the direction or slot
 * bound to it, while other setters address a stage by position. Changes that affect the drawing go
 * through setNeedsLayout(), which marks the layout stale and repaints. Writing to a stage that
 * does not exist yet creates it, whereas reading one falls back to shared defaults. Grabbed and
 * highlighted directions are raw pointers into the stage list, so they are cleared before it is
 * resized.
 */
#include "EnvelopeComponent.h"

#include "controller/Controller.h"

#include <atomic>
#include <cmath>

namespace corvant
{
namespace
{
// One factor for all envelope components, not one per instance; atomic, so it can be read while
// another thread sets it.
std::atomic<float> wheelSensitivity { 1.0f };

// Stands in for stages past the end of the list when they are read. Being local to the function,
// it is built at the first call and not during static initialisation.
const EnvelopeComponent::Stage& defaultStage()
{
    static const EnvelopeComponent::Stage stage;
    return stage;
}

// States index fixed arrays in each stage, so every state from a caller passes this test before it
// is used as a subscript.
bool isValidState (int state) noexcept { return state >= 0 && state < EnvelopeComponent::numHandleStates; }

bool isValidDirection (int dir) noexcept { return dir >= 0 && dir < 3; }

} // namespace

//==============================================================================
void EnvelopeComponent::Parameter::setValue (float newValue)
{
    // A NaN counts as a change even when a NaN is already held. The flag is only raised here:
    // storing an equal value leaves an earlier change pending until it is cleared.
    if (newValue != value || std::isnan (newValue))
        changed = true;

    value = newValue;
}

EnvelopeComponent::Stage::Stage()
{
    // Each direction sits at the position of its own axis, so an axis constant works as the
    // subscript. The slope alone gets a minimum of -1, as it bends both ways around 0.
    directions[rateAxis].axis = rateAxis;
    directions[rateAxis].behaviour = relativeBehaviour;
    directions[levelAxis].axis = levelAxis;
    directions[levelAxis].behaviour = absoluteBehaviour;
    directions[slopeAxis].axis = slopeAxis;
    directions[slopeAxis].behaviour = relativeBehaviour;
    directions[slopeAxis].minimum = -1.0f;

    // Only the normal state gets colours here. The getters derive the other states from it unless
    // edit-state colours are in use, in which case each state's own entry is returned.
    handleLineColour[normalState] = slopeHandleLineColour[normalState] = juce::Colour (0xffffffff);
    handleStartColour[normalState] = slopeHandleStartColour[normalState] = juce::Colour (0xff808080);
    handleEndColour[normalState] = slopeHandleEndColour[normalState] = juce::Colour (0xff000000);
}

bool EnvelopeComponent::Stage::isChanged() const
{
    return directions[0].changed || directions[1].changed || directions[2].changed;
}

void EnvelopeComponent::Stage::clearChanged()
{
    for (auto& d : directions)
        d.changed = false;
}

juce::Rectangle<float> EnvelopeComponent::Stage::getHandleSize() const
{
    return { 0.0f, 0.0f, handleSize.x, handleSize.y };
}

juce::Rectangle<float> EnvelopeComponent::Stage::getSlopeHandleSize() const
{
    // The normal state's image sets the size whichever state is current, so the box that is hit
    // does not change as the handle goes from one state to another.
    const auto& image = slopeHandleImages[normalState];

    if (image.isValid())
        return { 0.0f, 0.0f, (float) image.getWidth(), (float) image.getHeight() };

    return { 0.0f, 0.0f, slopeHandleSize.x, slopeHandleSize.y };
}

// Rounds the top left corner down to whole pixels but keeps the size: a centre of (10.5, 20) with
// a size of 8 by 8 gives 6.5 and 16, so the box starts at (6, 16). The given rectangle's own
// position is ignored.
static juce::Rectangle<float> boundsAround (juce::Point<float> centre, juce::Rectangle<float> size)
{
    return { std::floor (centre.x - size.getWidth() / 2.0f), std::floor (centre.y - size.getHeight() / 2.0f),
             size.getWidth(), size.getHeight() };
}

juce::Rectangle<float> EnvelopeComponent::Stage::getHandleBounds() const
{
    return boundsAround (handle, getHandleSize());
}

juce::Rectangle<float> EnvelopeComponent::Stage::getSlopeHandleBounds() const
{
    return boundsAround (slopeHandlePosition, getSlopeHandleSize());
}

//==============================================================================
EnvelopeComponent::EnvelopeComponent (Morvex::Controller* controllerToUse)
    : controller (controllerToUse)
{
    // A zoom of 1 shows the whole envelope in the view; the zoom later divides the view's width,
    // so smaller values widen the component.
    parameters[zoomSlot].value = 1.0f;
}

EnvelopeComponent::~EnvelopeComponent()
{
    // Stops the highlight timer while the members its callback writes to still exist.
    stopTimer();
}

void EnvelopeComponent::setMouseWheelSensitivity (float factor)
{
    // A NaN would pass through clampTo() unchanged, so anything not finite becomes 1 first. A
    // factor of 0.5 is raised to 1.
    wheelSensitivity = std::isfinite (factor) ? clampTo (factor, 1.0f, 100.0f) : 1.0f;
}

float EnvelopeComponent::getMouseWheelSensitivity()
{
    return wheelSensitivity;
}

// Scales the zoom in proportion to itself, so a wheel step feels alike at each zoom level. With
// sensitivity 1, a value of 0.5 and a deltaY of 0.2 the step is 0.05 and the result 0.5 * 1.01 =
// 0.505; with Shift the step is 0.5 and the result 0.5 * 1.1 = 0.55. A strong negative movement
// can make the factor negative, which the clamp turns into the lowest zoom.
float EnvelopeComponent::zoomForWheel (float value, float deltaY, bool shift, float lowest)
{
    const float step = clampTo ((shift ? 0.5f : 0.05f) * getMouseWheelSensitivity(), 0.05f, 50.0f);
    return clampTo (value * (deltaY * step + 1.0f), lowest, 1.0f);
}

// Both comparisons fail for a NaN, which is therefore returned as it is; callers that convert the
// result to an integer have to rule it out beforehand.
float EnvelopeComponent::clampTo (float value, float low, float high) noexcept
{
    return value < low ? low : (value > high ? high : value);
}

// Drops the fraction, so 2.9 gives stage 2, and answers -1 for a NaN, a negative value or one at
// or beyond maxStages. The range is tested before the cast because converting a float that does
// not fit an int is undefined.
int EnvelopeComponent::stageNumberOf (float value) noexcept
{
    return std::isfinite (value) && value >= 0.0f && value < (float) maxStages ? (int) value : -1;
}

//==============================================================================
void EnvelopeComponent::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener); // the list ignores one already there
}

void EnvelopeComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

bool EnvelopeComponent::hasParameter (int index) const
{
    // INT_MAX marks an unbound parameter. Without this test, asking for it would match the first
    // entry that has no binding.
    if (index == INT_MAX)
        return false;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            return true;

    return findStageDirection (index) != nullptr;
}

// Replaces the list's contents: stages in order with rate, level and slope, then the slots. An
// index bound in two places appears twice.
void EnvelopeComponent::getParameterIndices (std::vector<int>& indices) const
{
    indices.clear();

    for (auto& stage : stages)
        for (int dir : { rateAxis, levelAxis, slopeAxis })
            if (stage.directions[dir].isBound())
                indices.push_back (stage.directions[dir].parameterIndex);

    for (auto& p : parameters)
        if (p.isBound())
            indices.push_back (p.parameterIndex);
}

// Stage directions are tried before the slots, and only the first direction bound to the index
// takes the value. An index that is bound nowhere is ignored.
void EnvelopeComponent::setParameterValue (int index, float value)
{
    if (index == INT_MAX)
        return;

    if (auto* direction = findStageDirection (index))
    {
        // A value that did not change leaves the editor at rest.
        if (direction->getValue() == value)
            return;

        // The direction stays highlighted for two seconds after its latest change, since each new
        // value restarts the timer and timerCallback() clears the pointer.
        highlightedDirection = direction;
        startTimer (2000);
        direction->setValue (value);
        setNeedsLayout (true);
        return;
    }

    // The slot decides what the value means: the stage count and the zoom are treated specially in
    // setParameterValueAt().
    if (const int slot = indexOfParameter (index); slot >= 0)
        setParameterValueAt ((size_t) slot, value);
}

float EnvelopeComponent::getParameterValue (int index) const
{
    // findParameter() exists only in a non-const form; the cast is for the lookup, and nothing is
    // modified through it.
    auto* p = const_cast<EnvelopeComponent*> (this)->findParameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

// Reaches only the first match and leaves the current value alone, whereas setBoundField() writes
// to every match.
void EnvelopeComponent::setParameterDefault (int index, float value)
{
    if (auto* p = findParameter (index))
        p->defaultValue = value;
}

float EnvelopeComponent::getParameterDefault (int index) const
{
    auto* p = const_cast<EnvelopeComponent*> (this)->findParameter (index);
    return p != nullptr ? p->defaultValue : 0.0f;
}

// The member pointer lets minimum and maximum share one walk. All directions and slots bound to
// the index are written, so duplicates stay in step; the current value is neither clamped nor
// marked as changed.
void EnvelopeComponent::setBoundField (int index, float Parameter::*field, float value)
{
    if (index == INT_MAX)
        return;

    for (auto& stage : stages)
        for (auto& d : stage.directions)
            if (d.parameterIndex == index)
                d.*field = value;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            p.*field = value;

    setNeedsLayout (true);
}

// Reads the first match, stage directions before slots. The fallback covers unbound and unknown
// indices: 0 for a minimum and 1 for a maximum, the plain normalised range.
float EnvelopeComponent::getBoundField (int index, float Parameter::*field, float fallback) const
{
    if (auto* d = findStageDirection (index))
        return d->*field;

    if (const int slot = indexOfParameter (index); slot >= 0)
        return parameters[(size_t) slot].*field;

    return fallback;
}

void EnvelopeComponent::setParameterMinimum (int index, float value) { setBoundField (index, &Parameter::minimum, value); }
float EnvelopeComponent::getParameterMinimum (int index) const { return getBoundField (index, &Parameter::minimum, 0.0f); }
void EnvelopeComponent::setParameterMaximum (int index, float value) { setBoundField (index, &Parameter::maximum, value); }
float EnvelopeComponent::getParameterMaximum (int index) const { return getBoundField (index, &Parameter::maximum, 1.0f); }

// Rebinds the slot only; its value, default and limits stay with it.
void EnvelopeComponent::setParameterIndexAt (size_t slot, int index)
{
    if (slot >= parameters.size())
        return;

    parameters[slot].parameterIndex = index;
    setNeedsLayout (true);
}

int EnvelopeComponent::getParameterIndexAt (size_t slot) const
{
    return slot < parameters.size() ? parameters[slot].parameterIndex : INT_MAX;
}

int EnvelopeComponent::indexOfParameter (int index) const
{
    if (index == INT_MAX)
        return -1;

    for (size_t slot = 0; slot < parameters.size(); ++slot)
        if (parameters[slot].parameterIndex == index)
            return (int) slot;

    return -1;
}

//==============================================================================
void EnvelopeComponent::setNumStages (size_t n)
{
    // The size is capped before the comparison, so a request above maxStages on a full list leaves
    // the stages and the pointers to them untouched.
    n = juce::jmin (n, (size_t) maxStages);

    if (n != stages.size())
    {
        // The grabbed and highlighted directions point into the list.
        grabbedX = grabbedY = grabbedSlope = highlightedDirection = nullptr;
        stages.resize (n);
    }

    // With a fixed count the slot mirrors the list's size. With a variable one it keeps its own
    // value, which getActiveStageCount() caps at the size of the list.
    if (! stageCountVariable)
        parameters[stageCountSlot].setValue ((float) n);

    setNeedsLayout (true);
}

void EnvelopeComponent::setStageCountVariable (bool variable, size_t minCount)
{
    stageCountVariable = variable;
    minStageCount = juce::jmin (minCount, (size_t) maxStages);

    auto& count = parameters[stageCountSlot];

    // Going back to a fixed count takes the list's size again. For a variable count the value is
    // raised only when it lies below the minimum; the negated comparison also catches a NaN.
    if (! variable)
        count.setValue ((float) stages.size());
    else if (! ((float) minStageCount <= count.getValue()))
        count.setValue ((float) minStageCount);

    setNeedsLayout (true);
}

// Grows the list up to and including the given stage and fails only at maxStages or beyond. Growth
// can move the stages in memory, so a Stage or StageDirection pointer taken earlier must not be
// used after this call. The count slot is not touched.
bool EnvelopeComponent::ensureStage (size_t stage)
{
    if (stage >= (size_t) maxStages)
        return false;

    if (stage >= stages.size())
    {
        grabbedX = grabbedY = grabbedSlope = highlightedDirection = nullptr;
        stages.resize (stage + 1);
    }

    return true;
}

// Slots are searched first, then the stage directions, so a slot wins when both hold the index.
EnvelopeComponent::Parameter* EnvelopeComponent::findParameter (int index)
{
    if (index == INT_MAX)
        return nullptr;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            return &p;

    return findStageDirection (index);
}

EnvelopeComponent::StageDirection* EnvelopeComponent::findStageDirection (int index)
{
    // The cast to const selects the const overload, which holds the search; without it this
    // function would call itself forever.
    return const_cast<StageDirection*> (static_cast<const EnvelopeComponent*> (this)->findStageDirection (index));
}

const EnvelopeComponent::StageDirection* EnvelopeComponent::findStageDirection (int index) const
{
    if (index == INT_MAX)
        return nullptr;

    for (auto& stage : stages)
        for (auto& d : stage.directions)
            if (d.parameterIndex == index)
                return &d;

    return nullptr;
}

void EnvelopeComponent::setParameterValueAt (size_t slot, float value)
{
    if (slot >= parameters.size())
        return;

    // A reference is enough for all branches, as none of them resizes the slots.
    auto& p = parameters[slot];

    if (slot == stageCountSlot)
    {
        // The value is count - 1; one that is not finite indexes nothing.
        if (! std::isfinite (value) || p.getValue() == value + 1.0f)
            return;

        // Clamping comes first so that the cast stays in range. With six stages and a minimum of
        // 2, a value of 3 gives a count of 4, a value of 9 is cut to 6, and a value of 0 gives 1,
        // which is raised to 2. The minimum itself is not cut to the list's size.
        int n = (int) clampTo (value, -1.0f, (float) maxStages) + 1;
        n = n >= (int) minStageCount ? juce::jmin (n, (int) stages.size()) : (int) minStageCount;
        p.setValue ((float) n);
        setNeedsLayout (true);
        return;
    }

    if (slot == zoomSlot)
    {
        if (! std::isfinite (value))
            return;

        // Compared before the new value overwrites the old one.
        const bool changed = p.getValue() != value;
        p.setValue (value);

        // Inside a viewport the zoom becomes the component's width: a view 400 wide at zoom 0.5
        // gives 800. The floor of 0.01 prevents a division by zero and limits the width to a
        // hundred times the view. This runs for an unchanged zoom too, so the width can follow a
        // view that was resized.
        if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
            setBounds (getX(), getY(), (int) ((float) viewport->getViewWidth() / juce::jmax (value, 0.01f)), getHeight());
        else if (changed)
            setNeedsLayout (true); // without a viewport the zoom scales the envelope itself

        return;
    }

    if (p.getValue() != value)
    {
        p.setValue (value);
        setNeedsLayout (true);
    }
}

int EnvelopeComponent::getActiveStageCount() const
{
    const float count = parameters[stageCountSlot].getValue();

    // Written as a negation so that a NaN gives 0 as well, before it could reach the integer cast
    // below.
    if (! (count > 0.0f))
        return 0;

    // The slot can hold more than the list does, so the result is cut to stages that exist and can
    // bound a loop over them. A fraction is dropped.
    return (int) juce::jmin (count, (float) stages.size());
}

//==============================================================================
void EnvelopeComponent::setUseEditStateColours (bool use)
{
    if (use != useEditStateColours)
    {
        // The flag only selects which colours the getters return, so a repaint without a new
        // layout is enough.
        useEditStateColours = use;
        repaint();
    }
}

void EnvelopeComponent::setDisplayColour (int colourId, juce::Colour colour)
{
    setColour (colourId, colour);

    // The tint is already stored at this point, so the update finds the new colour.
    if (colourId == tintColourId)
        updateColoursFromTint();

    setNeedsLayout (true);
}

void EnvelopeComponent::setLineWidth (float width)
{
    lineWidth = width;
    setNeedsLayout (true);
}

void EnvelopeComponent::setGuideLineWidth (float width)
{
    guideLineWidth = width;
    setNeedsLayout (true);
}

//==============================================================================
EnvelopeComponent::Stage* EnvelopeComponent::stageAt (size_t stage)
{
    // Access for writing creates what is missing: asking for stage 7 of a list of three makes it
    // eight long. The result is null only at maxStages or beyond, which the setters test for.
    return ensureStage (stage) ? &stages[stage] : nullptr;
}

// Reading does not grow the list, and the result is never null, so the getters can use it without
// a test.
const EnvelopeComponent::Stage* EnvelopeComponent::stageAt (size_t stage) const
{
    return stage < stages.size() ? &stages[stage] : &defaultStage();
}

EnvelopeComponent::StageDirection* EnvelopeComponent::directionAt (size_t stage, int dir)
{
    // The direction is checked first, so that an invalid one does not create a stage as a side
    // effect.
    auto* s = isValidDirection (dir) ? stageAt (stage) : nullptr;
    return s != nullptr ? &s->directions[dir] : nullptr;
}

const EnvelopeComponent::StageDirection* EnvelopeComponent::directionAt (size_t stage, int dir) const
{
    // An invalid direction reads as the first one, which keeps the result non-null for the
    // getters.
    return &stageAt (stage)->directions[isValidDirection (dir) ? dir : 0];
}

// Shared by the plain per-stage setters. The stage is created even when the value turns out to
// equal its default; a layout is requested only for a real difference.
template <typename Value>
void EnvelopeComponent::setStageField (size_t stage, Value Stage::*field, Value value)
{
    if (auto* s = stageAt (stage); s != nullptr && s->*field != value)
    {
        s->*field = value;
        setNeedsLayout (true);
    }
}

namespace
{
using Colours = juce::Colour[EnvelopeComponent::numHandleStates];

// The stage is null when its number was out of range. An invalid state changes no colour, and an
// equal colour requests no layout.
void setStateColour (EnvelopeComponent& owner, EnvelopeComponent::Stage* s, Colours EnvelopeComponent::Stage::*field,
                     int state, juce::Colour colour)
{
    if (s != nullptr && isValidState (state) && (s->*field)[state] != colour)
    {
        (s->*field)[state] = colour;
        owner.setNeedsLayout (true);
    }
}

void setStateImage (EnvelopeComponent& owner, EnvelopeComponent::Stage* s, juce::Image (EnvelopeComponent::Stage::*field)[5],
                    int state, const juce::Image& image)
{
    // Images are not compared, so each valid call requests a layout. That matters for the slope
    // handle, whose box takes its size from the image. A juce::Image shares its pixels when
    // copied, so the caller's copy and this one stay the same picture.
    if (s != nullptr && isValidState (state))
    {
        (s->*field)[state] = image;
        owner.setNeedsLayout (true);
    }
}
} // namespace

void EnvelopeComponent::setStageHandleLineWidth (size_t stage, float width) { setStageField (stage, &Stage::handleLineWidth, width); }
float EnvelopeComponent::getStageHandleLineWidth (size_t stage) const { return stageAt (stage)->handleLineWidth; }

void EnvelopeComponent::setStageHandleLineColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::handleLineColour, state, colour);
}

void EnvelopeComponent::setStageHandleStartColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::handleStartColour, state, colour);
}

void EnvelopeComponent::setStageHandleEndColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::handleEndColour, state, colour);
}

void EnvelopeComponent::setStageSlopeHandleLineColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::slopeHandleLineColour, state, colour);
}

void EnvelopeComponent::setStageSlopeHandleStartColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::slopeHandleStartColour, state, colour);
}

void EnvelopeComponent::setStageSlopeHandleEndColour (size_t stage, int state, juce::Colour colour)
{
    setStateColour (*this, stageAt (stage), &Stage::slopeHandleEndColour, state, colour);
}

// The stored colour of the state, or the Normal colour adjusted for the state.
#define ENVELOPE_STATE_COLOUR_GETTER(getter, field)                                                       \
    juce::Colour EnvelopeComponent::getter (size_t stage, int state) const                                \
    {                                                                                                     \
        if (! isValidState (state))                                                                       \
            return {};                                                                                    \
        const auto* s = stageAt (stage);                                                                  \
        return useEditStateColours ? s->field[state] : getColourForHandleState (s->field[normalState], state); \
    }

// A colour stored for another state than normal is kept while edit-state colours are off and comes
// into effect when they are switched on. An invalid state gives transparent black.
ENVELOPE_STATE_COLOUR_GETTER (getStageHandleLineColour, handleLineColour)
ENVELOPE_STATE_COLOUR_GETTER (getStageHandleStartColour, handleStartColour)
ENVELOPE_STATE_COLOUR_GETTER (getStageHandleEndColour, handleEndColour)
ENVELOPE_STATE_COLOUR_GETTER (getStageSlopeHandleLineColour, slopeHandleLineColour)
ENVELOPE_STATE_COLOUR_GETTER (getStageSlopeHandleStartColour, slopeHandleStartColour)
ENVELOPE_STATE_COLOUR_GETTER (getStageSlopeHandleEndColour, slopeHandleEndColour)
#undef ENVELOPE_STATE_COLOUR_GETTER

void EnvelopeComponent::setStageHandleSize (size_t stage, juce::Point<float> size) { setStageField (stage, &Stage::handleSize, size); }
juce::Point<float> EnvelopeComponent::getStageHandleSize (size_t stage) const { return stageAt (stage)->handleSize; }
void EnvelopeComponent::setStageHandleRadius (size_t stage, float radius) { setStageField (stage, &Stage::handleRadius, radius); }
float EnvelopeComponent::getStageHandleRadius (size_t stage) const { return stageAt (stage)->handleRadius; }
void EnvelopeComponent::setStageHandleAngle (size_t stage, float radians) { setStageField (stage, &Stage::handleAngle, radians); }
float EnvelopeComponent::getStageHandleAngle (size_t stage) const { return stageAt (stage)->handleAngle; }

void EnvelopeComponent::setStageHandleImage (size_t stage, int state, const juce::Image& image)
{
    setStateImage (*this, stageAt (stage), &Stage::handleImages, state, image);
}

void EnvelopeComponent::setStageHandleText (size_t stage, const juce::String& text)
{
    if (auto* s = stageAt (stage))
        s->handleText = text;
}

juce::String EnvelopeComponent::getStageHandleText (size_t stage) const { return stageAt (stage)->handleText; }

juce::Image EnvelopeComponent::getStageHandleImage (size_t stage, int state) const
{
    // An invalid state gives a null image, for which isValid() is false.
    return isValidState (state) ? stageAt (stage)->handleImages[state] : juce::Image();
}

void EnvelopeComponent::setStageSlopeHandleLineWidth (size_t stage, float width) { setStageField (stage, &Stage::slopeHandleLineWidth, width); }
float EnvelopeComponent::getStageSlopeHandleLineWidth (size_t stage) const { return stageAt (stage)->slopeHandleLineWidth; }
void EnvelopeComponent::setStageSlopeHandleSize (size_t stage, juce::Point<float> size) { setStageField (stage, &Stage::slopeHandleSize, size); }
juce::Point<float> EnvelopeComponent::getStageSlopeHandleSize (size_t stage) const { return stageAt (stage)->slopeHandleSize; }
void EnvelopeComponent::setStageSlopeHandleRadius (size_t stage, float radius) { setStageField (stage, &Stage::slopeHandleRadius, radius); }
float EnvelopeComponent::getStageSlopeHandleRadius (size_t stage) const { return stageAt (stage)->slopeHandleRadius; }
void EnvelopeComponent::setStageSlopeHandleAngle (size_t stage, float radians) { setStageField (stage, &Stage::slopeHandleAngle, radians); }
float EnvelopeComponent::getStageSlopeHandleAngle (size_t stage) const { return stageAt (stage)->slopeHandleAngle; }

void EnvelopeComponent::setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image)
{
    setStateImage (*this, stageAt (stage), &Stage::slopeHandleImages, state, image);
}

void EnvelopeComponent::setStageSlopeHandleText (size_t stage, const juce::String& text)
{
    if (auto* s = stageAt (stage))
        s->slopeHandleText = text;
}

juce::String EnvelopeComponent::getStageSlopeHandleText (size_t stage) const { return stageAt (stage)->slopeHandleText; }

juce::Image EnvelopeComponent::getStageSlopeHandleImage (size_t stage, int state) const
{
    return isValidState (state) ? stageAt (stage)->slopeHandleImages[state] : juce::Image();
}

void EnvelopeComponent::setFont (const juce::Font& newFont)
{
    if (newFont != font)
    {
        font = newFont;
        setNeedsLayout (true);
    }
}

#define ENVELOPE_FLAG_SETTER(setter, flag) \
    void EnvelopeComponent::setter (bool value) \
    {                                            \
        flag = value;                            \
        setNeedsLayout (true);                   \
    }

// These do not compare with the old value, so each call requests a layout.
ENVELOPE_FLAG_SETTER (setShowHandles, showHandles)
ENVELOPE_FLAG_SETTER (setShowHandleNumber, showHandleNumber)
ENVELOPE_FLAG_SETTER (setShowHandleValueText, showHandleValueText)
ENVELOPE_FLAG_SETTER (setShowMouseOverHandleValueText, showMouseOverHandleValueText)
#undef ENVELOPE_FLAG_SETTER

void EnvelopeComponent::setInsetTopLeft (juce::Point<float> inset)
{
    insetTopLeft = inset;
    setNeedsLayout (true);
}

void EnvelopeComponent::setInsetBottomRight (juce::Point<float> inset)
{
    insetBottomRight = inset;
    setNeedsLayout (true);
}

void EnvelopeComponent::setStageAreaEdges (size_t stage, int edges)
{
    if (auto* s = stageAt (stage))
        s->areaEdges = edges;
}

int EnvelopeComponent::getStageAreaEdges (size_t stage) const { return stageAt (stage)->areaEdges; }

void EnvelopeComponent::setStageDirectionBehaviour (size_t stage, int dir, int behaviour)
{
    if (auto* d = directionAt (stage, dir); d != nullptr && d->behaviour != behaviour)
    {
        d->behaviour = behaviour;
        setNeedsLayout (true);
    }
}

int EnvelopeComponent::getStageDirectionBehaviour (size_t stage, int dir) const { return directionAt (stage, dir)->behaviour; }

void EnvelopeComponent::setStageDirectionEnabled (size_t stage, int dir, bool enabled)
{
    if (auto* d = directionAt (stage, dir))
    {
        // Switching a direction off puts it back to its default, which also marks it as changed if
        // the value differed. Switching it on keeps whatever value it has.
        d->enabled = enabled;

        if (! enabled)
            d->setValue (d->defaultValue);
    }
}

bool EnvelopeComponent::isStageDirectionEnabled (size_t stage, int dir) const { return directionAt (stage, dir)->enabled; }

void EnvelopeComponent::setStageDirectionGuide (size_t stage, int dir, bool guide)
{
    if (auto* d = directionAt (stage, dir); d != nullptr && d->guide != guide)
    {
        d->guide = guide;
        setNeedsLayout (true);
    }
}

bool EnvelopeComponent::getStageDirectionGuide (size_t stage, int dir) const { return directionAt (stage, dir)->guide; }

void EnvelopeComponent::setStageDirectionOffset (size_t stage, int dir, float offset)
{
    if (auto* d = directionAt (stage, dir); d != nullptr && d->offset != offset)
    {
        d->offset = offset;
        setNeedsLayout (true);
    }
}

float EnvelopeComponent::getStageDirectionOffset (size_t stage, int dir) const { return directionAt (stage, dir)->offset; }

void EnvelopeComponent::setStageDirectionBounds (size_t stage, int dir, float bounds)
{
    if (auto* d = directionAt (stage, dir); d != nullptr && d->bounds != bounds)
    {
        d->bounds = bounds;
        setNeedsLayout (true);
    }
}

float EnvelopeComponent::getStageDirectionBounds (size_t stage, int dir) const { return directionAt (stage, dir)->bounds; }

// Other directions bound to the same index are not released; lookups by index then find the one in
// the earliest stage.
void EnvelopeComponent::setStageDirectionParameterIndex (size_t stage, int dir, int index)
{
    if (auto* d = directionAt (stage, dir))
        d->parameterIndex = index;
}

int EnvelopeComponent::getStageDirectionParameterIndex (size_t stage, int dir) const { return directionAt (stage, dir)->parameterIndex; }

void EnvelopeComponent::setStageDirectionDefault (size_t stage, int dir, float value)
{
    if (auto* d = directionAt (stage, dir))
    {
        d->defaultValue = value;

        // A disabled direction rests at its default, so a new default moves its value along; an
        // enabled one keeps its value.
        if (! d->enabled)
            d->setValue (value);
    }
}

float EnvelopeComponent::getStageDirectionDefault (size_t stage, int dir) const { return directionAt (stage, dir)->defaultValue; }

// Stores by position and bypasses the highlight, its timer and the layout request of
// setParameterValue(). The change is noted in the direction's flag, where isChanged() finds it.
void EnvelopeComponent::setStageDirectionValue (size_t stage, int dir, float value)
{
    if (auto* d = directionAt (stage, dir))
        d->setValue (value);
}

float EnvelopeComponent::getStageDirectionValue (size_t stage, int dir) const { return directionAt (stage, dir)->getValue(); }

// Sets the limit only: a value already outside it is kept as it is.
void EnvelopeComponent::setStageDirectionMinimum (size_t stage, int dir, float value)
{
    if (auto* d = directionAt (stage, dir))
        d->minimum = value;
}

float EnvelopeComponent::getStageDirectionMinimum (size_t stage, int dir) const { return directionAt (stage, dir)->minimum; }

void EnvelopeComponent::setStageDirectionMaximum (size_t stage, int dir, float value)
{
    if (auto* d = directionAt (stage, dir))
        d->maximum = value;
}

float EnvelopeComponent::getStageDirectionMaximum (size_t stage, int dir) const { return directionAt (stage, dir)->maximum; }

// Passing false just clears the mark. JUCE gathers repaint requests and paints later, so a run of
// setter calls does not paint once per call.
void EnvelopeComponent::setNeedsLayout (bool needed)
{
    needsLayout = needed;

    if (needed)
        repaint();
}

void EnvelopeComponent::resized()
{
    // A zoom inside a viewport arrives here too, when setBounds() changes the width.
    setNeedsLayout (true);
}

void EnvelopeComponent::timerCallback()
{
    // Painting does not show the highlight, so clearing it repaints nothing.
    if (! dragging)
        highlightedDirection = nullptr;

    // A single tick is enough; the next changed value for a stage direction starts the timer
    // again.
    stopTimer();
}

} // namespace corvant
