/*
 * Checks the wheel, a slider drawn as a cylinder seen from the side. Its geometry is tested first
 * through static functions that place the ribs, project a position along the travel to pixels and
 * give the shading there. Later tests paint real wheels into images and look at pixels along the
 * centre line, so they depend on the chosen track and thumb colours. The rest covers how the
 * element's attributes reach the wheel and when the image of its well is rebuilt.
 */
#include "GuiTestKit.h"

#include "gui/builder/WheelTypeHandler.h"
#include "gui/components/Wheel.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
using WheelFixture = vantor_test::ElementTest;

// Paints the component and its children into a cleared, transparent image of the same size, so
// pixels can be read without a window. The component needs a size before this is called.
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** The span along a line of pixels where the colour is reddish (the indicator). */
juce::Range<int> redSpan (const juce::Image& image, bool vertical)
{
    const int length = vertical ? image.getHeight() : image.getWidth();
    int first = -1, last = -1;

    for (int i = 0; i < length; ++i)
    {
        // Samples the centre line along the wheel's length, a column for a vertical wheel and a
        // row for a horizontal one.
        const auto c = vertical ? image.getPixelAt (image.getWidth() / 2, i) : image.getPixelAt (i, image.getHeight() / 2);

        // Grey has equal red and green, so the shaded track never passes. The margin of 20 also
        // keeps faintly tinted pixels out of the span.
        if (c.getRed() > c.getGreen() + 20)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    }

    return { first, last + 1 };
}
} // namespace

TEST (Wheel, RibsRollWithTheValueOutsideTheIndicator)
{
    struct Case { float value, indicator, spacing; std::vector<float> ribs; };
    // Ribs start one spacing outside the indicator's edges and stop at the ends of the travel. For
    // value 0.5 and indicator 0.2 the edges are 0.4 and 0.6: downwards come 0.25 and 0.1, then
    // upwards 0.75 and 0.9, while -0.05 and 1.05 are dropped. At value 0 the upper edge is 0.1,
    // which gives 0.45 and 0.8. A spacing of 0, or one as small as 0.01, gives no ribs.
    for (const auto& c : { Case { 0.5f, 0.2f, 0.15f, { 0.25f, 0.1f, 0.75f, 0.9f } },
                           Case { 0.5f, 0.2f, 0.0f, {} },
                           Case { 0.5f, 0.2f, 0.01f, {} },
                           Case { 0.0f, 0.2f, 0.35f, { 0.45f, 0.8f } },
                           Case { 1.0f, 0.1f, 0.25f, { 0.7f, 0.45f, 0.2f } } })
    {
        const auto ribs = Wheel::ribPositions (c.value, c.indicator, c.spacing);
        ASSERT_EQ (ribs.size(), c.ribs.size()) << c.value << " " << c.spacing;
        for (size_t i = 0; i < ribs.size(); ++i)
            EXPECT_NEAR (ribs[i], c.ribs[i], 1e-5f) << c.value << " " << c.spacing << " rib " << i;
    }
}

TEST (Wheel, TheSurfaceProjectsLikeACylinderAndDarkensTowardsTheEnds)
{
    struct Case { float u, projected, shading; };
    // p is the wheel proportion and d the length in pixels. The middle stays at 50, but u = 0.25
    // lands at about 21.7 instead of 25 because the surface curves away. Shading falls with the
    // square of the distance from the middle: 1 at u = 0.5, about 0.90 at 0.25 and about 0.61 at
    // the ends.
    const float p = 1.6f, d = 100.0f;
    for (auto c : { Case { 0.0f, 0.0f, 1.0f - 1.0f / (p * p) }, Case { 0.5f, 50.0f, 1.0f }, Case { 1.0f, 100.0f, 1.0f - 1.0f / (p * p) },
                    Case { 0.25f, 50.0f - 50.0f * std::sin (0.25f * juce::MathConstants<float>::pi / p) / std::sin (0.5f * juce::MathConstants<float>::pi / p),
                           1.0f - 0.25f / (p * p) } })
    {
        EXPECT_NEAR (Wheel::project (c.u, p, d), c.projected, 1e-3f) << c.u;
        EXPECT_NEAR (Wheel::shading (c.u, p), c.shading, 1e-5f) << c.u;
    }

    // A band near the ends is squeezed: equal value spans cover fewer pixels there.
    EXPECT_LT (Wheel::project (0.1f, p, d) - Wheel::project (0.0f, p, d), Wheel::project (0.55f, p, d) - Wheel::project (0.45f, p, d));
}

