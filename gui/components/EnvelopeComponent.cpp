#include "EnvelopeComponent.h"

#include "controller/Controller.h"

#include <atomic>
#include <cmath>

namespace corvant
{
namespace
{
std::atomic<float> wheelSensitivity { 1.0f };

const EnvelopeComponent::Stage& defaultStage()
{
    static const EnvelopeComponent::Stage stage;
    return stage;
}

bool isFinite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

bool isValidState (int state) noexcept { return state >= 0 && state < EnvelopeComponent::numHandleStates; }

bool isValidDirection (int dir) noexcept { return dir >= 0 && dir < 3; }

float clampTo (float value, float low, float high) noexcept { return value < low ? low : (value > high ? high : value); }

bool isBound (const EnvelopeComponent::Parameter* p) noexcept { return p != nullptr && p->parameterIndex != INT_MAX; }
} // namespace

//==============================================================================
void EnvelopeComponent::Parameter::setValue (float newValue)
{
    if (newValue != value || std::isnan (newValue))
        changed = true;

    value = newValue;
}

EnvelopeComponent::Stage::Stage()
{
    directions[rateAxis].axis = rateAxis;
    directions[rateAxis].behaviour = relativeBehaviour;
    directions[levelAxis].axis = levelAxis;
    directions[levelAxis].behaviour = absoluteBehaviour;
    directions[slopeAxis].axis = slopeAxis;
    directions[slopeAxis].behaviour = relativeBehaviour;
    directions[slopeAxis].minimum = -1.0f;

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
    const auto& image = slopeHandleImages[normalState];

    if (image.isValid())
        return { 0.0f, 0.0f, (float) image.getWidth(), (float) image.getHeight() };

    return { 0.0f, 0.0f, slopeHandleSize.x, slopeHandleSize.y };
}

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
    parameters[zoomSlot].value = 1.0f;
}

EnvelopeComponent::~EnvelopeComponent()
{
    stopTimer();
}

void EnvelopeComponent::setMouseWheelSensitivity (float factor)
{
    wheelSensitivity = std::isfinite (factor) ? clampTo (factor, 1.0f, 100.0f) : 1.0f;
}

float EnvelopeComponent::getMouseWheelSensitivity()
{
    return wheelSensitivity;
}

float EnvelopeComponent::zoomForWheel (float value, float deltaY, bool shift, float lowest)
{
    const float step = clampTo ((shift ? 0.5f : 0.05f) * getMouseWheelSensitivity(), 0.05f, 50.0f);
    return clampTo (value * (deltaY * step + 1.0f), lowest, 1.0f);
}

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
    if (index == INT_MAX)
        return false;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            return true;

    return findStageDirection (index) != nullptr;
}

void EnvelopeComponent::getParameterIndices (std::vector<int>& indices) const
{
    indices.clear();

    for (auto& stage : stages)
        for (int dir : { rateAxis, levelAxis, slopeAxis })
            if (isBound (&stage.directions[dir]))
                indices.push_back (stage.directions[dir].parameterIndex);

    for (auto& p : parameters)
        if (isBound (&p))
            indices.push_back (p.parameterIndex);
}

void EnvelopeComponent::setParameterValue (int index, float value)
{
    if (index == INT_MAX)
        return;

    if (auto* direction = findStageDirection (index))
    {
        // A value that did not change leaves the editor at rest.
        if (direction->getValue() == value)
            return;

        highlightedDirection = direction;
        startTimer (2000);
        direction->setValue (value);
        setNeedsLayout (true);
        return;
    }

    if (const int slot = indexOfParameter (index); slot >= 0)
        setParameterValueAt ((size_t) slot, value);
}

