/*
 * Fills colour-table entries, picks typefaces and paints parts of scroll bars, sliders, buttons,
 * file rows, trees, table headers and group titles. The functions keep no state between calls:
 * colours come from the look-and-feel or the component, options from the component's property set,
 * and geometry from the arguments. Small slider helpers turn the position and the "center"
 * property into angles, rectangles or strips, so that the geometry can be worked out apart from
 * the painting. The two colour functions depend on order, because they copy entries that must
 * already be in the table.
 */
#include "gui/lookandfeel/LookAndFeelDrawing.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/WindowsBugfixLabel.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "utilities/EmbeddedResources.h"
#include "utilities/GraphicsHelpers.h"

#include <cmath>

namespace corvant::lookandfeel
{

//==============================================================================
void setPaletteTextColours (juce::LookAndFeel& lookAndFeel)
{
    const auto copy = [&] (int id) { return lookAndFeel.findColour (id); };
    const auto set = [&] (int id, juce::Colour c) { lookAndFeel.setColour (id, c); };

    set (juce::Label::textColourId, copy (paletteTextColourId));
    set (juce::Label::backgroundWhenEditingColourId, copy (paletteFieldBackgroundColourId));
    set (juce::Label::textWhenEditingColourId, copy (paletteTextColourId));
    // This one comes from the label's own outline entry, not from the palette, so that entry has
    // to be set before this function runs.
    set (juce::Label::outlineWhenEditingColourId, copy (juce::Label::outlineColourId));
    set (juce::TextEditor::backgroundColourId, copy (paletteFieldBackgroundColourId));
    set (juce::TextEditor::textColourId, copy (paletteTextColourId));
}

void setDerivedControlColours (juce::LookAndFeel& lookAndFeel)
{
    using brackvane_utilities::getContrastingColour;
    using juce::Colour;

    const auto copy = [&] (int id) { return lookAndFeel.findColour (id); };
    const auto set = [&] (int id, juce::Colour c) { lookAndFeel.setColour (id, c); };

    // Each copy takes the value the table holds at that moment, and later changes to the source do
    // not follow. Lines that read an entry set further up, such as the bubble outline, the tree
    // selection and the combo box outline, must therefore stay below it.
    set (juce::PopupMenu::textColourId, copy (juce::TextButton::textColourOffId));
    set (juce::PopupMenu::backgroundColourId, copy (juce::TextButton::buttonColourId));
    set (juce::PopupMenu::highlightedBackgroundColourId, copy (juce::TextButton::buttonOnColourId));
    set (juce::PopupMenu::highlightedTextColourId, copy (juce::TextButton::textColourOnId));
    set (ledLineColourId, juce::Colours::white.withMultipliedBrightness (0.75f));
    set (ledFillColourId, juce::Colours::white.withMultipliedBrightness (0.75f));
    set (juce::GroupComponent::outlineColourId, copy (paletteFrameColourId));
    set (juce::GroupComponent::textColourId, copy (paletteTextColourId));
    set (juce::BubbleComponent::backgroundColourId, copy (paletteBackgroundColourId).darker (0.4f));
    set (juce::BubbleComponent::outlineColourId, getContrastingColour (copy (juce::BubbleComponent::backgroundColourId), 0.2f));
    // The tooltip text contrasts with the bubble background, not with a tooltip background, and
    // more strongly (0.75) than the outline does (0.2).
    set (juce::TooltipWindow::textColourId, getContrastingColour (copy (juce::BubbleComponent::backgroundColourId), 0.75f));
    set (juce::ListBox::backgroundColourId, Colour (0xff151518));
    set (juce::ListBox::textColourId, copy (paletteTextColourId));
    set (juce::TreeView::backgroundColourId, Colour (0xff151518));
    set (juce::TreeView::selectedItemBackgroundColourId, copy (juce::PopupMenu::highlightedBackgroundColourId));
    set (juce::ComboBox::backgroundColourId, copy (juce::TextButton::buttonColourId));
    set (juce::ComboBox::outlineColourId, getContrastingColour (copy (juce::ComboBox::backgroundColourId), 0.3f));
    // Reads the label text colour, so setPaletteTextColours has to run first if combo boxes are to
    // show the palette's text colour.
    set (juce::ComboBox::textColourId, copy (juce::Label::textColourId));
    set (juce::ComboBox::arrowColourId, copy (paletteArrowColourId));
}

//==============================================================================
juce::Typeface::Ptr createEmbeddedTypeface (const char* resourceName)
{
    int size = 0;
    const char* data = brackvane_utilities::lookUpEmbeddedResource (resourceName, size);

    // The lookup reports the length through `size`; a missing pointer or an empty resource ends
    // here, before the length is cast to an unsigned type.
    if (data == nullptr || size <= 0)
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // Data the font engine cannot read still gives an object, but one without a name.
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
}

juce::String getTypefaceName (const juce::Typeface::Ptr& typeface)
{
    return typeface != nullptr ? typeface->getName() : juce::String();
}

juce::Typeface::Ptr chooseFamilyFace (const juce::Font& font, const juce::Typeface::Ptr& regular, const juce::Typeface::Ptr& bold,
                                      const juce::Typeface::Ptr& light)
{
    const auto name = font.getTypefaceName();

    // A missing face reports an empty name, so without the isEmpty test a font with no name would
    // match it and be taken for a member of this family.
    if (name.isEmpty() || (name != getTypefaceName (regular) && name != getTypefaceName (bold) && name != getTypefaceName (light)))
        return nullptr;

    // The light face is recognised by its style name and tested first, because isBold cannot tell
    // light from regular.
    if (light != nullptr && font.getTypefaceStyle() == light->getStyle())
        return light;

    // The chosen face may itself be null when it was not loaded, so callers have to accept null
    // even for a font of this family.
    return font.isBold() ? bold : regular;
}

juce::Font getLookAndFeelFontForHeight (juce::LookAndFeel& lookAndFeel, float height)
{
    // The 14 only serves to ask for the typeface; withHeight replaces it with the wanted height.
    if (auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (14.0f)))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}

