/*
 * Checks the shared set of vector icons: how long it lives, which outline a name gives, and which
 * drawable is built from a name. The tests that need the set take it through getInstance() and
 * hold the pointer while they use it, because the last holder to let go frees the set. Looked-up
 * paths are then measured in their own coordinates by bounds, point tests and text comparison. The
 * power symbol comes from a static function, so its geometry is tested without a set.
 */
#include "gui/builder/CorvantGraphics.h"

#include <gtest/gtest.h>

namespace
{
// Comparing the text form covers the points, the order of the segments and the winding mark, and a
// failure prints both outlines.
void expectSamePath (const juce::Path& a, const juce::Path& b)
{
    EXPECT_EQ (a.toString(), b.toString());
}

bool isPathDrawable (const juce::Drawable* drawable)
{
    return dynamic_cast<const juce::DrawablePath*> (drawable) != nullptr;
}
} // namespace

TEST (CorvantGraphics, OneSharedSetWhileItIsHeld)
{
    auto a = CorvantGraphics::getInstance();
    auto b = CorvantGraphics::getInstance();
    EXPECT_EQ (a.get(), b.get());

    // A weak pointer watches the set without holding it. It expires only if getInstance() keeps no
    // strong reference of its own, so a static shared_ptr behind it would fail this test.
    std::weak_ptr<CorvantGraphics> watch = a;
    a.reset();
    b.reset();
    EXPECT_TRUE (watch.expired()) << "the last holder releases it";
    // Asking again after the release has to build a new set instead of returning the expired one.
    EXPECT_NE (CorvantGraphics::getInstance(), nullptr);
}

TEST (CorvantGraphics, IconNamesIgnoreCaseAndShapesHaveTheirSizes)
{
    auto graphics = CorvantGraphics::getInstance();
    const auto play = graphics->getIconPath ("play");

    expectSamePath (graphics->getIconPath ("Play"), play);
    expectSamePath (graphics->getIconPath ("PLAY"), play);
    expectSamePath (graphics->getIconPath ("arrowright"), play);
    // The bounds must match exactly: this icon fills the unit square, and the width of
    // "fastforward" below is measured against it.
    EXPECT_EQ (play.getBounds(), juce::Rectangle<float> (0, 0, 1, 1));
    EXPECT_FLOAT_EQ (graphics->getIconPath ("fastforward").getBounds().getWidth(), 2.0f * play.getBounds().getWidth());
    EXPECT_NEAR (graphics->getIconPath ("loop").getBounds().getWidth(), 1.5f, 0.01f);
    // An unknown name gives an empty path, not an error, so callers can draw the result without a
    // check.
    EXPECT_TRUE (graphics->getIconPath ("no such icon").isEmpty());

    // Every built-in icon draws something of a sensible size, with the non-zero rule.
    for (auto& name : graphics->getIconNames())
    {
        // SCOPED_TRACE on the next line adds the icon's name to a failure, which would otherwise
        // not show which pass of the loop it came from.
        const auto path = graphics->getIconPath (name);
        SCOPED_TRACE (name.toStdString());
        EXPECT_FALSE (path.isEmpty());
        EXPECT_TRUE (path.isUsingNonZeroWinding());
        EXPECT_GT (path.getBounds().getWidth(), 0.0f);
        EXPECT_GT (path.getBounds().getHeight(), 0.0f);
    }

    // The total is fixed here, so adding or removing a built-in icon means changing this number
    // too.
    EXPECT_EQ (graphics->getIconNames().size(), 29);
    // This icon is not scaled to the unit square. It keeps the cog's own size of about 300 units,
    // which is why the hole test probes it at (150, 150) while "settings" is probed at (0.5, 0.5).
    expectSamePath (graphics->getIconPath ("cogshape"), graphics->getPGraphics().cog);
    EXPECT_NEAR (graphics->getPGraphics().cog.getBounds().getWidth(), 300.0f, 5.0f);
    EXPECT_NEAR (graphics->getPGraphics().mark.getBounds().getWidth(), 38.0f, 0.5f);
    EXPECT_NEAR (graphics->getPGraphics().mark.getBounds().getHeight(), 52.0f, 0.5f);
}

TEST (CorvantGraphics, HolesStayHolesUnderTheNonZeroRule)
{
    auto graphics = CorvantGraphics::getInstance();

    // Both points are in the icon's own coordinates: one on a filled part, one in an opening.
    struct Case { const char* icon; juce::Point<float> inside, hole; };
    const Case cases[] {
        { "deletecircle", { 0.5f, 0.03f }, { 0.5f, 0.5f } },  // the cross is cut out of the disc
        { "settings", { 0.5f, 0.2f }, { 0.5f, 0.5f } },       // cog body and its round hole
        { "cogshape", { 150.0f, 60.0f }, { 150.0f, 150.0f } },
        { "browse", { 0.05f, 0.5f }, { 0.5f, 0.6f } },        // an outline, empty inside
        { "rotary", { 0.5f, 0.3f }, { 0.3f, 0.5f } },         // the pointer, and the empty knob
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.icon);
        const auto path = graphics->getIconPath (c.icon);
        // contains() follows the path's winding rule. Under the non-zero rule a hole stays open
        // only if its outline runs against the outer one: +1 and -1 sum to 0, while two outlines
        // in the same direction sum to 2 and fill the hole.
        EXPECT_TRUE (path.contains (c.inside));
        EXPECT_FALSE (path.contains (c.hole));
    }
}

