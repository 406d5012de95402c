/*
 * Draws the knobs, faders and bars of the lettered Vrek variants and computes their thumb radii
 * and track layouts. The public functions switch on the variant: base is handed to
 * VrekSliderDrawing, knobs go to one routine per letter, and faders and bars go through a
 * short-lived Fader holding the arguments of one paint. Layout and drawing depend on each other,
 * because several faders add back at paint time the thumb space the layout took off the track.
 * Shapes are painted back to front, and the optional value text is put on top at the end.
 */
#include "gui/lookandfeel/VrekVariantSliderDrawing.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/VUMeter.h"
#include "gui/lookandfeel/VrekKnobOutlines.h"
#include "utilities/GraphicsHelpers.h"

#include <cmath>

namespace brackvane_utilities::VrekVariantSliderDrawing
{

using juce::Colour;
using juce::Rectangle;
using namespace VrekSliderDrawing;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    Rectangle<float> shrink (Rectangle<float> r, float n)
    {
        // Moves each side in by n and stops the size at zero, so a rectangle that is too small
        // collapses instead of turning negative.
        return { r.getX() + n, r.getY() + n, juce::jmax (0.0f, r.getWidth() - 2.0f * n), juce::jmax (0.0f, r.getHeight() - 2.0f * n) };
    }

    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        // Angle 0 points up and grows clockwise, because y runs downwards: pi / 2 gives the point
        // to the right of the centre.
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
    }

    juce::AffineTransform rotationAbout (float angle, juce::Point<float> centre)
    {
        return juce::AffineTransform::rotation (angle, centre.x, centre.y);
    }

    void fillPie (juce::Graphics& g, Rectangle<float> bounds, float from, float to, float innerProportion)
    {
        juce::Path pie;
        // innerProportion is the hole's share of the radius, so 0.88 leaves a ring as thick as 12
        // percent of the radius.
        pie.addPieSegment (bounds, from, to, innerProportion);
        g.fillPath (pie);
    }

    /** Fills the path, fitted into the box keeping its proportions, rotated about `pivot`, with a
        vertical gradient over the box. */
    void fillOutline (juce::Graphics& g, const juce::Path& outline, Rectangle<float> box, float angle, juce::Point<float> pivot, Colour top,
                      Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient (top, box.getX(), box.getY(), bottom, box.getX(), box.getBottom(), false));
        // Fits first and rotates second, about the knob's centre. Only the path is transformed, so
        // the gradient set above stays vertical at every angle.
        g.fillPath (outline, outline.getTransformToScaleToFit (box, true, juce::Justification::centred).followedBy (rotationAbout (angle, pivot)));
    }

    void fillRotatedRoundedRectangle (juce::Graphics& g, Rectangle<float> r, float corner, float angle, juce::Point<float> pivot)
    {
        juce::Path p;
        p.addRoundedRectangle (r, corner);
        g.fillPath (p, rotationAbout (angle, pivot));
    }

    /** The two colours of a minor and a major scale mark from one colour. */
    Colour minorOf (Colour c) { return corvant::multiplyAlpha (c, 0.5f); }

    const juce::Identifier& showValueTextId() { return corvant::IDs::showValueText; }

    /** Draws the scale positions i = 0 .. floor (n) through `draw` (index, major), minor ones first. */
    template <typename Draw>
    void forScale (VrekVariant variant, float n, float center, Draw&& draw)
    {
        // Two passes over the same indices put the major marks on top wherever neighbouring marks
        // overlap.
        for (bool major : { false, true })
            for (int i = 0; (float) i <= n; ++i)
                if (isMajorIndex (variant, i, n, center) == major)
                    draw (i, major);
    }
} // namespace

int getEndIndex (VrekVariant variant, float n)
{
    // A fractional count separates the variants: 16.67 ends at 17 for B and C and at 16 for the
    // others. A whole count gives the same index either way.
    if (variant == VrekVariant::B || variant == VrekVariant::C)
        return (int) std::nearbyint (n);

    return (int) std::floor (n);
}

bool isMajorIndex (VrekVariant variant, int index, float n, float center)
{
    // The first, centre and end positions are major. With n = 10 and a center of 0.5 these are 0,
    // 5 and 10; with a center of 0 the second test falls together with the first.
    return index == 0 || index == (int) std::floor (center * n) || index == getEndIndex (variant, n);
}

int getThumbRadius (VrekVariant variant, const juce::Slider& slider)
{
    const float w = (float) slider.getWidth(), h = (float) slider.getHeight();

    // Each case is listed without a default so that a compiler can warn when a new variant is
    // added. The variants that break out use the shared rule below.
    switch (variant)
    {
        // The larger of the two sides decides here, within 3 to 16: 100 x 30 gives 12, and 200 x
        // 40 would give 24 and is held at 16.
        case VrekVariant::B: return (int) juce::jmin (16.0f, juce::jmax (3.0f, 0.12f * w, 0.12f * h));
        // The smaller side decides here: 100 x 32 gives 12. getLayout divides by the same 0.375 to
        // get the side back, so the two numbers have to change together.
        case VrekVariant::C: return (int) juce::jmin (16.0f, 0.375f * w, 0.375f * h);
        case VrekVariant::D: return (int) (isVerticalStyle (slider.getSliderStyle()) ? juce::jmin (w, 24.0f) : juce::jmin (h, 28.0f));
        case VrekVariant::base:
        case VrekVariant::A:
        case VrekVariant::E: break;
    }

    return VrekSliderDrawing::getThumbRadius (slider);
}