//==============================================================================
void drawPillScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    if (thumbSize <= 0)
        return;

    // The inset is taken from the thickness but applied to all four sides. A vertical bar 12 wide
    // gives an inset of 3, so a thumb of size 40 is drawn 6 wide and 34 long.
    const float inset = 0.25f * (float) (isVertical ? width : height);
    juce::Rectangle<float> thumb;

    if (isVertical)
        thumb = { (float) x + inset, (float) thumbStart + inset, (float) width - 2.0f * inset, (float) thumbSize - 2.0f * inset };
    else
        thumb = { (float) thumbStart + inset, (float) y + inset, (float) thumbSize - 2.0f * inset, (float) height - 2.0f * inset };

    // The `true` lets a colour set on a parent component apply before the look-and-feel's own
    // entry is used.
    auto colour = bar.findColour (juce::ScrollBar::thumbColourId, true);

    if (isMouseOver || isMouseDown)
        colour = colour.withMultipliedBrightness (1.2f);

    g.setColour (colour);
    // A radius of half the pill's thickness makes both ends semicircles.
    g.fillRoundedRectangle (thumb, 0.5f * (isVertical ? thumb.getWidth() : thumb.getHeight()));
}

//==============================================================================
RotaryAngles getRotaryAngles (float sliderPos, float center, float startAngle, float endAngle)
{
    // The position and the center are both fractions of the sweep. With angles from 1 to 5,
    // position 0.25 and center 0.5, the span is 4, so low is 2, high is 3 and the pointer stands
    // at 2.
    const float span = endAngle - startAngle;
    RotaryAngles angles;
    angles.low = juce::jmin (sliderPos, center) * span + startAngle;
    angles.high = juce::jmax (sliderPos, center) * span + startAngle;
    // The value is the low end of the arc when it lies below the center and the high end
    // otherwise, so the pointer always sits on the value's end.
    angles.pointer = center > sliderPos ? angles.low : angles.high;
    angles.neutral = std::abs (center - sliderPos) < 0.002f;
    return angles;
}

