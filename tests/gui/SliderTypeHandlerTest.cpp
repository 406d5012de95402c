/*
 * Checks how slider elements become juce::Slider objects tied to parameters of a fake controller.
 * The tests drive a slider from two sides: a value pushed through the cache should move it, and an
 * edit should appear in the controller's call log. The log is compared as ordered text, so the
 * order of begin, value and end is tested too.
 */
#include "GuiTestKit.h"

#include "gui/builder/EditorCache.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/SliderTypeHandler.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
struct SliderFixture : vantor_test::ElementTest
{
    // The qualified call is needed because this make hides the base template of the same name.
    juce::Slider* make (vantor_test::Attributes attributes) { return ElementTest::make<juce::Slider> ("slider", attributes); }
    SliderTypeHandler& handler() { return handlerFor<SliderTypeHandler> ("slider"); }
};
} // namespace

TEST (SliderTypeHandler, StyleNamesIgnoreCase)
{
    using S = juce::Slider;
    struct Case { const char* text; S::SliderStyle style; };
    // Unknown and empty names both give LinearHorizontal, so a misspelt style still yields a
    // slider.
    for (auto c : { Case { "rotary", S::Rotary }, Case { "ROTARY", S::Rotary }, Case { "RotaryVerticalDrag", S::RotaryVerticalDrag },
                    Case { "threevaluevertical", S::ThreeValueVertical }, Case { "incDecButtons", S::IncDecButtons },
                    Case { "knob", S::LinearHorizontal }, Case { "", S::LinearHorizontal } })
        EXPECT_EQ (SliderTypeHandler::parseStyle (c.text), c.style) << c.text;
}

TEST_F (SliderFixture, ABoundSliderTakesStepsResetAndAnglesFromItsParameter)
{
    // Four steps over the range 0 to 1 give the interval 1 / 4 = 0.25 expected below. The count
    // must be set before the slider is built.
    controller.steps[60] = 4;
    auto* slider = make ({ { "index", "60" }, { "style", "Rotary" } });
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_DOUBLE_EQ (slider->getInterval(), 0.25);
    // The angles are 1.25 pi and 2.75 pi, a sweep of 270 degrees.
    EXPECT_NEAR (slider->getRotaryParameters().startAngleRadians, 3.927f, 1.0e-3f);
    EXPECT_NEAR (slider->getRotaryParameters().endAngleRadians, 8.639f, 1.0e-3f);
    EXPECT_TRUE (slider->getRotaryParameters().stopAtEnd);
    EXPECT_TRUE (slider->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider->getDoubleClickReturnValue(), 0.75);

    // An explicit numSteps of 0 overrides the controller's four steps, and an interval of 0 makes
    // a JUCE slider continuous.
    auto* continuous = make ({ { "index", "60" }, { "numSteps", "0" }, { "resetOnDoubleClick", "false" } });
    EXPECT_DOUBLE_EQ (continuous->getInterval(), 0.0);
    EXPECT_EQ ((int) continuous->getProperties()[IDs::numSteps], 0);
    EXPECT_FALSE (continuous->isDoubleClickReturnEnabled());

    // A range that would divide by zero is refused.
    auto* empty = make ({ { "index", "60" }, { "minValue", "1" }, { "maxValue", "1" } });
    EXPECT_DOUBLE_EQ (empty->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (empty->getMaximum(), 1.0);
}

TEST_F (SliderFixture, EditsGoToTheDraggedThumbsParameterWithGestures)
{
    // setValue raises no drag callbacks, so the test calls them itself around the edit. The
    // synchronous notification puts the value call before the end of the gesture.
    auto* slider = make ({ { "index", "60" } });
    handler().sliderDragStarted (slider);
    slider->setValue (0.5, juce::sendNotificationSync);
    handler().sliderDragEnded (slider);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 60", "value 60 0.500", "end 60" }));

    // A slider that takes no clicks follows its parameter but sends nothing.
    auto* passive = make ({ { "index", "61" }, { "allowClicks", "false" } });
    controller.calls.clear();
    passive->setValue (0.3, juce::sendNotificationSync);
    EXPECT_TRUE (controller.calls.empty());
    cache->parameterChanged (61, 0.8f);
    // 0.8f widened to double differs from the double 0.8, so the expected value is written as a
    // float too.
    EXPECT_DOUBLE_EQ (passive->getValue(), 0.8f);
}

TEST_F (SliderFixture, TwoThumbsFollowAndSendTheirOwnParameters)
{
    auto* slider = make ({ { "style", "twoValueHorizontal" }, { "index", "70" }, { "index2", "71" } });
    slider->setMinAndMaxValues (0.2, 0.6, juce::dontSendNotification);

    cache->parameterChanged (71, 0.9f);
    EXPECT_NEAR (slider->getMaxValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (slider->getMinValue(), 0.2, 1.0e-6) << "only the maximum thumb moves";

    int id = 0;
    float value = 0.0f;
    ASSERT_TRUE (handler().findDraggedThumbParameter (*slider, id, value));
    EXPECT_EQ (id, 70) << "no thumb dragged: the minimum thumb's parameter";
    EXPECT_NEAR (value, 0.2f, 1.0e-6f);

    // The third thumb of a three-value slider the element binds to nothing follows and sends nothing.
    auto* three = make ({ { "style", "threeValueHorizontal" }, { "index", "80" } });
    // The element names only parameter 80, so an update for id 0 must move neither the minimum nor
    // the maximum thumb.
    three->setMinAndMaxValues (0.1, 0.9, juce::dontSendNotification);
    handler().updateComponentFromParameter (three, &controller, 0, 0.5f);
    EXPECT_NEAR (three->getMaxValue(), 0.9, 1.0e-6);
    EXPECT_NEAR (three->getMinValue(), 0.1, 1.0e-6);
}

TEST_F (SliderFixture, LookHintsAreKeptInProperties)
{
    auto* legacy = make ({ { "showPopup", "true" }, { "roundRadius", "4" }, { "indent", "2" } });
    EXPECT_EQ (legacy->getProperties()[IDs::roundRadius].toString(), "4");
    EXPECT_EQ (legacy->getProperties()[IDs::indent].toString(), "2");
    // An attribute that is left out stays void, which keeps it distinct from one given as 0 or
    // false.
    EXPECT_TRUE (make ({})->getProperties()[IDs::center].isVoid());
}