juce::Slider::SliderLayout getLayout (VrekVariant variant, juce::LookAndFeel_V4& look, juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    // Comes before the fader test because the shared function sorts the styles itself. E allows a
    // track up to 8 thick and leaves a text box's height in.
    if (variant == VrekVariant::E)
        return VrekSliderDrawing::getLayout (look, slider, 8.0f, false);

    const bool fader = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical;

    if (variant == VrekVariant::base || variant == VrekVariant::A || ! fader)
        return VrekSliderDrawing::getLayout (look, slider);

    const bool vertical = style == juce::Slider::LinearVertical;
    const int r = look.getSliderThumbRadius (slider);
    const int w = slider.getWidth();
    // Takes off the text box for both orientations. D's cross measure for horizontal sliders goes
    // back to the full slider height.
    const int h = (int) getHeightAboveTextBox (slider, (float) slider.getHeight());
    const float rf = (float) r;

    // Leaves one radius free at each end so the thumb stays inside at its extremes: 200 x 40 with
    // r = 16 gives x = 16 and a width of 168. Fader::drawB extends its column by the same r.
    if (variant == VrekVariant::B)
        return { vertical ? Rectangle<int> (0, r, w, h - 2 * r) : Rectangle<int> (r, 0, w - 2 * r, h), {} };

    if (variant == VrekVariant::C)
    {
        // Recovers the side the radius was derived from: r = 12 gives q = 32. A vertical 32 x 100
        // slider then gets (0, 6, 32, 82), with 6 free above and 12 below.
        const float q = rf / 0.375f, h2 = (float) h - rf / 2.0f;
        const auto bounds = vertical ? Rectangle<float> (((float) w - q) / 2.0f, rf / 2.0f, q, h2 - rf)
                                     : Rectangle<float> (rf / 2.0f, (h2 - q) / 2.0f, (float) w - rf, q);
        return { bounds.toNearestInt(), {} };
    }

    // D, in whole numbers.
    const int e = r / 2;
    const int cross = std::max (0, vertical ? w : slider.getHeight());
    const int thickness = std::min (cross, 4);
    // The cross space left after half the thumb radius and 2 pixels are taken from each side. On a
    // slider 40 across with r = 24, e is 12 and room is 12.
    const int room = std::max (0, cross - 2 * e - 4);
    // Centres the track but keeps it within that room. For 40 across the limits are 14 and 22 and
    // the centred offset is 18. The inner max keeps the upper limit from dropping below the lower
    // one, which jlimit requires.
    const int offset = juce::jlimit (e + 2, e + 2 + std::max (0, room - thickness), (cross - thickness) / 2);

    // With the numbers above and a height of 200 the track is (18, 12, 4, 176). Too little room
    // reduces the thickness, down to 0, but not below.
    if (vertical)
        return { { offset, e, std::min (room, thickness), std::max (0, h - 2 * e) }, {} };

    return { { e, offset, std::max (0, w - 2 * e), std::min (room, thickness) }, {} };
}

//==============================================================================
void drawValueText (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, juce::Slider& slider, int x, int y, int width,
                    int height)
{
    // Filtering by variant here lets the drawing functions call this without checks of their own.
    if ((variant != VrekVariant::A && variant != VrekVariant::B) || ! (bool) slider.getProperties().getWithDefault (showValueTextId(), false))
        return;

    const float inset = getInset (slider), fh = 0.25f * (float) height;
    const float innerHeight = juce::jmax (0.0f, (float) height - 2.0f * inset);
    const bool a = variant == VrekVariant::A;
    // The text band is a quarter of the height and sits in the middle: at height 80 it is 20 high
    // and starts at y + 30. For A the inset cancels out until twice its value exceeds the height.
    const Rectangle<float> area ((float) x, a ? (float) y + inset + (innerHeight - fh) / 2.0f : (float) y + 0.375f * (float) height,
                                 (float) width, fh);

    // The size follows the band but has a floor of 14 for A and 13 for B, so on a small slider the
    // font can be taller than the band.
    auto font = corvant::makeDefaultFont (juce::jmax (a ? 14.0f : 13.0f, juce::jmin (fh, (float) width)));
    // A font property replaces the computed font entirely, size included.
    if (const auto* description = slider.getProperties().getVarPointer (corvant::IDs::font))
        font = juce::Font::fromString (description->toString());

    g.setFont (font);
    g.setColour (a ? palette.stateColour (juce::Slider::textBoxTextColourId) : palette.componentColour (juce::Label::textColourId));
    // getTextFromValue applies the slider's own formatting. The text stays on one line and may be
    // squeezed to 90 percent of its width to fit.
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), area.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.9f);
}

//==============================================================================
namespace
{
    void drawRotaryA (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, float x, float y, float width, float height,
                      float pos, float startAngle, float endAngle)
    {
        const float inset = getInset (slider), center = getCenter (slider);
        const float m = juce::jmin (getHeightAboveTextBox (slider, height), width - 2.0f * inset);
        // The knob takes 0.76 of the square. For m = 100 it has a radius of 38 inside a value ring
        // running from 44 to 50, which leaves a gap of 6.
        const float left = x + (width - m) / 2.0f, top = y, t = 0.76f * m;
        const Rectangle<float> square (left, top, m, m), knob (left + (m - t) / 2.0f, top + (m - t) / 2.0f, t, t);
        const auto centre = square.getCentre();
        // Uses the full start and end angles, where the other lettered knobs get a sweep shortened
        // at both ends.
        const auto angleAt = [&] (float p) { return getValueAngle (startAngle, endAngle, p); };
        const float angle = angleAt (pos);

        g.setColour (palette.stateColour (juce::Slider::trackColourId));
        fillPie (g, square, startAngle, endAngle, 0.88f);

        // The filled arc runs between center and pos in whichever order they lie: pos 0.25 with a
        // center of 0.5 fills from 0.25 to 0.5. Equal values would give an empty arc and are
        // skipped.
        if (pos != center)
        {
            g.setColour (palette.stateColour (juce::Slider::rotarySliderFillColourId));
            fillPie (g, square, angleAt (juce::jmin (pos, center)), angleAt (juce::jmax (pos, center)), 0.88f);
        }

        const auto black = corvant::applyComponentStateBrightness (palette.state, juce::Colours::black);
        fillEllipseWithGradient (g, knob, black.brighter (0.1f), black);
        // The disc's centre lies 0.12 m below the knob's. It is painted over the knob face but
        // under the two notched rims, which therefore keep their own shading.
        fillRadialShade (g, { knob.getX() - 0.08f * m, knob.getY() + 0.04f * m, t + 0.16f * m, t + 0.16f * m }, 0.5f, 0.5f);

        fillOutline (g, VrekKnobOutlines::getNotchedRimLarge(), shrink (knob, 0.152375f * t), angle, centre, black.brighter (0.8f),
                     black.brighter (0.12f));
        fillOutline (g, VrekKnobOutlines::getNotchedRimSmall(), shrink (knob, 0.20125f * t), angle, centre, black.brighter (0.25f),
                     black.brighter (0.1f));

        // z is an eightieth of the knob's diameter. The pointer is 2z wide at the rim and widens
        // to 8z at a depth of 10z; for a knob of 76 that is 1.9, 7.6 and 9.5.
        const float z = 0.0125f * t, cx = knob.getCentreX(), ky = knob.getY();
        juce::Path pointer;
        pointer.addQuadrilateral (cx - z, ky, cx + z, ky, cx + 4.0f * z, ky + 10.0f * z, cx - 4.0f * z, ky + 10.0f * z);
        g.setColour (getContrastingColour (palette.ownColour (juce::Slider::thumbColourId), 1.0f));
        g.fillPath (pointer, rotationAbout (angle, centre));
    }

