/*
 * Draws the base Vrek knob, fader and bar, computes the slider layout, and supplies shading and
 * geometry helpers. The two drawing entry points receive the rectangle and value position worked
 * out beforehand; getLayout supplies the fader rectangle, and the same track proportions are
 * computed again when the fader is painted. Painting runs from back to front, scale marks first,
 * then groove or disc, shadow, thumb and pointer, so later shapes hide the parts of earlier ones
 * that should not show. No state is kept between calls: sizes come from the slider and its
 * properties, colours from the palette.
 */
#include "gui/lookandfeel/VrekSliderDrawing.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/lookandfeel/VrekKnobOutlines.h"
#include "utilities/GraphicsHelpers.h"

namespace brackvane_utilities::VrekSliderDrawing
{

using juce::Colour;
using juce::Rectangle;

float getStepCount (const juce::Slider& slider)
{
    const auto interval = slider.getInterval();

    // Written as a negated comparison so that a NaN interval also takes the default of 10, along
    // with zero and negative ones.
    if (! (interval > 0.0))
        return 10.0f;

    auto n = (float) (1.0 / interval);

    // Halving thins out a dense scale and may leave a fraction: an interval of 0.01 gives 100,
    // then 50, 25 and 12.5. Callers loop while i <= n, so 12.5 yields indices 0 to 12.
    while (n > 24.0f)
        n /= 2.0f;

    return n;
}

float getInset (const juce::Component& component)
{
    return (float) component.getProperties().getWithDefault (corvant::IDs::inset, 0.0);
}

float getCenter (const juce::Component& component)
{
    return (float) component.getProperties().getWithDefault (corvant::IDs::center, 0.0);
}

const juce::Label* getTextBox (const juce::Slider& slider)
{
    // The cast gives null for a first child of another type, so callers need a single null test
    // for both "no child" and "not a label".
    return slider.getNumChildComponents() > 0 ? dynamic_cast<const juce::Label*> (slider.getChildComponent (0)) : nullptr;
}

float getHeightAboveTextBox (const juce::Slider& slider, float height)
{
    if (auto* box = getTextBox (slider))
        return (float) (slider.getHeight() - box->getHeight());

    return height;
}

float getValueAngle (float startAngle, float endAngle, float pos)
{
    // Clamping pos keeps the pointer within the sweep when a proportion falls slightly outside
    // 0..1.
    return startAngle + (endAngle - startAngle) * juce::jlimit (0.0f, 1.0f, pos);
}

int getThumbRadius (const juce::Slider& slider)
{
    // A slider of 100 x 30 gives 12; one of 200 x 60 would give 24 and is held at 20.
    return (int) juce::jmin (20.0f, 0.4f * (float) juce::jmin (slider.getWidth(), slider.getHeight()));
}

bool isVerticalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical || style == juce::Slider::TwoValueVertical
           || style == juce::Slider::ThreeValueVertical;
}

//==============================================================================
void fillRadialShade (juce::Graphics& g, Rectangle<float> disc, float blackStop, float opacity)
{
    // The second point is the middle of the left edge, which makes the gradient radius half the
    // disc's width, so the shade reaches clear exactly at the rim.
    juce::ColourGradient shade (juce::Colours::black, disc.getCentre(), juce::Colours::transparentBlack, { disc.getX(), disc.getCentreY() }, true);

    if (blackStop > 0.0f)
        shade.addColour (blackStop, juce::Colours::black);

    // Has to follow addColour: it scales the stops present at the time, and a stop added
    // afterwards would keep its full alpha.
    shade.multiplyOpacity (opacity);
    g.setGradientFill (shade);
    g.fillEllipse (disc);
}

void fillEllipseWithGradient (juce::Graphics& g, Rectangle<float> r, Colour top, Colour bottom)
{
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillEllipse (r);
}

void fillGroove (juce::Graphics& g, Rectangle<float> r, bool vertical, Colour colour)
{
    // Half the thickness serves both as corner radius and as extension. A horizontal groove at x =
    // 10, 100 wide and 4 high, becomes a pill from 8 to 112, so its round ends are centred on the
    // two ends of the thumb's travel.
    const float radius = vertical ? r.getWidth() / 2.0f : r.getHeight() / 2.0f;
    const auto pill = vertical ? Rectangle<float> (r.getX(), r.getY() - radius, juce::jmax (0.0f, r.getWidth()),
                                                   juce::jmax (0.0f, r.getHeight() + 2.0f * radius))
                               : Rectangle<float> (r.getX() - radius, r.getY(), juce::jmax (0.0f, r.getWidth() + 2.0f * radius),
                                                   juce::jmax (0.0f, r.getHeight()));
    g.setColour (colour);
    g.fillRoundedRectangle (pill, radius);
}

