// The value popup of sliders on a display: it opens inside the editor's component tree, never as
// a window of its own.

#include "ControlTestKit.h"

#include "../GuiTestKit.h"

#include "gui/components/PSlider.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Holds a 300 by 200 root as the top of a component tree. The tests put it on the desktop
// themselves, so its own window can fall before or after their first window count.
struct PopupFixture : vantor_test::ElementTest
{
    PopupFixture()
    {
        root.setBounds (100, 100, 300, 200);
    }

    // Detaches the children and closes the window while root is still whole. As a member, root is
    // destroyed after this body and before the base class.
    ~PopupFixture() override
    {
        root.removeAllChildren();
        root.removeFromDesktop();
    }

    juce::Component root;
};
} // namespace

TEST_F (PopupFixture, OnDisplayAParameterSlidersPopupOpensInsideTheTreeItWasPutInto)
{
    VANTOR_REQUIRE_DISPLAY();
    root.addToDesktop (0);
    root.setVisible (true);
    // Root is already on the desktop here and so is counted; the same number after the press means
    // the popup opened no window.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    // Made without a parent, as the builder makes it, then put into the tree.
    auto* slider = make<corvant::PSlider> ("parameterslider", { { "index", "60" }, { "style", "rotary" }, { "bounds", "10, 10, 60, 60" } });
    ASSERT_NE (slider, nullptr);
    juce::Component frame;
    frame.setBounds (0, 0, 300, 200);
    root.addAndMakeVisible (frame);
    frame.addAndMakeVisible (slider);
    // The popup belongs to the top of the tree, not to frame, which is the slider's direct parent.
    ASSERT_EQ (slider->getPopupParent(), &root);

    slider->mouseDown (vantor_test::mouseAt (*slider, { 30, 30 }));
    auto* popup = slider->getCurrentPopupDisplay();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getParentComponent(), &root);
    EXPECT_FALSE (popup->isOnDesktop());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    slider->mouseUp (vantor_test::mouseAt (*slider, { 30, 30 }, {}));
    EXPECT_EQ (slider->getCurrentPopupDisplay(), nullptr);

    // Frame is a local, so the slider is taken out before frame goes out of scope.
    frame.removeAllChildren();
}

TEST_F (PopupFixture, OnDisplayAPlainSliderOutsideAnEditorOpensNoWindow)
{
    VANTOR_REQUIRE_DISPLAY();
    // Taken before root goes on the desktop, which is why the check below expects one more.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    auto* slider = make<juce::Slider> ("slider", { { "index", "60" }, { "showPopup", "true" }, { "showOnHover", "true" },
                                                   { "bounds", "10, 10, 60, 20" } });
    ASSERT_NE (slider, nullptr);
    root.addToDesktop (0);
    root.setVisible (true);
    root.addAndMakeVisible (slider);

    slider->mouseDown (vantor_test::mouseAt (*slider, { 30, 10 }));
    EXPECT_EQ (slider->getCurrentPopupDisplay(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1) << "only the test's own window";
    slider->mouseUp (vantor_test::mouseAt (*slider, { 30, 10 }, {}));
}