    void drawRotaryB (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, float x, float y, float width, float height,
                      float from, float to, float angle)
    {
        const float inset = getInset (slider), center = getCenter (slider);
        const float d = juce::jmin (height, width - 2.0f * inset);
        // u is the unit for the measures below, a fortieth of the diameter but at least one pixel
        // so thin lines survive on small knobs. d = 80 gives u = 2 and o = 76.
        const float u = juce::jmax (1.0f, d / 40.0f), o = d - 2.0f * u;
        const float left = x + (width - o) / 2.0f, top = y;
        const auto centre = Rectangle<float> (left, top, o, o).getCentre();
        // Offsets and size are in units of u, and size is what comes off the diameter. A disc
        // stays concentric when size is twice both offsets; a larger dy, as in the shade further
        // down, moves it downwards.
        const auto disc = [&] (float dx, float dy, float size) { return Rectangle<float> (left + dx * u, top + dy * u, o - size * u, o - size * u); };

        const auto ring = palette.stateColour (juce::Slider::rotarySliderOutlineColourId);
        const auto band = disc (2.0f, 2.0f, 4.0f);
        g.setColour (ring);
        // Turns a thickness of u into the hole's proportion: a band 68 wide with u = 2 gives 1 - 2
        // / 34, about 0.94.
        fillPie (g, band, from, to, 1.0f - u / (band.getWidth() / 2.0f));

        // Built upright at twelve o'clock, so rotating it by from and to puts a mark at each end
        // of the sweep.
        const Rectangle<float> marker (left + (o - u) / 2.0f, top, u, 3.0f * u);
        if (center > 0.0f && center < 1.0f)
            g.fillRect (marker);
        fillRotatedRoundedRectangle (g, marker, 0.0f, from, centre);
        fillRotatedRoundedRectangle (g, marker, 0.0f, to, centre);

        g.setColour (juce::Colours::black);
        g.fillEllipse (disc (5.0f, 5.0f, 10.0f));

        const auto c = palette.stateColour (juce::Slider::rotarySliderFillColourId);
        auto face = disc (6.0f, 6.0f, 12.0f);
        fillEllipseWithGradient (g, face, c, c.darker (0.5f));

        // Larger knobs get a second, recessed face. face is reassigned so that the pointer below
        // is sized to the smaller disc: with o = 76 and u = 2 that is 42 across.
        if (o > 35.0f)
        {
            face = disc (8.5f, 8.5f, 17.0f);
            fillEllipseWithGradient (g, face, c.darker (0.75f), juce::Colours::black);
            fillRadialShade (g, disc (3.0f, 8.5f, 6.0f), 0.0f, 1.0f);
            fillEllipseWithGradient (g, disc (10.5f, 10.5f, 21.0f), c, c.darker (0.5f));
        }

        const float z = face.getWidth();
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
        // Reaches from the rim of face to 2u short of its centre; for a face of 42 and u = 2 the
        // length is 17.
        fillRotatedRoundedRectangle (g, { face.getX() + (z - u) / 2.0f, face.getY(), u, z / 2.0f - 2.0f * u }, 0.0f, angle, face.getCentre());
    }

    void drawRotaryC (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, float x, float y, float width, float height,
                      float from, float to, float angle)
    {
        const float inset = getInset (slider), center = getCenter (slider), n = getStepCount (slider);
        // Other sizes are fractions of t, taken as 95 percent of the available side to leave room
        // for the scale dots, which are centred on the circle of radius t / 2.
        const float t = 0.95f * juce::jmin (height, width - 2.0f * inset);
        const float left = x + (width - t) / 2.0f, top = y + t / 48.0f;
        const juce::Point<float> centre (left + t / 2.0f, top + t / 2.0f);
        const auto track = palette.stateColour (juce::Slider::trackColourId);
        const auto fill = palette.stateColour (juce::Slider::rotarySliderFillColourId);
        const auto disc = [&] (float diameter) { return Rectangle<float> (diameter, diameter).withCentre (centre); };

        if (n > 1.0f)
        {
            const float dot = 2.0f * juce::jmax (0.5f, t / 48.0f);
            // Dots go at equal angles from from to to. When n is a fraction such as 12.5, the last
            // dot is index 12, at 96 percent of the sweep.
            forScale (VrekVariant::C, n, center, [&] (int i, bool major) {
                g.setColour (major ? track : minorOf (track));
                g.fillEllipse (Rectangle<float> (dot, dot).withCentre (onCircle (centre, t / 2.0f, from + (float) i * (to - from) / n)));
            });
        }

        // Concentric discs follow from large to small, each leaving a visible ring of the one
        // before. The track disc has a radius of about 0.42 t and so stays clear of most of the
        // dot circle.
        g.setColour (track);
        g.fillEllipse (disc (t / 1.2f));
        g.setColour (juce::Colours::black);
        g.fillEllipse (disc (0.75f * t));
        g.setColour (fill.withMultipliedBrightness (2.0f));
        g.fillEllipse (disc (0.70833f * t));
        fillEllipseWithGradient (g, disc (0.5f * t), fill, fill.darker (0.75f));
        // Moved down by 0.15 t and painted before the cap, so it darkens the discs underneath and
        // leaves the cap bright.
        fillRadialShade (g, disc (0.70833f * t).translated (0.0f, 0.15f * t), 0.0f, 1.0f);

        const auto capBox = disc (t / 2.4f);
        juce::Path cap;
        // The arc leaves out 0.3 pi on either side of the value angle, and closing it with a
        // straight line gives the cap a flat edge that faces the value. The angle is built into
        // the arc, so the path needs no rotation.
        cap.addCentredArc (centre.x, centre.y, t / 4.8f, t / 4.8f, 0.0f, angle + 0.3f * pi, angle + 2.0f * pi - 0.3f * pi, true);
        cap.closeSubPath();
        g.setGradientFill (juce::ColourGradient (fill.withMultipliedBrightness (3.0f), capBox.getX(), capBox.getY(), fill.darker (0.75f),
                                                 capBox.getX(), capBox.getBottom(), false));
        g.fillPath (cap);

        g.setColour (palette.stateColour (juce::Slider::thumbColourId));
        // Starts at the cap's top and reaches inwards by t / 8, which carries it across the flat
        // edge when both are turned to the same angle.
        fillRotatedRoundedRectangle (g, { centre.x - t / 48.0f, capBox.getY(), t / 24.0f, t / 8.0f }, t / 48.0f, angle, centre);
    }

