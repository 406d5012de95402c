/*
 * Paints a button whose look depends on its style and handles a separate check box inside it.
 * paintButton() sets text and icon side by side, while paintButtonStacked() puts the text at the
 * bottom; both dim their colour when the button is disabled. Painting and mouse handling share
 * iconArea: paintButton() stores where it drew the icon square, and mouseDown() tests presses
 * against it in the check-box style. Such a press sets checkBoxPressed and bypasses juce::Button
 * until mouseUp() runs onCheckBoxClick.
 */
#include "PluginEditorButton.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

namespace brackvane::plugins
{

namespace
{

// A path that holds only moves and closes has nothing to draw, so it counts as no icon.
bool hasSegments (const juce::Path& path)
{
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::closePath)
            return true;

    return false;
}

juce::Path frameIconPath (size_t index)
{
    // Without the shared instance the path is empty, and a check box is then painted as text
    // alone.
    auto* holder = PluginLookAndFeelInstances::getInstance();
    return holder != nullptr ? holder->icons->paths[index] : juce::Path();
}

juce::Colour tinted (const juce::FillType& fill, juce::Colour colour)
{
    // A translucent fill stays translucent: an opaque colour on a fill of alpha 128 gives alpha
    // 128.
    return colour.withAlpha (juce::jmin (colour.getAlpha(), fill.colour.getAlpha()));
}

} // namespace

PluginEditorButton::PluginEditorButton (const juce::String& caption, Style newStyle)
    : juce::Button (caption), style (newStyle), text (caption)
{
}

PluginEditorButton::~PluginEditorButton() = default;

juce::Colour PluginEditorButton::getContentColour() const
{
    const bool on = getToggleState();
    // Colours of the button itself, else of its look-and-feel: no inheritance from parents.
    auto colour = [this] (int id) { return isColourSpecified (id) ? findColour (id) : getLookAndFeel().findColour (id); };

    switch (style)
    {
        case plainStyle: return colour (on ? PluginLookAndFeel::valueTextColourId : PluginLookAndFeel::textColourId);
        case toggleStyle:
        case iconToggleStyle:
        case checkBoxStyle: return colour (on ? PluginLookAndFeel::valueTextColourId : PluginLookAndFeel::disabledValueTextColourId);
        case fixedStyle:
        case filledStyle: return colour (PluginLookAndFeel::valueTextColourId);
        // setStyle() takes a plain int, so values outside the enum end up here and get an
        // invisible colour.
        default: return juce::Colours::transparentBlack;
    }
}

void PluginEditorButton::drawIcon (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area,
                                   juce::RectanglePlacement placement) const
{
    if (area.isEmpty())
        return;

    const auto transform = placement.getTransformToFit (path.getBounds(), area);

    if (strokeIcon)
    {
        juce::Path stroked;
        // The transform is applied to the points before stroking, so the line stays 2 pixels wide
        // however much the icon is scaled.
        juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroked, path, transform);
        g.fillPath (stroked);
    }
    else
    {
        g.fillPath (path, transform);
    }
}

void PluginEditorButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const int w = getWidth(), h = getHeight();
    // A margin larger than half the button gives an empty area instead of a negative size.
    const juce::Rectangle<int> content (margin, margin, juce::jmax (0, w - 2 * margin), juce::jmax (0, h - 2 * margin));

    drawOverlay (g, highlighted, down);

    if (style == filledStyle)
    {
        g.setColour (isColourSpecified (PluginLookAndFeel::buttonBackgroundColourId)
                         ? findColour (PluginLookAndFeel::buttonBackgroundColourId)
                         : getLookAndFeel().findColour (PluginLookAndFeel::buttonBackgroundColourId));
        g.fillRect (0, 0, w, h);
    }

    const auto colour = dimmedIfDisabled (getContentColour());
    g.setColour (colour);

    auto shownIcon = icon;

    if (style == checkBoxStyle)
        shownIcon = frameIconPath (checkBoxTicked ? 38 : 39);

    const bool hasIcon = hasSegments (shownIcon);
    const auto height = style == filledStyle ? fontHeight - 2.0f : fontHeight;
    auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel());

    if (text.isNotEmpty())
    {
        if (! hasIcon)
        {
            if (frameLook != nullptr)
                g.setFont (frameLook->frameFont.withHeight (height));

            g.drawFittedText (text, content, juce::Justification::centred, 2);
        }
        else
        {
            const auto font = frameLook != nullptr ? frameLook->frameFont.withHeight (height) : juce::Font (height);
            g.setFont (font);

            // The cap reserves room for a square as wide as the content is high, plus the gap of
            // 2.
            const int tw = juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)), content.getWidth() - content.getHeight() - 2);
            // Half of the spare width goes to each side, which centres icon and text as a group.
            // Content of 200 by 20 with a text 80 wide gives (200 - 80 - 20) / 2 = 50. When the
            // cap above applies, the result is 1.
            const int pad = (content.getWidth() - tw - content.getHeight()) / 2;
            auto area = content;
            area.removeFromLeft (juce::jlimit (0, area.getWidth(), pad));
            area.removeFromRight (juce::jlimit (0, area.getWidth(), pad));

            // In a narrow button the square shrinks to the width that is left and is centred
            // vertically again below.
            const int side = juce::jmin (area.getWidth(), content.getHeight());
            auto square = iconOnLeft ? area.removeFromLeft (side) : area.removeFromRight (side);
            square = square.withHeight (side).withCentre ({ square.getCentreX(), content.getCentreY() });

            if (iconOnLeft)
                area.removeFromLeft (juce::jmin (2, area.getWidth()));
            else
                area.removeFromRight (juce::jmin (2, area.getWidth()));

            // mouseDown() uses this as the hit area of the check box. Until this layout has been
            // painted once it is empty, so presses go to the ordinary button.
            iconArea = square;

            // The pointer position is read during painting, so the highlight is only as fresh as
            // the last repaint; mouseMove() takes care of that for the check-box style. The saved
            // state restores the content colour for the icon and text.
            if (square.contains (getMouseXYRelative()))
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 76));
                g.fillRect (square);
            }

            drawIcon (g, shownIcon, square.toFloat(),
                      juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid));
            g.drawFittedText (text, area, juce::Justification::centred, 2);
        }
    }

    if (style == iconToggleStyle)
    {
        if (auto* toggle = PluginLookAndFeelInstances::getDrawing (getToggleState() ? 12 : 13))
        {
            const juce::Rectangle<float> square ((float) (content.getX() + (content.getWidth() - 37) / 2),
                                                 (float) (content.getY() + (content.getHeight() - 37) / 2), 37.0f, 37.0f);
            toggle->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
        }
        // This style ends here even when no drawing was found, so a drawable set on the button is
        // not shown.
        return;
    }

    if (drawable != nullptr)
    {
        // Tinting overwrites colours and can only lower alphas, so doing it to the original would
        // spoil it for later states.
        auto copy = drawable->createCopy();
        tintDrawable (*copy, colour);
        copy->drawWithin (g, content.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    // With text present, the icon has already been drawn beside it.
    if (text.isEmpty() && hasIcon)
        drawIcon (g, shownIcon, content.toFloat(), juce::RectanglePlacement::centred);
}

void PluginEditorButton::drawOverlay (juce::Graphics& g, bool highlighted, bool down) const
{
    if (style == iconToggleStyle || ! (down || highlighted))
        return;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 76 : 38)));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1), 2.5f);
}

