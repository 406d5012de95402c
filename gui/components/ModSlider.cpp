/*
 * Combines a parameter slider, two labels and a play button into one control whose layout, hit
 * area and drawing are delegated to a replaceable set of methods. Mouse events from the control
 * and from its inner slider arrive at the same handlers, which fade the value text in over the
 * name and back. Drops and double-clicks are passed on to the listeners. The layout depends on the
 * name's text and font, so the setters for these lay the parts out again.
 */
#include "ModSlider.h"

#include "GUIHelpers.h"
#include "controller/Controller.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "utilities/FindLookAndFeelMethods.h"

#include <algorithm>
#include <cmath>

namespace corvant
{

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr int playButtonSize = 12;
constexpr int playIconColourId = 0x70000008;

bool isRotary (juce::Slider::SliderStyle style)
{
    // Relies on the framework declaring the four rotary styles one after another.
    return style >= juce::Slider::Rotary && style <= juce::Slider::RotaryHorizontalVerticalDrag;
}

bool isHorizontal (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar || style == juce::Slider::TwoValueHorizontal
        || style == juce::Slider::ThreeValueHorizontal;
}

/** d and the centre of the knob that the hit tests use. */
std::pair<float, juce::Point<float>> knobCircle (const juce::Component& c)
{
    const auto inset = c.getProperties()["inset"];

    // With no inset the full width is the diameter and the circle sits in the middle of the
    // component. With an inset the circle is limited by the height too and touches the top edge:
    // 80 by 50 with inset 5 gives min(50, 70) = 50, centred on (40, 25).
    if (inset.isVoid())
        return { (float) c.getWidth(), { c.getWidth() / 2.0f, c.getHeight() / 2.0f } };

    const float d = std::min ((float) c.getHeight(), (float) c.getWidth() - 2.0f * (float) (double) inset);
    return { d, { (c.getWidth() - d) / 2.0f + d / 2.0f, d / 2.0f } };
}

std::unique_ptr<juce::Drawable> playIcon (juce::Colour colour)
{
    juce::Path triangle;
    // The triangle spans 2 to 11 across and 1 to 11 down, which keeps it within the 12-pixel
    // button.
    triangle.addTriangle (2.0f, 1.0f, 2.0f, 11.0f, 11.0f, 6.0f);
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath (triangle);
    icon->setFill (colour);
    return icon;
}
} // namespace

//==============================================================================
ModSlider::Layout ModSlider::DefaultMethods::getModSliderLayout (ModSlider& control)
{
    const int w = control.getWidth(), h = control.getHeight();
    // An empty name takes no room. In the rotary and upright layouts the value text shares that
    // line, so it then has no height either.
    const int labelHeight = control.nameLabel.getText().isNotEmpty() ? (int) control.nameLabel.getFont().getHeight() : 0;
    const auto style = control.slider.getSliderStyle();
    Layout layout;

    if (isRotary (style))
    {
        // The knob may reach down over the upper half of the label line. For 80 by 60 with a
        // 13-pixel label, k = min(80, 60 - 6) = 54, the knob starts at x 13 and the label at y 47.
        const int k = std::max (0, std::min (w, h - labelHeight / 2));
        const juce::Rectangle<int> knob ((w - k) / 2, 0, k, k);
        layout.label = { 0, h - labelHeight, w, labelHeight };
        layout.valueText = layout.label;
        // Moves the button 2 pixels out to the left where there is room; a knob at x 0 or 1 keeps
        // it at its own edge, so x never becomes negative.
        const int buttonX = knob.getX() > 1 ? knob.getX() - 2 : knob.getX();
        layout.playButton = { buttonX, knob.getY(), playButtonSize, playButtonSize };
        // The inner slider covers only the middle 70 percent of the knob: 38 of 54 pixels, placed
        // at (21, 8) in the example above.
        const int side = juce::roundToInt (k * 0.7f);
        layout.slider = knob.withSizeKeepingCentre (side, side);
    }
    else if (isHorizontal (style))
    {
        // Caption on the left, the bar on the right with the value over it.
        const int labelWidth = labelHeight > 0 ? w * 2 / 5 : 0;
        layout.label = { 0, 0, labelWidth, h };
        layout.slider = { labelWidth, 0, w - labelWidth, h };
        layout.valueText = layout.slider;
        layout.playButton = { 0, (h - playButtonSize) / 2, playButtonSize, playButtonSize };
    }
    else
    {
        // Caption along the bottom, the bar above it, the value at its top.
        layout.label = { 0, h - labelHeight, w, labelHeight };
        layout.slider = { 0, playButtonSize, w, std::max (0, h - labelHeight - playButtonSize) };
        // Same rectangle as the caption, so the fade swaps the two texts in place.
        layout.valueText = { 0, h - labelHeight, w, labelHeight };
        layout.playButton = { (w - playButtonSize) / 2, 0, playButtonSize, playButtonSize };
    }

    return layout;
}