float getSliderCenter (const juce::Slider& slider)
{
    return (float) (double) slider.getProperties().getWithDefault (IDs::center, 0.0);
}

bool shouldShowValueText (const juce::Slider& slider)
{
    return (bool) slider.getProperties().getWithDefault (IDs::showValueText, false);
}

int getThumbRadius (const juce::Slider& slider)
{
    const int radius = slider.getProperties().getWithDefault (IDs::thumbRadius, 0);

    if (radius > 0)
        return radius;

    // Half of each side keeps the round thumb inside the slider, and 8 caps it on large ones: a 40
    // x 12 slider gives min (20, 6, 8) = 6.
    return juce::jmin (slider.getWidth() / 2, juce::jmin (slider.getHeight() / 2, 8));
}

std::pair<juce::String, juce::String> splitValueText (const juce::String& text)
{
    const int space = text.indexOfChar (' ');

    if (space < 0)
        return { text, {} };

    // The space itself is dropped and later spaces stay in the suffix: "-6.0 dB" gives "-6.0" and
    // "dB".
    return { text.substring (0, space), text.substring (space + 1) };
}

void drawRotaryValueText (juce::Graphics& g, const juce::Slider& slider, corvant::ComponentState state, float height,
                          juce::Rectangle<float> numberBox, juce::Rectangle<float> suffixBox)
{
    // getTextFromValue is not a const method in JUCE, hence the cast; the slider's value is only
    // read here.
    auto& s = const_cast<juce::Slider&> (slider);
    const auto [number, suffix] = splitValueText (s.getTextFromValue (s.getValue()));

    g.setColour (applyComponentStateBrightness (state, lookUpComponentColour (&slider, juce::Label::textColourId)));
    g.setFont (height);
    g.drawText (number, numberBox, juce::Justification::centred, false);
    g.drawText (suffix, suffixBox, juce::Justification::centred, false);
}

void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider::SliderStyle style,
                       juce::Slider& slider, corvant::ComponentState state, const std::function<void()>& drawBackground,
                       const std::function<void()>& drawThumb, const std::function<juce::Font (float)>& valueFont)
{
    // The background goes first because the bar or the thumb is painted over it.
    drawBackground();

    // A bar slider that is square, or thicker than it is long, fails both tests and gets the thumb
    // instead.
    const bool horizontalBar = style == juce::Slider::LinearBar && height < width;
    const bool verticalBar = style == juce::Slider::LinearBarVertical && width < height;

    if (horizontalBar || verticalBar)
    {
        // The center is compared with the slider's value and also used as a fraction of the
        // length, so the two uses agree for sliders with a linear range of 0 to 1.
        const float c = getSliderCenter (slider);
        const float value = (float) slider.getValue();
        const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
        juce::Rectangle<float> bar;

        // The two cases keep the width from going negative. With x 0, width 100 and center 0.5,
        // position 30 gives a bar from 30 to 50, and position 80 gives one from 50 to 80.
        if (horizontalBar)
            bar = value <= c ? juce::Rectangle<float> (sliderPos, fy, fw * c + fx - sliderPos, fh)
                             : juce::Rectangle<float> (fx + fw * c, fy, sliderPos - fx - fw * c, fh);
        else
        {
            // Screen y grows downwards while values grow upwards, so the center is flipped: y 0,
            // height 100 and center 0.25 put the line at 75. A value above it at position 40 then
            // fills from 40 to 75.
            const float centreLine = fy + (1.0f - c) * fh;
            bar = value <= c ? juce::Rectangle<float> (fx, centreLine, fw, sliderPos - centreLine)
                             : juce::Rectangle<float> (fx, sliderPos, fw, centreLine - sliderPos);
        }

        g.setColour (applyComponentStateAlpha (state, lookUpComponentColour (&slider, juce::Slider::rotarySliderFillColourId)));
        g.fillRect (bar);
    }
    else
    {
        drawThumb();
    }

    if (! shouldShowValueText (slider))
        return;

    // Starting at 0.375 of the height with a quarter of the height centres the box vertically.
    const juce::Rectangle<float> box ((float) x, (float) y + 0.375f * (float) height, (float) width, 0.25f * (float) height);
    // The floor of 13 wins on small sliders: a height of 40 asks for 10 and gets 13.
    const float fontHeight = juce::jmax (juce::jmin (0.25f * (float) height, (float) width), 13.0f);

    // Unlike the bar, the text colour is not changed by the interaction state.
    g.setColour (lookUpComponentColour (&slider, juce::Label::textColourId));
    g.setFont (valueFont (fontHeight));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), box.getSmallestIntegerContainer(), juce::Justification::centred, 1,
                      0.9f);
}

