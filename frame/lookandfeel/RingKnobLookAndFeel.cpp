/*
 * Paints a rotary knob in layers from back to front: ring, value arc, body discs with a shadow
 * between them, then the pointer. Sizes, angle and state come from one geometry object, so the
 * layers stay aligned.
 */
#include "RingKnobLookAndFeel.h"

#include <cmath>

namespace brackvane::plugins
{

void RingKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                            float startAngle, float endAngle, juce::Slider& slider)
{
    const auto k = makeGeometry (slider, x, y, width, height, proportion, startAngle, endAngle, 0);
    const auto sliderColour = [&slider] (int id) { return slider.findColour (id); };

    fillArc (g, k, startAngle, endAngle, 3.0f,
             withAlphaFactor (sliderColour (knobTrackColourId), ! k.enabled ? 0.4f : (k.hover ? 1.0f : 0.9f)));
    fillArc (g, k, valueArcStart (slider, startAngle, endAngle), k.angle, 3.0f,
             withAlphaFactor (sliderColour (knobValueColourId), ! k.enabled ? 0.4f : (k.hover ? 1.0f : 0.8f)));

    // The four body colours are consecutive ids counted from this base, so palette (0) to palette
    // (3) rely on that numbering.
    const int base = k.small ? smallKnobBodyColourId : knobBodyColourId;
    const auto palette = [&] (int i) { return withAlphaFactor (ownColour (base + i), k.enabled ? 1.0f : 0.4f); };
    const float step = k.small ? 2.0f : 3.0f;

    // Each disc shrinks by twice its extra offset and so stays concentric: d = 50 with step 3
    // gives 40 at offset 5, 38 at 6 and 32 at 9.
    const auto s1 = juce::jmax (0.0f, k.d - 10.0f);
    g.setColour (palette (0));
    g.fillEllipse (k.left + 5.0f, k.top + 5.0f, s1, s1);

    const auto s2 = juce::jmax (0.0f, s1 - 2.0f);
    g.setColour (palette (1));
    g.fillEllipse (k.left + 6.0f, k.top + 6.0f, s2, s2);

    // A soft shadow, 20% black (51 of 255) at its centre and shifted down; the next disc covers
    // its middle.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 51), k.cx, k.top + 6.0f + step + k.r,
                                             juce::Colours::transparentBlack, k.cx, k.top + 6.0f + step, true));
    g.fillEllipse (k.left, k.top + 6.0f + step, k.d, k.d);

    const auto s3 = juce::jmax (0.0f, s2 - 2.0f * step);
    g.setColour (palette (2));
    g.fillEllipse (k.left + 6.0f + step, k.top + 6.0f + step, s3, s3);

    // Knob angles start at the top, while cos and sin start at the right, hence the quarter turn:
    // angle 0 gives (0, -1), straight up.
    const auto a = k.angle - juce::MathConstants<float>::halfPi;
    const juce::Point<float> direction (std::cos (a), std::sin (a)), centre (k.cx, k.cy);
    juce::Path pointer;
    pointer.startNewSubPath (centre + direction * 2.0f);
    pointer.lineTo (centre + direction * (0.4f * s3));
    g.setColour (palette (3));
    g.strokePath (pointer, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

} // namespace brackvane::plugins
