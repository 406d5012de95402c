/*
 * Checks how an ImageSlider picks a frame from a vertical strip, tints and fades it, and tests
 * clicks against its alpha. Frames of the made strips differ in colour, so a painted pixel tells
 * which one was drawn. The fixture tests set size, strips, value or state, then read the slider's
 * getters or an off-screen rendering. The last two go through the type handler: one with
 * attributes and a strip registered in ImageManager, one with no controller.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/ImageManager.h"
#include "gui/builder/ImageSliderTypeHandler.h"
#include "gui/components/ImageSlider.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
using ImageSliderFixture = vantor_test::ElementTest;

/** The colour of every opaque pixel of frame i. */
juce::Colour frameColour (int i)
{
    // Neighbouring frames differ by 20 in red and green, beyond the tolerances used below. Index
    // 12 is the last that fits a byte (red 250, green 0).
    return juce::Colour::fromRGB ((juce::uint8) (10 + i * 20), (juce::uint8) (240 - i * 20), 7);
}

/** A strip of `frames` frames of width x width; each frame's left quarter is transparent unless
    the frames are solid. */
juce::Image makeStrip (int width, int frames, bool solid = false)
{
    // The final argument clears the image, which is what leaves the left quarter transparent: x 0
    // to 9 for a width of 40.
    juce::Image strip (juce::Image::ARGB, width, width * frames, true);

    for (int i = 0; i < frames; ++i)
        for (int y = 0; y < width; ++y)
            for (int x = solid ? 0 : width / 4; x < width; ++x)
                strip.setPixelAt (x, i * width + y, frameColour (i));

    return strip;
}

/** The component painted at the display scale; `exact` samples the nearest source pixel (the
    default smoothing fades the column at the strip's right edge). */
juce::Image render (juce::Component& c, float displayScale = 1.0f, bool exact = false)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * displayScale),
                       juce::roundToInt ((float) c.getHeight() * displayScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (displayScale));
    if (exact)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    c.paintEntireComponent (g, false);
    return image;
}

/** A slider whose state a test chooses. */
struct StatefulSlider : ImageSlider
{
    StatefulSlider (Morvex::Controller* c) : ImageSlider (c, 60) {}
    // A disabled slider answers normal whatever the test chose, so the field counts only while
    // enabled.
    State getState() const override { return isEnabled() ? state : State::normal; }
    State state = State::normal;
};

struct Slider : ::testing::Test
{
    vantor_test::FakeController controller;
    StatefulSlider slider { &controller };
    juce::Image strip = makeStrip (40, 10);

    // Over and down get no strip, so a test has to stay in the normal state to see anything drawn.
    void use (const juce::Image& normal, juce::Colour overlay = juce::Colours::transparentBlack, float threshold = 0.0f)
    {
        slider.setImages (normal, 1.0f, overlay, {}, 1.0f, {}, {}, 1.0f, {}, threshold);
    }
};
} // namespace

TEST_F (Slider, EachValueShowsItsFrameExactlyAtEveryScale)
{
    const auto solid = makeStrip (40, 10, true);
    use (solid);
    struct Case { int size; float value; int frame; };
    // The frames fit value times 9, the last index, rounded to the nearest with halves going up:
    // 0.94 gives 8.46 and frame 8, 0.5 gives 4.5 and frame 5. Ten equal parts would give 9 for
    // 0.94.
    for (auto c : { Case { 40, 0.0f, 0 }, Case { 40, 1.0f, 9 }, Case { 40, 0.5f, 5 }, Case { 40, 0.3f, 3 }, Case { 40, 0.94f, 8 },
                    Case { 20, 0.0f, 0 }, Case { 20, 1.0f, 9 }, Case { 20, 0.5f, 5 }, Case { 20, 0.72f, 6 } })
    {
        slider.setSize (c.size, c.size);
        slider.setValue (c.value, juce::dontSendNotification);
        // Offsets count strip rows, not component pixels: frame 6 starts at row 240 even when the
        // slider is 20 pixels wide and its scale is 40 / 20 = 2.
        EXPECT_EQ (slider.getFrameOffset (solid, c.value), c.frame * 40) << c.size << " " << c.value;
        EXPECT_FLOAT_EQ (slider.getScale(), 40.0f / (float) c.size);

        for (float displayScale : { 1.0f, 2.0f })
        {
            // Every pixel exact, except that the renderer smooths the right edge of a scaled
            // image a little: that column only has to be the same colour.
            const auto image = render (slider, displayScale, true);
            const int last = image.getWidth() - 1;
            int wrong = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x <= last; ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);
                    const auto expected = frameColour (c.frame);
                    // In the last column a green within 2 still identifies the frame, because the
                    // next frame's green is 20 away.
                    wrong += x < last ? pixel.getARGB() != expected.getARGB()
                                      : std::abs (pixel.getGreen() - expected.getGreen()) > 2 || pixel.getAlpha() < 250;
                }
            EXPECT_EQ (wrong, 0) << c.size << " " << c.value << " at display scale " << displayScale;
        }
    }
}