juce::Rectangle<int> LinearThumbGeometry::strip (int k, int extend) const
{
    // The ends are swapped so that the smaller coordinate comes first and the length does not go
    // negative. For a horizontal strip with centre 50, position 80, axis 10, k 2 and extend 1, the
    // result is x 49, y 8, width 32, height 4.
    const int from = toCentreFirst ? centre : position;
    const int to = toCentreFirst ? position : centre;
    const int start = from - extend, length = to - from + 2 * extend;

    return vertical ? juce::Rectangle<int> (axis - k, start, 2 * k, length) : juce::Rectangle<int> (start, axis - k, length, 2 * k);
}

LinearThumbGeometry getLinearThumbGeometry (int x, int y, int width, int height, float sliderPos, const juce::Slider& slider)
{
    const float c = getSliderCenter (slider);
    const float v = (float) slider.getValue();
    LinearThumbGeometry geometry;
    geometry.vertical = slider.isVertical();
    // The casts drop the fraction so that strips land on whole pixels, while `thumb` keeps the
    // exact position along the slider.
    geometry.position = (int) sliderPos;
    geometry.neutral = std::abs (v - c) < 0.002f;

    if (geometry.vertical)
    {
        // The vertical axis is flipped: center 0.25 with height 100 and y 10 gives 85, three
        // quarters of the way down.
        geometry.centre = (int) ((1.0f - c) * (float) height + (float) y);
        geometry.axis = (int) ((float) width * 0.5f + (float) x);
        geometry.thumb = { (float) geometry.axis, sliderPos };
        // A value below the center lies further down the screen, so the centre has the smaller y
        // and comes first. The horizontal case below is the opposite, since there larger values
        // have the larger x.
        geometry.toCentreFirst = v < c;
    }
    else
    {
        geometry.centre = (int) ((float) width * c + (float) x);
        geometry.axis = (int) ((float) height * 0.5f + (float) y);
        geometry.thumb = { sliderPos, (float) geometry.axis };
        geometry.toCentreFirst = c <= v;
    }

    return geometry;
}

juce::Button* createSliderArrowButton (juce::Slider& slider, bool isIncrement)
{
    // The button is allocated here and handed over; whoever receives the raw pointer has to take
    // ownership.
    auto* button = new juce::DrawableButton ({}, juce::DrawableButton::ImageOnButtonBackground);
    button->setEdgeIndent (5);

    // Mirrors the triangle in its unit square: the increment button has its base at 0.9 and its
    // tip at 0, pointing up, and the decrement button has its base at 0.1 and its tip at 1,
    // pointing down.
    const auto flip = [isIncrement] (float y) { return isIncrement ? y : 1.0f - y; };
    juce::Path triangle;
    triangle.addTriangle (0.0f, flip (0.9f), 0.5f, flip (0.0f), 1.0f, flip (0.9f));

    juce::DrawablePath image;
    image.setPath (triangle);
    // The colour is read once, at creation, so a later colour change needs a new button to show.
    image.setFill (lookUpComponentColour (&slider, juce::TextButton::textColourOffId));
    // DrawableButton makes its own copy of the drawable, which is why a local object can be
    // passed.
    button->setImages (&image);
    return button;
}