bool ModSlider::DefaultMethods::hitTestModSliderDisc (ModSlider& control, int x, int y)
{
    // Styles without a knob accept the whole area.
    if (! isRotary (control.slider.getSliderStyle()))
        return true;

    const auto [d, centre] = knobCircle (control);
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= d / 2;
}

bool ModSlider::DefaultMethods::hitTestModSliderRing (ModSlider& control, int x, int y)
{
    if (! isRotary (control.slider.getSliderStyle()))
        return true;

    const auto [d, centre] = knobCircle (control);
    const float r = centre.getDistanceFrom ({ (float) x, (float) y });
    // Leaves out the middle of the knob: with d = 60 only distances from 20 to 30 count, both ends
    // included.
    return r >= d / 3 && r <= d / 2;
}

void ModSlider::DefaultMethods::drawModSliderRotary (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                                     float rotaryStartAngle, float rotaryEndAngle, juce::Slider& s)
{
    const auto insetProperty = s.getProperties()["inset"];
    const float inset = insetProperty.isVoid() ? 0.0f : (float) (double) insetProperty;
    // Trims 9 degrees off each end of the angle range; the track, the band and the pointer all use
    // the trimmed range.
    const float a0 = rotaryStartAngle + pi / 20, a1 = rotaryEndAngle - pi / 20;
    const float middle = (a0 + a1) / 2, value = a0 + (a1 - a0) * juce::jlimit (0.0f, 1.0f, proportion);

    const float d = std::min ((float) height, (float) width - 2 * inset);
    // The arc sits 3 pixels inside the knob's square, so a 42-pixel square gives a 36-pixel arc.
    // The clamp keeps a very small control from producing a negative size.
    const float side = std::max (d - 6, 0.0f);
    const juce::Rectangle<float> arc (x + (width - d) / 2 + 3, (float) y + 3, side, side);

    g.setColour (findColourForComponent (&s, juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (createRoundedArcPath (arc.getX(), arc.getY(), arc.getWidth(), arc.getHeight(), a0, a1, 1.0f));

    // At the exact middle there is no band to draw. Elsewhere min and max put the two angles in
    // rising order, whichever side of the middle the value is on.
    if (! juce::approximatelyEqual (value, middle))
    {
        g.setColour (findColourForComponent (&s, juce::Slider::rotarySliderFillColourId));
        g.fillPath (createRoundedArcPath (arc.getX(), arc.getY(), arc.getWidth(), arc.getHeight(), std::min (value, middle),
                                          std::max (value, middle), 1.0f));
    }

    // Hovering or dragging enlarges the pointer and moves it outwards: a 36-pixel arc gives a
    // 39-pixel pointer circle at rest and a 41-pixel one under the mouse.
    const float j = s.isMouseOverOrDragging() ? 3.0f : 2.0f;
    auto pointer = arc.expanded (j - 0.5f);
    pointer.setSize (std::max (0.0f, pointer.getWidth()), std::max (0.0f, pointer.getHeight()));
    const auto thumb = lookUpComponentColour (&s, juce::Slider::thumbColourId);
    // The neutral colour covers a small range around the centre, so 0.499 counts as centred and
    // 0.497 does not. This is wider than the test for the band, so a sliver of band can appear
    // beside a neutral pointer.
    const auto fill = std::abs (proportion - 0.5f) < 0.002f ? lookUpComponentColour (&s, neutralThumbColourId) : thumb;
    drawValueArc (g, pointer, 2 * j, 1.0f, a0, a1, proportion, applyComponentStateBrightness (&s, thumb),
                  applyComponentStateBrightness (&s, fill));
}

void ModSlider::DefaultMethods::drawModSliderLinear (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                     juce::Slider& s)
{
    s.getLookAndFeel().drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, s);
}

//==============================================================================
ModSlider::ModSlider (Morvex::Controller* controller, int parameterIndex)
    : slider (controller, parameterIndex)
{
    addAndMakeVisible (slider);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueLabel);
    addAndMakeVisible (playButton);
    nameLabel.setInterceptsMouseClicks (false, false);
    valueLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setJustificationType (juce::Justification::centred);
    // Starts transparent to agree with showingValue being false, so the first fade has somewhere
    // to start from.
    valueLabel.setAlpha (0.0f);
    // Makes the inner slider's mouse events reach this control's handlers as well; without it,
    // hovering over the slider itself would not show the value.
    slider.addMouseListener (this, false);
}

