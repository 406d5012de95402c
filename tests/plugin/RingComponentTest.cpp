#include "plugin/RingComponent.h"

#include "tests/gui/components/ControlTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using Morvex::RingComponent;

namespace
{
struct RecordingListener : RingComponent::Listener
{
    void ringValueChanged (RingComponent*, float x, float y) override { events.add ("value " + juce::String (x, 2) + " " + juce::String (y, 2)); }
    void ringDragStarted (RingComponent*) override { events.add ("start"); }
    void ringDragEnded (RingComponent*) override { events.add ("end"); }
    juce::StringArray events;
};

/** Writes the values and delivers them as the message loop would. */
void moveTo (RingComponent& ring, double x, double y)
{
    ring.getXValue() = x;
    ring.getYValue() = y;
    ring.valueChanged (ring.getXValue());
}

float determinant (const juce::AffineTransform& t) { return t.mat00 * t.mat11 - t.mat01 * t.mat10; }

juce::Image paintRing (RingComponent& ring)
{
    juce::Image image (juce::Image::ARGB, ring.getWidth(), ring.getHeight(), true);
    juce::Graphics g (image);
    ring.paint (g);
    return image;
}

juce::Image blankAt (const RingComponent& ring, int scale)
{
    return { juce::Image::ARGB, ring.getWidth() * scale, ring.getHeight() * scale, true };
}

/** Paints the ring onto an image at a physical pixel scale, within a region of it when given. */
void paintOnto (juce::Image& image, RingComponent& ring, int scale, const juce::RectangleList<int>* region = nullptr)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    if (region == nullptr || g.reduceClipRegion (*region))
        ring.paint (g);
}

/** The layered scene drawn the plain way: every layer's whole bitmap through its transform. */
juce::Image paintWholeBitmaps (RingComponent& ring, int scale)
{
    auto image = blankAt (ring, scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    g.fillAll (juce::Colours::black);

    const auto draw = [&] (int i)
    {
        const auto* d = ring.getDrawables()[i];
        const auto t = ring.getLayerTransform (i, ring.getLayerTime (i));

        if (determinant (t) != 0.0f)
            g.drawImageTransformed (d->rendering, juce::AffineTransform::translation (d->scaledBounds.getX(), d->scaledBounds.getY()).followedBy (t));
    };

    for (int i = 0; i <= 13; ++i)
        draw (i);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (ring.getInnerWindow());

        for (int i = 14; i <= 17; ++i)
            draw (i);
    }

    draw (18);
    return image;
}

