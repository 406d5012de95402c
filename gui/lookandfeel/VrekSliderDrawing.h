#pragma once

#include "gui/lookandfeel/VrekControlDrawing.h"

namespace brackvane_utilities
{

/** Slider drawing of the base Vrek look (fluted knob with ticks, pill fader with a round shadowed
    thumb, flat bar) and the pieces the further looks share with it. Angles are radians clockwise
    from twelve o'clock; positions are in the slider's own coordinates. */
namespace VrekSliderDrawing
{
    /** The scale's step count: 1 / interval halved while above 24, or 10 without an interval. */
    float getStepCount (const juce::Slider& slider);

    /** The slider's "inset" and "center" properties as numbers (0 when absent). */
    float getInset (const juce::Component& component);
    float getCenter (const juce::Component& component);

    /** The slider's value text box: its first child when that is a label, else null. */
    const juce::Label* getTextBox (const juce::Slider& slider);

    /** The height left above the text box: the slider's height less the text box's when it has
        one, else `height`. */
    float getHeightAboveTextBox (const juce::Slider& slider, float height);

    /** The angle travelled to the proportion pos (clamped to 0..1) between two angles. */
    float getValueAngle (float startAngle, float endAngle, float pos);

    /** The base look's thumb radius: 0.4 x the smaller side, at most 20, truncated. */
    int getThumbRadius (const juce::Slider& slider);

    /** The base knob drawn into (x, y, width, height). */
    void drawRotary (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, int x, int y, int width, int height,
                     float pos, float startAngle, float endAngle);

    /** Base look: bar for bar sliders, the fader for LinearHorizontal / LinearVertical, the
        framework's drawing for the other styles. */
    void drawLinear (juce::Graphics& g, juce::LookAndFeel_V4& look, const VrekPalette& palette, juce::Slider& slider, int x, int y,
                     int width, int height, float pos, float minPos, float maxPos, juce::Slider::SliderStyle style);

    /** The fader's thin track box, no text box; the framework's layout for bars and knobs; the
        whole slider for other styles. `cap` limits the track's thickness (4 in the base look);
        `subtractLabel` takes a text box's height off a vertical slider. */
    juce::Slider::SliderLayout getLayout (juce::LookAndFeel_V4& look, juce::Slider& slider, float cap = 4.0f, bool subtractLabel = true);

    /** A fader with a tick scale of six marks in `track`, a pill groove along (x, y, width,
        height) and a round thumb of diameter `thumb` centred at pos, shadowed below. */
    void drawRoundThumbFader (juce::Graphics& g, const VrekPalette& palette, juce::Rectangle<float> track, float x, float y,
                              float width, float height, float pos, bool vertical, float thumb);

    /** A pill of the rectangle lengthened by half its thickness at both ends. */
    void fillGroove (juce::Graphics& g, juce::Rectangle<float> r, bool vertical, juce::Colour colour);

    /** A round-bottomed shadow hanging from the middle of `thumb`, black 0x26 fading downwards. */
    void fillThumbShadow (juce::Graphics& g, juce::Rectangle<float> thumb);

    /** A trapezoid under a thumb: top edge (left, top, width), bottom edge `inset` shorter at each
        end, `depth` deep, black at `alpha` fading downwards. */
    void fillTrapezoidShadow (juce::Graphics& g, float left, float top, float width, float inset, float depth, juce::uint8 alpha);

    /** A radial black shade in `disc`: opaque at the centre to clear at its edge, with a black stop
        at `blackStop` (none when 0), every alpha times `opacity`. */
    void fillRadialShade (juce::Graphics& g, juce::Rectangle<float> disc, float blackStop, float opacity);

    /** Fills an ellipse with a vertical gradient from `top` at its top to `bottom` at its bottom. */
    void fillEllipseWithGradient (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom);

    /** Whether a style runs vertically (LinearVertical, LinearBarVertical, two- and three-value vertical). */
    bool isVerticalStyle (juce::Slider::SliderStyle style);
} // namespace VrekSliderDrawing

} // namespace brackvane_utilities