float EnvelopeComponent::getParameterValue (int index) const
{
    auto* p = const_cast<EnvelopeComponent*> (this)->findParameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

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

void EnvelopeComponent::setParameterMinimum (int index, float value)
{
    if (index == INT_MAX)
        return;

    for (auto& stage : stages)
        for (auto& d : stage.directions)
            if (d.parameterIndex == index)
                d.minimum = value;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            p.minimum = value;

    setNeedsLayout (true);
}

float EnvelopeComponent::getParameterMinimum (int index) const
{
    if (auto* d = findStageDirection (index))
        return d->minimum;

    if (const int slot = indexOfParameter (index); slot >= 0)
        return parameters[(size_t) slot].minimum;

    return 0.0f;
}

void EnvelopeComponent::setParameterMaximum (int index, float value)
{
    if (index == INT_MAX)
        return;

    for (auto& stage : stages)
        for (auto& d : stage.directions)
            if (d.parameterIndex == index)
                d.maximum = value;

    for (auto& p : parameters)
        if (p.parameterIndex == index)
            p.maximum = value;

    setNeedsLayout (true);
}

float EnvelopeComponent::getParameterMaximum (int index) const
{
    if (auto* d = findStageDirection (index))
        return d->maximum;

    if (const int slot = indexOfParameter (index); slot >= 0)
        return parameters[(size_t) slot].maximum;

    return 1.0f;
}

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
    n = juce::jmin (n, (size_t) maxStages);

    if (n != stages.size())
    {
        // The grabbed and highlighted directions point into the list.
        grabbedX = grabbedY = grabbedSlope = highlightedDirection = nullptr;
        stages.resize (n);
    }

    if (! stageCountVariable)
        parameters[stageCountSlot].setValue ((float) n);

    setNeedsLayout (true);
}

void EnvelopeComponent::setStageCountVariable (bool variable, size_t minCount)
{
    stageCountVariable = variable;
    minStageCount = juce::jmin (minCount, (size_t) maxStages);

    auto& count = parameters[stageCountSlot];

    if (! variable)
        count.setValue ((float) stages.size());
    else if (! ((float) minStageCount <= count.getValue()))
        count.setValue ((float) minStageCount);

    setNeedsLayout (true);
}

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

    auto& p = parameters[slot];

    if (slot == stageCountSlot)
    {
        // The value is count - 1; one that is not finite indexes nothing.
        if (! std::isfinite (value) || p.getValue() == value + 1.0f)
            return;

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

        const bool changed = p.getValue() != value;
        p.setValue (value);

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

    if (! (count > 0.0f))
        return 0;

    return (int) juce::jmin (count, (float) stages.size());
}

//==============================================================================
void EnvelopeComponent::setUseEditStateColours (bool use)
{
    if (use != useEditStateColours)
    {
        useEditStateColours = use;
        repaint();
    }
}

void EnvelopeComponent::setDisplayColour (int colourId, juce::Colour colour)
{
    setColour (colourId, colour);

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
    return ensureStage (stage) ? &stages[stage] : nullptr;
}

const EnvelopeComponent::Stage* EnvelopeComponent::stageAt (size_t stage) const
{
    return stage < stages.size() ? &stages[stage] : &defaultStage();
}

EnvelopeComponent::StageDirection* EnvelopeComponent::directionAt (size_t stage, int dir)
{
    auto* s = isValidDirection (dir) ? stageAt (stage) : nullptr;
    return s != nullptr ? &s->directions[dir] : nullptr;
}

const EnvelopeComponent::StageDirection* EnvelopeComponent::directionAt (size_t stage, int dir) const
{
    return &stageAt (stage)->directions[isValidDirection (dir) ? dir : 0];
}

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

        if (! d->enabled)
            d->setValue (value);
    }
}

float EnvelopeComponent::getStageDirectionDefault (size_t stage, int dir) const { return directionAt (stage, dir)->defaultValue; }

void EnvelopeComponent::setStageDirectionValue (size_t stage, int dir, float value)
{
    if (auto* d = directionAt (stage, dir))
        d->setValue (value);
}

float EnvelopeComponent::getStageDirectionValue (size_t stage, int dir) const { return directionAt (stage, dir)->getValue(); }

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

void EnvelopeComponent::setNeedsLayout (bool needed)
{
    needsLayout = needed;

    if (needed)
        repaint();
}

void EnvelopeComponent::resized()
{
    setNeedsLayout (true);
}

void EnvelopeComponent::timerCallback()
{
    // Painting does not show the highlight, so clearing it repaints nothing.
    if (! dragging)
        highlightedDirection = nullptr;

    stopTimer();
}

//==============================================================================
// Layout

void EnvelopeComponent::layoutIfNeeded()
{
    if (! needsLayout)
        return;

    const auto area = getLocalBounds();
    updateScale (area);
    updateHandlePositions (area);
    updateCurvePath();
    needsLayout = false;
}