ModSlider::~ModSlider()
{
    showValue (false);
    slider.removeMouseListener (this);
}

ModSlider::LookAndFeelMethods& ModSlider::getMethods()
{
    // Looked up on every call and not kept, so a changed look-and-feel or parent takes effect at
    // the next use. The fallback object holds no state and can serve all controls.
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        return *methods;

    static DefaultMethods defaults;
    return defaults;
}

void ModSlider::setFont (const juce::Font& font)
{
    nameLabel.setFont (font);
    valueLabel.setFont (font);
    resized();
}

void ModSlider::setNameText (const juce::String& text)
{
    nameLabel.setText (text, juce::dontSendNotification);
    resized();
}

void ModSlider::setValueDisplayEnabled (bool enabled)
{
    valueDisplayEnabled = enabled;

    if (! enabled)
    {
        // Has to work after the flag is cleared, which it does because showValue refuses only
        // requests to show.
        showValue (false);
        slider.getProperties().set ("showValueText", false);
    }
}

void ModSlider::refreshValueText()
{
    auto text = slider.getTextFromValue (slider.getValue());

    // A text too wide for the label gives way to the parameter's shorter one.
    if (valueLabel.getFont().getStringWidthFloat (text) > (float) valueLabel.getWidth())
        if (auto* controller = slider.getController(); controller != nullptr && slider.getParameterIndex() != PSlider::unboundId)
            text = controller->getParameterDisplayText (slider.getParameterIndex(), (float) slider.getValue());

    valueLabel.setText (text, juce::dontSendNotification);
}

void ModSlider::showValue (bool show)
{
    if (show && ! valueDisplayEnabled)
        return;

    // Comes before the early return on purpose: a press while the value is already showing still
    // updates the text, though no new fade starts.
    if (show)
        refreshValueText();

    if (show == showingValue)
        return;

    showingValue = show;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.animateComponent (&valueLabel, valueLabel.getBounds(), show ? 1.0f : 0.0f, 150, false, 1.0, 1.0);
    animator.animateComponent (&nameLabel, nameLabel.getBounds(), show ? 0.0f : 1.0f, 150, false, 1.0, 1.0);
}

void ModSlider::notify (int value)
{
    listeners.call ([this, value] (Listener& l) { l.modSliderNotified (this, value); });
}

//==============================================================================
void ModSlider::paint (juce::Graphics& g)
{
    const auto style = slider.getSliderStyle();

    // This style gets no drawing from the control.
    if (style == juce::Slider::IncDecButtons)
        return;

    auto& methods = getMethods();
    const auto area = slider.getBounds();

    if (isRotary (style))
    {
        // The drawing happens in this component's coordinates, over the inner slider's bounds; the
        // slider is passed along for its colours, properties and mouse state.
        const auto rotary = slider.getRotaryParameters();
        methods.drawModSliderRotary (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                     (float) slider.valueToProportionOfLength (slider.getValue()), rotary.startAngleRadians,
                                     rotary.endAngleRadians, slider);
        return;
    }

    // Relies on the two- and three-value styles being declared in a row. Only these have a minimum
    // and a maximum thumb, so the others pass 0 for both.
    const bool twoOrThree = style >= juce::Slider::TwoValueHorizontal && style <= juce::Slider::ThreeValueVertical;
    const auto position = [this] (double v) { return (float) slider.getPositionOfValue (v); };
    methods.drawModSliderLinear (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), position (slider.getValue()),
                                 twoOrThree ? position (slider.getMinValue()) : 0.0f,
                                 twoOrThree ? position (slider.getMaxValue()) : 0.0f, style, slider);
}