    void drawRotaryD (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, float x, float y, float width, float height,
                      float from, float to, float angle)
    {
        const float inset = getInset (slider), center = getCenter (slider), n = getStepCount (slider);
        const float m = juce::jmin (height, width - 2.0f * inset);
        const Rectangle<float> square (x + (width - m) / 2.0f, y, m, m);
        // Leaves a knob 0.65 m across, a radius of 0.325 m, so the scale lines starting at 0.37 m
        // do not touch it.
        const auto knob = shrink (square, 0.175f * m);
        const float k = knob.getWidth();
        const auto centre = square.getCentre();
        const auto contrast = getContrastingColour (palette.ownColour (juce::Slider::thumbColourId), 1.0f);

        if (n > 1.0f)
            forScale (VrekVariant::D, n, center, [&] (int i, bool major) {
                const float a = from + (float) i * (to - from) / n;
                juce::Path line;
                // For m = 100 a major line runs from 37 to 50 pixels off the centre and a minor
                // one from 37 to 47.
                line.addLineSegment ({ onCircle (centre, 0.37f * m, a), onCircle (centre, (major ? 0.5f : 0.47f) * m, a) }, 1.0f);
                g.setColour (corvant::multiplyAlpha (contrast, major ? 0.3f : 0.2f));
                g.fillPath (line);
            });

        // A fifth larger than the knob and centred a tenth of k lower, so it shows mostly beneath
        // once the knob is painted over it.
        fillRadialShade (g, { knob.getX() - 0.1f * k, knob.getY(), 1.2f * k, 1.2f * k }, 0.8f, 0.5f);
        // This knob reads the look's own table throughout, so neither colours set on the slider
        // nor its hover, press or disabled state change it.
        const auto fill = palette.ownColour (juce::Slider::rotarySliderFillColourId);
        fillEllipseWithGradient (g, knob, fill, fill.darker (0.4f));
        g.setColour (palette.ownColour (juce::Slider::rotarySliderOutlineColourId));
        // Moving in by 1 keeps the two-pixel stroke inside the knob's edge.
        g.drawEllipse (shrink (knob, 1.0f), 2.0f);

        g.setColour (contrast);
        fillRotatedRoundedRectangle (g, { knob.getX() + k / 2.0f, knob.getY(), 2.0f, 0.3f * k }, 0.0f, angle, centre);
    }

    void drawRotaryE (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, float x, float y, float width, float height,
                      float pos, float from, float to, float angle)
    {
        const float inset = getInset (slider), center = getCenter (slider);
        const float gs = juce::jmin (height, width - 2.0f * inset);
        const Rectangle<float> square (x + (width - gs) / 2.0f, y, gs, gs);
        const auto knob = shrink (square, 0.167f * gs);
        const auto centre = square.getCentre();
        const auto thumb = palette.ownColour (juce::Slider::thumbColourId);

        {
            // The block limits the clip to the backing disc, whose lowest 12 percent is cut off
            // flat. Without restoring the state, everything painted afterwards would be cut too.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (square.withHeight (0.88f * gs).getSmallestIntegerContainer());
            g.setColour (palette.ownColour (juce::Slider::rotarySliderOutlineColourId));
            g.fillEllipse (square);
        }

        fillRadialShade (g, knob.translated (0.0f, 0.15f * gs), 0.45f, 0.5f);

        // Sets a lower limit on the step, hence at most 30 steps: an interval of 0 or 0.01 gives
        // 30, and 0.1 gives 10. At an interval of 1 or more, s is not above 1 and no ring is
        // drawn.
        const float step = juce::jmax (1.0f / 30.0f, (float) slider.getInterval());
        const float s = 1.0f / step;

        if (s > 1.0f)
        {
            juce::Graphics::ScopedSaveState state (g);
            // Each step takes an angle r, of which about 0.05 radians stays empty as the gap to
            // the next segment.
            const float r = (to - from) / s, segment = r - 0.0502655f;
            const float lo = from + juce::jmin (pos, center) * (to - from), hi = from + juce::jmax (pos, center) * (to - from);

            auto c = palette.stateColour (juce::Slider::rotarySliderFillColourId);
            // Within a tenth of a step of center the hue is shifted, which gives the resting
            // position a colour of its own.
            if (std::abs (pos - center) < 0.1f * step)
                c = c.withRotatedHue (-0.15f);
            const auto c2 = c.withRotatedHue (-0.045f).withMultipliedSaturation (1.67f).withMultipliedBrightness (1.3f);
            const juce::ColourGradient active (c, square.getX(), square.getBottom(), c2, square.getX(), square.getY(), false);
            const auto inactive = palette.ownColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.2f);
            const auto bounds = shrink (square, 0.045f * gs);

            // Without this test a zero or negative r would keep a from ever reaching to, and the
            // loop would not end.
            if (r > 0.0f)
                for (float a = from - segment / 2.0f; a < to; a += r)
                {
                    // Compares segment starts, with slack for their centring. With a sweep of 1.5
                    // pi, s = 30 and center 0, a value at step 3 lights segments 0 to 3: segment 3
                    // starts at 0.418 against a limit of 0.432, segment 4 at 0.575.
                    if (a >= lo - r / 2.0f && a < hi - r / 4.0f)
                        g.setGradientFill (active);
                    else
                        g.setColour (inactive);

                    fillPie (g, bounds, a, a + segment, 0.865f);
                }
        }