juce::Colour PluginEditorButton::dimmedIfDisabled (juce::Colour colour) const
{
    if (isEnabled())
        return colour;

    constexpr float dim = 0.71428573f;   // 5 / 7
    // Only red, green and blue are scaled, and the old alpha is put back: a channel of 255 becomes
    // 182.
    return juce::Colour::fromFloatRGBA (colour.getFloatRed() * dim, colour.getFloatGreen() * dim, colour.getFloatBlue() * dim, 1.0f)
        .withAlpha (colour.getAlpha());
}

void PluginEditorButton::paintButtonStacked (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Rectangle<int> content (margin, margin, juce::jmax (0, getWidth() - 2 * margin), juce::jmax (0, getHeight() - 2 * margin));
    drawOverlay (g, highlighted, down);

    // The check-box and filled styles get alpha 0 here, so their text and icon are invisible in
    // this layout.
    const auto colour = dimmedIfDisabled (style == checkBoxStyle || style == filledStyle ? juce::Colours::transparentBlack
                                                                                          : getContentColour());
    g.setColour (colour);

    const bool hasIcon = hasSegments (icon);
    auto imageArea = content;

    if (text.isNotEmpty())
    {
        if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
            g.setFont (frameLook->frameFont.withHeight (fontHeight));

        const bool somethingAbove = hasIcon || drawable != nullptr || style == iconToggleStyle;
        // The text takes a strip of at most 20 pixels, and removeFromBottom() leaves the rest in
        // imageArea for the picture. Text on its own gets the whole content.
        const auto textArea = somethingAbove ? imageArea.removeFromBottom (juce::jmin (20, content.getHeight())) : content;
        g.drawFittedText (text, textArea, juce::Justification::centred, 2);
    }

    if (style == iconToggleStyle)
    {
        if (auto* toggle = PluginLookAndFeelInstances::getDrawing (getToggleState() ? 12 : 13))
            toggle->drawWithin (g, imageArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    if (drawable != nullptr)
    {
        auto copy = drawable->createCopy();
        tintDrawable (*copy, colour);
        copy->drawWithin (g, imageArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    if (hasIcon)
        drawIcon (g, icon, imageArea.toFloat(), juce::RectanglePlacement::centred);
}

void PluginEditorButton::mouseDown (const juce::MouseEvent& e)
{
    // juce::Button never learns of a press in the square, so it neither looks pressed nor clicks.
    if (style == checkBoxStyle && iconArea.contains (e.getPosition()))
    {
        checkBoxPressed = true;
        return;
    }

    juce::Button::mouseDown (e);
}

void PluginEditorButton::mouseUp (const juce::MouseEvent& e)
{
    // The release counts wherever it happens. juce::Button saw no press, so the release is kept
    // from it too.
    if (checkBoxPressed)
    {
        checkBoxPressed = false;

        if (onCheckBoxClick)
            onCheckBoxClick();

        return;
    }

    juce::Button::mouseUp (e);
}

void PluginEditorButton::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);

    // The highlight of the icon square depends on where the pointer is within the button, so each
    // move needs a repaint.
    if (style == checkBoxStyle)
        repaint();
}

void PluginEditorButton::tintDrawable (juce::Drawable& target, juce::Colour colour)
{
    // The recursion reaches shapes nested in groups at any depth.
    for (auto* child : target.getChildren())
        if (auto* childDrawable = dynamic_cast<juce::Drawable*> (child))
            tintDrawable (*childDrawable, colour);

    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&target))
    {
        const auto fill = shape->getFill();
        if (fill.isColour() && fill.colour.getAlpha() > 0)
            shape->setFill (tinted (fill, colour));

        const auto stroke = shape->getStrokeFill();
        if (stroke.isColour() && stroke.colour.getAlpha() > 0)
            shape->setStrokeFill (tinted (stroke, colour));
    }
}

} // namespace brackvane::plugins
