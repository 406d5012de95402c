/*
 * Paints buttons, toggle buttons, combo boxes, group panels and XY pads for six looks, selected by
 * a variant value. Small geometry helpers turn a control's size and variant into a body area, text
 * area and font height, and the button routines pass those results on to the body and text
 * painters. Shapes are laid down back to front, so the order of fills and outlines decides what
 * stays visible. Nothing is kept between calls except one cached property identifier. The routines
 * change the context's colour, fill and font without restoring them, so callers must set their own
 * afterwards.
 */
#include "gui/lookandfeel/VrekControlDrawing.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/VUMeter.h"
#include "utilities/GraphicsHelpers.h"

namespace brackvane_utilities::VrekControlDrawing
{

namespace
{
    using juce::Colour;
    using juce::Rectangle;

    /** The rectangle moved in by n on every side, never below zero size. */
    Rectangle<float> shrink (Rectangle<float> r, float n)
    {
        // The origin moves by n even when the size is clamped, so a 4 x 20 rectangle shrunk by 3
        // starts 3 further right with width 0. Nested frames can therefore be drawn in tiny
        // controls without negative sizes.
        return { r.getX() + n, r.getY() + n, juce::jmax (0.0f, r.getWidth() - 2.0f * n), juce::jmax (0.0f, r.getHeight() - 2.0f * n) };
    }

    // Both gradient points share one x, so the colour varies only with y, and the two end colours
    // fall exactly on the top and bottom edges of r.
    void fillWithVerticalGradient (juce::Graphics& g, Rectangle<float> r, Colour top, Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
        g.fillRect (r);
    }

    // The disc is centred in the area and its diameter is given separately, so calls with the same
    // area and falling diameters give concentric rings.
    void fillDisc (juce::Graphics& g, Rectangle<float> area, float diameter, Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (Rectangle<float> (diameter, diameter).withCentre (area.getCentre()));
    }

    /** The label strip height under a tall button, a quarter of its height. */
    float labelStrip (float h)
    {
        return juce::jmin (h, h / 4.0f);
    }

    // A function-local static builds the identifier once, on first use, rather than at static
    // initialisation or on every repaint.
    const juce::Identifier& dotRadiusId()
    {
        static const juce::Identifier id ("dotRadius");
        return id;
    }
} // namespace

//==============================================================================
Rectangle<float> getButtonBodyArea (VrekVariant variant, float w, float h)
{
    // These fractions match the tall rule below for A to C, but apply whatever the proportions. A
    // 40 x 80 button gives x 5, y 15, width 30 and height 30 either way.
    if (variant == VrekVariant::E)
        return { 0.125f * w, 0.1875f * h, 0.75f * w, 0.375f * h };

    // A square button counts as wide and its body fills it. The label helpers test the sides in
    // the same way, so body and text agree on which layout is in use.
    if (! (w < h))
        return { 0.0f, 0.0f, w, h };

    // D gets a smaller key in the same centred place. In a 40 x 80 button, 60 remains above the
    // strip, so D's key is 18 x 24 at (11, 18), where B's is 30 x 30 at (5, 15).
    const bool narrow = variant == VrekVariant::D;
    const float above = h - labelStrip (h);
    const float width = (narrow ? 0.45f : 0.75f) * w, height = (narrow ? 0.4f : 0.5f) * above;
    return { (w - width) / 2.0f, (above - height) / 2.0f, width, height };
}

float getButtonFontHeight (VrekVariant variant, float w, float h)
{
    // In the tall layout the label has just a quarter of the height, so B, C and D scale their
    // font from that strip. In the wide layout the text shares the whole button.
    const float strip = w < h ? labelStrip (h) : h;

    switch (variant)
    {
        case VrekVariant::base:
        // Scales from the full height even for tall buttons, and truncates to a whole number
        // before capping: height 20 gives 13, height 23 gives 14 (from 14.95), and 24 or more
        // gives 15.
        case VrekVariant::A: return (float) juce::jmin (15, (int) (h * 0.65f));
        case VrekVariant::B:
        // For a 40 x 80 button the strip is 20, so B and C get 15 and D gets 12. The caps of 17
        // and 15 take over on larger buttons.
        case VrekVariant::C: return juce::jmin (17.0f, 0.75f * strip);
        case VrekVariant::D: return juce::jmin (15.0f, 0.6f * strip);
        case VrekVariant::E: break;
    }

    // Reached by E, which ignores the width: height 40 gives 10, and from height 60 the size stays
    // at 15.
    return juce::jmin (15.0f, 0.25f * h);
}

Rectangle<float> getButtonTextArea (VrekVariant variant, float w, float h, float fontHeight)
{
    switch (variant)
    {
        case VrekVariant::base:
        case VrekVariant::A: return h > w ? Rectangle<float> (0.0f, 0.75f * h, w, 0.25f * h) : Rectangle<float> (w, h);
        case VrekVariant::B:
        case VrekVariant::C:
        case VrekVariant::D: return w < h ? Rectangle<float> (0.0f, h - labelStrip (h), w, labelStrip (h)) : Rectangle<float> (w, h);
        case VrekVariant::E: break;
    }

    // E's strip is as high as its font, limited to the button height so that the area never starts
    // above the top edge.
    const float strip = juce::jmin (h, fontHeight);
    return { 0.0f, h - strip, w, strip };
}

void drawButtonText (juce::Graphics& g, VrekVariant variant, const juce::Button& button, Colour colour)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto font = corvant::getComponentFont (&button, getButtonFontHeight (variant, w, h));
    // The height is read back from the font actually obtained, not the one requested, so E's text
    // strip fits the font that will be drawn. The font must therefore be made before the area.
    const auto area = getButtonTextArea (variant, w, h, font.getHeight());