void fillThumbShadow (juce::Graphics& g, Rectangle<float> thumb)
{
    juce::Path shadow;
    // The ellipse and the rectangle overlap; non-zero winding fills them as one shape, where
    // even-odd winding would leave the overlap empty.
    shadow.setUsingNonZeroWinding (true);
    // The ellipse is the thumb moved down by half its height. The rectangle below squares off its
    // upper half, giving straight sides down to the thumb's bottom edge and a round end beneath
    // it.
    shadow.addEllipse (thumb.getX(), thumb.getCentreY(), thumb.getWidth(), thumb.getHeight());
    shadow.addRectangle (thumb.getX(), thumb.getCentreY(), thumb.getWidth(), thumb.getHeight() / 2.0f);

    const auto bounds = shadow.getBounds();
    g.setGradientFill (juce::ColourGradient (Colour (0x26000000), bounds.getTopLeft(), juce::Colours::transparentBlack, bounds.getBottomLeft(), false));
    g.fillPath (shadow);
}

void fillTrapezoidShadow (juce::Graphics& g, float left, float top, float width, float inset, float depth, juce::uint8 alpha)
{
    juce::Path shadow;
    shadow.startNewSubPath (left, top);
    shadow.lineTo (left + width, top);
    shadow.lineTo (left + width - inset, top + depth);
    shadow.lineTo (left + inset, top + depth);
    shadow.closeSubPath();
    // The gradient spans just the shadow's depth, so it is clear by the time it reaches the lower
    // edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (alpha), left, top, juce::Colours::transparentBlack, left, top + depth, false));
    g.fillPath (shadow);
}

//==============================================================================
void drawRotary (juce::Graphics& g, const VrekPalette& palette, const juce::Slider& slider, int x, int y, int width, int height,
                 float pos, float startAngle, float endAngle)
{
    const float h = getHeightAboveTextBox (slider, (float) height);
    const float inset = getInset (slider);
    // Sets the scale of the whole knob; nearly all later measures are fractions of d. A 100 x 100
    // slider without inset or text box gives d = 75, left = 12.5 and top = 7.5.
    const float d = 0.75f * juce::jmin (h, (float) width - 2.0f * inset);

    // A large inset or a tall text box can use up all the room; stopping here also keeps
    // zero-sized boxes away from the outline fitting below.
    if (! (d > 0.0f))
        return;

    const float left = (float) x + ((float) width - d) / 2.0f, top = (float) y + 0.075f * h;
    const juce::Point<float> centre (left + d / 2.0f, top + d / 2.0f);
    // Pulls both ends in by 9 degrees. Ticks and pointer share a0 and a1, which keeps the pointer
    // on the first tick at pos 0.
    const float a0 = startAngle + juce::MathConstants<float>::pi / 20.0f, a1 = endAngle - juce::MathConstants<float>::pi / 20.0f;
    const float angle = getValueAngle (a0, a1, pos);
    const auto thumb = palette.componentColour (juce::Slider::thumbColourId);

    if (const float n = getStepCount (slider); n > 1.0f)
    {
        juce::Path ticks;

        for (int i = 0; (float) i <= n; ++i)
        {
            // Taking the larger angle keeps the sweep from going negative: if a1 fell below a0,
            // the ticks would all land on a0. With n = 10 they are a tenth of the sweep apart.
            const float a = a0 + (float) i * (juce::jmax (a1, a0) - a0) / n;
            // Ticks start at the centre, but the disc painted next covers them out to 0.5 d, so
            // just the outer 0.1 d or 0.15 d shows. Even indices get the longer tick.
            const float length = d * (i % 2 == 1 ? 0.6f : 0.65f);
            ticks.addLineSegment ({ centre, centre + juce::Point<float> (std::sin (a), -std::cos (a)) * length }, 1.0f);
        }

        // One path filled once gives the ticks an even alpha, also around the centre where they
        // overlap.
        g.setColour (corvant::multiplyAlpha (getContrastingColour (thumb, 1.0f), 0.3f));
        g.fillPath (ticks);
    }

    g.setColour (palette.componentColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillEllipse (left, top, d, d);

    const float s = juce::jmax (0.0f, d + 0.1f);
    // Shifted down by a tenth of d and painted between disc and cap, so the cap appears to cast
    // it. It is half-strength black out to 80 percent of its radius and fades from there.
    fillRadialShade (g, { left - 0.05f, top - 0.05f + 0.1f * d, s, s }, 0.8f, 0.5f);

    const Rectangle<float> capBox (left + d / 16.0f, top + d / 16.0f, 0.875f * d, 0.875f * d);
    const auto& cap = VrekKnobOutlines::getFlutedCap();
    g.setGradientFill (juce::ColourGradient (thumb.brighter (0.2f), capBox.getTopLeft(), thumb.darker (0.1f), capBox.getBottomLeft(), false));
    // The transform turns the outline alone and leaves the gradient upright, so the highlight
    // stays at the top while the knob turns. The cap sits 4.5 degrees behind the value angle; the
    // pointer below uses the exact angle.
    g.fillPath (cap, cap.getTransformToScaleToFit (capBox, true, juce::Justification::centred)
                         .followedBy (juce::AffineTransform::rotation (angle - juce::MathConstants<float>::pi / 40.0f, centre.x, centre.y)));

    const auto fill = palette.componentColour (juce::Slider::rotarySliderFillColourId);
    g.setGradientFill (juce::ColourGradient (fill, left + d / 8.0f, top + d / 8.0f, fill.darker (0.5f), left + d / 8.0f, top + d / 8.0f + 0.75f * d, false));
    g.fillEllipse (left + 0.2f * d, top + 0.2f * d, 0.6f * d, 0.6f * d);

    juce::Path pointer;
    // Built at twelve o'clock and then rotated: 0.4625 d plus half of 0.075 d is 0.5 d, so the dot
    // is centred and a value angle of 0 points straight up.
    pointer.addEllipse (left + 0.4625f * d, top + 0.1f * d, 0.075f * d, 0.075f * d);
    // ownColour reads the look's table, so a thumb colour set on the slider recolours the cap and
    // ticks but leaves this dot alone.
    g.setColour (getContrastingColour (palette.ownColour (juce::Slider::thumbColourId), 1.0f));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle, centre.x, centre.y));
}

