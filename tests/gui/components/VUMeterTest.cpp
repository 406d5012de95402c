/*
 * Tests the level meter and the LED, first their static arithmetic and then the components built
 * on it. Both separate setting a value from showing it: setValue stores the target, and an update
 * call, made by hand here in place of a timer, moves the shown state and reports whether anything
 * changed. Painting is checked by taking snapshots and probing pixels, with plain colours so that
 * a lit pixel can be told from an unlit one.
 */
#include "ControlTestKit.h"

#include "../FakeController.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/LEDComponent.h"
#include "gui/components/VUMeter.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
/** A meter in solid colours: dark background, white bar, no outline. */
struct PlainMeter
{
    explicit PlainMeter (juce::Slider::SliderStyle style, int w, int h)
    {
        meter.setSliderStyle (style);
        meter.setBounds (0, 0, w, h);
        meter.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
        meter.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // White at both ends makes the bar's colour independent of position, so lit() separates
        // bar from background at any pixel.
        meter.setGradient (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colours::white, 1, 0, false));
    }

    juce::Image paint() { return meter.createComponentSnapshot (meter.getLocalBounds(), false); }

    // Must stay above meter, which is given its address; members are built in this order and
    // destroyed in reverse.
    FakeController controller;
    VUMeter meter { &controller, 60 };
};

bool lit (juce::Colour c) { return c.getBrightness() > 0.9f; }
} // namespace

TEST (VUMeterMaths, TheLevelRisesAtOnceAndFallsByTheLeakPerTick)
{
    struct Case { float shown, value, leak, next; };
    // A leak of 0 drops straight to the value, and 0.05 takes 0.8 to 0.75. From 0.03 the same leak
    // stops at 0 instead of going below it, and a negative leak holds the shown level at 0.8.
    for (auto c : { Case { 0.8f, 0.2f, 0.0f, 0.2f }, Case { 0.2f, 0.8f, 0.05f, 0.8f }, Case { 0.8f, 0.2f, 0.05f, 0.75f },
                    Case { 0.03f, 0.0f, 0.05f, 0.0f }, Case { 0.8f, 0.2f, -1.0f, 0.8f }, Case { 0.0f, 0.0f, 0.05f, 0.0f } })
        EXPECT_FLOAT_EQ (VUMeter::nextShownLevel (c.shown, c.value, c.leak), c.next) << c.shown << " " << c.value << " " << c.leak;
}

TEST (VUMeterMaths, TheBarRunsFromTheCentreToTheLevel)
{
    // The level may lie on either side of the centre; the range comes back with its smaller end
    // first.
    EXPECT_EQ (VUMeter::barSpan (0.2f, 0.5f), juce::Range<float> (0.2f, 0.5f));
    EXPECT_EQ (VUMeter::barSpan (0.8f, 0.5f), juce::Range<float> (0.5f, 0.8f));
    EXPECT_EQ (VUMeter::barSpan (0.7f, 0.0f), juce::Range<float> (0.0f, 0.7f));
}

TEST (VUMeter, ALeakOfAFifthOfATickFallsFromFullToZeroInTwentyTicks)
{
    FakeController controller;
    VUMeter meter (&controller, 60);
    meter.getProperties().set (VUMeter::leakProperty, 0.05);
    meter.setValue (1.0, juce::dontSendNotification);
    EXPECT_TRUE (meter.updateShownLevel());
    meter.setValue (0.0, juce::dontSendNotification);

    int ticks = 0;
    // The condition itself performs the step, so ticks counts the calls that moved the level: 1 /
    // 0.05 = 20, the last of them reaching 0.
    while (meter.updateShownLevel())
    {
        ++ticks;
        EXPECT_NEAR (meter.getShownLevel(), 1.0f - 0.05f * (float) ticks, 1.0e-5f);
    }
    EXPECT_EQ (ticks, 20);
    EXPECT_FALSE (meter.updateShownLevel()) << "at rest nothing repaints";

    // The property is read again on update, so a new leak takes effect without telling the meter.
    meter.getProperties().set (VUMeter::leakProperty, 0.0);
    meter.setValue (0.6, juce::dontSendNotification);
    meter.updateShownLevel();
    meter.setValue (0.1, juce::dontSendNotification);
    meter.updateShownLevel();
    EXPECT_FLOAT_EQ (meter.getShownLevel(), 0.1f) << "without a leak the meter follows exactly";
}

TEST (VUMeter, PaintsABarFromItsCentreInEitherDirectionAndOnlyInBarStyles)
{
    PlainMeter horizontal (juce::Slider::LinearBar, 100, 10);
    horizontal.meter.getProperties().set (IDs::center, 0.5);

    for (auto [value, from, to] : { std::tuple { 0.2, 20, 50 }, std::tuple { 0.8, 50, 80 } })
    {
        horizontal.meter.setValue (value, juce::dontSendNotification);
        // The bar is drawn from the shown level, so without this step the snapshot would not yet
        // have the new value.
        horizontal.meter.updateShownLevel();
        const auto image = horizontal.paint();

        // With a width of 100, a level of 0.2 and a centre of 0.5 the bar covers columns 20 to 49;
        // the end column is excluded. The outermost columns are not checked.
        for (int x = 1; x < 99; ++x)
            EXPECT_EQ (lit (image.getPixelAt (x, 5)), x >= from && x < to) << value << " at " << x;
    }

    PlainMeter vertical (juce::Slider::LinearBarVertical, 10, 100);
    vertical.meter.setValue (0.3, juce::dontSendNotification);
    vertical.meter.updateShownLevel();
    const auto image = vertical.paint();
    // With no centre set the bar starts at 0, so a level of 0.3 fills the lowest 30 of 100 rows,
    // 70 to 99.
    EXPECT_TRUE (lit (image.getPixelAt (5, 90)));
    EXPECT_FALSE (lit (image.getPixelAt (5, 60))) << "a vertical meter grows from the bottom";

    PlainMeter plain (juce::Slider::LinearHorizontal, 100, 10);
    plain.meter.setValue (1.0, juce::dontSendNotification);
    plain.meter.updateShownLevel();
    EXPECT_EQ (plain.paint().getPixelAt (50, 5).getAlpha(), 0) << "other styles draw nothing";
}