    g.setFont (font);
    g.setColour (colour);
    // drawFittedText needs whole units, so the area is rounded outwards and no part of the strip
    // is lost. The text may wrap to as many as 10 lines before it is squeezed or cut.
    g.drawFittedText (button.getButtonText(), area.getSmallestIntegerContainer(), juce::Justification::centred, 10);
}

Colour getOnOffTextColour (const VrekPalette& palette, const juce::Button& button)
{
    return palette.componentColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

void drawButtonBody (juce::Graphics& g, const VrekPalette& palette, const juce::Button& button, Rectangle<float> r,
                     bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    // All thicknesses scale with the body height. At height 36, u is 2: the outline is 2 thick and
    // the face starts 6 in, leaving 4 of the frame visible between them.
    const float u = r.getHeight() / 18.0f;
    // Down takes precedence over highlighted, so the two amounts are never added together. Zero
    // leaves the colours unchanged.
    const float e = down ? 0.2f : (highlighted ? 0.1f : 0.0f);
    const auto base = palette.componentColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    const auto inner = shrink (r, 3.0f * u);

    if (on)
    {
        // The frame is painted as a full rectangle and the face then covers its middle, so the
        // frame fill must come first.
        g.setColour (palette.componentColour (corvant::VUMeter::lowColourId).darker (e));
        g.fillRect (r);
        g.setColour (base.darker (e));
        g.fillRect (inner);
    }
    else
    {
        fillWithVerticalGradient (g, r, base.darker (e), base.darker (0.4f).darker (e));
        fillWithVerticalGradient (g, inner, base.brighter (0.25f).darker (e), base.darker (0.1f).darker (e));
    }

    // Drawn last because it lies over the outer edge of the frame.
    g.setColour (juce::Colours::black);
    g.drawRect (r, u);
}

void drawVariantButtonBody (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                            Rectangle<float> r, bool highlighted, bool down)
{
    const bool toggled = button.getToggleState();
    // These copies keep the original area. Case A later shrinks r but not them, so code after that
    // step must read r for the reduced key.
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    switch (variant)
    {
        case VrekVariant::base:
            // The base look and D darken their colours from the highlighted and down flags. A, B,
            // C and E do not read the flags and take their body colours through stateColour
            // instead.
            drawButtonBody (g, palette, button, r, highlighted, down);
            return;

        case VrekVariant::A:
        {
            const float inset = (float) button.getProperties().getWithDefault (corvant::IDs::inset, 0.0);
            const auto c = palette.stateColour (toggled ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

            if (inset > 0.0f)
            {
                // The glow fades radially from about 18% opacity (0x2e of 255) at the centre to
                // nothing at the left edge, and fills the full area before the key is drawn on
                // top.
                if (toggled)
                {
                    g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 0x2e), r.getCentre(), c.withAlpha ((juce::uint8) 0),
                                                             { x, r.getCentreY() }, true));
                    g.fillRoundedRectangle (r, inset);
                }

                // Done whether or not the button is on, so the key keeps its size when toggled and
                // only the glow comes and goes.
                r = shrink (r, inset);
            }

            // The radius reaches from the centre to the top-left corner, so the paler centre
            // colour becomes the full colour only at the corners.
            g.setGradientFill (juce::ColourGradient (c.withSaturation (0.38f), r.getCentre(), c, r.getTopLeft(), true));
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (juce::Colours::black);
            // A stroke is centred on its path, so moving the path in by half its thickness keeps
            // the whole line inside the key.
            g.drawRoundedRectangle (shrink (r, 0.5f), 2.0f, 1.0f);

            g.setColour (toggled ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
            // The line stops 2 short of each side, so a key 4 wide or less has no room for it and
            // it is skipped.
            if (r.getRight() - 2.0f > r.getX() + 2.0f)
                g.drawHorizontalLine ((int) r.getY() + 2, r.getX() + 2.0f, r.getRight() - 2.0f);
            return;
        }

        case VrekVariant::B:
        {
            const auto base = palette.stateColour (juce::TextButton::buttonColourId);
            g.setColour (juce::Colours::black);
            g.drawRect (r, 1.0f);
            // Each step inwards leaves one unit of the layer below: a black edge, a ring of the
            // gradient, then a second black line at 2. What follows starts at 3.
            fillWithVerticalGradient (g, shrink (r, 1.0f), base, base.darker (0.25f));
            g.setColour (juce::Colours::black);
            g.drawRect (shrink (r, 2.0f), 1.0f);

            if (toggled)
            {
                g.setColour (palette.stateColour (juce::ToggleButton::tickColourId));
                g.drawRect (shrink (r, 3.0f), 1.0f);
                g.setColour (palette.stateColour (juce::TextButton::buttonOnColourId));
                g.fillRect (shrink (r, 4.0f));
            }
            else
            {
                // At one fifth opacity, the plain base colour only softens the gradient underneath
                // and does not hide it.
                g.setColour (base.withAlpha ((juce::uint8) 0x33));
                g.fillRect (shrink (r, 3.0f));
            }
            return;
        }

        case VrekVariant::C:
        {
            // The shorter side sets the size, so the discs stay round in any area. With d at 40
            // the diameters are 40, 35, 13 and 7.5, painted largest first so that each smaller one
            // remains visible.
            const float d = juce::jmin (w, h);
            const auto base = palette.stateColour (juce::TextButton::buttonColourId);
            const auto face = toggled ? palette.stateColour (juce::ToggleButton::tickColourId) : base;
            fillDisc (g, r, d, palette.stateColour (juce::ToggleButton::textColourId));
            fillDisc (g, r, 0.875f * d, face.darker (toggled ? 2.0f : 1.0f));
            fillDisc (g, r, 0.325f * d, face);
            fillDisc (g, r, 0.1875f * d, toggled ? palette.stateColour (juce::TextButton::buttonOnColourId) : base);
            return;
        }

        case VrekVariant::D:
        {
            const auto base = palette.componentColour (toggled ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
            const float k = down ? 0.2f : (highlighted ? 0.1f : 0.0f);
            fillWithVerticalGradient (g, r, base.darker (k), base.darker (0.2f).darker (k));
            g.setColour (base.brighter (0.4f));
            // A light line one unit high just inside the outline. The clamps let it vanish in a
            // body 2 high or less instead of spilling out.
            g.fillRect (Rectangle<float> (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmin (1.0f, juce::jmax (0.0f, h - 2.0f))));
            g.setColour (juce::Colours::black);
            g.drawRect (r, 1.0f);
            return;
        }

        case VrekVariant::E:
        {
            const auto c = palette.stateColour (toggled ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
            const float t = h / 24.0f;
            g.setGradientFill (juce::ColourGradient (c.brighter (0.18f), x, y, c.darker (0.15f), x, y + h, false));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (juce::Colours::black);
            // The stroke is t thick and its path is moved in by t / 2, so it stays within the
            // body. A body 48 high gets a stroke of 2.
            g.drawRoundedRectangle (shrink (r, t / 2.0f), 3.0f, t);
            g.setGradientFill (juce::ColourGradient (c.brighter (0.4f), x, y, c.brighter (0.8f), x, y + h, false));
            // The corner radius is half of the 0.67 height, which gives fully rounded ends. The
            // gradient spans the whole body height, so the pill shows only its middle part.
            g.fillRoundedRectangle ({ x + 0.125f * w, y + 0.165f * h, 0.75f * w, 0.67f * h }, 0.335f * h);
            return;
        }
    }
}

void drawVariantButtonBackground (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                                  bool highlighted, bool down)
{
    // Works in the button's own coordinates, starting at (0, 0), which the indicator and text
    // routines also assume.
    const auto area = getButtonBodyArea (variant, (float) button.getWidth(), (float) button.getHeight());
    drawVariantButtonBody (g, variant, palette, button, area, highlighted, down);
}

void drawVariantToggleButton (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button,
                              bool highlighted, bool down)
{
    // Faded as a whole: an opacity set on the context would be lost at the next colour.
    const bool faded = ! button.isEnabled();
    // The layer must be closed by the matching endTransparencyLayer below, so an early return
    // between the two would leave the context unbalanced.
    if (faded)
        g.beginTransparencyLayer (0.5f);

    if (variant == VrekVariant::E)
        drawToggleIndicator (g, variant, palette, button);

    drawVariantButtonBackground (g, variant, palette, button, highlighted, down);

    // D's indicator has to follow the body: in a wide button the body fills the whole area and
    // would cover it. E's disc sits clear above its body, at 0 to 10 against a body from 15 when
    // the height is 80.
    if (variant == VrekVariant::D)
        drawToggleIndicator (g, variant, palette, button);

    drawButtonText (g, variant, button, palette.componentColour (juce::ToggleButton::textColourId));

    if (faded)
        g.endTransparencyLayer();
}

void drawToggleIndicator (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, const juce::Button& button)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    // The strip is taken off here for wide buttons too, although their body uses the full height.
    const float above = h - labelStrip (h);
    const bool toggled = button.getToggleState();

    if (variant == VrekVariant::E)
    {
        const float d = above / 6.0f;
        const Rectangle<float> disc ((w - d) / 2.0f, 0.0f, d, d);
        // The two ids come from different classes' enums, so both are cast to int to give the
        // conditional a single type.
        g.setColour (palette.ownColour (toggled ? (int) corvant::VUMeter::midColourId : (int) juce::ToggleButton::tickColourId));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::black);
        // The stroke is d / 8 thick and its path is moved in by half that, so the ring stays
        // inside the disc and does not cross the button's top edge.
        g.drawEllipse (shrink (disc, d / 16.0f), d / 8.0f);
        return;
    }

    // Never smaller than 6, so the indicator stays visible on small buttons: height 40 would give
    // 3.75 and is raised to 6, while height 80 gives 7.5.
    const float f = juce::jmax (6.0f, above / 8.0f);
    // Tall buttons have it at the very top, above the key. Otherwise its centre is a third of the
    // way down the space above the strip: for 100 x 40 that is 9.9, so the disc starts at 6.9.
    const Rectangle<float> disc ((w - f) / 2.0f, h > w ? 0.0f : 0.33f * above - f / 2.0f, f, f);
    const auto tick = palette.componentColour (juce::ToggleButton::tickColourId);

    g.setColour (toggled ? tick : tick.darker (0.5f));
    g.fillEllipse (disc);
    g.setColour (toggled ? tick.darker (0.5f) : juce::Colours::black);
    g.drawEllipse ({ disc.getX() + 0.5f, disc.getY() + 0.5f, juce::jmax (0.0f, f - 1.0f), juce::jmax (0.0f, f - 1.0f) }, 1.0f);
}