//==============================================================================
void drawRoundThumbFader (juce::Graphics& g, const VrekPalette& palette, Rectangle<float> track, float x, float y, float width,
                          float height, float pos, bool vertical, float thumb)
{
    g.setColour (palette.componentColour (juce::Slider::backgroundColourId));
    g.fillRect (track);

    // pos is already a coordinate on the travel axis; only the cross axis needs centring.
    const auto centre = vertical ? juce::Point<float> (x + width / 2.0f, pos) : juce::Point<float> (pos, y + height / 2.0f);
    const auto square = Rectangle<float> (thumb, thumb).withCentre (centre);

    juce::RectangleList<float> marks;

    for (int i = 0; i <= 5; ++i)
    {
        // Spaces the marks along the travel rectangle but sizes them from the track. With y = 0
        // and height = 100 they are centred at 0, 20, 40, 60, 80 and 100, alternately 0.8 and 0.7
        // of the track's width.
        const float t = (float) i / 5.0f, factor = i % 2 == 0 ? 0.8f : 0.7f;
        const float length = factor * (vertical ? track.getWidth() : track.getHeight());

        if (length <= 0.0f)
            continue;

        if (vertical)
            marks.addWithoutMerging ({ track.getCentreX() - length / 2.0f, y + height * t - 0.5f, length, 1.0f });
        else
            marks.addWithoutMerging ({ x + width * t - 0.5f, track.getCentreY() - length / 2.0f, 1.0f, length });
    }

    const auto thumbColour = palette.componentColour (juce::Slider::thumbColourId);

    if (! marks.isEmpty())
    {
        g.setColour (corvant::multiplyAlpha (getContrastingColour (thumbColour, 1.0f), 0.3f));
        g.fillRectList (marks);
    }

    // Groove, shadow and thumb follow the marks in this order, so the groove cuts through the
    // marks and the thumb hides the upper part of its shadow.
    fillGroove (g, { x, y, width, height }, vertical, palette.componentColour (juce::Slider::trackColourId));
    fillThumbShadow (g, square);

    const auto fill = palette.componentColour (juce::Slider::rotarySliderFillColourId);
    fillEllipseWithGradient (g, square, fill.brighter (1.0f), fill.darker (0.1f));
    fillEllipseWithGradient (g, { square.getX() + 0.2f * thumb, square.getY() + 0.2f * thumb, 0.6f * thumb, 0.6f * thumb },
                             thumbColour.brighter (0.2f), thumbColour.darker (0.1f));

    g.setColour (juce::Colours::black);
    // Insetting by half the one-pixel stroke keeps the outline inside the thumb's square.
    g.drawEllipse ({ square.getX() + 0.5f, square.getY() + 0.5f, juce::jmax (0.0f, thumb - 1.0f), juce::jmax (0.0f, thumb - 1.0f) }, 1.0f);
}