TEST_F (Slider, OverlaysDrawTheFrameTheSilhouetteOrBoth)
{
    slider.setSize (40, 40);
    struct Case { juce::Colour overlay; juce::Colour expected; };
    const auto frame = frameColour (0);
    // Half-transparent white over frame 0 takes red from 10 to about 10 + 245 * 128 / 255 = 133;
    // opaque white hides the frame and transparent black leaves it as it is.
    for (auto c : { Case { juce::Colours::transparentBlack, frame },
                    Case { juce::Colours::white, juce::Colours::white },
                    Case { juce::Colours::white.withAlpha ((juce::uint8) 128), frame.interpolatedWith (juce::Colours::white, 128.0f / 255.0f) } })
    {
        use (strip, c.overlay);
        const auto image = render (slider);
        const auto inside = image.getPixelAt (30, 20);
        EXPECT_NEAR (inside.getRed(), c.expected.getRed(), 2) << c.overlay.toDisplayString (true);
        EXPECT_NEAR (inside.getGreen(), c.expected.getGreen(), 2) << c.overlay.toDisplayString (true);
        EXPECT_EQ (inside.getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (3, 20).getAlpha(), 0) << "the silhouette keeps the strip's transparency";
    }
}

TEST_F (Slider, StatesPickTheirStripOpacityAndOverlayAndDisabledShowsNormalFaded)
{
    slider.setSize (40, 40);
    const auto over = makeStrip (40, 2), down = makeStrip (40, 5);
    slider.setImages (strip, 1.0f, {}, over, 0.5f, {}, down, 1.0f, juce::Colours::white, 0.0f);

    struct Case { ImageSlider::State state; bool enabled; juce::Image image; juce::uint8 alpha; juce::uint8 red; };
    // The last case chooses down but disables the slider: getState() then answers normal, so the
    // normal strip appears, at 77 / 255 or about 0.3 opacity.
    for (auto c : { Case { ImageSlider::State::normal, true, strip, 255, frameColour (0).getRed() },
                    Case { ImageSlider::State::over, true, over, 128, frameColour (0).getRed() },
                    Case { ImageSlider::State::down, true, down, 255, 255 },
                    Case { ImageSlider::State::down, false, strip, 77, frameColour (0).getRed() } })
    {
        slider.state = c.state;
        slider.setEnabled (c.enabled);
        // juce::Image compares by shared pixel data, not by content, so this holds only for the
        // very strip passed to setImages.
        EXPECT_EQ (slider.getCurrentImage(), c.image);
        const auto pixel = render (slider).getPixelAt (30, 20);
        EXPECT_NEAR (pixel.getAlpha(), c.alpha, 3) << (int) c.state << " " << c.enabled;
        EXPECT_NEAR (pixel.getRed(), c.red, 5) << (int) c.state << " " << c.enabled; // premultiplied rounding
    }

    // A state without a strip draws nothing.
    slider.setEnabled (true);
    // Normal keeps its strip, so an empty result also shows that over does not fall back to it.
    // The slider had to be enabled again first, or getState() would answer normal.
    slider.setImages (strip, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {}, 0.0f);
    slider.state = ImageSlider::State::over;
    EXPECT_EQ (render (slider).getPixelAt (30, 20).getAlpha(), 0);
}

TEST_F (Slider, TheAlphaHitTestLetsClicksThroughTransparentPixels)
{
    auto strip2 = makeStrip (40, 2);
    for (int y = 0; y < 80; ++y)
    {
        strip2.setPixelAt (20, y, juce::Colours::red.withAlpha ((juce::uint8) 128));
        strip2.setPixelAt (21, y, juce::Colours::red.withAlpha ((juce::uint8) 129));
    }
    slider.setSize (40, 40);

    struct Case { float threshold; int x; bool hits; };
    // A threshold of 0.5 becomes 128 and a point hits only when its alpha is greater, so column 20
    // (128) misses and column 21 (129) hits. At 1.0 the limit is 255, which no alpha exceeds. At 0
    // transparent pixels hit, and so does x = 50, outside the slider.
    for (auto c : { Case { 0.5f, 20, false }, Case { 0.5f, 21, true }, Case { 0.5f, 2, false }, Case { 0.5f, 30, true },
                    Case { 0.5f, 50, false }, Case { 0.0f, 2, true }, Case { 0.0f, 50, true }, Case { 1.0f, 30, false },
                    Case { 3.0f, 30, false }, Case { -1.0f, 2, true } })
    {
        use (strip2, {}, c.threshold);
        // The value 1.0 selects the second frame, so y = 10 is looked up in strip row 50.
        slider.setValue (1.0, juce::dontSendNotification);
        EXPECT_EQ (slider.hitTest (c.x, 10), c.hits) << c.threshold << " at " << c.x;
        EXPECT_EQ (slider.getHitTestAlphaThreshold(), c.threshold >= 1.0f ? 255 : c.threshold == 0.5f ? 128 : 0);
    }

    use ({}, {}, 0.5f);
    EXPECT_TRUE (slider.hitTest (2, 2)) << "without a strip every point hits";
}

