/*
 * Turns a description node into a JUCE slider and keeps its thumbs and the controller's parameters
 * in step. The update from the node resolves parameter ids and stores the extra ones in the
 * slider's properties; that property set is the shared state the later steps read. Parameter
 * updates look up the thumb bound to an id and move it silently, while the slider's callbacks go
 * the other way, from the dragged thumb to its id, and pass a value or gesture to the controller.
 * An update from the node must therefore come before either direction works.
 */
#include "SliderTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

#include "gui/components/PSlider.h"

#include "controller/Controller.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvant
{

namespace
{
    // Which of a JUCE slider's three stored values a binding refers to; a single-value style uses
    // only the first.
    enum class Thumb { value, minimum, maximum };

    bool isTwoValue (const juce::Slider& s)
    {
        return s.getSliderStyle() == juce::Slider::TwoValueHorizontal || s.getSliderStyle() == juce::Slider::TwoValueVertical;
    }

    bool isThreeValue (const juce::Slider& s)
    {
        return s.getSliderStyle() == juce::Slider::ThreeValueHorizontal || s.getSliderStyle() == juce::Slider::ThreeValueVertical;
    }

    /** The thumb a binding property drives in the slider's style; none for a property the style does not use. */
    std::optional<Thumb> thumbOf (const juce::Slider& slider, const juce::Identifier& property)
    {
        // The meaning of `index` shifts with the style: here it is the lower thumb, while in a
        // three-value style it is the middle one and the lower thumb moves to `index2`.
        if (isTwoValue (slider))
            return property == IDs::index ? Thumb::minimum : property == IDs::index2 ? std::optional<Thumb> (Thumb::maximum) : std::nullopt;

        if (isThreeValue (slider))
            return property == IDs::index ? Thumb::value
                 : property == IDs::index2 ? Thumb::minimum
                 : property == IDs::index3 ? std::optional<Thumb> (Thumb::maximum) : std::nullopt;

        return property == IDs::index ? std::optional<Thumb> (Thumb::value) : std::nullopt;
    }

    /** The binding property that drives the parameter id, in the order of the slider's thumbs.
        An absent property binds nothing. */
    std::optional<Thumb> findThumbFor (const juce::Slider& slider, int parameterId)
    {
        // The first match wins, so if two thumbs are bound to the same id only the earlier one is
        // reported. The `contains` test is needed because an absent property converts to 0 and
        // would pass for parameter 0.
        for (auto* property : { &IDs::index, &IDs::index2, &IDs::index3 })
            if (auto thumb = thumbOf (slider, *property))
                if (slider.getProperties().contains (*property) && (int) slider.getProperties()[*property] == parameterId)
                    return thumb;

        return std::nullopt;
    }

    // Returns a reference to the slider's own Value object, not a copy, so that calling `referTo`
    // on the result rebinds the thumb itself.
    juce::Value& valueObjectOf (juce::Slider& slider, Thumb thumb)
    {
        return thumb == Thumb::minimum ? slider.getMinValueObject() : thumb == Thumb::maximum ? slider.getMaxValueObject() : slider.getValueObject();
    }
}

// Pairs each JUCE colour id with the attribute name that sets it. The label's text colour is
// included beside the slider's own ids.
SliderTypeHandler::SliderTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
    addColourId (juce::Slider::backgroundColourId, "Slider::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (juce::Slider::thumbColourId, "Slider::thumbColourId", "Thumb Colour", "thumbColour");
    addColourId (juce::Slider::trackColourId, "Slider::trackColourId", "Track Colour", "trackColour");
    addColourId (juce::Slider::rotarySliderFillColourId, "Slider::rotarySliderFillColourId", "Rotary Slider Fill Colour", "rotarySliderFillColour");
    addColourId (juce::Slider::rotarySliderOutlineColourId, "Slider::rotarySliderOutlineColourId", "Rotary Slider Outline Colour", "rotarySliderOutlineColour");
    addColourId (juce::Slider::textBoxTextColourId, "Slider::textBoxTextColourId", "Text Box Text Colour", "textBoxTextColour");
    addColourId (juce::Slider::textBoxBackgroundColourId, "Slider::textBoxBackgroundColourId", "Text Box Background Colour", "textBoxBackgroundColour");
    addColourId (juce::Slider::textBoxHighlightColourId, "Slider::textBoxHighlightColourId", "Text Box Highlight Colour", "textBoxHighlightColour");
    addColourId (juce::Slider::textBoxOutlineColourId, "Slider::textBoxOutlineColourId", "Text Box Outline Colour", "textBoxOutlineColour");
    addColourId (juce::Label::textColourId, "Label::textColourId", "Text Colour", "textColour");
}

juce::Slider::SliderStyle SliderTypeHandler::parseStyle (const juce::String& text)
{
    // The position in this list is cast straight to JUCE's SliderStyle, so the order must equal
    // the enum's order. For example "Rotary" matches entry 4, which is juce::Slider::Rotary;
    // inserting a name in the middle would shift every style after it.
    static const char* const names[] { "linearHorizontal", "linearVertical", "linearBar", "linearBarVertical", "rotary",
                                       "rotaryHorizontalDrag", "rotaryVerticalDrag", "rotaryHorizontalVerticalDrag", "incDecButtons",
                                       "twoValueHorizontal", "twoValueVertical", "threeValueHorizontal", "threeValueVertical" };

    for (int i = 0; i < (int) std::size (names); ++i)
        if (text.equalsIgnoreCase (names[i]))
            return (juce::Slider::SliderStyle) i;

    // An absent `style` attribute arrives as empty text, matches no name and ends here too.
    return juce::Slider::LinearHorizontal;
}

juce::Component* SliderTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<juce::Slider>(), node, parent);
}

void SliderTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    // The base update runs before the cast, so the common attributes are applied even if the
    // component turns out not to be a slider.
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* slider = dynamic_cast<juce::Slider*> (component);

    if (slider == nullptr)
        return;

    // The style is settled early because it decides which thumb each index property drives.
    const auto style = parseStyle (node.getProperty (IDs::style).toString());

    if (style != slider->getSliderStyle())
        slider->setSliderStyle (style);

    // JUCE wants radians measured clockwise from the top. The defaults 225 and 495 become about
    // 3.93 and 8.64, a 270 degree sweep from lower left to lower right; the end is 135 + 360 so
    // that it stays above the start.
    constexpr float degreesToRadians = 3.1415927f / 180.0f;
    slider->setRotaryParameters ((float) GeometricAttribute::readAngle (node, IDs::startAngle, 225.0) * degreesToRadians,
                                 (float) GeometricAttribute::readAngle (node, IDs::endAngle, 495.0) * degreesToRadians,
                                 node.getProperty (IDs::stopAtEnd, true));

    // The framework's slider has no field for this, so it travels in the properties. It is written
    // even when the attribute is absent, which replaces an earlier value with a void one.
    auto& properties = slider->getProperties();
    properties.set (IDs::center, node.getProperty (IDs::center));

    GeometricAttribute::copyLength (node, IDs::thumbRadius, properties);

    const int id = getParameterIndex (node);
    auto* controller = getController();

    // Range, reset value and listening are set up only when the main index resolves to a parameter
    // and a controller exists to ask.
    if (controller != nullptr && id != unboundId)
    {
        int steps = controller->getParameterNumSteps (id);

        if (node.hasProperty (IDs::numSteps))
        {
            // The attribute overrides the controller's step count and is also kept in the
            // properties. Text that is not a number reads as 0, which gives a continuous slider
            // below.
            steps = node.getProperty (IDs::numSteps).toString().getIntValue();
            properties.set (IDs::numSteps, steps);
        }

        // The test below is written as a negated comparison so that a NaN bound fails it as well;
        // an infinite bound is caught by the finite check. A range of 1 to 1, for instance, is
        // replaced by 0 to 1.
        double minimum = node.getProperty (IDs::minValue, 0.0), maximum = node.getProperty (IDs::maxValue, 1.0);

        // An empty or reversed range would divide by zero when the slider maps its values.
        if (! (maximum > minimum) || ! std::isfinite (maximum - minimum))
        {
            juce::Logger::writeToLog ("GUI description: slider range " + juce::String (minimum) + " to " + juce::String (maximum)
                                      + " refused; it keeps 0 to 1");
            minimum = 0.0;
            maximum = 1.0;
        }

        // With 4 steps the interval is 0.25, giving 0, 0.25, 0.5, 0.75 and 1 on the default range.
        // A count below 1, or one reaching `unboundId`, gives interval 0, which JUCE treats as no
        // snapping and which also avoids dividing by zero.
        const double interval = steps >= 1 && steps < unboundId ? 1.0 / steps : 0.0;
        slider->setRange (minimum, maximum, interval);

        const bool reset = node.getProperty (IDs::resetOnDoubleClick, true);
        // JUCE applies the same reset to a single click with the alt key held; passing false turns
        // off both ways.
        slider->setDoubleClickReturnValue (reset, controller->getParameterDefaultValue (id), juce::ModifierKeys::altModifier);
        // JUCE ignores a listener that is already registered, so repeated updates do not double
        // the callbacks. The slider holds a plain pointer, so this handler must outlive its use.
        slider->addListener (this);
    }

    // The extra thumbs store the resolved id rather than the attribute's text, because the thumb
    // lookups compare numbers. Each is also registered so that the slider is associated with more
    // than its main parameter.
    for (auto* property : { &IDs::index2, &IDs::index3 })
    {
        if (! node.hasProperty (*property))
            continue;

        const int extra = parseParameterIndex (node.getProperty (*property).toString(), node.getProperty (IDs::part, -1));
        properties.set (*property, extra);
        registerParameterComponent (*slider, extra);
    }

    slider->setSliderSnapsToMousePosition (node.getProperty (IDs::snapToMouse, true));

    // JUCE requires a positive drag distance here, so zero, negative or absent values keep the
    // slider's current sensitivity.
    if (const int sensitivity = node.getProperty (IDs::sensitivity, 0); sensitivity > 0)
        slider->setMouseDragSensitivity (sensitivity);

    GeometricAttribute::copyLength (node, IDs::indent, properties);
    // A virtual call, so a derived handler can replace the popup setup. Both defaults are false:
    // no popup unless the node asks for one.
    setUpPopupDisplay (*slider, node, false, false);

    if (node.hasProperty (IDs::font))
        properties.set (IDs::font, getNamedFont (node.getProperty (IDs::font).toString()).toString());

    GeometricAttribute::copyLength (node, IDs::roundRadius, properties);

    // Changing the properties notifies nobody, so the slider is told to rebuild and repaint by
    // hand. It comes last so that a look and feel reading those properties finds all of them
    // already set.
    slider->lookAndFeelChanged();
}

