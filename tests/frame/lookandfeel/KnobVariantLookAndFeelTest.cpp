/*
 * Paints knobs, progress bars and tree arrows into small in-memory images and checks single
 * pixels, next to direct checks of the geometry, arc start and range functions. Options reach the
 * drawing code through the slider's property set, so a test changes the look by setting or
 * removing a named property between calls. Angles run clockwise from twelve o'clock, so the shared
 * range of -2.4 to 2.4 has its middle at 0, straight up.
 */
#include "frame/lookandfeel/ModulationKnobLookAndFeel.h"
#include "frame/lookandfeel/RingKnobLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brackvane::plugins;

namespace
{
constexpr float start = -2.4f, end = 2.4f;
}

TEST (KnobVariantLookAndFeel, KnobSizeFollowsTheSliderAndTheSmallFlag)
{
    // One knob: the side of the square slider, whether it carries the small flag, the margin
    // passed in, and the diameter that must result.
    struct Case { int size; bool small; int margin; float diameter; };
    // The margin comes off the side first and the cap applies after it: 30 - 4 = 26 stays below
    // the cap, while 80 - 4 = 76 is still cut to 42 for a small knob. Without the flag the cap is
    // 50.
    const Case cases[] = {
        { 30, false, 0, 30.0f }, { 30, false, 4, 26.0f },   // ring, modulation
        { 80, false, 0, 50.0f }, { 80, true, 0, 42.0f }, { 80, true, 4, 42.0f },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setSize (c.size, c.size);
        // The value is void on purpose: the presence of the property counts, not what it holds.
        if (c.small)
            slider.getProperties().set ("small", juce::var());
        const auto k = KnobVariantLookAndFeel::makeGeometry (slider, 0, 0, c.size, c.size, 0.5f, start, end, c.margin);
        EXPECT_EQ (k.d, c.diameter) << c.size << (c.small ? " small" : "") << " margin " << c.margin;
        // The left edge is a whole pixel, because the free space is halved in integers: (80 - 50)
        // / 2 = 15, plus the radius 25, gives a centre of 40.
        EXPECT_EQ (k.cx, (float) ((c.size - (int) c.diameter) / 2) + c.diameter * 0.5f);
    }
}

TEST (KnobVariantLookAndFeel, ValueArcStart)
{
    juce::Slider slider;
    slider.setRange (0.0, 100.0);
    EXPECT_EQ (KnobVariantLookAndFeel::valueArcStart (slider, start, end), start);

    slider.getProperties().set ("fromCentre", true);
    EXPECT_EQ (KnobVariantLookAndFeel::valueArcStart (slider, start, end), 0.0f);

    // An explicit centre value wins over fromCentre, which is still set. Here it is the bottom of
    // the range, so the arc begins at the start angle again.
    slider.getProperties().set ("centreValue", 0.0);
    EXPECT_EQ (KnobVariantLookAndFeel::valueArcStart (slider, start, end), start);

    slider.setSkewFactorFromMidPoint (10.0);   // skew respected: 10 is half way round
    slider.getProperties().set ("centreValue", 10.0);
    EXPECT_NEAR (KnobVariantLookAndFeel::valueArcStart (slider, start, end), 0.0f, 1.0e-5f);
}

