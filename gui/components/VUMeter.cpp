/*
 * Animates and paints level bars. A shared timer calls updateShownLevel() on the registered
 * meters, which moves the drawn level with nextShownLevel() and asks for a repaint when it differs
 * from the last one requested. paint() only reads that level. The gradient's colours come from the
 * look-and-feel until setGradient() replaces them, while resized() sets its end points.
 */
#include "VUMeter.h"

#include "gui/builder/GUIPropertyIds.h"

namespace corvant
{

void VUMeter::MeterUpdater::timerCallback()
{
    for (int i = meters.size(); --i >= 0;)
        meters.getUnchecked (i)->updateShownLevel();
}

VUMeter::VUMeter (Morvex::Controller* controllerToUse, int parameterIndex)
    : PSlider (controllerToUse, parameterIndex)
{
    setSliderStyle (LinearBar);
    setInterceptsMouseClicks (false, false);
    // Called here because the base constructor cannot reach this override; it fills the gradient,
    // and its direction depends on the style set above.
    lookAndFeelChanged();
    updater->addMeter (this);
}

VUMeter::~VUMeter()
{
    // The updater holds plain pointers, so a meter left in its list would be called after its
    // destruction.
    updater->removeMeter (this);
}

float VUMeter::nextShownLevel (float shown, float value, float leak)
{
    if (leak == 0.0f || value > shown)
        return value;

    // The last step ends at 0: a level of 0.03 with a leak of 0.05 and a value of 0 becomes 0, not
    // -0.02.
    if (leak > 0.0f && shown > 0.0f)
        return juce::jmax (0.0f, shown - leak);

    return shown;
}

bool VUMeter::updateShownLevel()
{
    // Read on each tick, so a changed property takes effect without any notification.
    const float leak = (float) getProperties().getWithDefault (leakProperty, 0.0f);
    shownLevel = nextShownLevel (shownLevel, (float) getValue(), leak);

    if (shownLevel == paintedLevel)
        return false;

    paintedLevel = shownLevel;
    repaint();
    return true;
}

juce::Range<float> VUMeter::barSpan (float level, float centre)
{
    return { juce::jmin (level, centre), juce::jmax (level, centre) };
}

void VUMeter::setGradient (const juce::ColourGradient& newGradient)
{
    gradient = newGradient;
    customGradient = true;
    // Replaces the end points that came with the new gradient by ones that fit this meter.
    resized();
}

juce::Colour VUMeter::findMeterColour (int colourId, juce::Colour fallback)
{
    if (isColourSpecified (colourId))
        return findColour (colourId);

    // Asked before findColour(), because a look-and-feel without the colour would return black
    // instead of letting the fallback apply.
    if (getLookAndFeel().isColourSpecified (colourId))
        return getLookAndFeel().findColour (colourId);

    return fallback;
}

void VUMeter::lookAndFeelChanged()
{
    PSlider::lookAndFeelChanged();

    if (! customGradient)
        setDefaultColours();

    resized();
}

void VUMeter::setDefaultColours()
{
    // Without this, each look-and-feel change would add another set of stops to the old ones.
    gradient.clearColours();
    gradient.addColour (0.0, findMeterColour (lowColourId, juce::Colour (0xff008000)));
    gradient.addColour (0.9, findMeterColour (midColourId, juce::Colour (0xffffff00)));
    const auto high = findMeterColour (highColourId, juce::Colour (0xffff0000));
    // The same colour at both stops keeps the top 2.5 % of the meter solid.
    gradient.addColour (0.975, high);
    gradient.addColour (1.0, high);
}

void VUMeter::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The end points span the whole meter, not the bar, so a given level has the same colour
    // however long the bar is.
    if (getSliderStyle() == LinearBar)
    {
        gradient.point1 = { 0.0f, 0.0f };
        gradient.point2 = { w, 0.0f };
    }
    else
    {
        gradient.point1 = { 0.0f, h };
        gradient.point2 = { 0.0f, 0.0f };
    }
}

void VUMeter::paint (juce::Graphics& g)
{
    const auto style = getSliderStyle();

    if (style != LinearBar && style != LinearBarVertical)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (findColour (juce::Slider::backgroundColourId));

    const auto& centreProperty = getProperties()[IDs::center];
    const auto span = barSpan (shownLevel, centreProperty.isVoid() ? 0.0f : (float) centreProperty);
    g.setGradientFill (gradient);

    // Vertical bars measure from the bottom, so the span's end becomes the top edge: 0.2 to 0.7 at
    // height 100 fills y = 30 to 80.
    if (style == LinearBar)
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (span.getStart() * w, 0.0f, span.getEnd() * w, h));
    else
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (0.0f, h - span.getEnd() * h, w, h - span.getStart() * h));

    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));
    g.drawRect (getLocalBounds(), 1);
}

} // namespace corvant
