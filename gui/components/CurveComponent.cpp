/*
 * Lays a keyboard behind an envelope editor and restricts how its handles move sideways. The base
 * class does the editing; constrainValue narrows a single value after the base's own limits.
 * insertStage and removeStage let the base change the stages first and pin the edges afterwards,
 * since a different stage may then be first or last.
 */
#include "CurveComponent.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvant
{

CurveComponent::CurveComponent (Morvex::Controller* c)
    : EnvelopeComponent2 (c)
{
    // 0x4c is 76 of 255, so both default key colours are about 30 % opaque.
    setColour (whiteKeyColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    setColour (blackKeyColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
}

void CurveComponent::setDrawKeyboard (bool shouldDraw)
{
    drawKeyboard = shouldDraw;
    markForRepaint();
}

void CurveComponent::setMoveFirstAndLastStageToEdges (bool shouldMove)
{
    moveFirstAndLastStageToEdges = shouldMove;
}

float CurveComponent::noteToX (juce::Rectangle<float> area, int note)
{
    // In an area at x 0 and 256 wide, note 60 starts at 60 / 128 * 256 = 120. Note 128, one past
    // the last key, gives the right edge, which getKeyBounds needs for key 127.
    return area.getX() + (float) note / (float) numKeys * area.getWidth();
}

juce::Rectangle<float> CurveComponent::getKeyBounds (juce::Rectangle<float> area, int note)
{
    const float x0 = noteToX (area, note), x1 = noteToX (area, note + 1);
    return { x0, area.getY(), x1 - x0 - 1.0f, area.getHeight() };
}

bool CurveComponent::isBlackKey (int note)
{
    // The name is requested with sharps, so a black key is recognised by its # alone.
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3).containsChar ('#');
}

void CurveComponent::paintKeyboard (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto white = findColour (whiteKeyColourId), black = findColour (blackKeyColourId);
    // C keys stand out with 1.5 times the white alpha: 76 becomes 114. The cap at 255 keeps the
    // 8-bit cast from wrapping.
    const auto c = white.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) white.getAlpha() * 1.5f)));

    for (int n = 0; n < numKeys; ++n)
    {
        const auto name = juce::MidiMessage::getMidiNoteName (n, true, true, 3);
        const bool blackKey = name.containsChar ('#');
        // The black test must come first, because the name of C sharp also starts with C.
        g.setColour (blackKey ? black : name.startsWithChar ('C') ? c : white);
        g.fillRect (getKeyBounds (area, n));
    }
}

void CurveComponent::paint (juce::Graphics& g)
{
    if (drawKeyboard)
        paintKeyboard (g, getDisplayArea().toFloat());

    EnvelopeComponent2::paint (g);
}

float CurveComponent::constrainValue (size_t stage, StageDirection& d, float& value)
{
    EnvelopeComponent2::constrainValue (stage, d, value);

    if (d.axis != horizontal || d.behaviour != abslimit)
        return value;

    const size_t active = getActiveCount();

    // A pinned edge handle discards the requested x, so a sideways drag leaves it where it is.
    if (stage == 0 && moveFirstAndLastStageToEdges)
        value = d.minimum;
    else if (stage + 1 == active && moveFirstAndLastStageToEdges)
        value = d.maximum;
    else
    {
        // jlimit needs ordered limits; should maximum lie below minimum, the range shrinks to
        // minimum alone.
        value = juce::jlimit (d.minimum, juce::jmax (d.minimum, d.maximum), value);

        // The neighbours narrow the range further: between 0.2 and 0.6, a requested 0.75 becomes
        // 0.6. The right neighbour is applied last and wins if the two are out of order.
        if (stage > 0 && stage <= stages.size())
            value = juce::jmax (value, stages[stage - 1].directions[horizontal].getValue());

        if (stage + 1 < active)
            value = juce::jmin (value, stages[stage + 1].directions[horizontal].getValue());
    }

    return value;
}

void CurveComponent::moveEdgeStages()
{
    const size_t active = getActiveCount();

    if (! moveFirstAndLastStageToEdges || active == 0)
        return;

    if (auto& x = stages[0].directions[horizontal]; x.behaviour == abslimit)
        setDirectionNotified (x, x.minimum);

    if (auto& x = stages[active - 1].directions[horizontal]; x.behaviour == abslimit)
        setDirectionNotified (x, x.maximum);
}

void CurveComponent::insertStage (size_t index, juce::Point<float> position)
{
    EnvelopeComponent2::insertStage (index, position);
    moveEdgeStages();
}

void CurveComponent::removeStage (size_t index)
{
    EnvelopeComponent2::removeStage (index);
    moveEdgeStages();
}

} // namespace corvant
