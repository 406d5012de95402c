/*
 * Tests when the play button starts a drag and how its alpha follows level and toggle state. A
 * recording subclass overrides startDrag(), so no real drag begins and the container, description
 * and snapshot size can be compared afterwards. Helpers build the mouse events and pass them
 * directly to the button.
 */
#include "gui/components/ModSlider.h"
#include "gui/components/ModSliderPlayButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using corvant::ModSliderPlayButton;

namespace
{
constexpr float alphaStep = 1.0f / 255.0f; // component alpha is kept in 8 bits

/** Records the drags it would hand to its container. */
struct RecordingButton : ModSliderPlayButton
{
    void startDrag (juce::DragAndDropContainer& container, const juce::MouseEvent&) override
    {
        drags.push_back ({ &container, getDragDescription().toString(), createComponentSnapshot (getLocalBounds()).getBounds() });
    }

    struct Drag
    {
        juce::DragAndDropContainer* container;
        juce::String description;
        juce::Rectangle<int> image;
    };
    std::vector<Drag> drags;
};

struct Container : juce::Component, juce::DragAndDropContainer
{
};

// The last argument tells JUCE whether the mouse has moved since the press; here it is true as
// soon as the two points differ.
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1,
                             at != downAt);
}

/** One press at (3, 3), drags to each point, no release. */
void press (RecordingButton& button, std::initializer_list<juce::Point<float>> drags)
{
    // A drag to this same point counts as not moved, which the first press of the test relies on.
    const juce::Point<float> down { 3.0f, 3.0f };
    button.mouseDown (mouse (button, down, down));

    for (auto at : drags)
        button.mouseDrag (mouse (button, at, down));
}
} // namespace

TEST (ModSliderPlayButton, StartsOneDragPerPressOnceTheMouseMoved)
{
    Container outer, inner;
    juce::Component plain;
    // The button sits in a plain component inside two nested containers, so the search has to pass
    // over the plain one and stop at the inner one.
    outer.addChildComponent (inner);
    inner.addChildComponent (plain);
    RecordingButton button;
    plain.addChildComponent (button);
    button.setBounds (0, 0, 12, 12);
    button.setDragDescription ("modsource 7");

    press (button, { { 3.0f, 3.0f } });
    EXPECT_TRUE (button.drags.empty()) << "not moved yet";

    // Both points count as moved, yet only the first may start a drag.
    press (button, { { 4.0f, 3.0f }, { 9.0f, 8.0f } });
    ASSERT_EQ (button.drags.size(), 1u);
    EXPECT_EQ (button.drags[0].container, &inner) << "the nearest container";
    EXPECT_EQ (button.drags[0].description, "modsource 7");
    EXPECT_EQ (button.drags[0].image, juce::Rectangle<int> (0, 0, 12, 12));

    press (button, { { 5.0f, 5.0f } });
    EXPECT_EQ (button.drags.size(), 2u) << "a new press drags again";

    // Without a container above it nothing is started, and nothing breaks.
    RecordingButton alone;
    alone.setBounds (0, 0, 12, 12);
    press (alone, { { 8.0f, 8.0f } });
    EXPECT_TRUE (alone.drags.empty());
}

TEST (ModSliderPlayButton, AlphaFollowsTheLevelOnlyWhileOn)
{
    struct Case
    {
        bool on;
        float level, alpha;
    };
    // While on, alpha is 0.5 + 0.5 * level with the level held to 0..1: 0.5 gives 0.75, 3 gives 1
    // and -1 gives 0.5. NaN counts as level 0. While off, alpha is 1 at every level.
    const Case cases[] {
        { true, 0.0f, 0.5f }, { true, 0.5f, 0.75f }, { true, 1.0f, 1.0f }, { true, 3.0f, 1.0f },
        { true, -1.0f, 0.5f }, { true, std::numeric_limits<float>::quiet_NaN(), 0.5f },
        { false, 0.0f, 1.0f }, { false, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        ModSliderPlayButton button;
        button.setToggleState (c.on, juce::dontSendNotification);
        // The toggle above was silent, so setLevel() has to take the toggle state into account
        // itself.
        button.setLevel (c.level);
        EXPECT_NEAR (button.getAlpha(), c.alpha, alphaStep) << c.on << " " << c.level;
    }

    // Switching off makes it opaque at once, switching on takes up the level again.
    ModSliderPlayButton button;
    button.setToggleState (true, juce::dontSendNotification);
    button.setLevel (0.2f);
    // Sent synchronously so that the alpha has changed before the next line reads it. The level of
    // 0.2 survives being off and gives 0.5 + 0.1 = 0.6 again.
    button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_NEAR (button.getAlpha(), 1.0f, alphaStep);
    button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_NEAR (button.getAlpha(), 0.6f, alphaStep);
}

TEST (ModSliderPlayButton, TheModSlidersButtonIsOne)
{
    corvant::ModSlider control (nullptr, INT_MAX);
    control.getPlayButton().setToggleState (true, juce::dontSendNotification);
    control.getPlayButton().setLevel (0.0f);
    // Half alpha at level 0 shows the level logic at work; an ordinary button would stay opaque.
    EXPECT_NEAR (control.getPlayButton().getAlpha(), 0.5f, alphaStep);
}