juce::Label* createSliderValueBox()
{
    auto* box = new WindowsBugfixLabel();
    box->setJustificationType (juce::Justification::centred);
    box->setEditable (false, true, false);
    return box;
}

//==============================================================================
juce::Colour getButtonBaseColour (juce::Colour background, corvant::ComponentState state, bool focused)
{
    // The state changes only the alpha and the focus only the saturation, so the two effects can
    // show together.
    const auto colour = applyComponentStateAlpha (state, background);
    return focused ? colour.withMultipliedSaturation (1.3f) : colour;
}

float getOutlineWidth (const juce::Component& button)
{
    return (float) (double) button.getProperties().getWithDefault (IDs::outlineWidth, 1.0);
}

juce::Colour getButtonOutlineColour (const juce::Button& button, juce::Colour fallback)
{
    return getHexColourProperty (button.getProperties(),
                                 button.getToggleState() ? IDs::buttonOnOutlineColour : IDs::buttonOffOutlineColour, fallback);
}

ButtonTextIndents getButtonTextIndents (const juce::TextButton& button, const juce::Font& font, int extra)
{
    const int width = button.getWidth(), height = button.getHeight();
    // For an 80 x 24 button the corner is 12. With extra 2 and font height 15 the limit is 9, so a
    // free side gets min (9, 2 + 6) = 8 and a connected side min (9, 2 + 3) = 5; the top is min
    // (4, 7) = 4.
    const int cornerSize = juce::jmin (height, width) / 2;
    const int fontHeight = (int) std::lround (font.getHeight() * 0.6f);

    return { juce::jmin (fontHeight, extra + cornerSize / (button.isConnectedOnLeft() ? 4 : 2)),
             juce::jmin (fontHeight, extra + cornerSize / (button.isConnectedOnRight() ? 4 : 2)),
             juce::jmin (4, button.proportionOfHeight (0.3f)) };
}

int getWidthToFitText (const juce::TextButton& button, const juce::Font& font, int buttonHeight)
{
    // The added height leaves centred text half a button height of room on either side.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + buttonHeight;
}

//==============================================================================
juce::String getShownFileName (const juce::String& filename, bool showSuffix)
{
    if (showSuffix || ! filename.containsChar ('.'))
        return filename;

    // Only the last suffix is removed, so "take.v2.wav" is shown as "take.v2".
    return filename.upToLastOccurrenceOf (".", false, false);
}