        fillEllipseWithGradient (g, knob, thumb.brighter (0.02f), thumb.darker (1.0f));
        const auto light = thumb.brighter (0.2f);
        fillOutline (g, VrekKnobOutlines::getGearCap(), shrink (square, 0.23f * gs), angle, centre, light.brighter (0.02f), light.darker (0.55f));

        g.setColour (getContrastingColour (thumb, 1.0f));
        // Drawn upright from 0.35 gs to 0.1 gs above the centre, then turned to the value.
        fillRotatedRoundedRectangle (g, { centre.x - 0.03125f * gs, square.getY() + 0.15f * gs, 0.0625f * gs, 0.25f * gs }, 0.03125f * gs, angle,
                                     centre);
    }
} // namespace

void drawRotary (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, juce::Slider& slider, int x, int y, int width,
                 int height, float pos, float startAngle, float endAngle)
{
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    // Takes 9 degrees off each end for B, C, D and E, and angle is measured over that shorter
    // sweep. A and base receive the original angles and work out their own.
    const float from = startAngle + pi / 20.0f, to = endAngle - pi / 20.0f;
    const float angle = getValueAngle (from, to, pos);

    switch (variant)
    {
        case VrekVariant::A: drawRotaryA (g, palette, slider, fx, fy, fw, fh, pos, startAngle, endAngle); break;
        case VrekVariant::B: drawRotaryB (g, palette, slider, fx, fy, fw, fh, from, to, angle); break;
        case VrekVariant::C: drawRotaryC (g, palette, slider, fx, fy, fw, fh, from, to, angle); break;
        case VrekVariant::D: drawRotaryD (g, palette, slider, fx, fy, fw, fh, from, to, angle); break;
        case VrekVariant::E: drawRotaryE (g, palette, slider, fx, fy, fw, fh, pos, from, to, angle); break;
        // Returns instead of breaking, so the base knob skips the value text.
        case VrekVariant::base: VrekSliderDrawing::drawRotary (g, palette, slider, x, y, width, height, pos, startAngle, endAngle); return;
    }

    drawValueText (g, variant, palette, slider, x, y, width, height);
}

//==============================================================================
MeterBars getMeterBars (Rectangle<float> slider, float pos, bool vertical)
{
    MeterBars bars;
    // The slider's thickness sets the margin, a quarter of it on all four sides. A track of 100 x
    // 8 gives a band of (2, 2, 96, 4).
    const float q = vertical ? slider.getWidth() : slider.getHeight();
    bars.band = { slider.getX() + q / 4.0f, slider.getY() + q / 4.0f, juce::jmax (0.0f, slider.getWidth() - q / 2.0f),
                  juce::jmax (0.0f, slider.getHeight() - q / 2.0f) };
    const auto& band = bars.band;

    if (vertical)
        for (float v = band.getBottom(); v > band.getY(); v -= 3.0f)
            (v > pos ? bars.active : bars.inactive).addWithoutMerging ({ band.getX(), v - 2.0f, band.getWidth(), 2.0f });
    else
        for (float bx = band.getX(); bx < band.getRight(); bx += 3.0f)
            (bx < pos ? bars.active : bars.inactive).addWithoutMerging ({ bx, band.getY(), 2.0f, band.getHeight() });

    return bars;
}

namespace
{
    // The arguments of one drawLinear call, shared by the drawing methods below. It holds
    // references and is created by aggregate initialisation, so it must not outlive that call, and
    // the order of its fields has to match the initialiser.
    struct Fader
    {
        juce::Graphics& g;
        VrekVariant variant;
        const VrekPalette& palette;
        const juce::Slider& slider;
        float x, y, width, height, pos;
        bool vertical;
        Rectangle<float> inner; // the slider rectangle moved in by "inset"

        float n() const { return getStepCount (slider); }

        void drawBar (juce::Slider::SliderStyle style)
        {
            const bool noTextBox = slider.getTextBoxPosition() == juce::Slider::NoTextBox;
            const bool barVertical = style == juce::Slider::LinearBarVertical;
            const Rectangle<float> whole (x, y, width, height);

            if (variant == VrekVariant::A || variant == VrekVariant::B)
            {
                // A bar whose shape runs against its direction, such as a horizontal one taller
                // than it is wide, gets a plain body without value part or outline.
                if ((! barVertical && height > width) || (barVertical && width > height))
                {
                    if (variant == VrekVariant::A)
                        VrekControlDrawing::drawRoundedBody (g, inner, palette.stateColour (juce::Slider::textBoxBackgroundColourId));
                    else
                    {
                        g.setColour (palette.stateColour (juce::Slider::trackColourId));
                        g.fillRect (inner);
                    }
                    return;
                }

                g.setColour (palette.stateColour (juce::Slider::backgroundColourId));
                g.fillRect (inner);

                // With a text box present the filled part is left out.
                if (noTextBox)
                {
                    const auto from = variant == VrekVariant::A ? inner : whole;
                    g.setColour (palette.componentColour (juce::Slider::thumbColourId));
                    g.fillRect (barVertical ? Rectangle<float> (from.getX(), pos, width, height - pos + from.getY())
                                            : Rectangle<float> (from.getX(), from.getY(), pos - from.getX(), height));
                }

                g.setColour (palette.stateColour (juce::Slider::rotarySliderOutlineColourId));
                // Comes last so the outline stays visible on top of the filled part.
                g.drawRect (inner, 1.0f);
                return;
            }

            // C, D and E share the rest. C takes its own slider colours with state brightness, the
            // other two the text and combo box colours.
            const bool c = variant == VrekVariant::C;
            g.setColour (c ? palette.stateColour (juce::Slider::backgroundColourId) : palette.componentColour (juce::ComboBox::backgroundColourId));
            g.fillRect (whole);

            if (noTextBox)
            {
                // The casts give both branches one type; the two ids belong to different enums.
                g.setColour (palette.componentColour (c ? (int) juce::Slider::thumbColourId : (int) juce::TextEditor::focusedOutlineColourId));
                // A vertical bar fills from pos to the bottom: with y = 0, a height of 100 and pos
                // = 30, the filled part is 70 high.
                g.fillRect (style == juce::Slider::LinearBar ? Rectangle<float> (x, y, pos - x, height) : Rectangle<float> (x, pos, width, height - pos + y));
            }

            g.setColour (c ? palette.stateColour (juce::Slider::rotarySliderOutlineColourId) : palette.ownColour (juce::TextEditor::outlineColourId));
            g.drawRect (whole, 1.0f);
        }