void EnvelopeComponent::updateScale (juce::Rectangle<int> area)
{
    const size_t n = fixZoomWidth ? stages.size() : (size_t) getActiveStageCount();
    float w = 0.0f, widest = 0.0f, h = 0.0f, highest = 0.0f;

    const auto extend = [] (const StageDirection& d, float& run, float& most)
    {
        if (d.behaviour == absoluteBehaviour || d.behaviour == slaveBehaviour)
        {
            most = juce::jmax (most, run);
            run = d.offset + d.bounds;
        }
        else if (d.behaviour != limitBehaviour)
        {
            run += d.bounds + (d.offset > 0.0f ? d.offset : 0.0f);
        }
    };

    for (size_t i = 0; i < n; ++i)
    {
        extend (stages[i].directions[rateAxis], w, widest);
        extend (stages[i].directions[levelAxis], h, highest);
    }

    xExtent = juce::jmax (widest, w);
    yExtent = juce::jmax (highest, h);

    if (! (xExtent > 0.0f) || ! std::isfinite (xExtent))
        xExtent = 1.0f;

    if (! (yExtent > 0.0f) || ! std::isfinite (yExtent))
        yExtent = 1.0f;

    const float innerWidth = (float) area.getWidth() - (insetTopLeft.x + insetBottomRight.x) - 1.0f;
    const float innerHeight = (float) area.getHeight() - (insetTopLeft.y + insetBottomRight.y) - 1.0f;
    const float zoom = parameters[zoomSlot].getValue();

    xScale = innerWidth / (zoom > 0.01f ? zoom : 0.01f) / xExtent;
    yScale = innerHeight / yExtent;
}

void EnvelopeComponent::updateHandlePositions (juce::Rectangle<int> area)
{
    const int active = getActiveStageCount();

    if (lastStageLevelIsAlwaysZero && active > 0)
        stages[(size_t) active - 1].directions[levelAxis].setValue (0.0f);

    const auto slopeBoundsOf = [] (Stage& s)
    {
        const float b = s.directions[levelAxis].bounds;
        s.directions[slopeAxis].bounds = s.start.y > s.handle.y ? -b : b;
    };

    for (size_t i = 0; i < stages.size(); ++i)
    {
        auto& s = stages[i];
        auto& rate = s.directions[rateAxis];
        auto& level = s.directions[levelAxis];
        s.handle = { rate.getValue() * rate.bounds, -(level.getValue() * level.bounds) };

        if (i == 0)
        {
            s.start = { 0.0f, s.handle.y };
        }
        else
        {
            s.start = stages[i - 1].handle;

            if (rate.behaviour == relativeBehaviour || rate.behaviour == limitBehaviour)
            {
                s.handle.x += s.start.x;
            }
            else if (rate.behaviour == slaveBehaviour)
            {
                // A slave rate moves its segment's start, and the previous handle with it.
                for (size_t k = i; k >= 1 && stages[k].directions[rateAxis].behaviour == slaveBehaviour; --k)
                {
                    const float v = stages[k].handle.x - (k == i ? 0.0f : stages[k].directions[rateAxis].offset);
                    stages[k].start.x = v;
                    stages[k - 1].handle.x = v;
                }
            }

            if (level.behaviour == relativeBehaviour || level.behaviour == limitBehaviour)
            {
                s.handle.y += s.start.y;
            }
            else if (level.behaviour == slaveBehaviour)
            {
                s.start.y = stages[i - 1].handle.y;
                s.handle.y = s.start.y + level.offset;
            }
        }

        s.handle.x += rate.offset;
        s.handle.y -= level.offset;

        if (i > 0)
        {
            const auto& prev = stages[i - 1].directions;

            if (rate.behaviour == limitBehaviour)
                s.handle.x = juce::jmin (juce::jmax (s.handle.x, prev[rateAxis].offset), prev[rateAxis].offset + prev[rateAxis].bounds);

            if (level.behaviour == limitBehaviour)
                s.handle.y = juce::jmin (juce::jmax (s.handle.y, -prev[levelAxis].offset - prev[levelAxis].bounds), -prev[levelAxis].offset);
        }

        slopeBoundsOf (s);
    }

    // The envelope starts at the level where its last active stage ends.
    if (active > 0)
    {
        stages[0].start = { 0.0f, stages[(size_t) active - 1].handle.y };
        slopeBoundsOf (stages[0]);
    }

    const float left = (float) area.getX() + insetTopLeft.x;
    const float bottom = (float) (area.getY() + area.getHeight()) - insetBottomRight.y;

    for (auto& s : stages)
    {
        s.start = { left + s.start.x * xScale, bottom + s.start.y * yScale };
        s.handle = { left + s.handle.x * xScale, bottom + s.handle.y * yScale };
    }
}

