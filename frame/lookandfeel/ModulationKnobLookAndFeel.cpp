/*
 * Paints a rotary knob in layers from back to front: track, value arc, body, shading, pointer and
 * then modulation marks, so the marks stay visible on top. Geometry and arcs come from the base
 * class, and the modulation state is read from the slider's properties at each paint.
 */
#include "ModulationKnobLookAndFeel.h"

#include <cmath>

namespace brackvane::plugins
{

void ModulationKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                                  float startAngle, float endAngle, juce::Slider& slider)
{
    const auto k = makeGeometry (slider, x, y, width, height, proportion, startAngle, endAngle, 4);
    const auto& properties = slider.getProperties();

    fillArc (g, k, startAngle, endAngle, 1.5f,
             withAlphaFactor (slider.findColour (knobTrackColourId), ! k.enabled ? 0.4f : (k.hover ? 1.0f : 0.9f)));

    auto valueColour = slider.findColour (knobValueColourId);
    valueColour = k.enabled ? withAlphaFactor (valueColour, k.hover ? 1.0f : 0.8f)
                            : withAlphaFactor (valueColour.withSaturation (0.0f), 0.1f);
    fillArc (g, k, valueArcStart (slider, startAngle, endAngle), k.angle, 1.5f, valueColour);

    const float step = k.small ? 2.0f : 3.0f;
    const auto s1 = juce::jmax (0.0f, k.d - 10.0f);
    g.setColour (withAlphaFactor (ownColour (k.small ? smallKnobBodyColourId : knobBodyColourId), k.enabled ? 1.0f : 0.4f));
    g.fillEllipse (k.left + 5.0f, k.top + 5.0f, s1, s1);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 51), k.cx, k.top + 5.0f + step + k.r,
                                             juce::Colours::transparentBlack, k.cx, k.top + 5.0f + step, true));
    g.fillEllipse (k.left, k.top + 5.0f + step, k.d, k.d);

    // Knob angles run clockwise from the top, while cos and sin start at the x axis, so a quarter
    // turn is taken off: angle 0 becomes direction (0, -1), straight up.
    const auto a = k.angle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> direction (std::cos (a), std::sin (a)), centre (k.cx, k.cy);
    juce::Path pointer;
    pointer.startNewSubPath (centre + direction * 2.0f);
    pointer.lineTo (centre + direction * (0.49f * juce::jmax (0.0f, s1 - 2.0f * step)));
    g.setColour (valueColour);
    g.strokePath (pointer, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    const auto white = juce::Colours::white.withAlpha ((juce::uint8) 230);

    if (properties.contains ("modDepth"))
    {
        // The depth is a fraction of the full sweep. With a sweep from 0 to 4, the knob at 3 and
        // depth 0.5, m is 2: the arc covers 3 to 4, or 1 to 4 when bipolar.
        const auto m = (endAngle - startAngle) * (float) properties["modDepth"];
        const auto clampAngle = [&] (float v) { return juce::jlimit (startAngle, endAngle, v); };
        float from = k.angle, to = clampAngle (k.angle + m);

        if ((bool) properties["modBipolar"])
        {
            const auto a1 = clampAngle (k.angle + m), a2 = clampAngle (k.angle - m);
            from = juce::jmin (a1, a2);
            to = juce::jmax (a1, a2);
        }

        if (from != to)
            fillArc (g, k, from, to, 1.5f, white);
    }

    // A disabled knob loses its dots but keeps the depth arc.
    if (const auto* values = properties.getVarPointer ("modValues"); values != nullptr && values->isArray() && k.enabled)
    {
        g.setColour (white);

        for (const auto& v : *values->getArray())
        {
            // Each value is a proportion of the sweep and is not clamped. Subtracting 2 centres
            // the 4-pixel dot on the knob's edge.
            const auto b = startAngle + (float) v * (endAngle - startAngle);
            g.fillEllipse (k.cx + k.r * std::sin (b) - 2.0f, k.cy - k.r * std::cos (b) - 2.0f, 4.0f, 4.0f);
        }
    }
}

} // namespace brackvane::plugins