        void drawA()
        {
            const float w = inner.getWidth(), h = inner.getHeight();
            // The scale's track is a share of the inset rectangle, while the groove and travel
            // passed on below keep the full x, y, width and height.
            const auto track = vertical ? Rectangle<float> (inner.getX() + 0.1f * w, inner.getY() + 0.05f * h, 0.8f * w, 0.9f * h)
                                        : Rectangle<float> (inner.getX() + 0.05f * w, inner.getY() + 0.1f * h, 0.9f * w, 0.8f * h);
            drawRoundThumbFader (g, palette, track, x, y, width, height, pos, vertical, juce::jmin (20.0f, 0.4f * h));
        }

        void drawB()
        {
            const float r = (float) getThumbRadius (VrekVariant::B, slider);
            const float ix = inner.getX(), iy = inner.getY(), w = inner.getWidth(), h = inner.getHeight();
            Rectangle<float> column, slot, thumb, grip;

            if (vertical)
            {
                // Adds the radius back at both ends. With the layout's x = 16, width 168 and r =
                // 16, a horizontal column covers 0 to 200, the whole slider.
                column = { ix + w / 4.0f, iy - r, w / 2.0f, h + 2.0f * r };
                slot = { ix + (w - 2.0f) / 2.0f, iy, 2.0f, h };
                // The extra pixel makes the thumb an odd number of pixels long for a whole r, from
                // pos - r to pos + r + 1. The grip is shorter, 1.2 r, and centred in it.
                thumb = { ix + w / 4.0f, pos - r, w / 2.0f, 2.0f * r + 1.0f };
                grip = { thumb.getX() + 1.0f, thumb.getCentreY() - 0.6f * r, w / 2.0f - 2.0f, 1.2f * r };
            }
            else
            {
                column = { ix - r, iy + h / 4.0f, w + 2.0f * r, h / 2.0f };
                slot = { ix, iy + (h - 2.0f) / 2.0f, w, 2.0f };
                thumb = { pos - r, iy + h / 4.0f, 2.0f * r + 1.0f, h / 2.0f };
                grip = { thumb.getCentreX() - 0.6f * r, thumb.getY() + 1.0f, 1.2f * r, h / 2.0f - 2.0f };
            }

            const auto background = palette.componentColour (juce::Slider::backgroundColourId);
            g.setColour (background);
            g.fillRect (column);
            g.setColour (background.darker (0.5f));
            g.drawRect (column, 1.0f);
            g.setColour (palette.componentColour (juce::Slider::trackColourId));
            g.fillRect (slot);

            if (const float steps = n(); steps > 1.0f)
            {
                const auto markColour = palette.componentColour (juce::Slider::rotarySliderOutlineColourId);
                forScale (VrekVariant::B, steps, getCenter (slider), [&] (int k, bool major) {
                    g.setColour (major ? markColour : minorOf (markColour));
                    if (vertical)
                    {
                        const float my = iy + (float) k * h / steps, length = juce::jmax (0.0f, ix + w / 4.0f);
                        g.fillRect (Rectangle<float> (ix, my, length, 1.0f));
                        g.fillRect (Rectangle<float> (ix + 0.75f * w, my, length, 1.0f));
                    }
                    else
                    {
                        const float mx = ix + (float) k * w / steps, length = juce::jmax (0.0f, iy + h / 4.0f);
                        g.fillRect (Rectangle<float> (mx, iy, 1.0f, length));
                        g.fillRect (Rectangle<float> (mx, iy + 0.75f * h, 1.0f, length));
                    }
                });
            }

            const auto fill = palette.stateColour (juce::Slider::rotarySliderFillColourId);
            g.setColour (fill.darker (0.75f));
            g.fillRect (thumb);
            // Painted after the thumb body and before the grip, so the grip alone seems to stand
            // out and cast it.
            fillTrapezoidShadow (g, grip.getX(), grip.getBottom(), grip.getWidth(), 0.2f * r, r, 0x4c);

            // The grip's gradient follows the direction of travel, downwards on a vertical fader
            // and to the right on a horizontal one.
            const auto gripEnd = vertical ? grip.getBottomLeft() : grip.getTopRight();
            g.setGradientFill (juce::ColourGradient (fill, grip.getTopLeft(), fill.darker (0.5f), gripEnd, false));
            g.fillRect (grip);

            g.setColour (palette.stateColour (juce::Slider::thumbColourId));
            // The line follows the longer side of the grip, whatever the slider's orientation; a
            // square grip gets a horizontal line.
            if (grip.getWidth() >= grip.getHeight())
                g.fillRect (Rectangle<float> (grip.getX(), grip.getCentreY() - 0.5f, grip.getWidth(), 1.0f));
            else
                g.fillRect (Rectangle<float> (grip.getCentreX() - 0.5f, grip.getY(), 1.0f, grip.getHeight()));
        }