void EnvelopeComponent::updateCurvePath()
{
    curve.clear();
    const int active = getActiveStageCount();

    if (active == 0 || ! isFinite (stages[0].start))
        return;

    curve.startNewSubPath (stages[0].start);

    // The whole envelope spans at most 1 / 0.01 component widths.
    const int maxSteps = (getWidth() + 2) * 100;
    const float zoom = juce::jmax (parameters[zoomSlot].getValue(), 0.01f);

    for (int i = 0; i < active; ++i)
    {
        auto& s = stages[(size_t) i];

        if (! isFinite (s.start) || ! isFinite (s.handle))
            break;

        walkSegment (s, zoom, maxSteps);
    }
}

void EnvelopeComponent::walkSegment (Stage& s, float zoom, int maxSteps)
{
    const float dx = s.handle.x - s.start.x, dy = s.handle.y - s.start.y;
    const float f = dx >= 0.0f ? 1.0f : -1.0f;
    const bool parked = dx == 0.0f || dy == 0.0f;
    s.slopeHandlePosition = parked ? juce::Point<float> (-100.0f, -100.0f) : juce::Point<float> (s.start.x + dx / 2.0f, s.start.y);

    // The recurrence runs over whole pixels: a segment narrower than one pixel is crossed in
    // one step, so c / width stays within the slope's range and 10^(c / width) stays finite.
    const float width = juce::jmax (std::abs (dx), 1.0f);
    const float c = 3.0f * clampTo (s.directions[slopeAxis].getValue(), -1.0f, 1.0f);

    if (dx == 0.0f)
    {
        s.curveIncrement = -100.0f;
        s.curveMultiplier = 1.0f;
    }
    else if (! (std::abs (c) >= 0.001f))
    {
        s.curveIncrement = -1.0f / width;
        s.curveMultiplier = 1.0f;
    }
    else
    {
        const float bigC = std::pow (10.0f, c);
        s.curveMultiplier = std::pow (10.0f, c / width);
        s.curveIncrement = (s.curveMultiplier - 1.0f) * bigC / (1.0f - bigC);
    }

    const float endX = std::floor (s.handle.x) - 1.0f;
    const float threshold = zoom * 0.001f;
    const int steps = (int) juce::jmin (width + 2.0f, (float) maxSteps);
    bool slopeFound = parked;
    float e = 1.0f;
    float x = std::floor (s.start.x);
    juce::Point<float> last, previousStep (1000.0f, -1000.0f);

    // Only the corners of the walk are added: a point whose step continues the previous one
    // lies on the line already drawn.
    for (int n = 0; n < steps && (f > 0.0f ? x < endX : x > endX); ++n, x += f)
    {
        const juce::Point<float> point (x, s.start.y + dy - e * dy);

        if (n > 0)
        {
            const auto step = point - last;

            if (std::abs (step.x - previousStep.x) > threshold || std::abs (step.y - previousStep.y) > threshold)
                curve.lineTo (last);

            previousStep = step;
        }

        if (! slopeFound && (f > 0.0f ? x >= s.slopeHandlePosition.x : x <= s.slopeHandlePosition.x))
        {
            s.slopeHandlePosition.y = point.y;
            slopeFound = true;
        }

        last = point;
        e = e * s.curveMultiplier + s.curveIncrement;
    }

    if (! slopeFound)
        s.slopeHandlePosition.y = s.start.y + dy / 2.0f;

    curve.lineTo (std::floor (s.handle.x), s.handle.y);
}

//==============================================================================
// Editing

