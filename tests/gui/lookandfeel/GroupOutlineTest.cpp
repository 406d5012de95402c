/*
 * Checks how the looks draw a group's frame and title, either through an image cached on the group
 * or directly when the outline is transparent. The typed tests run once for each look in
 * ProductLooks and go through drawGroup; the plain tests at the end call one look's static paint
 * function, which leaves the cache out. The cache lives in the group's "cached" property, so it
 * stays with the group when another look draws it. A group has no cache until its first cached
 * draw, so tests draw before they read it.
 */
#include "ProductLookAndFeelTestKit.h"

using namespace corvant;
using namespace corvant::testing;

namespace
{
// Null when the property is unset or holds another type. The pointer is borrowed: the property
// holds the reference, so it can dangle once the cache is replaced.
GroupImageCache* cacheOf (juce::Component& group)
{
    return dynamic_cast<GroupImageCache*> (group.getProperties()["cached"].getObject());
}

// The 500 by 250 canvas is larger than any group drawn here, so paint that spills past the group's
// bounds can be seen.
template <typename LookAndFeel>
juce::Image drawGroup (LookAndFeel& lf, juce::GroupComponent& group, float scale = 1.0f)
{
    return paintImage (500, 250, [&] (juce::Graphics& g)
                       { lf.drawGroupComponentOutline (g, group.getWidth(), group.getHeight(), group.getText(),
                                                       group.getTextLabelPosition(), group); },
                       scale);
}
} // namespace

// The base class holds the look and is destroyed after group. GoogleTest makes a new fixture for
// each test, so no cache carries over.
template <typename LookAndFeel>
struct GroupOutline : public ProductLook<LookAndFeel>
{
    juce::GroupComponent group { "g", "Osc" };
};

TYPED_TEST_SUITE (GroupOutline, ProductLooks);

// The image has the physical pixel size and is rendered again only for a new pixel size, title
// or title position, not for colours or the enabled state.
TYPED_TEST (GroupOutline, CachedImageFollowsPixelSizeTitleAndPosition)
{
    auto& group = this->group;
    group.setSize (200, 100);
    drawGroup (this->lf, group, 1.5f);

    // This pointer is used until the end of the test, which relies on the look updating the same
    // cache object in place; the last check confirms that.
    auto* cache = cacheOf (group);
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->image.getBounds(), juce::Rectangle<int> (300, 150));
    EXPECT_FLOAT_EQ (cache->scale, 1.5f);

    auto* pixels = cache->image.getPixelData();
    // Compares with the pixel data last seen, then remembers the current one. Each call thus
    // answers for the draws since the call before, so call it once after each draw.
    const auto renderedAgain = [&]
    {
        const bool again = cache->image.getPixelData() != pixels;
        pixels = cache->image.getPixelData();
        return again;
    };

    drawGroup (this->lf, group, 1.5f);
    EXPECT_FALSE (renderedAgain());

    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::red);
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::green);
    group.setEnabled (false);
    group.getProperties().set ("roundRadius", 4);
    drawGroup (this->lf, group, 1.5f);
    EXPECT_FALSE (renderedAgain()) << "colours, enabled state and look properties are not watched";

    // Only the scale changes, and that alone alters the pixel size: 200 by 100 at 2.0 gives 400 by
    // 200.
    drawGroup (this->lf, group, 2.0f);
    EXPECT_TRUE (renderedAgain());
    EXPECT_EQ (cache->image.getBounds(), juce::Rectangle<int> (400, 200));

    group.setSize (201, 100);
    drawGroup (this->lf, group, 1.5f);
    EXPECT_TRUE (renderedAgain());
    EXPECT_EQ (cache->image.getBounds(), juce::Rectangle<int> (302, 150)) << "301.5 rounded up";

    // Size and scale stay as they were from here on, so the title alone, and then the position
    // alone, has to cause the new rendering.
    group.setText ("Oscillator");
    drawGroup (this->lf, group, 1.5f);
    EXPECT_TRUE (renderedAgain());

    group.setTextLabelPosition (juce::Justification::centred);
    drawGroup (this->lf, group, 1.5f);
    EXPECT_TRUE (renderedAgain());
    EXPECT_EQ (cacheOf (group), cache) << "one cache per group";
}

TYPED_TEST (GroupOutline, TransparentOutlineBypassesTheCacheAndZeroSizeDrawsNothing)
{
    auto& group = this->group;
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::white);
    group.setSize (200, 100);

    const auto image = drawGroup (this->lf, group);
    EXPECT_EQ (cacheOf (group), nullptr);
    EXPECT_GT (maxAlpha (image, { 5, 4, 190, 18 }), 0) << "the title is painted directly";
    EXPECT_EQ (maxAlpha (image, { 0, 40, 200, 60 }), 0);

    // The outline colour comes from the look again, so the empty sizes below are not tested with
    // the transparent override.
    group.removeColour (juce::GroupComponent::outlineColourId);

    // Each side is zero on its own, then both. JUCE does not allow an image without pixels, so
    // such a group must not reach the creation of one.
    for (auto size : { juce::Point<int> (0, 100), juce::Point<int> (200, 0), juce::Point<int> (0, 0) })
    {
        group.setSize (size.x, size.y);
        EXPECT_EQ (maxAlpha (drawGroup (this->lf, group)), 0);
    }
}

