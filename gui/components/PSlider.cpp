/*
 * Couples a slider over 0..1 to one controller parameter. setupFromParameter takes steps, default
 * and label from the controller, and each press runs it again before the drag starts. During a
 * drag, values pass through a detent round a centre: unsnapValue shifts the start value out,
 * snapValue maps the dragged ones back. Two timers run beside this: the shared one repaints when
 * the engine's value moves, the slider's own one closes the text box once it loses focus.
 */
#include "PSlider.h"

#include "gui/builder/GUIPropertyIds.h"

#include "controller/Controller.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvant
{

namespace
{
bool isRotaryStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag || style == juce::Slider::RotaryVerticalDrag
           || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

/** The "center" property when it is a number in the open interval (0, 1). */
std::optional<double> detentCentre (const juce::Slider& slider)
{
    const auto& property = slider.getProperties()[IDs::center];

    if (property.isVoid() || property.isUndefined())
        return std::nullopt;

    const double centre = property;
    // Both ends are excluded because unsnapFromCentre divides by c and by 1 - c.
    return centre > 0.0 && centre < 1.0 ? std::optional<double> (centre) : std::nullopt;
}
/** Visible itself and every parent up to its top-level component, whether or not that one is on
    the desktop (an editor painted into an image shows nothing on screen). */
bool isVisibleUpToTheTop (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}
} // namespace

PSlider::PSlider (Morvex::Controller* controllerToUse, int index)
    : juce::Slider (juce::Slider::Rotary, juce::Slider::NoTextBox),
      controller (controllerToUse),
      parameterIndex (index)
{
    getProperties().set (IDs::showValueText, true);
    setScrollWheelEnabled (true);
    setTextBoxIsEditable (false);
}

PSlider::~PSlider()
{
    sharedTimer->removeClient (this);
    stopTimer();
}

double PSlider::intervalForSteps (int steps)
{
    // 4 steps give 0.25, five positions counting both ends. 0, negative counts and unboundId or
    // more give 0, which juce::Slider takes as continuous.
    return steps >= 1 && steps < unboundId ? (100.0 / steps) * 0.01 : 0.0;
}

double PSlider::snapToCentre (double x, double c)
{
    // Everything within w of c becomes c, and each side is stretched to close the gap, so 0 and 1
    // stay where they are. With c 0.5 and a w of 0.1, 0.8 becomes 0.2 * 0.5 / 0.4 + 0.5 = 0.75.
    constexpr double w = detentHalfWidth;

    if (x > c + w)
        return (x - c - w) * (1.0 - c) / (1.0 - c - w) + c;

    if (x < c - w)
        return c * x / (c - w);

    return c;
}

double PSlider::unsnapFromCentre (double v, double c)
{
    // The inverse outside the centre: with the same numbers 0.75 goes back to 0.8. The whole band
    // collapsed into c, so c itself can only return c.
    constexpr double w = detentHalfWidth;

    if (v > c)
        return (v - c) * (1.0 - c - w) / (1.0 - c) + c + w;

    if (v < c)
        return (c - w) * v / c;

    return c;
}

bool PSlider::isDetentActive() const
{
    if (getSliderStyle() == IncDecButtons || ! detentCentre (*this))
        return false;

    // Limits the detent to a mouse held down on this slider; values from text, wheel or code pass
    // unchanged.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == this)
            return true;

    return false;
}

double PSlider::snapValue (double attemptedValue, DragMode)
{
    const auto centre = detentCentre (*this);
    return centre && isDetentActive() ? snapToCentre (attemptedValue, *centre) : attemptedValue;
}

double PSlider::unsnapValue (double value, DragMode)
{
    const auto centre = detentCentre (*this);
    return centre && isDetentActive() ? unsnapFromCentre (value, *centre) : value;
}

void PSlider::setupFromParameter()
{
    // Leaves the timer before anything is decided: the method runs on every press, and a slider
    // that no longer qualifies must stop polling.
    sharedTimer->removeClient (this);
    polling = false;

    if (controller == nullptr)
        return;

    if (isRotaryStyle (getSliderStyle()) && (bool) getProperties().getWithDefault (IDs::variableDragMode, false))
        setSliderStyle (controller->getControlMode() ? RotaryVerticalDrag : Rotary);

    setDoubleClickReturnValue (true, controller->getParameterDefaultValue (parameterIndex), juce::ModifierKeys::altModifier);

    int steps = controller->getParameterNumSteps (parameterIndex);

    if (getProperties().contains (IDs::numSteps))
        steps = getProperties()[IDs::numSteps];

    const double interval = intervalForSteps (steps);
    setRange (0.0, 1.0, interval);

    if (interval == 0.0 && (bool) getProperties().getWithDefault (IDs::showModulatedValue, true))
    {
        const auto style = getSliderStyle();
        const bool showsLevel = isRotaryStyle (style) || (style == LinearBar && getWidth() > getHeight())
                                || (style == LinearBarVertical && getHeight() > getWidth());

        if (showsLevel)
        {
            // Starts from the slider's own value, so an engine value that already differs triggers
            // a repaint on the first visible tick.
            lastEngineValue = (float) getValue();
            sharedTimer->addClient (this);
            polling = true;
        }
    }

    setTextValueSuffix (controller->getParameterLabel (parameterIndex));
}

juce::String PSlider::valueTextWithLabel (double value) const
{
    if (controller == nullptr || parameterIndex == unboundId)
        return {};

    return controller->getParameterTextForValue (parameterIndex, (float) value) + " " + controller->getParameterLabel (parameterIndex);
}

juce::String PSlider::getTextFromValue (double value)
{
    return valueTextWithLabel (value);
}

double PSlider::getValueFromText (const juce::String& text)
{
    if (controller == nullptr || parameterIndex == unboundId)
        return getValue();

    return controller->getValueForText (parameterIndex, text);
}

void PSlider::setPopupDisplay (bool onDrag, bool onHover, int hoverTimeoutMs)
{
    popupOnDrag = onDrag;
    popupOnHover = onHover;
    popupTimeoutMs = hoverTimeoutMs;
    updatePopupParent();
}

void PSlider::updatePopupParent()
{
    juce::Component* parent = findParentComponentOfClass<juce::AudioProcessorEditor>();

    // Outside a plug-in editor the top-level component hosts the popup. A slider without a parent
    // gets none, and both popups are switched off until parentHierarchyChanged runs this again.
    if (parent == nullptr && getParentComponent() != nullptr)
        parent = getTopLevelComponent();

    popupParent = parent != nullptr && (popupOnDrag || popupOnHover) ? parent : nullptr;
    setPopupDisplayEnabled (popupParent != nullptr && popupOnDrag, popupParent != nullptr && popupOnHover, popupParent, popupTimeoutMs);
}

void PSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    updatePopupParent();
}