juce::Rectangle<float> EnvelopeComponent::stageArea (const Stage& s) const
{
    float left = s.start.x, right = s.handle.x, top = s.start.y, bottom = s.handle.y;

    if (s.areaEdges & 1) left = 0.0f;
    if (s.areaEdges & 2) right = (float) getWidth();
    if (s.areaEdges & 4) top = 0.0f;
    if (s.areaEdges & 8) bottom = (float) getHeight();

    float x0 = juce::jmin (left, right), w = right - x0;
    float y0 = juce::jmin (top, bottom), h = bottom - y0;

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
        if (d == nullptr)
            return;

        for (int k = found; k > 0 && stages[(size_t) k].directions[axis].behaviour == slaveBehaviour; --k)
            d = &stages[(size_t) k - 1].directions[axis];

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

    const juce::Component::SafePointer<EnvelopeComponent> alive (this);
    const std::pair<StageDirection*, float*> grabs[] = { { x, &dragX }, { y, &dragY }, { slope, &dragSlope } };
    float* starts[] = { &dragStartX, &dragStartY, &dragStartSlope };

    for (size_t g = 0; g < 3; ++g)
    {
        auto* d = grabs[g].first;

        if (d == nullptr)
            continue;

        lastParameterIndex = d->parameterIndex;
        *starts[g] = *grabs[g].second = d->getValue();
        sendDragStarted (d->parameterIndex);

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
    mouseDrag (event);
}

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

        dragValue += delta;
        dragDirection (d, dragValue);
    };

    const float dy = lastMousePosition.y - position.y;
    const float dx = position.x - lastMousePosition.x;

    if (dy != 0.0f && grabbedSlope != nullptr)
        move (grabbedSlope, dragSlope, dy / (sy * grabbedSlope->bounds * 0.5f));

    if (dy != 0.0f && grabbedY != nullptr)
        move (grabbedY, dragY, dy / (sy * grabbedY->bounds));

    if (dx != 0.0f && grabbedX != nullptr)
        move (grabbedX, dragX, dx / (sx * grabbedX->bounds));

    if (alive != nullptr)
        lastMousePosition = position;
}

void EnvelopeComponent::mouseUp (const juce::MouseEvent&)
{
    const juce::Component::SafePointer<EnvelopeComponent> alive (this);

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

    if (zoom.parameterIndex == INT_MAX || std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        juce::Component::mouseWheelMove (event, wheel);
        return;
    }

    zoom.setValue (zoomForWheel (zoom.getValue(), wheel.deltaY, event.mods.isShiftDown(), 0.01f));
    setNeedsLayout (true);
    lastParameterIndex = zoom.parameterIndex;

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
    const int n = getActiveStageCount() - 1;
    const auto position = event.position;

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
            insertStage (k == 0 ? 0 : (size_t) k - 1);
            return;
        }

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

void EnvelopeComponent::copyStage (size_t to, size_t from)
{
    for (int dir : { rateAxis, levelAxis, slopeAxis })
        setNotified (stages[to].directions[dir], stages[from].directions[dir].getValue());
}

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

void EnvelopeComponent::insertStage (size_t a)
{
    const int c = getActiveStageCount();

    if ((size_t) c >= stages.size() || a >= stages.size())
        return;

    auto& count = parameters[stageCountSlot];
    count.setValue ((float) (c + 1));
    sendValueChanged (count.parameterIndex, count.getValue() - 1.0f);

    for (size_t k = stages.size() - 1; k >= a + 1; --k)
        copyStage (k, k - 1);

    if (lastStageLevelIsAlwaysZero)
        setNotified (stages[(size_t) c].directions[levelAxis], 0.0f);

    shiftStageSlots ((int) a, c + 1, 1);
    setNeedsLayout (true);
}

void EnvelopeComponent::removeStage (size_t k)
{
    const int c = getActiveStageCount();

    if ((int) minStageCount >= c || k >= stages.size())
        return;

    auto& count = parameters[stageCountSlot];
    count.setValue ((float) (c - 1));
    sendValueChanged (count.parameterIndex, count.getValue() - 1.0f);

    for (size_t i = k; i + 1 < stages.size(); ++i)
        copyStage (i, i + 1);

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
    const bool bright = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) >= 0.6f;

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

    needsLayout = true;
}

void EnvelopeComponent::paintEnvelope (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (needsLayout)
    {
        updateScale (area);
        updateHandlePositions (area);
        updateCurvePath();
        needsLayout = false;
    }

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

        if (s.directions[rateAxis].guide)
            g.drawLine ((float) area.getX() + insetTopLeft.x, s.handle.y, (float) area.getRight() - insetBottomRight.x, s.handle.y,
                        guideLineWidth);

        if (s.directions[levelAxis].guide)
            g.drawLine (s.handle.x, (float) area.getY() + insetTopLeft.y, s.handle.x, (float) area.getBottom() - insetBottomRight.y,
                        guideLineWidth);
    }
}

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
    if (! isBound (direction) || controller == nullptr)
        return;

    const int index = direction->parameterIndex;
    const float v = direction->axis == slopeAxis ? direction->getValue() * 0.5f + 0.5f : direction->getValue();
    const auto text = controller->getParameterTextForValue (index, v) + " " + controller->getParameterLabel (index);
    g.drawText (text, r, juce::Justification::topLeft, false);
}

} // namespace corvant