void ModSlider::paintOverChildren (juce::Graphics& g)
{
    if (! highlighted)
        return;

    g.setColour (lookUpComponentColour (&slider, juce::Slider::rotarySliderFillColourId));
    // Inset by 1 because the 2-pixel stroke is centred on the outline; it then fills pixels 0 to 2
    // and is not cut off at the edge.
    g.drawRoundedRectangle (1.0f, 1.0f, std::max (0.0f, getWidth() - 2.0f), std::max (0.0f, getHeight() - 2.0f), 4.0f, 2.0f);
}

bool ModSlider::hitTest (int x, int y)
{
    // The framework asks this before it looks at the children, so for a rotary style the labels,
    // button and slider are reachable only inside the disc too.
    return getMethods().hitTestModSliderDisc (*this, x, y);
}

void ModSlider::resized()
{
    const auto layout = getMethods().getModSliderLayout (*this);
    slider.setBounds (layout.slider);
    nameLabel.setBounds (layout.label);
    valueLabel.setBounds (layout.valueText);
    playButton.setBounds (layout.playButton);

    // The icons carry their colours with them, so they are built anew at each layout. The disabled
    // icon is the off icon at half alpha and is used for both toggle states.
    const auto offColour = findLabelTextColour (this, {});
    const auto on = playIcon (lookUpComponentColour (this, playIconColourId));
    const auto off = playIcon (offColour);
    const auto disabled = playIcon (offColour.withMultipliedAlpha (0.5f));
    playButton.setImages (off.get(), off.get(), off.get(), disabled.get(), on.get(), on.get(), on.get(), disabled.get());
}

//==============================================================================
bool ModSlider::isInterestedInDragSource (const SourceDetails& details)
{
    // The void test is needed because two void descriptions compare equal; without it a control
    // with no description set would accept sources that have none.
    return ! dragDescription.isVoid() && details.description == dragDescription;
}

void ModSlider::setHighlighted (bool on)
{
    highlighted = on;
    repaint();
}

void ModSlider::itemDragEnter (const SourceDetails&) { setHighlighted (true); }
void ModSlider::itemDragExit (const SourceDetails&) { setHighlighted (false); }

void ModSlider::itemDropped (const SourceDetails& details)
{
    // Done first, so the frame goes away even if the source has been deleted or carries no
    // "index", in which case the listeners hear nothing.
    setHighlighted (false);

    if (auto* source = details.sourceComponent.get(); source != nullptr && source->getProperties().contains ("index"))
    {
        const auto stored = source->getProperties()["index"];
        // Only numeric types are converted, a double losing its fraction (3.7 becomes 3). A value
        // of another type, even the string "3", is reported as INT_MAX.
        const int sourceIndex = stored.isInt() || stored.isInt64() || stored.isDouble() ? (int) stored : INT_MAX;
        listeners.call ([this, sourceIndex] (Listener& l) { l.modSliderSourceDropped (this, slider.getParameterIndex(), sourceIndex); });
    }
}

//==============================================================================
void ModSlider::mouseEnter (const juce::MouseEvent&) { showValue (true); }
void ModSlider::mouseExit (const juce::MouseEvent&) { showValue (false); }
void ModSlider::mouseDown (const juce::MouseEvent&) { showValue (true); }
void ModSlider::mouseUp (const juce::MouseEvent&)
{
    // Releasing over the inner slider keeps the value on show, since the mouse is still hovering
    // there.
    if (! slider.isMouseOver())
        showValue (false);
}

void ModSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // A control without a parent counts as having an enabled one.
    const bool parentEnabled = getParentComponent() == nullptr || getParentComponent()->isEnabled();

    // The fraction is dropped towards zero, so 2.8 is reported as 2.
    if (slider.isEnabled() && parentEnabled)
        notify ((int) slider.getValue());
}

} // namespace corvant
