/*
 * Tests how the plug-in button picks its colours, paints and reacts to the mouse, and how its
 * parameter version sends values. Painting tests call the paint methods directly with chosen hover
 * and press flags and read single pixels, so no real mouse is involved. Mouse tests pass made-up
 * events to the button and count callbacks. The parameter button is clicked asynchronously, and
 * its effect is awaited on the processor before the next step.
 */
#include "frame/editor/PluginEditorParameterButton.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// The image starts fully transparent, so any alpha found later was put there by the button.
juce::Image paint (PluginEditorButton& button, bool highlighted = false, bool down = false)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
                             juce::Time::getCurrentTime(), 1, false);
}

juce::Path square()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

// Attaches the dark look for the length of a test. It has to be declared after the button, so that
// it is destroyed first and detaches the look while the button still exists.
struct FrameLook
{
    explicit FrameLook (juce::Component& c) : component (c) { c.setLookAndFeel (&getPluginLookAndFeel (true)); }
    ~FrameLook() { component.setLookAndFeel (nullptr); }
    juce::Component& component;
};

} // namespace

TEST (PluginEditorButton, ContentColourByStyleStateAndEnablement)
{
    PluginEditorButton button;
    FrameLook look (button);
    button.setBounds (0, 0, 30, 30);
    button.setIcon (square());

    using L = PluginLookAndFeel;
    // A colour id of -1 marks a case where transparent black is expected.
    struct Case { int style; bool on; int colourId; };
    const Case cases[] = {
        { PluginEditorButton::plainStyle, true, L::valueTextColourId },
        { PluginEditorButton::plainStyle, false, L::textColourId },
        { PluginEditorButton::toggleStyle, false, L::disabledValueTextColourId },
        { PluginEditorButton::checkBoxStyle, true, L::valueTextColourId },
        { PluginEditorButton::fixedStyle, false, L::valueTextColourId },
        { PluginEditorButton::filledStyle, false, L::valueTextColourId },
        { 9, true, -1 },
    };

    // Style 9 matches none of the named styles used here and must yield no colour, whatever the
    // toggle state.
    for (const auto& c : cases)
    {
        button.setStyle (c.style);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto expected = c.colourId < 0 ? juce::Colours::transparentBlack : getPluginLookAndFeel (true).findColour (c.colourId);
        EXPECT_EQ (button.getContentColour(), expected) << "style " << c.style;
    }

    // The icon fills the content; disabled, its colour is 5/7 as bright with the same alpha.
    button.setStyle (PluginEditorButton::fixedStyle);
    // The middle of the 30 by 30 button lies inside the square icon, so the pixel shows the
    // content colour. Disabled, blue drops from 255 to about 182 and green from 195 to about 139;
    // the tolerance of 2 absorbs rounding.
    const auto enabled = paint (button).getPixelAt (15, 15);
    button.setEnabled (false);
    const auto disabled = paint (button).getPixelAt (15, 15);
    EXPECT_NEAR (enabled.getBlue(), 0xff, 2);
    EXPECT_NEAR (disabled.getBlue(), 0xff * 5 / 7, 2);
    EXPECT_NEAR (disabled.getGreen(), 0xc3 * 5 / 7, 2);
    EXPECT_EQ (disabled.getAlpha(), enabled.getAlpha());
}

