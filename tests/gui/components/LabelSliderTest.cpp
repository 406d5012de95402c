/*
 * Runs the label slider and the slider display against a fake controller, covering hover text,
 * label layout, drag arithmetic and the blank centre text. Mouse events are made by hand and
 * passed straight to the handlers. Fades and silent value changes complete only while the message
 * loop runs, so those expectations poll until a condition holds, whereas results due at once are
 * compared directly.
 */
#include "ControlTestKit.h"

#include "../FakeController.h"

#include "gui/components/LabelSlider.h"
#include "gui/components/SliderDisplay.h"
#include "gui/builder/GUIPropertyIds.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

TEST (LabelSlider, ShowsItsNameAndCrossFadesToTheValueWhileHovered)
{
    FakeController controller;
    LabelSlider slider (&controller, 60);
    slider.setName ("Cutoff");
    slider.setBounds (0, 0, 80, 60);
    slider.setValue (0.5, juce::dontSendNotification);

    EXPECT_EQ (slider.getNameLabel().getText(), "Cutoff");
    EXPECT_TRUE (slider.getNameLabel().isVisible());
    EXPECT_FALSE (slider.getValueLabel().isVisible());
    // A property that was never set reads as a void var, which also converts to false.
    EXPECT_FALSE ((bool) slider.getProperties()[IDs::showValueText]);
    EXPECT_EQ (slider.getPopupParent(), nullptr);

    slider.mouseEnter (vantor_test::mouseAt (slider, { 10, 10 }, {}));
    EXPECT_EQ (slider.getValueLabel().getText(), "text 60 0.50 ");
    // Both ends of the fade can be compared exactly, since a component's 8-bit alpha holds 0 and 1
    // without rounding. The exit below starts from this finished state.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider.getValueLabel().getAlpha() == 1.0f && slider.getNameLabel().getAlpha() == 0.0f; },
                                                   1000));

    // With the default notification JUCE calls valueChanged() inside setValue() and defers only
    // the listeners, so the text can be checked without running the loop.
    slider.setValue (0.25);
    EXPECT_EQ (slider.getValueLabel().getText(), "text 60 0.25 ") << "the value text follows while hovered";

    slider.mouseExit (vantor_test::mouseAt (slider, { 10, 10 }, {}));
    // The flag drops at once on exit, while the labels are still fading back.
    EXPECT_FALSE (slider.isValueShown());
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider.getNameLabel().getAlpha() == 1.0f && slider.getValueLabel().getAlpha() == 0.0f; },
                                                   1000));
}

// A host or preset change reaches the slider silently (no valueChanged), or through a value it
// refers to: the text shown while hovered follows both.
TEST (LabelSlider, TheHoveredValueTextFollowsSilentAndSharedValueChanges)
{
    FakeController controller;
    LabelSlider slider (&controller, 60);
    slider.setBounds (0, 0, 80, 60);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.mouseEnter (vantor_test::mouseAt (slider, { 10, 10 }, {}));
    ASSERT_EQ (slider.getValueLabel().getText(), "text 60 0.50 ");

    // Nothing calls valueChanged() here, so the new text is awaited through the message loop.
    slider.setValue (0.75, juce::dontSendNotification);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider.getValueLabel().getText() == "text 60 0.75 "; }))
        << slider.getValueLabel().getText();

    // referTo() swaps the source behind the slider's value, first bringing in 0.2. The later
    // assignment to the shared value must then arrive through the same link, without touching the
    // slider.
    juce::Value shared (0.2);
    slider.getValueObject().referTo (shared);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider.getValueLabel().getText() == "text 60 0.20 "; }))
        << slider.getValueLabel().getText();

    shared = 0.4;
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return slider.getValueLabel().getText() == "text 60 0.40 "; }))
        << slider.getValueLabel().getText();
    // Still hovered after three changes, so none of them ended the hover.
    EXPECT_TRUE (slider.isValueShown());
}