void PSlider::mouseDown (const juce::MouseEvent& e)
{
    setupFromParameter();

    if (isTextEntryClick (e))
    {
        showValueTextEditor();
        return;
    }

    hideValueTextEditor();
    // A relative drag starts from the current value, and snapValue is applied to the result.
    // Shifting the start out of the detent first avoids a jump on the first move; listeners are
    // not told of it.
    setValue (unsnapValue (getValue(), absoluteDrag), juce::dontSendNotification);
    juce::Slider::mouseDown (e);
}

void PSlider::mouseUp (const juce::MouseEvent& e)
{
    if ((bool) getProperties().getWithDefault (springProperty, false))
    {
        // The property is read without detentCentre's range test, so 0 or 1 can serve as the rest
        // position too.
        const auto& centre = getProperties()[IDs::center];
        setValue (centre.isVoid() ? 0.0 : (double) centre, juce::sendNotificationAsync);
    }

    juce::Slider::mouseUp (e);
}

void PSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e); // removes the value popup at once
}

void PSlider::valueChanged()
{
    hideValueTextEditor();
}

bool PSlider::isTextEntryClick (const juce::MouseEvent&)
{
    return false;
}

void PSlider::showValueTextEditor()
{
    setTextBoxStyle (TextBoxBelow, false, juce::jlimit (50, 100, getWidth()), 20);
    lookAndFeelChanged();
    showTextBox();
    // showTextBox moves the focus into the editor it opens, which is how it is found here. A null
    // makes the next timer tick close the box.
    valueTextEditor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    startTimer (100);
}

void PSlider::hideValueTextEditor()
{
    // Editable doubles as the mark of an open box: showValueTextEditor sets it, and the style
    // change below clears it.
    if (! isTextBoxEditable())
        return;

    juce::Slider::hideTextBox (false);
    setTextBoxStyle (NoTextBox, true, 50, 20);
    lookAndFeelChanged();
}

void PSlider::timerCallback()
{
    if (valueTextEditor != nullptr && juce::Component::getCurrentlyFocusedComponent() == valueTextEditor)
        return;

    stopTimer();
    hideValueTextEditor();
    valueTextEditor = nullptr;
}

void PSlider::sharedTimerCallback()
{
    // A slider on a page that is not shown has nothing to paint; it catches up when it shows.
    if (controller == nullptr || ! isVisibleUpToTheTop (*this))
        return;

    // The drawing depends on the engine's value only through its changes: a value that stays
    // apart from the slider's (a round trip through the real range rarely lands on the same
    // float) costs no paints at rest.
    const float engineValue = controller->getEngineValueNormalised (parameterIndex);

    if (engineValue != lastEngineValue)
    {
        lastEngineValue = engineValue;
        // Two ticks of repainting follow each change, this one and the next; a value that keeps
        // moving refreshes the count.
        modulationCountdown = 2;
    }

    if (modulationCountdown > 0)
    {
        --modulationCountdown;
        repaint();
    }
}

} // namespace corvant