        void drawC()
        {
            const float r = (float) getThumbRadius (VrekVariant::C, slider);
            const float w = inner.getWidth(), h = inner.getHeight();
            const auto trackColour = palette.stateColour (juce::Slider::trackColourId);

            // The track is r / 1.5 thick and 0.75 r longer than the inner rectangle. Once centred,
            // r = 12 gives a thickness of 8 and 4.5 extra at each end.
            auto track = vertical ? Rectangle<float> (r / 1.5f, h + 0.75f * r) : Rectangle<float> (w + 0.75f * r, r / 1.5f);
            track = track.withCentre (inner.getCentre());
            const float side = juce::jmin (track.getWidth(), track.getHeight());
            g.setColour (trackColour);
            g.fillRoundedRectangle (track, side / 2.0f);
            // A quarter of the thickness comes off each side, so a track of 8 holds a black groove
            // of 4.
            const auto groove = shrink (track, side / 4.0f);
            g.setColour (juce::Colours::black);
            g.fillRoundedRectangle (groove, juce::jmin (groove.getWidth(), groove.getHeight()) / 2.0f);

            if (const float steps = n(); steps > 1.0f)
            {
                // e is the dot radius, at least half a pixel. The spacing uses the longer side, in
                // line with the w >= h test inside, which picks the direction from the shape and
                // not from vertical.
                const float e = juce::jmax (0.5f, r / 12.0f), spacing = juce::jmax (w, h) / steps;
                forScale (VrekVariant::C, steps, getCenter (slider), [&] (int k, bool major) {
                    g.setColour (major ? trackColour : minorOf (trackColour));
                    const float along = (float) k * spacing;
                    if (w >= h)
                    {
                        g.fillEllipse (inner.getX() + along - e, inner.getY() + e, 2.0f * e, 2.0f * e);
                        g.fillEllipse (inner.getX() + along - e, inner.getBottom() - 3.0f * e, 2.0f * e, 2.0f * e);
                    }
                    else
                    {
                        g.fillEllipse (inner.getX() + e, inner.getY() + along - e, 2.0f * e, 2.0f * e);
                        g.fillEllipse (inner.getRight() - 3.0f * e, inner.getY() + along - e, 2.0f * e, 2.0f * e);
                    }
                });
            }

            const auto centre = vertical ? juce::Point<float> (track.getCentreX(), pos) : juce::Point<float> (pos, track.getCentreY());
            const auto size = [&] (float across, float along) { return vertical ? Rectangle<float> (across, along) : Rectangle<float> (along, across); };
            const auto thumb = size (2.0f * r, r).withCentre (centre);
            const auto fill = palette.stateColour (juce::Slider::rotarySliderFillColourId);
            const auto rounded = [&] (Rectangle<float> b) { g.fillRoundedRectangle (b, juce::jmin (b.getWidth(), b.getHeight()) / 2.0f); };

            // Starts r / 2 above the thumb's lower edge and is painted first, so the thumb
            // overlaps it and no gap can show between them.
            fillTrapezoidShadow (g, thumb.getX(), thumb.getBottom() - r / 2.0f, thumb.getWidth(), 0.2f * r, r, 0x80);
            g.setGradientFill (juce::ColourGradient (fill.darker (0.35f), thumb.getTopLeft(), fill.darker (0.7f), thumb.getBottomLeft(), false));
            rounded (thumb);

            const auto bevel = size (1.5f * r, r / 1.5f).withCentre (centre);
            g.setGradientFill (juce::ColourGradient (fill.brighter (0.25f), bevel.getTopLeft(), fill.darker (0.25f),
                                                     vertical ? bevel.getBottomLeft() : bevel.getTopRight(), false));
            rounded (bevel);

            g.setColour (palette.stateColour (juce::Slider::thumbColourId));
            rounded (size (r / 0.6f, r / 6.0f).withCentre (centre));
        }

        void drawD()
        {
            const auto contrast = getContrastingColour (palette.ownColour (juce::Slider::thumbColourId), 1.0f);
            const float W = (float) slider.getWidth(), H = (float) slider.getHeight(), i = getInset (slider);

            if (const float steps = n(); steps > 1.0f)
            {
                // Collecting the marks in two lists means one colour change and one fill for each
                // kind.
                juce::RectangleList<float> major, minor;
                for (int k = 0; (float) k <= steps; ++k)
                {
                    auto& list = isMajorIndex (VrekVariant::D, k, steps, getCenter (slider)) ? major : minor;
                    // Marks cross the whole slider, while their spacing follows the travel
                    // rectangle, so they line up with pos. The half pixel centres each one-pixel
                    // line on its position.
                    if (vertical)
                        list.addWithoutMerging ({ 0.0f, y + height * (float) k / steps - 0.5f, W, 1.0f });
                    else
                        list.addWithoutMerging ({ x + width * (float) k / steps - 0.5f, 0.075f * H, 1.0f, 0.85f * H });
                }
                g.setColour (corvant::multiplyAlpha (contrast, 0.3f));
                g.fillRectList (major);
                g.setColour (corvant::multiplyAlpha (contrast, 0.2f));
                g.fillRectList (minor);
            }

            fillGroove (g, { x, y, width, height }, vertical, palette.ownColour (juce::Slider::trackColourId));

            // The cap is half as long along the travel as it is across: a vertical slider 40 wide
            // without inset gets 40 x 20, a horizontal one 40 high gets 20 x 40. The outer jmin
            // keeps the cap no larger than the slider.
            const float cw = vertical ? juce::jmin (W, W - 2.0f * i) : juce::jmin (W, (H - 2.0f * i) / 2.0f);
            const float ch = vertical ? juce::jmin (H, (W - 2.0f * i) / 2.0f) : juce::jmin (H, H - 2.0f * i);
            const auto cap = vertical ? Rectangle<float> (x + width / 2.0f - cw / 2.0f, pos - ch / 2.0f, cw, ch)
                                      : Rectangle<float> (pos - cw / 2.0f, y + height / 2.0f - ch / 2.0f, cw, ch);

            fillThumbShadow (g, cap);
            g.setColour (palette.ownColour (juce::Slider::rotarySliderOutlineColourId));
            g.fillRect (cap);

            // Four pixels less at both cross ends, which leaves strips of the outline colour
            // visible beside the gradient.
            const auto innerCap = vertical ? Rectangle<float> (cap.getX() + 4.0f, cap.getY(), cw - 8.0f, ch)
                                           : Rectangle<float> (cap.getX(), cap.getY() + 4.0f, cw, ch - 8.0f);
            const auto fill = palette.ownColour (juce::Slider::rotarySliderFillColourId);
            g.setGradientFill (juce::ColourGradient (fill, innerCap.getTopLeft(), fill.darker (0.4f), innerCap.getBottomLeft(), false));
            g.fillRect (innerCap);

            g.setColour (contrast);
            g.fillRect (vertical ? Rectangle<float> (cap.getX() + 2.0f, cap.getY() + (ch - 2.0f) / 2.0f, cw - 4.0f, 2.0f)
                                 : Rectangle<float> (cap.getX() + (cw - 2.0f) / 2.0f, cap.getY() + 2.0f, 2.0f, ch - 4.0f));
        }