TEST_F (WheelFixture, TheIndicatorFollowsTheValueAndIsFullThumbColourInTheMiddle)
{
    struct Case { const char* style; bool vertical; float value; };
    for (auto c : { Case { "linearBarVertical", true, 0.5f }, Case { "linearBarVertical", true, 0.8f }, Case { "linearBarVertical", true, 0.2f },
                    Case { "linearBar", false, 0.5f }, Case { "linearBar", false, 0.8f }, Case { "rotary", false, 0.2f } })
    {
        // The bounds follow the expected direction, so the wheel's long side is the one measured.
        // A rotary style is expected to draw horizontally here.
        auto* wheel = make<Wheel> ("wheel", { { "index", "60" }, { "style", c.style }, { "bounds", c.vertical ? "0, 0, 24, 120" : "0, 0, 120, 24" } });
        ASSERT_NE (wheel, nullptr);
        // A grey track and a pure red thumb are what let redSpan tell the indicator from the body.
        wheel->setColour (juce::Slider::trackColourId, juce::Colour (0xff606060));
        wheel->setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
        wheel->setValue (c.value, juce::dontSendNotification);

        const auto image = render (*wheel);
        const auto span = redSpan (image, c.vertical);
        ASSERT_FALSE (span.isEmpty()) << c.style << " " << c.value;

        // The band's extent on the body (120 - 2 pixels long), from the component's edge.
        const auto expected = wheel->projectBand (c.value - 0.1f, c.value + 0.1f, 118.0f);
        EXPECT_NEAR (span.getStart(), expected.getStart(), 1.5f) << c.style << " " << c.value;
        EXPECT_NEAR (span.getEnd(), expected.getEnd(), 1.5f) << c.style << " " << c.value;

        const float centre = (float) (span.getStart() + span.getEnd()) * 0.5f;
        if (c.value > 0.5f)
            EXPECT_TRUE (c.vertical ? centre < 60.0f : centre > 60.0f) << "grows up or to the right: " << c.style;
        // Shading is 1 in the middle, so the thumb colour must come through unchanged there. At
        // other values the indicator is darkened, and the exact colour is not compared.
        if (c.value == 0.5f)
        {
            const auto middle = c.vertical ? image.getPixelAt (12, 60) : image.getPixelAt (60, 12);
            EXPECT_NEAR (middle.getRed(), 255, 6) << c.style;
            EXPECT_LT (middle.getGreen(), 4) << c.style;
        }
    }
}

TEST_F (WheelFixture, ADisabledWheelIsDrawnAtHalfBrightness)
{
    auto* wheel = make<Wheel> ("wheel", { { "index", "60" }, { "style", "linearBarVertical" }, { "bounds", "0, 0, 24, 120" } });
    ASSERT_NE (wheel, nullptr);
    wheel->setColour (juce::Slider::trackColourId, juce::Colour (0xff808080));
    wheel->setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
    // At 0.9 the indicator lies between 0.8 and 1.0 of the travel. The pixel at the centre of the
    // wheel therefore shows the grey track in each of the renders compared here.
    wheel->setValue (0.9, juce::dontSendNotification);

    const auto enabled = render (*wheel).getPixelAt (12, 60);
    wheel->setEnabled (false);
    const auto disabled = render (*wheel).getPixelAt (12, 60);
    EXPECT_NEAR (disabled.getBrightness(), enabled.getBrightness() * 0.5f, 0.03f);

    // The wheel's own flag is set back to enabled, so the half brightness can now come only from
    // the disabled parent.
    wheel->setEnabled (true);
    juce::Component parent;
    parent.addChildComponent (wheel);
    parent.setEnabled (false);
    EXPECT_NEAR (render (*wheel).getPixelAt (12, 60).getBrightness(), disabled.getBrightness(), 0.01f) << "a disabled parent counts";
    // A JUCE parent does not own its children. The wheel is detached before the local parent goes
    // away.
    parent.removeChildComponent (wheel);
}

TEST_F (WheelFixture, TheElementSetsTheWheelAndItsWellWithoutRebuildingTheWellForOtherChanges)
{
    auto node = vantor_test::element ("wheel", { { "index", "60" }, { "style", "linearBarVertical" }, { "bounds", "0, 0, 24, 120" }, { "inset", "3" } });
    auto* wheel = make<Wheel> (node);
    ASSERT_NE (wheel, nullptr);
    EXPECT_FLOAT_EQ (wheel->getTickProportion(), 0.01f) << "the handler's default";
    EXPECT_FLOAT_EQ (wheel->getWheelProportion(), 1.6f);
    EXPECT_FLOAT_EQ (wheel->getIndicatorProportion(), 0.2f);
    EXPECT_FLOAT_EQ (wheel->getTickSpacing(), 0.0f);
    ASSERT_TRUE (wheel->getWellShadow().isValid());
    EXPECT_EQ (wheel->getWellShadow().getBounds(), wheel->getLocalBounds());
    EXPECT_GT (wheel->getWellShadow().getPixelAt (2, 60).getAlpha(), 0) << "the shadow lies along the well's edge";

    // Copying a juce::Image shares its pixel data, and == compares that shared data and not the
    // pixels. The later comparison therefore fails if the well is rebuilt, even if the new image
    // looks the same.
    const auto well = wheel->getWellShadow();
    node.setProperty ("tickSpacing", "0.15", nullptr);
    node.setProperty ("cornerRadius", "4", nullptr);
    // Re-applies the whole node, unchanged attributes included, so the handler has to notice that
    // size and inset are the same as before.
    cache->getBuilder().getHandlerForState (node)->updateComponentFromState (wheel, node);
    EXPECT_FLOAT_EQ (wheel->getTickSpacing(), 0.15f);
    EXPECT_FLOAT_EQ (wheel->getCornerRadius(), 4.0f);
    EXPECT_EQ (wheel->getWellShadow(), well) << "same image object";

    // An inset of 0 means there is no well, so the old image must be dropped and not merely left
    // unused.
    node.setProperty ("inset", "0", nullptr);
    cache->getBuilder().getHandlerForState (node)->updateComponentFromState (wheel, node);
    EXPECT_FALSE (wheel->getWellShadow().isValid());

    // Ribs and edge shading paint without trouble at the ends of the travel.
    wheel->setValue (1.0, juce::dontSendNotification);
    EXPECT_TRUE (render (*wheel).isValid());
}

TEST (WheelTypeHandler, WithoutAControllerNoWheelIsBuilt)
{
    // A handler created directly, outside a builder, has no controller to bind the wheel to, and
    // it returns null instead of an unbound wheel.
    WheelTypeHandler handler;
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("wheel", { { "index", "60" } }), nullptr), nullptr);
}