TEST (CorvantGraphics, CreateIconChoosesResourcePowerSymbolOrPath)
{
    auto graphics = CorvantGraphics::getInstance();
    const juce::FillType red (juce::Colours::red), blue (juce::Colours::blue);

    // An empty name gives no drawable at all, unlike an unknown name, which further down gives a
    // drawable with an empty path.
    EXPECT_EQ (graphics->createIcon ({}, red, blue, { 0, 0, 10, 10 }, 1.0f), nullptr);

    // An embedded resource wins: the framework's drawable of its SVG.
    auto svg = graphics->createIcon ("IconBass_svg", red, blue, { 0, 0, 10, 10 }, 1.0f);
    ASSERT_NE (svg, nullptr);
    EXPECT_FALSE (isPathDrawable (svg.get()));

    auto play = graphics->createIcon ("play", red, blue, { 0, 0, 50, 50 }, 3.0f);
    auto* playPath = dynamic_cast<juce::DrawablePath*> (play.get());
    ASSERT_NE (playPath, nullptr);
    EXPECT_EQ (playPath->getFill().colour, juce::Colours::red);
    EXPECT_EQ (playPath->getStrokeFill().colour, juce::Colours::blue);
    EXPECT_EQ (playPath->getPath().getBounds(), juce::Rectangle<float> (0, 0, 1, 1)) << "bounds are not used";

    // "Power" is not the power symbol: only the exact text is.
    auto notPower = graphics->createIcon ("Power", red, blue, { 0, 0, 20, 20 }, 2.0f);
    ASSERT_TRUE (isPathDrawable (notPower.get()));
    // The static_cast relies on the assertion just above, which has already established the type.
    EXPECT_TRUE (static_cast<juce::DrawablePath*> (notPower.get())->getPath().isEmpty());

    auto power = graphics->createIcon ("power", red, blue, { 0, 0, 20, 20 }, 2.0f);
    auto* powerPath = dynamic_cast<juce::DrawablePath*> (power.get());
    ASSERT_NE (powerPath, nullptr);
    // The power symbol is stroked, not filled: the first colour is dropped, the second colours the
    // line, and the last argument becomes the line thickness.
    EXPECT_TRUE (powerPath->getFill().colour.isTransparent());
    EXPECT_EQ (powerPath->getStrokeFill().colour, juce::Colours::blue);
    EXPECT_FLOAT_EQ (powerPath->getStrokeType().getStrokeThickness(), 2.0f);
    EXPECT_EQ (powerPath->getStrokeType().getEndStyle(), juce::PathStrokeType::rounded);
}

TEST (CorvantGraphics, PowerSymbolGeometry)
{
    // Thickness 0 in a square of 20: the ring in the box (0, 3, 20, 20), open around twelve
    // o'clock, and the bar from (10, 0) to (10, 13).
    const auto symbol = CorvantGraphics::createPowerSymbol ({ 0, 0, 20, 20 }, 0.0f);
    const auto bounds = symbol.getBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 20.0f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 23.0f, 0.01f);

    // Half the opening in radians: sin(0.125) is about 0.1247, times pi / 2 gives about 0.196.
    // With centre (10, 13) and radius 10 the ring therefore ends near (11.95, 3.19).
    const float gap = std::sin (0.125f) * juce::MathConstants<float>::halfPi;
    const juce::Point<float> gapEdge (10.0f + 10.0f * std::sin (gap), 13.0f - 10.0f * std::cos (gap));
    juce::Point<float> nearest;
    symbol.getNearestPoint (gapEdge, nearest);
    EXPECT_LT (nearest.getDistanceFrom (gapEdge), 0.05f) << "the ring starts at the gap angle";
    symbol.getNearestPoint ({ 10.0f, 3.0f }, nearest);
    EXPECT_NEAR (nearest.x, 10.0f, 1.0e-3f) << "twelve o'clock itself lies in the gap, on the bar only";

    // A box with no room left divides the gap angle by zero: nothing is drawn.
    EXPECT_TRUE (CorvantGraphics::createPowerSymbol ({ 0, 0, 4, 4 }, 6.0f).isEmpty());
    EXPECT_TRUE (CorvantGraphics::createPowerSymbol ({ 0, 0, 0, 10 }, 0.0f).isEmpty());
}