TEST (LabelSlider, LabelsSitAtTheBottomAndAnExplicitFontOutlivesLookAndFeelChanges)
{
    FakeController controller;
    LabelSlider slider (&controller, 60);
    slider.setBounds (0, 0, 80, 60);
    slider.setExtraLabelHeight (6);
    // The label is as high as its font plus the extra 6 and ends at the slider's bottom edge: 41 +
    // 19 = 60. The 20-point font set further down gives 20 + 6 = 26.
    EXPECT_EQ (slider.getNameLabel().getBounds(), juce::Rectangle<int> (0, 41, 80, 19));
    EXPECT_EQ (slider.getValueLabel().getBounds(), slider.getNameLabel().getBounds());
    EXPECT_FALSE (vantor_test::takesClicks (slider.getNameLabel())) << "the whole area drags the slider";

    const juce::Font chosen ("Sans", 20.0f, juce::Font::bold);
    slider.setLabelFont (chosen);
    EXPECT_EQ (slider.getLabelFont(), chosen);
    EXPECT_EQ (slider.getNameLabel().getHeight(), 26);

    juce::LookAndFeel_V4 other;
    slider.setLookAndFeel (&other);
    EXPECT_EQ (slider.getLabelFont(), chosen);
    // The look and feel was declared after the slider and is destroyed first, so the slider has to
    // let go of it here.
    slider.setLookAndFeel (nullptr);

    // A label's findColour() doesn't ask its parent by default, so the slider has to hand its
    // colour on to both labels.
    slider.setColour (juce::Label::textColourId, juce::Colours::red);
    EXPECT_EQ (slider.getNameLabel().findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (slider.getValueLabel().findColour (juce::Label::textColourId), juce::Colours::red);
}

TEST (SliderDisplayMaths, ChangePerPixelAndQuantisation)
{
    // The change is distance times sensitivity, rounded to steps of 1 / quantisation when that is
    // above 1. With 10, 3 pixels give 0.03 and round to 0, while 7 give 0.07 and round to 0.1.
    // With 4, 0.3 becomes 0.25. Quantisation 0 or 1 leaves the product as it is.
    struct Case { double distance, sensitivity, quantisation, change; };
    for (auto c : { Case { 10, 0.01, 1, 0.1 }, Case { 3, 0.01, 1, 0.03 }, Case { 3, 0.01, 10, 0.0 }, Case { 7, 0.01, 10, 0.1 },
                    Case { 30, 0.01, 4, 0.25 }, Case { 50, 0.01, 4, 0.5 }, Case { -12, 0.005, 0, -0.06 }, Case { 1, 1.0, 1, 1.0 } })
        EXPECT_NEAR (SliderDisplay::dragChange (c.distance, c.sensitivity, c.quantisation), c.change, 1.0e-12)
            << c.distance << " " << c.sensitivity << " " << c.quantisation;
}

TEST (SliderDisplay, DragsAnywhereUpAndRightRaiseAndCtrlReanchorsWithoutAJump)
{
    FakeController controller;
    SliderDisplay display (&controller, 60, 0.01, 1.0);
    display.setSliderStyle (juce::Slider::LinearBar);
    // Keeps the press itself from moving the value to the mouse position, so only the distance
    // dragged counts.
    display.setSliderSnapsToMousePosition (false);
    display.setBounds (0, 0, 100, 20);
    display.setValue (0.5, juce::dontSendNotification);
    using K = juce::ModifierKeys;
    const K left (K::leftButtonModifier), ctrlLeft (K::leftButtonModifier | K::ctrlModifier);

    display.mouseDown (vantor_test::mouseAt (display, { 50, 10 }));
    // Ten pixels to the right at 0.01 each raise 0.5 to 0.6.
    display.mouseDrag (vantor_test::mouseAt (display, { 60, 10 }, left, { 50, 10 }));
    EXPECT_NEAR (display.getValue(), 0.6, 1.0e-9);

    // Same position, only the modifier differs. The drag takes a new anchor here, so the 10 pixels
    // already travelled aren't counted again; the next 5 add 0.05.
    display.mouseDrag (vantor_test::mouseAt (display, { 60, 10 }, ctrlLeft, { 50, 10 }));
    EXPECT_NEAR (display.getValue(), 0.6, 1.0e-9) << "pressing Ctrl moves nothing";
    display.mouseDrag (vantor_test::mouseAt (display, { 65, 10 }, ctrlLeft, { 50, 10 }));
    EXPECT_NEAR (display.getValue(), 0.65, 1.0e-9);

    display.mouseDrag (vantor_test::mouseAt (display, { 65, 10 }, left, { 50, 10 }));
    EXPECT_NEAR (display.getValue(), 0.65, 1.0e-9) << "releasing Ctrl moves nothing";
    // Hundreds of pixels at 0.01 each would move the value by more than 4, so both far drags end
    // at a limit.
    display.mouseDrag (vantor_test::mouseAt (display, { 500, 10 }, left, { 50, 10 }));
    EXPECT_DOUBLE_EQ (display.getValue(), 1.0) << "never above 1";
    display.mouseDrag (vantor_test::mouseAt (display, { -500, 10 }, left, { 50, 10 }));
    EXPECT_DOUBLE_EQ (display.getValue(), 0.0) << "never below 0";
    display.mouseUp (vantor_test::mouseAt (display, { -500, 10 }, {}, { 50, 10 }));

    // Vertical styles: up raises.
    display.setSliderStyle (juce::Slider::LinearBarVertical);
    display.setValue (0.5, juce::dontSendNotification);
    display.mouseDown (vantor_test::mouseAt (display, { 50, 10 }));
    // Screen y grows downwards, so going from 10 to 2 is 8 pixels up and adds 0.08.
    display.mouseDrag (vantor_test::mouseAt (display, { 50, 2 }, left, { 50, 10 }));
    EXPECT_NEAR (display.getValue(), 0.58, 1.0e-9);
    display.mouseUp (vantor_test::mouseAt (display, { 50, 2 }, {}, { 50, 10 }));
}

TEST (SliderDisplay, ACentreFadedDisplayShowsNothingAtItsCentre)
{
    FakeController controller;
    SliderDisplay display (&controller, 60);
    display.getProperties().set (IDs::center, 0.5);
    // A centre alone doesn't blank the text; that takes the centerFade property as well. A value
    // 0.01 off the centre keeps its text.
    EXPECT_EQ (display.getTextFromValue (0.5), "text 60 0.50 ");

    display.getProperties().set (IDs::centerFade, true);
    EXPECT_EQ (display.getTextFromValue (0.5), "");
    EXPECT_EQ (display.getTextFromValue (0.51), "text 60 0.51 ");
}