/** The largest difference of any channel of any pixel. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }

    return largest;
}

int64_t areaOf (const juce::RectangleList<int>& region)
{
    int64_t area = 0;

    for (const auto& r : region)
        area += (int64_t) r.getWidth() * r.getHeight();

    return area;
}
} // namespace

TEST (RingComponent, SkewFunctionsFollowTheirAxisRange)
{
    struct Case { float amount, x0, x1, y0, y1; RingComponent::SkewType type; float px, py, sx, sy; };
    const Case cases[] {
        { 0.15f, 0, 1, 0, 0, RingComponent::shrink, 0.0f, 0.7f, 1.0f, 0.0f },    // empty y range gives 0
        { 0.15f, 0, 1, 0, 0, RingComponent::shrink, 1.0f, 0.7f, 0.85f, 0.0f },
        { 0.4f, 0, 0, 0, 1, RingComponent::grow, 0.3f, 0.0f, 0.0f, 0.6f },
        { 0.4f, 0, 0, 0, 1, RingComponent::grow, 0.3f, 1.0f, 0.0f, 1.0f },
        { 0.275f, 0, 0, 0.5f, 1, RingComponent::shrink, 0.0f, 0.4f, 0.0f, 1.0f },  // below the range: t = 0
        { 0.275f, 0, 0, 0.5f, 1, RingComponent::shrink, 0.0f, 0.75f, 0.0f, 0.8625f },
        { 0.25f, 0, 0, 0, 0.5f, RingComponent::shrink, 0.0f, 0.9f, 0.0f, 0.75f },   // above the range: t = 1
        { 1.0f, 0, 1, 0, 0, RingComponent::shrink, 0.85f, 0.0f, 0.15f, 0.0f },
        { 0.5f, 0.8f, 0.2f, 0, 0, RingComponent::shrink, 0.5f, 0.0f, 0.0f, 0.0f }, // max below min: empty
    };

    for (auto c : cases)
    {
        const RingComponent::Ring ring { nullptr, c.amount, false, c.x0, c.x1, c.y0, c.y1 };
        const auto skew = RingComponent::makeSkewFunction (ring, c.type) ({ c.px, c.py });
        EXPECT_NEAR (skew.first, c.sx, 1e-6f) << c.amount << " at " << c.px << ", " << c.py;
        EXPECT_NEAR (skew.second, c.sy, 1e-6f) << c.amount << " at " << c.px << ", " << c.py;
    }
}

TEST (RingComponent, ValuesAreClampedBeforeLayersAndListenersUseThem)
{
    RingComponent ring;
    ASSERT_EQ (ring.getLayers().size(), 19);
    ASSERT_EQ (ring.getDrawables().size(), 19);

    RecordingListener listener;
    ring.addListener (&listener);
    moveTo (ring, 1.5, -0.25);
    EXPECT_EQ (listener.events, juce::StringArray ("value 1.00 0.00"));

    const auto& layers = ring.getLayers();
    EXPECT_FLOAT_EQ (layers[0]->skew.first, 0.85f);  // grass, shrinking with x
    EXPECT_FLOAT_EQ (layers[9]->skew.first, 1.0f);   // city, growing with x
    EXPECT_FLOAT_EQ (layers[13]->skew.first, 0.0f);  // the centre disc is gone at x = 1
    EXPECT_FLOAT_EQ (layers[16]->skew.second, 0.0f); // circuits at y = 0
    EXPECT_FLOAT_EQ (ring.getDrawables()[14]->factor, 0.27f);
    EXPECT_FLOAT_EQ (ring.getDrawables()[13]->factor, 1.0f);
    ring.removeListener (&listener);
}

TEST (RingComponent, CircuitsHideAtTheBottomAndSitUnshiftedAtTheTop)
{
    RingComponent ring;
    ring.setBounds (0, 0, 300, 300);
    paintRing (ring); // renders the art at scale 1

    moveTo (ring, 0.5, 0.0);
    EXPECT_EQ (determinant (ring.getLayerTransform (16, 0)), 0.0f);
    EXPECT_EQ (determinant (ring.getLayerTransform (17, 0)), 0.0f);

    moveTo (ring, 0.5, 1.0);
    const auto fit = juce::AffineTransform::scale (300.0f / 465.0f);
    for (int layer : { 16, 17 })
    {
        const auto t = ring.getLayerTransform (layer, 0);
        EXPECT_NEAR (t.mat02, fit.mat02, 1e-3f);
        EXPECT_NEAR (t.mat12, fit.mat12, 1e-3f);
        EXPECT_NEAR (t.mat00, fit.mat00, 1e-5f);
    }
}

TEST (RingComponent, WobblingLayersMoveOnlyWhileAnimatingButAlwaysScale)
{
    RingComponent ring;
    ring.setBounds (0, 0, 200, 200);
    paintRing (ring);
    moveTo (ring, 1.0, 0.0);

    ring.setAnimating (false);
    const auto still = ring.getLayerTransform (0, 1000);
    EXPECT_TRUE (still == ring.getLayerTransform (0, 2500));
    EXPECT_NEAR (still.mat00, 0.85f * 200.0f / 465.0f, 1e-5f) << "scaled by its skew";
    EXPECT_EQ (still.mat01, 0.0f);

    ring.setAnimating (true);
    bool moved = false;
    for (std::int64_t t = 0; t < 5000 && ! moved; t += 250)
        moved = ! (ring.getLayerTransform (0, t) == ring.getLayerTransform (0, t + 1000));
    EXPECT_TRUE (moved);
}

TEST (RingComponent, TheInnerWindowIsASquareWithCutCorners)
{
    RingComponent ring;
    ring.setBounds (0, 0, 200, 240);
    // m = (int) (200 * 0.54) = 108, o = -10, left = 46, top = 66.
    const auto window = ring.getInnerWindow();
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (46, 66, 108, 108));
    EXPECT_TRUE (window.containsPoint ({ 100, 67 }));
    EXPECT_FALSE (window.containsPoint ({ 47, 67 })) << "a cut corner";
    EXPECT_TRUE (window.containsPoint ({ 56, 76 }));
    EXPECT_EQ (ring.getArea(), juce::Rectangle<float> (0, 20, 200, 200));
}

TEST (RingComponent, PressesOnTheThumbKeepItAndElsewhereJumpIt)
{
    RingComponent ring;
    ring.setBounds (0, 0, 224, 224); // a 200-pixel travel inside the 12-pixel insets
    auto& xy = ring.getXYControl();
    RecordingListener listener;
    ring.addListener (&listener);
    moveTo (ring, 0.5, 0.5);
    listener.events.clear();

    xy.mouseDown (vantor_test::mouseAt (xy, { 115, 109 })); // inside the thumb at (112, 112)
    EXPECT_DOUBLE_EQ ((double) ring.getXValue().getValue(), 0.5);
    EXPECT_DOUBLE_EQ ((double) ring.getYValue().getValue(), 0.5);
    EXPECT_TRUE (ring.isDragging());
    xy.mouseDrag (vantor_test::mouseAt (xy, { 65, 59 }));
    EXPECT_DOUBLE_EQ ((double) ring.getXValue().getValue(), 0.25) << "moved by the grab offset";
    EXPECT_DOUBLE_EQ ((double) ring.getYValue().getValue(), 0.75);
    xy.mouseUp (vantor_test::mouseAt (xy, { 65, 59 }));
    EXPECT_FALSE (ring.isDragging());
    EXPECT_EQ (listener.events, juce::StringArray ({ "start", "value 0.25 0.75", "end" }))
        << "the release position is told before the drag ends";

    xy.mouseDown (vantor_test::mouseAt (xy, { 212, 500 }));
    EXPECT_DOUBLE_EQ ((double) ring.getXValue().getValue(), 1.0) << "jumps, clamped to the travel";
    EXPECT_DOUBLE_EQ ((double) ring.getYValue().getValue(), 0.0);
    xy.mouseUp (vantor_test::mouseAt (xy, { 212, 500 }));

    ring.setSize (23, 100);
    xy.mouseDown (vantor_test::mouseAt (xy, { 5, 5 }));
    EXPECT_DOUBLE_EQ ((double) ring.getXValue().getValue(), 1.0) << "narrower than both insets: no move";
    xy.mouseUp (vantor_test::mouseAt (xy, { 5, 5 }));
    ring.removeListener (&listener);
}

TEST (RingComponent, TheBandIsDrawnOverTheStaticCompositionToo)
{
    RingComponent ring;
    ring.setBounds (0, 0, 465, 465);
    moveTo (ring, 0.0, 0.0);

    // The band lies between radius 119 and 162.9 around (232.7, 233.2); the centre disc is black.
    const juce::Point<int> band (233, 233 - 140), centre (233, 233);
    auto image = paintRing (ring);
    EXPECT_EQ (image.getPixelAt (band.x, band.y).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (centre.x, centre.y - 100).getARGB(), 0xff000000u);

    ring.setArtworkLoaded (true);
    EXPECT_TRUE (ring.isArtworkLoaded());
    image = paintRing (ring);
    EXPECT_EQ (image.getPixelAt (band.x, band.y).getARGB(), 0xffffffffu);

    ring.setArtworkLoaded (false);
    EXPECT_FALSE (ring.isArtworkLoaded());
    moveTo (ring, 1.0, 0.0);
    EXPECT_TRUE (ring.getLayerTransform (18, 0).isIdentity()) << "the band and the disc ignore the thumb";
    EXPECT_TRUE (ring.getLayerTransform (13, 0).isIdentity());
    EXPECT_NEAR (determinant (ring.getLayerTransform (0, 0)), 0.85f * 0.85f, 1e-5f);
}

TEST (RingComponent, BonsaiLayersShrinkWithXThenStandAtFullSizeAtOrBelowTheirThresholds)
{
    // The bonsai animations leave a layer untransformed (not hidden) once its scale sum falls to
    // the threshold: the tree from x = 0.85 on (1 - x <= 0.15), the birds from x = 6/7.
    RingComponent ring;
    ring.setBounds (0, 0, 300, 300);
    paintRing (ring);

    moveTo (ring, 0.0, 0.5);
    const float tree = determinant (ring.getLayerTransform (14, 0)), birds = determinant (ring.getLayerTransform (15, 0));
    ASSERT_GT (tree, 0.0f);

    struct Case { double x; float treeScale, birdScale; };
    const Case cases[] { { 0.5, 0.5f, 0.65f }, { 0.8, 0.2f, 0.44f }, { 0.85, 1.0f, 0.405f }, { 0.9, 1.0f, 1.0f }, { 1.0, 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        moveTo (ring, c.x, 0.5);
        EXPECT_NEAR (std::sqrt (determinant (ring.getLayerTransform (14, 0)) / tree), c.treeScale, 1e-3f) << "tree at " << c.x;
        EXPECT_NEAR (std::sqrt (determinant (ring.getLayerTransform (15, 0)) / birds), c.birdScale, 1e-3f) << "birds at " << c.x;
    }
}

TEST (RingComponent, ClippedPaintsAndRepaintsOfWhatMovedMatchTheWholeBitmapsDrawn)
{
    // Resampling runs along each clipped span, so a clip may move a sample by a 256th of a pixel:
    // a level or two; a stale or missing layer differs by far more.
    constexpr int tolerance = 3;

    for (int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        RingComponent ring;
        ring.setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);
        ring.setBounds (0, 0, 466, 466);
        moveTo (ring, 0.3, 0.6);

        auto shown = blankAt (ring, scale);
        paintOnto (shown, ring, scale); // renders the bitmaps at this scale
        EXPECT_LE (largestDifference (shown, paintWholeBitmaps (ring, scale)), tolerance);

        // A millisecond on, nothing has moved by half a pixel: nothing to repaint.
        const auto start = ring.getLayerTime (0);
        EXPECT_TRUE (ring.advanceTo (start + 1).isEmpty());
        EXPECT_EQ (ring.getLayerTime (2), start);

        // A second on: the wobbling and turning layers move, the still ones keep their time.
        const auto changed = ring.advanceTo (start + 1000);
        EXPECT_EQ (ring.getLayerTime (2), start + 1000) << "birds turn";
        EXPECT_EQ (ring.getLayerTime (9), start) << "the city stands still";
        EXPECT_GT (areaOf (changed), 0);
        EXPECT_LT (areaOf (changed), 466 * 466) << "the centre disc and band never move";

        // Repainting only what changed over the old picture gives the fresh picture.
        paintOnto (shown, ring, scale, &changed);
        auto fresh = blankAt (ring, scale);
        paintOnto (fresh, ring, scale);
        EXPECT_LE (largestDifference (shown, fresh), tolerance);
        EXPECT_LE (largestDifference (fresh, paintWholeBitmaps (ring, scale)), tolerance);

        // Nothing is time-driven while the animation is off.
        ring.setAnimating (false);
        EXPECT_TRUE (ring.advanceTo (start + 5000).isEmpty());
    }
}

TEST (RingComponent, FootprintsCoverTheArtAndNothingWhileHidden)
{
    RingComponent ring;
    ring.setBounds (0, 0, 300, 300);
    EXPECT_EQ (ring.getLayerFootprint (2, 0).getBounds(), ring.getLocalBounds()) << "nothing rendered yet: all of it";

    paintRing (ring);
    moveTo (ring, 0.5, 0.0);
    EXPECT_TRUE (ring.getLayerFootprint (16, 0).isEmpty()) << "circuits hide at the bottom";

    // The band (radius 119 to 162.9 of 465) covers its ring of pixels but not the middle.
    const auto band = ring.getLayerFootprint (18, 0);
    const float k = 300.0f / 465.0f;
    const auto at = [k] (float x, float y) { return (juce::Point<float> (x, y) * k).toInt(); };
    EXPECT_TRUE (band.containsPoint (at (232.7f, 233.2f - 140.0f)));
    EXPECT_TRUE (band.containsPoint (at (232.7f + 160.0f, 233.2f)));
    EXPECT_FALSE (band.containsPoint (at (232.7f, 233.2f)));
}

TEST (RingComponent, TheOutlineUnderTheSceneFollowsItsColour)
{
    juce::LookAndFeel_V4 look; // draws the outline in the outline colour as it is now
    RingComponent ring;
    ring.setLookAndFeel (&look);
    ring.setBounds (0, 0, 300, 200); // the outline's sides lie beside the art

    // The strongest red and green of the left edge's columns, over the middle rows.
    const auto edge = [&ring]
    {
        const auto image = paintRing (ring);
        int red = 0, green = 0;

        for (int y = 80; y < 120; ++y)
            for (int x = 0; x < 12; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                red = std::max (red, (int) p.getRed());
                green = std::max (green, (int) p.getGreen());
            }

        return std::pair { red, green };
    };

    ring.setColour (juce::GroupComponent::outlineColourId, juce::Colours::red);
    const auto [red, green] = edge();
    EXPECT_GT (red, 150);
    EXPECT_LT (green, 50);

    ring.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff00ff00));
    const auto [redAfter, greenAfter] = edge();
    EXPECT_LT (redAfter, 50);
    EXPECT_GT (greenAfter, 150);
    ring.setLookAndFeel (nullptr);
}