TEST (VUMeter, TheDefaultGradientFollowsTheLookAndFeelAndACustomOneStays)
{
    FakeController controller;
    VUMeter meter (&controller, 60);
    meter.setSize (100, 10);
    EXPECT_FALSE (vantor_test::takesClicks (meter)) << "clicks pass through";
    EXPECT_EQ (meter.getGradient().getColourAtPosition (0.0), juce::Colour (0xff008000));
    EXPECT_EQ (meter.getGradient().getColourAtPosition (1.0), juce::Colour (0xffff0000));
    EXPECT_EQ (meter.getGradient().point2, juce::Point<float> (100.0f, 0.0f));

    juce::LookAndFeel_V4 look;
    look.setColour (VUMeter::lowColourId, juce::Colours::blue);
    meter.setLookAndFeel (&look);
    EXPECT_EQ (meter.getGradient().getColourAtPosition (0.0), juce::Colours::blue);

    // The points given here run downwards, but the meter keeps just the colours and sets the
    // points from its style and size.
    meter.setGradient (juce::ColourGradient (juce::Colours::pink, 0, 0, juce::Colours::pink, 0, 1, false));
    // Look is declared after meter and so is destroyed first; the meter must let go of it before
    // that.
    meter.setLookAndFeel (nullptr);
    EXPECT_EQ (meter.getGradient().getColourAtPosition (0.0), juce::Colours::pink);
    EXPECT_EQ (meter.getGradient().point2, juce::Point<float> (100.0f, 0.0f)) << "its direction follows the style";

    // The gradient now starts at the bottom, y = 10 for this height, so the low colour sits where
    // the vertical bar begins.
    meter.setSliderStyle (juce::Slider::LinearBarVertical);
    EXPECT_EQ (meter.getGradient().point1, juce::Point<float> (0.0f, 10.0f));
    EXPECT_EQ (meter.getGradient().point2, juce::Point<float> (0.0f, 0.0f));
}

TEST (LEDMaths, IntervalsQuantiseTheValue)
{
    struct Case { float value, interval, shown; };
    // The value is rounded to steps of 1 / interval: 0.3 * 4 = 1.2 gives 1 step, 0.25. With an
    // interval of 1 or 0.5 a value above 0 shows fully on, even 0.01, which rounding would turn to
    // 0. Zero and negative intervals leave the value as it is.
    for (auto c : { Case { 0.3f, 4.0f, 0.25f }, Case { 0.375f, 4.0f, 0.5f }, Case { 0.01f, 1.0f, 1.0f }, Case { 0.0f, 1.0f, 0.0f },
                    Case { 0.2f, 0.5f, 1.0f }, Case { 0.3f, 0.0f, 0.3f }, Case { 0.3f, -2.0f, 0.3f }, Case { 0.95f, 10.0f, 1.0f } })
        EXPECT_FLOAT_EQ (LEDComponent::quantise (c.value, c.interval), c.shown) << c.value << " / " << c.interval;

    EXPECT_EQ (LEDComponent::fillAlpha (255, 0.5f), 128) << "127.5 rounds to even";
    // This case tells rounding to even from rounding halves up, which would give 127; 127.5
    // becomes 128 under both.
    EXPECT_EQ (LEDComponent::fillAlpha (253, 0.5f), 126) << "126.5 rounds to even";
    EXPECT_EQ (LEDComponent::fillAlpha (255, 0.0f), 0);
}

TEST (LEDComponent, TheFillFollowsTheValueInsideTheOutline)
{
    LEDComponent led;
    led.setBounds (0, 0, 20, 20);
    led.setColour (LEDComponent::fillColourId, juce::Colours::white);
    led.setColour (LEDComponent::lineColourId, juce::Colours::red);

    const auto paint = [&] { return led.createComponentSnapshot (led.getLocalBounds(), false); };

    auto image = paint();
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << "value 0: only the outline";
    EXPECT_GT (image.getPixelAt (0, 10).getRed(), 200);

    led.setValue (0.5f);
    image = paint();
    EXPECT_NEAR (image.getPixelAt (10, 10).getAlpha(), 128, 1);

    led.setValue (7.0f);
    EXPECT_FLOAT_EQ (led.getValue(), 1.0f) << "clamped";
}

TEST (LEDComponent, TheUpdaterRepaintsOnlyLEDsWhoseValueChanged)
{
    LEDComponent led;
    led.setBounds (0, 0, 20, 20);
    led.setVisible (true);
    vantor_test::RepaintCounter paints (led);
    // Drops whatever was counted during setup, so the numbers below belong to the calls that
    // follow.
    paints.count = 0;

    EXPECT_FALSE (led.updatePaintedValue());
    led.setValue (0.5f);
    EXPECT_TRUE (led.updatePaintedValue());
    EXPECT_FALSE (led.updatePaintedValue());
    // One changed value and three update calls add up to a single repaint.
    EXPECT_EQ (paints.count, 1);

    // A change of shape repaints at once, without waiting for the updater.
    led.setCornerRadius (3.0f);
    EXPECT_EQ (paints.count, 2);
    EXPECT_FALSE (led.getOutlinePath().isEmpty());
}