// Centred or bottom positions keep the title at the top, centred horizontally; a long title
// ends inside its box.
TYPED_TEST (GroupOutline, TitleStaysInItsBoxAtTheTop)
{
    auto& group = this->group;
    // With the outline transparent, only the title leaves paint, so alpha shows where the text is.
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::white);
    group.setSize (200, 100);
    group.setTextLabelPosition (juce::Justification::centredBottom);

    const auto image = drawGroup (this->lf, group);
    EXPECT_EQ (maxAlpha (image, { 0, 23, 200, 77 }), 0);
    EXPECT_EQ (maxAlpha (image, { 0, 0, 70, 23 }), 0) << "not at the left";
    EXPECT_GT (maxAlpha (image, { 80, 4, 40, 18 }), 0);

    // 110 characters are far wider than the group. The region checked runs from column 195 to the
    // canvas edge, so it includes the last 5 columns inside the group.
    group.setText (juce::String::repeatedString ("Oscillator ", 10));
    EXPECT_EQ (maxAlpha (drawGroup (this->lf, group), { 195, 0, 305, 250 }), 0);
}

TYPED_TEST (GroupOutline, DrawingByTheOtherLookReplacesTheCache)
{
    auto& group = this->group;
    group.setSize (120, 60);
    drawGroup (this->lf, group);

    // Holding a reference keeps the old cache alive after the group drops it, so that its count
    // can still be read at the end.
    juce::ReferenceCountedObjectPtr<GroupImageCache> first (cacheOf (group));
    ASSERT_NE (first, nullptr);

    // Picks the look that is not under test. Each look has its own CachedGroup type, so the cast
    // tells which one made the cache.
    if constexpr (std::is_same_v<TypeParam, CorvantLookAndFeel>)
    {
        Vantor2LookAndFeel other;
        drawGroup (other, group);
        EXPECT_NE (dynamic_cast<Vantor2LookAndFeel::CachedGroup*> (cacheOf (group)), nullptr);
    }
    else
    {
        CorvantLookAndFeel other;
        drawGroup (other, group);
        EXPECT_NE (dynamic_cast<CorvantLookAndFeel::CachedGroup*> (cacheOf (group)), nullptr);
    }

    EXPECT_EQ (first->getReferenceCount(), 1) << "the group let go of the old cache";
}

//==============================================================================
// Square frames get a lit top edge: the accent's three shades, else one line in the outline
// colour at the group's alpha; rounded frames get none.
TEST (Vantor2LookAndFeel, GroupTopLinesFollowRadiusAndAccent)
{
    Vantor2LookAndFeel lf;
    juce::GroupComponent group ("g", "");
    // The static paint function is given no look, so colours the group does not set itself resolve
    // through the one attached here.
    group.setLookAndFeel (&lf);
    group.setSize (100, 50);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff808080));

    const auto draw = [&]
    {
        return paintImage (100, 50, [&] (juce::Graphics& g)
                           { Vantor2LookAndFeel::paintGroupOutline (g, 100, 50, "", juce::Justification::centredLeft, group); });
    };

    group.getProperties().set ("accentColour", "ff00a0ff");
    auto image = draw();
    const juce::Colour accent (0xff00a0ff);
    // Brightness falls by a fifth of the accent per row: blue goes from 255 to 204 to 153. The
    // darker rows are compared with a tolerance because of rounding.
    EXPECT_EQ (image.getPixelAt (50, 0), accent);
    EXPECT_TRUE (near (image.getPixelAt (50, 1), accent.withMultipliedBrightness (0.8f)));
    EXPECT_TRUE (near (image.getPixelAt (50, 2), accent.withMultipliedBrightness (0.6f)));

    // The accent is still set, so the radius alone must suppress the lines.
    group.getProperties().set ("roundRadius", 6);
    image = draw();
    EXPECT_FALSE (near (image.getPixelAt (50, 0), accent, 40)) << "no lines on a rounded frame";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";

    group.getProperties().remove ("roundRadius");
    group.getProperties().remove ("accentColour");
    EXPECT_EQ (draw().getPixelAt (50, 0).getARGB(), 0xff808080u);

    // Disabled: the gradient at half alpha, the line at alpha 128 over it.
    group.setEnabled (false);
    // Alpha 128 over 128 gives 128 + 128 * (1 - 128 / 255), about 192. Row 25 lies below the line
    // and shows the gradient's 128 alone.
    EXPECT_NEAR (draw().getPixelAt (50, 0).getAlpha(), 192, 2);
    EXPECT_NEAR (draw().getPixelAt (50, 25).getAlpha(), 128, 1);
    group.setLookAndFeel (nullptr);
}

// The in-house frame: a rounded rectangle whose rim shows the outline gradient and whose inside
// is shaded; a disabled group paints at half alpha.
TEST (CorvantLookAndFeel, GroupFrameIsRoundedAndFadesWhenDisabled)
{
    CorvantLookAndFeel lf;
    // The empty title keeps text out of the sampled pixels.
    juce::GroupComponent group ("g", "");
    group.setSize (200, 100);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::white);

    const auto draw = [&]
    {
        return paintImage (200, 100, [&] (juce::Graphics& g)
                           { CorvantLookAndFeel::paintGroupOutline (g, 200, 100, "", juce::Justification::centredLeft, group); });
    };

    const auto enabled = draw();
    EXPECT_EQ (enabled.getPixelAt (0, 0).getAlpha(), 0) << "corner radius 8";
    EXPECT_GT (enabled.getPixelAt (100, 0).getAlpha(), 100);
    EXPECT_LT (enabled.getPixelAt (100, 90).getBrightness(), enabled.getPixelAt (100, 0).getBrightness())
        << "shaded inside the rim";

    group.setEnabled (false);
    // The enabled image is the baseline, so the test needs no fixed gradient alpha; the tolerance
    // of 2 absorbs rounding.
    const auto disabled = draw();
    EXPECT_NEAR (disabled.getPixelAt (100, 0).getAlpha(), enabled.getPixelAt (100, 0).getAlpha() / 2.0, 2.0);
}