void SliderTypeHandler::setUpPopupDisplay (juce::Slider& slider, const juce::ValueTree& node, bool defaultOnDrag, bool defaultOnHover)
{
    const bool onHover = node.getProperty (IDs::showOnHover, defaultOnHover);
    // `showOnDrag` wins whenever it is present, even as false: with `showOnDrag` false and
    // `showPopup` true, nothing is shown on drag.
    const bool onDrag = node.hasProperty (IDs::showOnDrag) ? (bool) node.getProperty (IDs::showOnDrag)
                                                           : (bool) node.getProperty (IDs::showPopup, defaultOnDrag);

    if (auto* parameterSlider = dynamic_cast<PSlider*> (&slider))
    {
        parameterSlider->setPopupDisplay (onDrag, onHover, 2000);
        return;
    }

    // Without a parent the framework puts the popup on the desktop as a window of its own,
    // which brings down hosts that run without a display: outside an editor there is none.
    auto* editor = slider.findParentComponentOfClass<juce::AudioProcessorEditor>();
    // The editor is looked up at this moment, so a slider not yet placed under one has its popup
    // off until this runs again. The last argument is the hover timeout in milliseconds.
    slider.setPopupDisplayEnabled (editor != nullptr && onDrag, editor != nullptr && onHover, editor, 2000);
}

void SliderTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    auto* slider = dynamic_cast<juce::Slider*> (component);

    // A stored extra index can itself be `unboundId`, so without this check an update carrying
    // that id would match a thumb that is bound to nothing.
    if (slider == nullptr || parameterId == unboundId)
        return;

    if (auto thumb = findThumbFor (*slider, parameterId))
    {
        // No notification is sent, otherwise the move would come back through `sliderValueChanged`
        // to the controller. With nudging off, a thumb stops at its neighbour: in a two-value
        // slider at 0.2 and 0.6, a new minimum of 0.8 lands on 0.6.
        if (*thumb == Thumb::minimum)
            slider->setMinValue (value, juce::dontSendNotification, false);
        else if (*thumb == Thumb::maximum)
            slider->setMaxValue (value, juce::dontSendNotification, false);
        else
            slider->setValue (value, juce::dontSendNotification);
    }
}

void SliderTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int parameterId, juce::Value& value)
{
    // After `referTo` the thumb and the given Value share one source, so a change on either side
    // reaches the other.
    if (auto* slider = dynamic_cast<juce::Slider*> (component))
        if (auto thumb = findThumbFor (*slider, parameterId))
            valueObjectOf (*slider, *thumb).referTo (value);
}

bool SliderTypeHandler::findDraggedThumbParameter (juce::Slider& slider, int& parameterId, float& value) const
{
    bool takesClicks = true, childrenTakeClicks = true;
    // Only the slider's own flag is used; whether its children take clicks makes no difference.
    slider.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);

    if (! takesClicks)
        return false;

    const int dragged = slider.getThumbBeingDragged(); // 0 value (or none), 1 minimum, 2 maximum
    // The start values cover the single-value styles and the middle thumb of a three-value one. In
    // a two-value style anything but 2 counts as the minimum thumb.
    const juce::Identifier* property = &IDs::index;
    double thumbValue = slider.getValue();

    if (isTwoValue (slider))
    {
        property = dragged == 2 ? &IDs::index2 : &IDs::index;
        thumbValue = dragged == 2 ? slider.getMaxValue() : slider.getMinValue();
    }
    else if (isThreeValue (slider) && dragged == 1)
    {
        property = &IDs::index2;
        thumbValue = slider.getMinValue();
    }
    else if (isThreeValue (slider) && dragged == 2)
    {
        property = &IDs::index3;
        thumbValue = slider.getMaxValue();
    }

    // A thumb the element binds to nothing sends nothing.
    const auto& stored = slider.getProperties()[*property];

    // Void must be tested first, because it would convert to 0 and be taken for parameter 0.
    if (stored.isVoid() || (int) stored == unboundId)
        return false;

    // The outputs are written only on success, so callers must check the result before using them.
    parameterId = stored;
    value = (float) thumbValue;
    return true;
}

// Sends the thumb's value as it stands on the slider's range, without scaling, which mirrors how
// `updateComponentFromParameter` applies it.
void SliderTypeHandler::sliderValueChanged (juce::Slider* slider)
{
    int id = unboundId;
    float value = 0.0f;

    if (auto* controller = getController(); controller != nullptr && slider != nullptr && findDraggedThumbParameter (*slider, id, value))
        controller->setParameterValue (id, value);
}

// Only the id matters here; the value found along with it is dropped, since opening a gesture
// changes nothing.
void SliderTypeHandler::sliderDragStarted (juce::Slider* slider)
{
    int id = unboundId;
    float value = 0.0f;

    if (auto* controller = getController(); controller != nullptr && slider != nullptr && findDraggedThumbParameter (*slider, id, value))
        controller->beginParameterGesture (id);
}

void SliderTypeHandler::sliderDragEnded (juce::Slider* slider)
{
    int id = unboundId;
    float value = 0.0f;

    if (auto* controller = getController(); controller != nullptr && slider != nullptr && findDraggedThumbParameter (*slider, id, value))
        controller->endParameterGesture (id);
}

} // namespace corvant