TEST_F (Slider, ASliderOfZeroSizeOrAStripShorterThanAFrameDrawsNothingAndKeepsWorking)
{
    struct Case { int width, height; juce::Image image; };
    // Each case must count 0 frames, either for want of an area or because the strip is too short:
    // 20 or 39 rows where a frame needs 40, 1 row where it needs 4000.
    for (const auto& c : { Case { 0, 0, strip }, Case { 0, 40, strip }, Case { 40, 0, strip }, Case { 40, 40, makeStrip (40, 1).rescaled (40, 20) },
                           Case { 40, 40, juce::Image (juce::Image::ARGB, 40, 39, true) }, Case { 1, 1, juce::Image (juce::Image::ARGB, 4000, 1, true) } })
    {
        slider.setSize (c.width, c.height);
        use (c.image, {}, 0.5f);
        slider.setValue (1.0, juce::dontSendNotification);
        EXPECT_EQ (slider.getFrameOffset (c.image, 1.0f), 0) << c.width << "x" << c.height;
        EXPECT_EQ (slider.getFrameCount (c.image), 0) << c.width << "x" << c.height;
        EXPECT_TRUE (slider.hitTest (1, 1));

        if (c.width > 0 && c.height > 0)
        {
            const auto image = render (slider);
            EXPECT_EQ (image.getPixelAt (c.width / 2, c.height / 2).getAlpha(), 0) << c.width << "x" << c.height;
        }
    }
}

TEST_F (ImageSliderFixture, TheElementGivesTheStripsOpacitiesOverlaysAndThreshold)
{
    const juce::TemporaryFile file (".png");
    {
        // The inner scope closes the stream, so the whole PNG is on disk before ImageManager is
        // given the file.
        juce::FileOutputStream out (file.getFile());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (makeStrip (40, 4), out));
    }
    ASSERT_TRUE (ImageManager::getInstance()->addImage ("imageslider-test-strip", file.getFile().getFullPathName()));
    // Fetched back from the manager because images compare by shared pixel data: the strip loaded
    // from the file is not the one makeStrip returned.
    const auto registered = ImageManager::getInstance()->getImage ("imageslider-test-strip");
    ColourManager::getInstance()->addColour ("imageslider-white", juce::Colours::white);

    // An unknown image name leaves the over strip invalid yet keeps its opacity of 0.5; omitted
    // attributes read as opacity 1 and a transparent overlay.
    auto* slider = make<ImageSlider> ("imageslider", { { "index", "60" }, { "bounds", "0, 0, 40, 40" }, { "normalImage", "imageslider-test-strip" },
                                                       { "overImage", "nosuch" }, { "overImageOpacity", "0.5" },
                                                       { "downImageColourOverlay", "imageslider-white" }, { "hitTestAlphaThreshold", "0.5" } });
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getImage (ImageSlider::State::normal), registered);
    EXPECT_FALSE (slider->getImage (ImageSlider::State::over).isValid());
    EXPECT_FLOAT_EQ (slider->getOpacity (ImageSlider::State::normal), 1.0f);
    EXPECT_FLOAT_EQ (slider->getOpacity (ImageSlider::State::over), 0.5f);
    EXPECT_FLOAT_EQ (slider->getOpacity (ImageSlider::State::down), 1.0f);
    EXPECT_EQ (slider->getOverlay (ImageSlider::State::normal), juce::Colours::transparentBlack);
    EXPECT_EQ (slider->getOverlay (ImageSlider::State::down), juce::Colours::white);
    EXPECT_EQ (slider->getHitTestAlphaThreshold(), 128);
    EXPECT_EQ (slider->getParameterIndex(), 60);
}

TEST (ImageSliderTypeHandler, WithoutAControllerNoSliderIsBuilt)
{
    ImageSliderTypeHandler handler;
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("imageslider", { { "index", "60" } }), nullptr), nullptr);
}