TEST (KnobVariantLookAndFeel, ProgressBarsTreeTrianglesAndRangeFunctions)
{
    RingKnobLookAndFeel lf;
    double barProgress = 0.0;
    juce::ProgressBar bar (barProgress);

    // Half of 101 pixels is 50.5, and columns 0 to 49 are filled. A progress of 1.5 is limited to
    // the full width.
    for (auto [progress, filled] : { std::pair { 0.5, 50 }, std::pair { 1.5, 101 } })
    {
        juce::Image image (juce::Image::ARGB, 101, 10, true);
        juce::Graphics g (image);
        lf.drawProgressBar (g, bar, 101, 10, progress, "50%");
        EXPECT_EQ (image.getPixelAt (filled - 2, 5).getAlpha(), 128) << progress;   // the outline is at 100
        if (filled < 101)
            EXPECT_EQ (image.getPixelAt (filled, 5).getAlpha(), 0) << progress;
    }

    for (bool open : { true, false })
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        lf.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 30.0f, 30.0f }, juce::Colours::red, open, false);
        // A 10-pixel triangle at (10, 10): open points down, closed points right.
        EXPECT_EQ (image.getPixelAt (18, 11).getAlpha() > 0, open);
        // The two probe pixels are mirror images across the diagonal, so each lies in just one of
        // the two triangles. Pixel (14, 14) lies in both and can be checked in either state.
        EXPECT_EQ (image.getPixelAt (11, 18).getAlpha() > 0, ! open);
        EXPECT_NEAR (image.getPixelAt (14, 14).getAlpha(), 0.75 * 0xcc, 2);
    }

    EXPECT_FLOAT_EQ (mapToRange (5.0f, { 0.0f, 10.0f }, { 100.0f, 200.0f }), 150.0f);
    EXPECT_FLOAT_EQ (normaliseInRange (15.0f, { 10.0f, 20.0f }), 0.5f);
    EXPECT_FLOAT_EQ (normaliseLog10 (100.0f, { 10.0f, 1000.0f }), 0.5f);
}

TEST (KnobVariantLookAndFeel, ModulationDotsDepthArcAndDisabledLook)
{
    ModulationKnobLookAndFeel lf;
    juce::Slider slider;
    slider.setSize (60, 60);
    slider.getProperties().set ("modValues", juce::Array<juce::var> { 0.0, 1.0 });

    // Each call starts from a cleared image and reads the slider's properties and enabled state
    // afresh, so changes made between calls show up in the next picture.
    auto paint = [&] (float proportion) {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 60, 60, proportion, start, end, slider);
        return image;
    };

    // A dot on the ring's outer edge at the start and at the end of the range.
    const auto dotAt = [] (float angle) { return juce::Point<int> ((int) (30 + 25 * std::sin (angle)), (int) (30 - 25 * std::cos (angle))); };
    auto image = paint (0.5f);
    EXPECT_GT (image.getPixelAt (dotAt (start).x, dotAt (start).y).getAlpha(), 150);
    EXPECT_GT (image.getPixelAt (dotAt (end).x, dotAt (end).y).getAlpha(), 150);

    slider.setEnabled (false);
    image = paint (0.5f);
    EXPECT_LT (image.getPixelAt (dotAt (end).x, dotAt (end).y).getAlpha(), 150);

    // The disabled value arc is grey and nearly transparent.
    image = paint (1.0f);
    // At proportion 1 the value arc covers every angle up to 2.4, so angle 1 is on it. The radius
    // 24.2 falls just inside the outer edge at 25.
    const auto arc = image.getPixelAt ((int) (30 + 24.2f * std::sin (1.0f)), (int) (30 - 24.2f * std::cos (1.0f)));
    EXPECT_LT (arc.getAlpha(), 120);
    EXPECT_LE (std::abs (arc.getRed() - arc.getBlue()), 30);

    // A negative depth runs back from the value; clamped at the start.
    slider.setEnabled (true);
    slider.getProperties().remove ("modValues");
    // The value at 0.5 sits at angle 0, and a quarter of the 4.8 span is 1.2, so the depth arc
    // covers -1.2 to 0. Of the angles probed below, -0.6 is inside it, -1.5 is on the value arc
    // alone and 0.6 is past the value.
    slider.getProperties().set ("modDepth", -0.25);
    image = paint (0.5f);
    const auto ringAt = [&] (float angle) { return image.getPixelAt ((int) (30 + 24.2f * std::sin (angle)), (int) (30 - 24.2f * std::cos (angle))); };
    EXPECT_GT (ringAt (-0.6f).getRed(), ringAt (-1.5f).getRed() + 60);   // white over the value arc
    EXPECT_GT (ringAt (-0.6f).getRed(), ringAt (0.6f).getRed() + 60);    // nothing after the value
}