        void drawE()
        {
            const float W = (float) slider.getWidth(), H = (float) slider.getHeight();
            // a is the thumb's size along the travel and b across it. Both come from the slider's
            // height in either orientation: H = 40 gives 16 and 24, and from H = 50 upwards they
            // stay at 20 and 28.
            const float a = juce::jmin (20.0f, 0.4f * H), b = juce::jmin (28.0f, 0.6f * H);
            const auto track = vertical ? Rectangle<float> (0.1f * W, 0.05f * H, 0.8f * W, 0.9f * H)
                                        : Rectangle<float> (0.05f * W, 0.1f * H, 0.9f * W, 0.8f * H);

            g.setColour (palette.ownColour (juce::Slider::backgroundColourId));
            g.fillRoundedRectangle (track, 2.0f);
            g.setColour (palette.ownColour (juce::Slider::trackColourId));
            g.fillRoundedRectangle ({ x, y, width, height }, 2.0f);

            const auto bars = getMeterBars ({ x, y, width, height }, pos, vertical);
            {
                // Limits the clip to the bars; without the restore at the end of the block, the
                // thumb and its shadow would be cut to the band as well.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (bars.band.getSmallestIntegerContainer());
                g.setColour (palette.ownColour (juce::Slider::trackColourId).brighter (0.2f));
                g.fillRectList (bars.inactive);
                const auto low = palette.ownColour (corvant::VUMeter::lowColourId), mid = palette.ownColour (corvant::VUMeter::midColourId);
                // The gradient spans the whole slider and not the active part, so a bar's colour
                // depends on its place and does not change as the value moves.
                g.setGradientFill (vertical ? juce::ColourGradient (low, 0.0f, H, mid, 0.0f, 0.0f, false)
                                            : juce::ColourGradient (low, 0.0f, 0.0f, mid, W, 0.0f, false));
                g.fillRectList (bars.active);
            }

            const auto thumb = vertical ? Rectangle<float> (x + width / 2.0f - b / 2.0f, pos - a / 2.0f, b, a)
                                        : Rectangle<float> (pos - a / 2.0f, y + height / 2.0f - b / 2.0f, a, b);
            // On a horizontal fader the shadow stops at the track's lower edge. With H = 40 and a
            // centred thumb the edges are at 36 and 32, so the depth is 4 and not 8.
            const float depth = vertical ? 8.0f : juce::jmax (0.0f, juce::jmin (8.0f, track.getBottom() - thumb.getBottom()));
            fillTrapezoidShadow (g, thumb.getX(), thumb.getBottom(), thumb.getWidth(), 0.15f * thumb.getWidth(), depth, 0x26);

            const auto colour = palette.ownColour (juce::Slider::thumbColourId);
            // This gradient is fixed to the slider's height, so a vertical thumb darkens as it
            // travels down. The inner plate below has a gradient of its own that moves with it.
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.02f), 0.0f, 0.0f, colour.darker (1.0f), 0.0f, H, false));
            g.fillRoundedRectangle (thumb, 2.0f);

            const auto inner = (vertical ? Rectangle<float> (0.85f * b, 0.6f * a) : Rectangle<float> (0.6f * a, 0.85f * b)).withCentre (thumb.getCentre());
            const auto light = colour.brighter (0.2f);
            g.setGradientFill (juce::ColourGradient (light.brighter (0.02f), inner.getTopLeft(), light.darker (0.55f), inner.getBottomLeft(), false));
            g.fillRoundedRectangle (inner, 1.0f);

            g.setColour (getContrastingColour (colour, 1.0f));
            g.fillRect ((vertical ? Rectangle<float> (inner.getWidth(), 0.17f * inner.getHeight())
                                  : Rectangle<float> (0.17f * inner.getWidth(), inner.getHeight())).withCentre (thumb.getCentre()));
        }
    };
} // namespace

void drawLinear (juce::Graphics& g, VrekVariant variant, juce::LookAndFeel_V4& look, const VrekPalette& palette, juce::Slider& slider, int x,
                 int y, int width, int height, float pos, float minPos, float maxPos, juce::Slider::SliderStyle style)
{
    if (variant == VrekVariant::base)
    {
        VrekSliderDrawing::drawLinear (g, look, palette, slider, x, y, width, height, pos, minPos, maxPos, style);
        return;
    }

    // Goes by the style argument, where the base drawing asks the slider for its own style when it
    // looks for bars.
    const bool bar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    if (! bar && style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        // A qualified call, so an overriding drawLinearSlider that leads here is not entered a
        // second time. Two- and three-value sliders come this way.
        look.juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, pos, minPos, maxPos, style, slider);
    }
    else
    {
        const float i = getInset (slider), fw = (float) width, fh = (float) height;
        // The values follow the field order of Fader. inner is clamped to zero size, so an inset
        // of more than half the slider gives an empty rectangle.
        Fader fader { g, variant, palette, slider, (float) x, (float) y, fw, fh, pos, isVerticalStyle (style),
                      { (float) x + i, (float) y + i, juce::jmax (0.0f, fw - 2.0f * i), juce::jmax (0.0f, fh - 2.0f * i) } };

        if (bar)
            fader.drawBar (style);
        else
            switch (variant)
            {
                case VrekVariant::A: fader.drawA(); break;
                case VrekVariant::B: fader.drawB(); break;
                case VrekVariant::C: fader.drawC(); break;
                case VrekVariant::D: fader.drawD(); break;
                case VrekVariant::E: fader.drawE(); break;
                case VrekVariant::base: break;
            }
    }

    // Reached for bars, faders and the framework's styles alike, after the painting, so the text
    // ends up on top.
    drawValueText (g, variant, palette, slider, x, y, width, height);
}

} // namespace brackvane_utilities::VrekVariantSliderDrawing