//==============================================================================
void drawComboArrow (juce::Graphics& g, Colour colour, int width, int height)
{
    // Integer division keeps the arrow on whole units. For a 100 x 25 box, hh is 12 and the points
    // are (87, 10), (90, 15) and (93, 10).
    const int hh = height / 2;
    juce::Path arrow;
    arrow.startNewSubPath ((float) (width - 13), (float) (hh - 2));
    arrow.lineTo ((float) (width - 10), (float) (hh + 3));
    arrow.lineTo ((float) (width - 7), (float) (hh - 2));
    g.setColour (colour);
    // The path is left open because filling closes it implicitly.
    g.fillPath (arrow);
}

void drawComboBox (juce::Graphics& g, const VrekPalette& palette, int width, int height)
{
    g.setColour (palette.stateColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (palette.stateColour (juce::ComboBox::outlineColourId));
    g.drawRect (Rectangle<float> ((float) width, (float) height), 1.0f);
    drawComboArrow (g, palette.stateColour (juce::ComboBox::arrowColourId), width, height);
}

void drawRoundedBody (juce::Graphics& g, Rectangle<float> r, Colour fill)
{
    // Two units are held back at the bottom for the light line. At height 24 the body covers 0 to
    // 22 and the white outline 1 to 23, so the later fill and black outline leave only its lowest
    // edge clearly showing.
    const float bodyHeight = juce::jmax (0.0f, r.getHeight() - 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (r.getX(), r.getY() + 1.0f, r.getWidth(), bodyHeight, 1.0f, 1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (r.getX(), r.getY(), r.getWidth(), bodyHeight, 1.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (r.getX(), r.getY(), r.getWidth(), bodyHeight, 1.0f, 1.0f);
}

void drawVariantComboBox (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, int width, int height)
{
    const float w = (float) width, h = (float) height;

    if (variant == VrekVariant::A)
    {
        // A uses the whole-unit arrow of the base box and returns. B and C go on to the shared
        // arrow at the end, while the remaining variants are handed to drawComboBox.
        drawRoundedBody (g, { w, h }, palette.stateColour (juce::ComboBox::backgroundColourId));
        drawComboArrow (g, palette.stateColour (juce::ComboBox::arrowColourId), width, height);
        return;
    }

    if (variant == VrekVariant::B)
    {
        g.setColour (palette.stateColour (juce::ComboBox::backgroundColourId));
        g.fillRect (Rectangle<float> (w, h));
        g.setColour (palette.stateColour (juce::ComboBox::outlineColourId));
        g.drawRect (Rectangle<float> (w, h), 1.0f);
    }
    else if (variant == VrekVariant::C)
    {
        // Half the shorter side gives fully round ends whichever way the box is stretched.
        const float corner = juce::jmin (w, h) / 2.0f;
        g.setColour (palette.stateColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (Rectangle<float> (w, h), corner);
        g.setColour (palette.stateColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (shrink ({ w, h }, 1.0f), corner, 1.0f);
    }
    else
    {
        drawComboBox (g, palette, width, height);
        return;
    }

    // The arrow is centred in a zone up to 20 wide at the right edge: width 100 puts it at 90, and
    // a box only 12 wide puts it at 6, its middle. Unlike drawComboArrow, the centre is not
    // rounded to whole units.
    const float a = juce::jmin (w, 20.0f), cx = w - a / 2.0f, cy = h / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.0f, cy - 2.0f, cx, cy + 3.0f, cx + 3.0f, cy - 2.0f);
    g.setColour (palette.stateColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}

//==============================================================================
void drawGroupOutline (juce::Graphics& g, VrekVariant variant, int width, int height, const juce::String& text,
                       const juce::Justification& justification, const juce::GroupComponent& group)
{
    const bool small = variant == VrekVariant::A;
    auto font = corvant::getComponentFont (&group, small ? 14.0f : 18.0f);
    if (small)
        font.setExtraKerningFactor (0.25f);

    const float k = group.isEnabled() ? 1.0f : 0.5f;
    // Colours come from the group itself, not from a palette. When disabled, saturation and
    // brightness are halved but alpha is kept, so a transparent outline still switches the panel
    // off below.
    const auto muted = [&] (int id) { return group.findColour (id).withMultipliedSaturation (k).withMultipliedBrightness (k); };
    const auto outline = muted (juce::GroupComponent::outlineColourId);
    const auto title = muted (juce::GroupComponent::textColourId);
    const float w = (float) width, h = (float) height;

    // The size check also protects the scale further down, which divides by w and h.
    if (outline.getAlpha() != 0 && w > 0.0f && h > 0.0f)
    {
        const auto& properties = group.getProperties();
        const float radius = (float) properties.getWithDefault (corvant::IDs::roundRadius, 0.0);
        const bool flat = (bool) properties.getWithDefault (corvant::IDs::flat, false);

        juce::Path panel;
        if (radius > 0.0f)
            panel.addRoundedRectangle (0.0f, 0.0f, w, h, radius);
        else
            panel.addRectangle (0.0f, 0.0f, w, h);

        if (flat)
        {
            g.setColour (outline);
            g.fillPath (panel);
        }
        else
        {
            const float light = variant == VrekVariant::base || variant == VrekVariant::A ? 0.15f : 0.1f;
            g.setGradientFill (juce::ColourGradient (outline.brighter (light), 0.0f, 0.0f, outline.darker (0.1f), 0.0f, h, false));
            g.fillPath (panel);
            g.setGradientFill (juce::ColourGradient (outline.brighter (0.05f), 0.0f, 0.0f, outline.darker (0.05f), 0.0f, h, false));
            // The same path is scaled about its centre to end one unit inside each edge: a width
            // of 200 becomes 198, from 1 to 199. The stronger first gradient remains visible as a
            // thin rim, rounded corners included.
            g.fillPath (panel, juce::AffineTransform::scale ((w - 2.0f) / w, (h - 2.0f) / h, w / 2.0f, h / 2.0f));
        }
    }

    const Rectangle<int> titleArea (5, 4, width - 10, 18);

    // Leaves early if the title lies outside the area being repainted. For A, an empty title also
    // drops the underline, since that is drawn after this point.
    if (! g.clipRegionIntersects (titleArea) || (small && text.isEmpty()))
        return;

    g.setColour (title);
    g.setFont (font);
    // The mask keeps only the horizontal part of the given justification, so a caller's vertical
    // choice is dropped and the title always sits at the top.
    g.drawText (text, titleArea.toFloat(), juce::Justification ((justification.getFlags() & 0x47) | juce::Justification::top), true);

    if (small && width > 0)
    {
        g.setColour (title.withAlpha ((juce::uint8) 0x4c));
        // Row 21 is the last row of the title area, which runs from 4 up to 22, but the line spans
        // the full group width.
        g.fillRect (0, 21, width, 1);
    }
}

//==============================================================================
juce::Point<float> getPadPoint (Rectangle<float> area, float x, float y)
{
    // Pad values grow upwards while screen y grows downwards, hence the subtraction. In a 100 x 50
    // area at the origin, (0.25, 0.25) becomes (25, 37.5). Values outside 0 to 1 are not clamped
    // and land outside the area.
    return { area.getX() + area.getWidth() * x, area.getY() + area.getHeight() - area.getHeight() * y };
}

void drawXYPad (juce::Graphics& g, VrekVariant variant, const VrekPalette& palette, XYComponent& pad, Rectangle<float> area, float x,
                float y)
{
    const float w = (float) pad.getWidth(), h = (float) pad.getHeight();
    const bool padColours = variant == VrekVariant::B;
    // B resolves the field colours through componentColour and the other variants through
    // ownColour.
    const auto colour = [&] (int id) { return padColours ? palette.componentColour (id) : palette.ownColour (id); };
    // Only the value point depends on the given area. The background, outline and grid are laid
    // out from the pad's own size, so the caller must pass an area that matches the grid margins.
    const auto point = getPadPoint (area, x, y);

    g.setColour (colour (XYComponent::backgroundColourId));
    g.fillRect (Rectangle<float> (w, h));
    g.setColour (colour (XYComponent::outlineColourId));
    g.drawRect (Rectangle<float> (w, h), 1.0f);

    // Set ahead of the branch because both drawGridLines calls rely on the context's current
    // colour.
    g.setColour (colour (XYComponent::gridColourId));

    if (variant == VrekVariant::E)
    {
        // The property sets the grid margin as well as the thumb. The default of 10 gives a margin
        // of 5, a ring 16 across and a dot about 6.7 across.
        const float d = (float) pad.getProperties().getWithDefault (dotRadiusId(), 10.0);
        drawGridLines (g, { d / 2.0f, d / 2.0f, juce::jmax (0.0f, w - d), juce::jmax (0.0f, h - d) }, 11, 11, 1.0f);

        const auto thumb = palette.ownColour (XYComponent::thumbColourId);
        g.setColour (corvant::multiplyAlpha (thumb, 0.4f));
        g.drawEllipse (Rectangle<float> (2.0f * (d - 2.0f), 2.0f * (d - 2.0f)).withCentre (point), 2.0f);
        g.setColour (thumb);
        g.fillEllipse (Rectangle<float> (2.0f * d / 3.0f, 2.0f * d / 3.0f).withCentre (point));
        return;
    }

    drawGridLines (g, { 5.0f, 5.0f, juce::jmax (0.0f, w - 10.0f), juce::jmax (0.0f, h - 10.0f) }, 10, 10, 1.0f);

    const float px = point.x, py = point.y;

    if (variant == VrekVariant::B)
    {
        // The shadow's centre is 6 below the value point and its radius is 18, matching the
        // ellipse filled next. It is painted first so that the ball covers its upper part.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black, px, py + 6.0f, juce::Colours::transparentBlack, px - 18.0f, py + 6.0f, true));
        g.fillEllipse (px - 18.0f, py - 12.0f, 36.0f, 36.0f);
        g.setColour (juce::Colours::black);
        g.fillEllipse (px - 12.0f, py - 12.0f, 24.0f, 24.0f);
        // The gradient runs over the full 24 of the black disc, but the face is only 18 across, so
        // it shows the middle range and leaves a black rim 3 wide.
        g.setGradientFill (juce::ColourGradient (Colour (0xff4c4c4c), px - 12.0f, py - 12.0f, Colour (0xff2a2a2a), px - 12.0f, py + 12.0f, false));
        g.fillEllipse (px - 9.0f, py - 9.0f, 18.0f, 18.0f);
        g.setColour (palette.componentColour (XYComponent::thumbColourId).withAlpha ((juce::uint8) 0xd9));
        g.fillEllipse (px - 1.5f, py - 1.5f, 3.0f, 3.0f);
        return;
    }

    g.setColour (colour (XYComponent::thumbColourId));
    // Shared by base, A, C and D, as B and E have returned by now. The ring's path is 10 across
    // and centred on the value point.
    g.drawEllipse (px - 5.0f, py - 5.0f, 10.0f, 10.0f, 1.5f);
}

} // namespace brackvane_utilities::VrekControlDrawing
