/*
 * Draws one LFO cycle as a curve, with a handle that follows the running phase and output.
 * Parameter values arrive in setParameterValue, which sorts them by cost: phase and output repaint
 * just the handle, the curve's own parameters mark the layout as changed, and rate and activity
 * decide whether the handle is shown. For a new layout updatePaths sets up a private LFO, and
 * getCurveValueAt then draws samples from it or reads the random table.
 */
#include "LFODisplayComponent.h"

#include "controller/Controller.h"

#include <algorithm>
#include <cmath>

namespace corvant
{

namespace
{
enum Position
{
    shapePosition = 0,
    ratePosition,
    symmetryPosition,
    amountPosition,
    saturationPosition,
    startPhasePosition,
    activePosition,
    phasePosition,
    outputPosition,
    numPositions
};

// LFO block parameters of record 0: shape, rate in cycles per second, start phase, symmetry, amount
constexpr int lfoShape = 23, lfoRate = 25, lfoStartPhase = 26, lfoSymmetry = 28, lfoAmount = 29;
} // namespace

LFODisplayComponent::LFODisplayComponent (Morvex::Controller* c)
    : GraphicDisplayComponent (c)
{
    setNumParameters (numPositions);
    // Half way up the display, where the handle stays until an output value arrives.
    parameters[outputPosition].value = 0.5f;
    setYMin (-1.0f);
    setYMax (1.0f);
    setYCenter (0.0f);
    setInsetTopLeft ({ 0.0f, -2.0f });
    setInsetBottomRight ({ 0.0f, -2.0f });
}

void LFODisplayComponent::setActiveMinimum (float v)
{
    activeMinimum = v;
    updateAnimation();
}

void LFODisplayComponent::setActiveMaximum (float v)
{
    activeMaximum = v;
    updateAnimation();
}

bool LFODisplayComponent::isActive() const
{
    const float v = getParameterValueAt (activePosition);
    return v >= activeMinimum && v <= activeMaximum;
}

void LFODisplayComponent::updateAnimation()
{
    // a fast LFO's phase could not be followed at 20 frames per second
    animatePhase = isActive() && getParameterValueAt (ratePosition) < 0.7f && getParameterIndexAt (phasePosition) != unboundId;
    markForRepaint();
}

void LFODisplayComponent::setParameterValue (int parameterIndex, float value)
{
    const int position = indexOfParameter (parameterIndex);

    // Unbound slots carry unboundId themselves, so a search for that id could find one of them.
    if (position < 0 || parameterIndex == unboundId)
        return;

    auto& p = parameters[(size_t) position];

    if (position == phasePosition || position == outputPosition)
    {
        // Only the phase handle follows these: repaint where it was and where it is, if shown.
        if (p.getValue() != value)
        {
            // Has to be taken before the value changes, or the old handle would stay on screen.
            // While the handle is hidden both areas are empty and nothing is repainted.
            const auto before = getPhaseHandleArea();
            p.setValue (value);

            if (const auto area = before.getUnion (getPhaseHandleArea()); ! area.isEmpty())
                repaint (area);
        }

        return;
    }

    if (p.getValue() != value || std::isnan (value))
    {
        p.setValue (value);
        markForRepaint();
    }

    // Runs for an unchanged value too, so the shape is converted and the layout marked on each
    // such call.
    switch (position)
    {
        case shapePosition:
            shape = controller != nullptr ? (juce::int64) controller->getParameterIntegerValue (parameterIndex, value) : 0;
            markLayoutChanged();
            break;
        case symmetryPosition:
        case amountPosition:
        case saturationPosition:
        case startPhasePosition:
            markLayoutChanged();
            break;
        // The curve is drawn at a fixed rate and regardless of activity, so neither parameter
        // marks the layout as changed.
        case ratePosition:
        case activePosition:
            updateAnimation();
            break;
        default:
            break;
    }
}

void LFODisplayComponent::updatePaths (juce::Rectangle<int> area)
{
    const float sym = getParameterIndexAt (symmetryPosition) != unboundId ? getParameterValueAt (symmetryPosition) : 0.5f;
    // Maps 0..1 to -1..1, so 0.25 becomes -0.5 and inverts the curve at half depth. An unbound
    // amount counts as full depth.
    const float amount = getParameterIndexAt (amountPosition) != unboundId ? 2.0f * getParameterValueAt (amountPosition) - 1.0f : 1.0f;
    float multiplier = 1.0f;

    if (shape == 0 || shape == 1)
    {
        smoothThreshold = 0.0f;
    }
    else if (shape == 4 || shape == 5)
    {
        smoothThreshold = 0.25f;
    }
    else if (shape == 10)
    {
        smoothThreshold = 0.01f;
        multiplier = 8.0f;
    }
    else if (shape == 11)
    {
        smoothThreshold = 0.0f;
        multiplier = 8.0f;
    }
    else if (shape <= 9 && shape >= 2)
    {
        // Reached for shapes 2, 3 and 6 to 9, as 4 and 5 were taken above. A shape outside 0 to 11
        // keeps the threshold of the previous layout.
        smoothThreshold = 0.01f;
    }

    // one LFO sample per column: a rate of 1 is one cycle over the width
    const float columns = (float) juce::jmax (1, juce::jmin (getWidth(), area.getWidth()));
    const float startPhase = getParameterValueAt (startPhasePosition);
    // The column count serves as the sample rate: 180 columns at one cycle per second make one
    // cycle in 180 samples. The lower limit of 1 keeps the rate above zero for a component without
    // width.
    lfo.prepare (columns, 1);
    lfo.setParameter (lfoShape, (float) shape);
    lfo.setParameterNormalised (lfoSymmetry, sym);
    lfo.setParameterNormalised (lfoAmount, amount);
    // A start phase of 0 is passed as 1, one full cycle on and so the same point of the wave.
    lfo.setParameterNormalised (lfoStartPhase, startPhase > 0.0f ? startPhase : 1.0f);
    lfo.setParameterNormalised (lfoRate, multiplier);
    lfo.noteOn (0, 0, 36, 0.0f, 1.0f, 0, 0);

    // Comes last because the curve takes its samples from the LFO started above.
    GraphicDisplayComponent::updatePaths (area);
}

float LFODisplayComponent::getCurveValueAt (float t)
{
    // Ignores t: each call advances the LFO by one sample, so the points have to be asked for once
    // each, from left to right.
    if (shape >= 0 && shape <= 9)
        return lfo.processSample (0.0f);

    // Holds one table entry per eighth of the width: t = 0.3 gives 2.4 and entry 2, and t = 1
    // reads the ninth entry.
    if (shape == 10)
        return randomTable[juce::jlimit (0, 8, (int) (8.0f * t))];

    if (shape == 11)
    {
        const float u = 8.0f * t, f = std::floor (u);
        const int i = juce::jlimit (0, 8, (int) u), next = juce::jlimit (0, 8, (int) (u + 1.0f));
        // Blends neighbouring entries: t = 0.3 gives 0.6 of entry 2 plus 0.4 of entry 3. At t = 1
        // both indices are limited to 8.
        return (1.0f - (u - f)) * randomTable[i] + (u - f) * randomTable[next];
    }

    return 0.0f;
}

juce::Colour LFODisplayComponent::findStateColour (int colourId) const
{
    auto colour = GraphicDisplayComponent::findStateColour (colourId);
    // An inactive display keeps its line colour and fades the others to a quarter, so alpha 200
    // becomes 50.
    if (colourId != lineColourId && ! isActive())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.25f)));

    return colour;
}