TEST (PluginEditorButton, OverlayForHoverAndPressExceptInIconToggleStyle)
{
    PluginEditorButton button ("", PluginEditorButton::plainStyle);
    FrameLook look (button);
    button.setBounds (0, 0, 40, 20);

    // With no text and no icon, what shows at this corner is the overlay alone: about 15 percent
    // of 255 for hover (38) and 30 percent for a press (76).
    EXPECT_EQ (paint (button).getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_NEAR (paint (button, true, false).getPixelAt (3, 3).getAlpha(), 38, 1);
    EXPECT_NEAR (paint (button, true, true).getPixelAt (3, 3).getAlpha(), 76, 1);

    button.setStyle (PluginEditorButton::iconToggleStyle);
    button.setBounds (0, 0, 80, 40);   // the toggle drawing sits in the middle 37 x 37
    // The corner lies outside the centred drawing, so a hover or press overlay would show here;
    // the middle proves that the drawing itself is still there.
    EXPECT_EQ (paint (button, true, true).getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_GT (paint (button).getPixelAt (40, 20).getAlpha(), 0);

    button.setStyle (PluginEditorButton::filledStyle);
    // This style paints an opaque background even with neither hover nor press.
    EXPECT_EQ (paint (button).getPixelAt (3, 3), juce::Colour (0xff131624));
}

TEST (PluginEditorButton, StackedDrawingPutsTheTextBelowTheIcon)
{
    PluginEditorButton button ("Ab", PluginEditorButton::fixedStyle);
    FrameLook look (button);
    button.setBounds (0, 0, 40, 60);
    button.setIcon (square());

    auto stacked = [&] {
        juce::Image image (juce::Image::ARGB, 40, 60, true);
        juce::Graphics g (image);
        button.paintButtonStacked (g, false, false);
        return image;
    };

    auto image = stacked();
    // 0xcc is the alpha of the value colour, which the fixed style uses for its content.
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0xcc);   // the icon fills the area above the text
    // Counts inked pixels in the lower 20 rows, 800 in total. Some ink means that text was drawn,
    // while fewer than 300 rules out an icon filling that area.
    int textInk = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            textInk += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (textInk, 0);
    EXPECT_LT (textInk, 300);                                  // text, not the icon

    button.setStyle (PluginEditorButton::checkBoxStyle);      // transparent when stacked
    image = stacked();
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
}

TEST (PluginEditorButton, PressInTheCheckBoxRunsItsActionInsteadOfAClick)
{
    PluginEditorButton button ("Enable", PluginEditorButton::checkBoxStyle);
    FrameLook look (button);
    button.setBounds (0, 0, 120, 20);
    button.setIconOnLeft (true);
    // The button is painted once before its icon area is read; the assertion below stops the test
    // if the area is empty.
    paint (button);

    const auto box = button.getIconArea();
    ASSERT_FALSE (box.isEmpty());
    // The box is as wide as the button is high, and with the icon on the left it ends within the
    // left half of the 120 pixels.
    EXPECT_EQ (box.getWidth(), 20);
    EXPECT_LT (box.getRight(), 60);

    int clicks = 0, checkBoxClicks = 0;
    button.onClick = [&] { ++clicks; };

    // Unset action: a press in the square does nothing at all.
    button.mouseDown (mouseAt (button, box.getCentre().toFloat()));
    button.mouseUp (mouseAt (button, { 100.0f, 10.0f }));
    EXPECT_EQ (clicks, 0);

    button.onCheckBoxClick = [&] { ++checkBoxClicks; };
    button.mouseDown (mouseAt (button, box.getCentre().toFloat()));
    button.mouseUp (mouseAt (button, { 100.0f, 10.0f }));   // released anywhere
    // The action ran once for the press and release together, and the ordinary click callback
    // stayed silent.
    EXPECT_EQ (checkBoxClicks, 1);
    EXPECT_EQ (clicks, 0);

    // A press outside the square is an ordinary press: the check box is not worked.
    button.mouseDown (mouseAt (button, { 100.0f, 10.0f }));
    button.mouseUp (mouseAt (button, { 100.0f, 10.0f }));
    EXPECT_EQ (checkBoxClicks, 1);
}

TEST (PluginEditorButton, TintKeepsGradientsAndTheSmallerAlpha)
{
    juce::DrawableComposite composite;
    auto* plain = new juce::DrawablePath();
    plain->setFill (juce::Colour (0x80ff0000));
    plain->setStrokeFill (juce::Colour (0x00ff0000));
    auto* gradient = new juce::DrawablePath();
    gradient->setFill (juce::ColourGradient (juce::Colours::red, 0, 0, juce::Colours::green, 1, 1, false));
    composite.addAndMakeVisible (plain);
    composite.addAndMakeVisible (gradient);

    // The colour is replaced, but the alpha becomes the smaller of the two: 0x80 against 0xcc
    // keeps 0x80. The call on the composite reaches the paths inside it.
    PluginEditorButton::tintDrawable (composite, juce::Colour (0xcc0000ff));

    EXPECT_EQ (plain->getFill().colour, juce::Colour (0x800000ff));
    EXPECT_EQ (plain->getStrokeFill().colour, juce::Colour (0x00ff0000));   // invisible: left alone
    EXPECT_TRUE (gradient->getFill().isGradient());

    // Works on a single path as well; here the tint has the smaller alpha, so 0x80 drops to 0x40.
    PluginEditorButton::tintDrawable (*plain, juce::Colour (0x400000ff));
    EXPECT_EQ (plain->getFill().colour, juce::Colour (0x400000ff));

    // Deleting a component removes it from its parent, so the composite has no children left when
    // it is destroyed at the end of the test.
    delete plain;
    delete gradient;
}

TEST (PluginEditorParameterButton, TogglesAndMomentarySendsWithinAGesture)
{
    frame_test::TestFrameProcessor processor;
    auto& state = processor.getParameterState();

    PluginEditorParameterButton toggle (state, "wet", 1.0f, true);
    auto* wet = state.getParameter ("wet");

    // 0.4 is neither the button's value nor zero. The first click must go to the full value of 1
    // and the second back to 0.
    wet->setValueNotifyingHost (0.4f);
    toggle.triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return processor.value ("wet") == 1.0f; }));
    toggle.triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return processor.value ("wet") == 0.0f; }));

    PluginEditorParameterButton momentary (state, "freq", 1000.0f, false);
    // Two clicks in a row must still leave the parameter at 1000: in this mode a second click
    // sends the value again instead of switching it off.
    momentary.triggerClick();
    momentary.triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return processor.value ("freq") == 1000.0f; }));

    // The toggle state follows the parameter once the tree has it.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return momentary.getToggleState(); }));
    // This change comes from the host side with no click involved, and the button has to follow
    // it.
    wet->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return toggle.getToggleState(); }));

    PluginEditorParameterButton unbound (state, "nothing", 1.0f, true);
    unbound.triggerClick();   // nothing to send
}
