/*
 * Checks the shape buttons by the pixels they draw, so that border, scaling and colour are tested
 * together. Helpers build two 10 x 10 shapes and read one pixel from a snapshot of the component.
 * Clicks are made either by calling clicked directly or through triggerClick, which needs the
 * message loop to run before its effect is seen.
 */
#include "utilities/EmptyShapeButton.h"
#include "utilities/ToggleShapeButton.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

namespace
{
juce::Path square()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

/** A right triangle filling the top-left half of its square. */
juce::Path topLeftTriangle()
{
    juce::Path p;
    p.addTriangle (0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f);
    return p;
}

juce::Colour pixel (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, y);
}

// Makes clicked callable from the tests, so they can pass modifiers of their choice without a real
// mouse event.
struct ProbeButton : EmptyShapeButton
{
    using EmptyShapeButton::EmptyShapeButton;
    using EmptyShapeButton::clicked;
};
} // namespace

TEST (EmptyShapeButton, StartsBlackWithoutShapeOrBorder)
{
    EmptyShapeButton empty;
    EXPECT_TRUE (empty.getName().isEmpty());
    EXPECT_EQ (empty.getBorder(), juce::BorderSize<int> (0));

    empty.setBounds (0, 0, 20, 20);
    EXPECT_EQ (pixel (empty, 10, 10).getAlpha(), 0); // nothing to draw

    EmptyShapeButton shaped (square());
    EXPECT_EQ (shaped.getBorder(), juce::BorderSize<int> (8));
    // A border of 8 leaves the area from 8 to 32 for the shape, so (20, 20) is covered and (4, 4)
    // is not.
    shaped.setBounds (0, 0, 40, 40);
    EXPECT_EQ (pixel (shaped, 20, 20), juce::Colours::black);
    EXPECT_EQ (pixel (shaped, 4, 4).getAlpha(), 0); // inside the border
}

TEST (EmptyShapeButton, BaseColourDimsOverAndDownAlpha)
{
    struct Case
    {
        // The state over keeps 0.8 of the alpha: 255 gives 204, 100 gives 80, and 1 gives 0.8,
        // which rounds back to 1.
        juce::uint8 alpha, overAlpha, downAlpha;
    };

    // 255 x 0.5 = 127.5 rounds to the even 128; 1 x 0.5 = 0.5 rounds to 0.
    const Case cases[] = { { 255, 204, 128 }, { 1, 1, 0 }, { 100, 80, 50 } };

    for (const auto& c : cases)
    {
        ProbeButton button (square());
        // Without a border the square fills the whole button, so the pixel at (10, 10) is well
        // inside it.
        button.setBorder ({});
        button.setBounds (0, 0, 20, 20);
        const auto base = juce::Colour ((juce::uint8) 0x33, (juce::uint8) 0x66, (juce::uint8) 0x99, c.alpha);
        button.setBaseColour (base);

        const std::pair<juce::Button::ButtonState, juce::uint8> states[] = {
            { juce::Button::buttonNormal, c.alpha }, { juce::Button::buttonOver, c.overAlpha }, { juce::Button::buttonDown, c.downAlpha }
        };

        for (const auto& [state, alpha] : states)
        {
            button.setState (state);
            const auto seen = pixel (button, 10, 10);
            EXPECT_EQ (seen.getAlpha(), alpha) << "alpha " << (int) c.alpha << ", state " << (int) state;

            if (alpha >= 50) // colour channels of nearly transparent pixels are too coarse to compare
            {
                // The snapshot stores colours multiplied by alpha. At alpha 50 one stored step
                // stands for 255 / 50, about 5, so rounding can shift red by nearly 3.
                EXPECT_NEAR (seen.getRed(), 0x33, 3);
            }
        }
    }
}

TEST (EmptyShapeButton, ClickFunctionGetsTheModifiers)
{
    ProbeButton button (square());
    juce::ModifierKeys seen;
    int calls = 0;

    button.clicked (juce::ModifierKeys::shiftModifier); // no function yet: nothing happens
    button.clickFunction = [&] (const juce::ModifierKeys& mods) { seen = mods; ++calls; };
    button.clicked (juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (seen.isShiftDown());

    // The click is delivered later by the message loop, so the count must be waited for.
    button.triggerClick();
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return calls == 2; }, 2000));
}

TEST (ToggleShapeButton, ShapeFollowsEveryToggleStateChange)
{
    ToggleShapeButton button (topLeftTriangle(), square());
    button.setBorder ({});
    button.setBounds (0, 0, 40, 40);
    int clicks = 0;
    button.clickFunction = [&] (const juce::ModifierKeys&) { ++clicks; };

    // Scaled to 40 x 40, the triangle's long side runs where x + y = 40. At (36, 36) the sum is
    // 72, so the point is bare with the triangle and covered with the square.
    const auto showsOnPath = [&] { return pixel (button, 36, 36).getAlpha() != 0; }; // outside the triangle
    EXPECT_FALSE (showsOnPath());

    // The shape must change even when no notification is sent, and the click function must stay
    // uncalled.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (showsOnPath());
    EXPECT_EQ (clicks, 0);

    // The synchronous notification reaches clickFunction before setToggleState returns, so no
    // message loop is needed here.
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (showsOnPath());
    EXPECT_EQ (clicks, 1);

    // From here on a click flips the state itself: it was set to false above, so the click turns
    // it on and brings back the square.
    button.setClickingTogglesState (true);
    button.triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return clicks == 2; }, 2000));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (showsOnPath());
}