juce::Point<float> LFODisplayComponent::getPhaseHandleCentre() const
{
    float a = getParameterValueAt (phasePosition) - getParameterValueAt (startPhasePosition);

    // Phase 0.1 with start phase 0.25 gives -0.15, which becomes 0.85. Infinite values stay as
    // they are for the callers to reject.
    if (a < 0.0f && std::isfinite (a))
        a -= std::floor (a); // behind the start phase: one cycle on

    const auto area = getDisplayArea().toFloat();
    return { (float) getWidth() * a, area.getBottom() - getParameterValueAt (outputPosition) * area.getHeight() };
}

juce::Rectangle<int> LFODisplayComponent::getPhaseHandleArea() const
{
    const auto centre = getPhaseHandleCentre();

    if (! animatePhase || ! std::isfinite (centre.x) || ! std::isfinite (centre.y))
        return {};

    // Room for the shape turned by its angle and for its outline.
    const auto size = getHandleSize();
    // A square turned by 45 degrees is about 1.42 times as wide, so 1.5 covers any angle. Size 8
    // with line width 1 gives 15.
    const float side = 1.5f * std::max (size.x, size.y) + getHandleLineWidth() + 2.0f;
    return juce::Rectangle<float> (side, side).withCentre (centre).getSmallestIntegerContainer();
}

void LFODisplayComponent::paint (juce::Graphics& g)
{
    // The curve goes first so that the handle lies on top of it.
    GraphicDisplayComponent::paint (g);

    if (! animatePhase)
        return;

    const auto centre = getPhaseHandleCentre();

    if (! std::isfinite (centre.x) || ! std::isfinite (centre.y))
        return;

    const auto size = getHandleSize();
    drawHandleShape (g, juce::Rectangle<float> (size.x, size.y).withCentre (centre), getHandleRadius(), getHandleAngle(), getHandleLineWidth(),
                     findColour (handleStartColourId), findColour (handleEndColourId), findColour (handleLineColourId));
}

} // namespace corvant