void drawLinear (juce::Graphics& g, juce::LookAndFeel_V4& look, const VrekPalette& palette, juce::Slider& slider, int x, int y,
                 int width, int height, float pos, float minPos, float maxPos, juce::Slider::SliderStyle style)
{
    const auto ownStyle = slider.getSliderStyle();

    // Tests the slider's own style and not the style argument, and has to come before the fallback
    // below, which would otherwise take the bars.
    if (ownStyle == juce::Slider::LinearBar || ownStyle == juce::Slider::LinearBarVertical)
    {
        const Rectangle<int> bounds (x, y, width, height);
        g.setColour (palette.componentColour (juce::ComboBox::backgroundColourId));
        g.fillRect (bounds);

        // The filled part is painted only when no text box is in use. For a vertical bar it runs
        // from pos down to the bottom, since larger values lie higher.
        if (slider.getTextBoxPosition() == juce::Slider::NoTextBox)
        {
            g.setColour (palette.componentColour (juce::TextEditor::focusedOutlineColourId));
            if (ownStyle == juce::Slider::LinearBar)
                g.fillRect (Rectangle<float> ((float) x, (float) y, pos - (float) x, (float) height));
            else
                g.fillRect (Rectangle<float> ((float) x, pos, (float) width, (float) (y + height) - pos));
        }

        g.setColour (palette.componentColour (juce::TextEditor::outlineColourId));
        g.drawRect (bounds.toFloat(), 1.0f);
        return;
    }

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        // The qualified call skips virtual dispatch, so a look whose drawLinearSlider leads here
        // is not entered again.
        look.juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, pos, minPos, maxPos, style, slider);
        return;
    }

    const float sw = (float) slider.getWidth(), sh = (float) slider.getHeight();
    const bool vertical = ownStyle == juce::Slider::LinearVertical;
    const auto track = vertical ? Rectangle<float> (0.1f * sw, 0.05f * sh, 0.8f * sw, 0.9f * sh)
                                : Rectangle<float> (0.05f * sw, 0.1f * sh, 0.9f * sw, 0.8f * sh);
    drawRoundThumbFader (g, palette, track, (float) x, (float) y, (float) width, (float) height, pos, vertical, juce::jmin (0.4f * sh, 20.0f));
}

juce::Slider::SliderLayout getLayout (juce::LookAndFeel_V4& look, juce::Slider& slider, float cap, bool subtractLabel)
{
    const auto style = slider.getSliderStyle();

    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        // Relies on the order of JUCE's style enum, in which the bar and rotary styles lie between
        // these two names. The LookAndFeel_V2 call is qualified so that an overriding
        // getSliderLayout does not recurse.
        if (style >= juce::Slider::LinearBar && style <= juce::Slider::RotaryHorizontalVerticalDrag)
            return look.juce::LookAndFeel_V2::getSliderLayout (slider);

        return { slider.getLocalBounds(), {} };
    }

    const float sw = (float) slider.getWidth();
    // Asks the look, not this namespace, for the radius, so a look with another thumb size gets a
    // matching margin.
    const float margin = (float) look.getSliderThumbRadius (slider) / 2.0f + 2.0f;
    Rectangle<float> track, box;

    if (style == juce::Slider::LinearHorizontal)
    {
        const float sh = (float) slider.getHeight();
        // For a 200 x 50 slider the track is (10, 5, 180, 40) and the box 153 x 4. Centred, the
        // box runs from x = 23.5 to 176.5 and is then rounded outwards to 23 to 177.
        track = { 0.05f * sw, 0.1f * sh, 0.9f * sw, 0.8f * sh };
        box = { 0.85f * track.getWidth(), juce::jmin (0.2f * track.getHeight(), cap) };
    }
    else
    {
        const float sh = subtractLabel ? getHeightAboveTextBox (slider, (float) slider.getHeight()) : (float) slider.getHeight();
        track = { 0.1f * sw, 0.05f * sh, 0.8f * sw, 0.9f * sh };
        box = { juce::jmin (0.2f * track.getWidth(), cap), 0.85f * track.getHeight() };
    }

    // The margin comes off the left and right sides for both orientations. Constraining after
    // centring shifts the box, or shrinks it if it is too large for the reduced track.
    box = box.withCentre (track.getCentre()).constrainedWithin (track.reduced (margin, 0.0f));
    return { box.getSmallestIntegerContainer(), {} };
}

} // namespace brackvane_utilities::VrekSliderDrawing