void drawFileBrowserRow (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, int width, int height, const juce::String& filename,
                         juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                         bool isDirectory, bool isItemSelected, juce::DirectoryContentsDisplayComponent& display)
{
    // The display interface is not itself a Component, so the cast can fail. Colours then come
    // from the look-and-feel and the suffix stays hidden.
    auto* list = dynamic_cast<juce::Component*> (&display);
    const auto colourFor = [&] (int id) { return list != nullptr ? list->findColour (id) : lookAndFeel.findColour (id); };

    const bool showSuffix = list != nullptr && (bool) list->getProperties().getWithDefault (IDs::showSuffix, false);
    const auto shownName = getShownFileName (filename, showSuffix);
    const auto highlight = colourFor (juce::DirectoryContentsDisplayComponent::highlightColourId);

    if (isItemSelected)
        g.fillAll (highlight);

    // A square with a margin of 2 in the row's left end, 16 x 16 for a height of 20;
    // onlyReduceInSize keeps smaller icons at their own size.
    const juce::Rectangle<float> iconArea (2.0f, 2.0f, (float) (height - 4), (float) (height - 4));
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    // The row's own icon is preferred, then the look-and-feel's default image. Without either the
    // square stays blank, and the name still starts at x = height, so names line up.
    if (icon != nullptr && icon->isValid())
    {
        g.drawImage (*icon, iconArea, placement);
    }
    else if (auto* image = isDirectory ? lookAndFeel.getDefaultFolderImage() : lookAndFeel.getDefaultDocumentFileImage())
    {
        image->drawWithin (g, iconArea, placement, 1.0f);
    }

    // Selected text is derived from the highlight colour it is painted on, so it stays readable
    // whatever highlight is set.
    g.setColour (isItemSelected ? brackvane_utilities::getContrastingColour (highlight, 0.8f)
                                : colourFor (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont ((float) height * 0.7f);

    if (width > 450 && ! isDirectory)
    {
        // At width 500 and height 20 the columns start at 350 and 400: the name gets 330 pixels
        // from x 20, the size 42, which leaves a gap of 8, and the date 92, which leaves 8 at the
        // right edge.
        const int sizeX = (int) std::lround ((float) width * 0.7f);
        const int dateX = (int) std::lround ((float) width * 0.8f);

        g.drawFittedText (shownName, height, 0, sizeX - height, height, juce::Justification::centredLeft, 1);
        g.setFont ((float) height * 0.5f);
        g.setColour (juce::Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (shownName, height, 0, width - height, height, juce::Justification::centredLeft, 1);
    }
}

void drawTreeTriangle (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Rectangle<float> area, bool isOpen, bool isMouseOver)
{
    juce::Path triangle;

    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    else
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);

    // Trims a quarter of the height at top and bottom, so an area 20 high leaves 10. The unit
    // triangle is then scaled into it with its proportions kept.
    const auto target = area.reduced (2.0f, area.getHeight() * 0.25f);
    g.setColour (lookAndFeel.findColour (juce::Label::textColourId).withAlpha (isMouseOver ? 0.5f : 0.3f));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (target, true, juce::Justification::centred));
}

void drawTableHeaderColumn (juce::Graphics& g, const juce::String& columnName, int width, int height, bool isMouseOver,
                            bool isMouseDown, int columnFlags)
{
    // Pressed is tested first because the mouse is normally also over the column while it is down.
    if (isMouseDown)
        g.fillAll (juce::Colour (0x4cffffff));
    else if (isMouseOver)
        g.fillAll (juce::Colour (0x26ffffff));

    auto area = juce::Rectangle<int> (width, height).reduced (4, 0);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;

    if (forwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0)
    {
        juce::Path arrow;
        // The sign of the tip's y sets the direction: up for a forwards sort, down for backwards.
        // Its size matters only for the proportions, as the path is scaled to fit.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);

        // removeFromRight also shortens `area`, so this must come before the name is drawn, or the
        // name could run under the arrow. A height of 24 takes 12 pixels, 8 x 20 after the margin;
        // the jmin limits the strip to what a narrow column has.
        const auto strip = area.removeFromRight (juce::jmin (height / 2, area.getWidth())).reduced (2).toFloat();
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (strip, true, juce::Justification::centred));
    }

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (juce::jmin (0.9f * (float) height, 13.0f), juce::Font::bold));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

//==============================================================================
float getGroupAlphaFactor (const juce::Component& group)
{
    return group.isEnabled() ? 1.0f : 0.5f;
}

void drawGroupTitle (juce::Graphics& g, float width, const juce::String& title, juce::Justification position,
                     const juce::Component& group, const juce::Font& font, float alphaFactor)
{
    const juce::Rectangle<float> box (5.0f, 4.0f, width - 10.0f, 18.0f);

    // Skips the text work when a repaint touches only other parts of the group.
    if (! g.clipRegionIntersects (box.getSmallestIntegerContainer()))
        return;

    g.setFont (font);
    g.setColour (multiplyAlpha (group.findColour (juce::GroupComponent::textColourId), alphaFactor));
    // Vertical flags in `position` are discarded before `top` is added, since a mix of both would
    // be ambiguous.
    g.drawText (title, box, juce::Justification (position.getOnlyHorizontalFlags() | juce::Justification::top), true);
}

} // namespace corvant::lookandfeel
