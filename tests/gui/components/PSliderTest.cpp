/*
 * Tests a slider bound to a parameter: the arithmetic of its steps and centre detent, what it
 * takes from the controller, and how it behaves over time. The controller is a fake whose control
 * mode, engine values and unit each test can change at will. Most tests set the controller, style,
 * size and properties first and then call setupFromParameter, which applies them to the slider.
 * Timer ticks are called by hand where repaints are counted, while the spring return and the
 * closing of the text editor need the real message loop to run.
 */
#include "ControlTestKit.h"

#include "../FakeController.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/PSlider.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using corvant::PSlider;
using vantor_test::FakeController;

namespace
{
/** A controller whose control mode the test switches. */
struct ModeController : FakeController
{
    bool getControlMode() const override { return controlMode; }
    // An id without an entry in the map reports its parameter value, so engine and slider agree
    // until a test says otherwise. Each call counts as a read, including those that fall back.
    float getEngineValueNormalised (int id) override
    {
        ++engineReads;
        return engine.count (id) != 0 ? engine[id] : getParameterValue (id);
    }
    juce::String getParameterLabel (int) const override { return label; }
    // Typed numbers are divided by ten, so a result shows that the text went through the
    // controller: "5" becomes 0.5.
    float getValueForText (int, const juce::String& text) const override { return text.getFloatValue() / 10.0f; }

    bool controlMode = true;
    std::map<int, float> engine;
    int engineReads = 0;
    juce::String label = "Hz";
};

// GoogleTest builds a new fixture for each test, so changes to the controller do not carry over.
// Being a member, it also outlives the sliders that the test bodies create.
struct PSliderFixture : ::testing::Test
{
    ModeController controller;
};
} // namespace

TEST (PSliderMaths, StepsGiveEvenPositionsAndOutOfRangeCountsAreContinuous)
{
    // The interval is 1 / steps. Zero, negative counts and INT_MAX give 0, which means continuous,
    // while INT_MAX - 1 is still a step count.
    struct Case { int steps; double interval; };
    for (auto c : { Case { 4, 0.25 }, Case { 10, 0.1 }, Case { 1, 1.0 }, Case { 0, 0.0 }, Case { -3, 0.0 }, Case { INT_MAX, 0.0 },
                    Case { INT_MAX - 1, 1.0 / (INT_MAX - 1) } })
        EXPECT_NEAR (PSlider::intervalForSteps (c.steps), c.interval, 1.0e-12) << c.steps;
}

TEST (PSliderMaths, TheDetentHoldsATenthOfTheTravelAndKeepsBothEnds)
{
    // The detent reaches 0.05 to each side of the centre, and the travel outside it is stretched
    // to cover the full range. With centre 0.5, position 0.3 becomes 0.3 / 0.45 * 0.5 = 0.3333,
    // and 0.56 becomes 0.5 + 0.01 / 0.45 * 0.5 = 0.5111.
    struct Case { double centre, attempted, snapped; };
    for (auto c : { Case { 0.5, 0.52, 0.5 }, Case { 0.5, 0.48, 0.5 }, Case { 0.5, 0.55, 0.5 }, Case { 0.5, 0.56, 0.5111111 },
                    Case { 0.5, 0.3, 0.3333333 }, Case { 0.5, 0.0, 0.0 }, Case { 0.5, 1.0, 1.0 }, Case { 0.25, 0.0, 0.0 },
                    Case { 0.25, 1.0, 1.0 }, Case { 0.25, 0.29, 0.25 }, Case { 0.25, 0.1, 0.125 } })
        EXPECT_NEAR (PSlider::snapToCentre (c.attempted, c.centre), c.snapped, 1.0e-6) << c.centre << " " << c.attempted;
}

TEST (PSliderMaths, UnsnappingIsTheInverseOfTheDetentOutsideItsBand)
{
    // The same stretch backwards: value 0.3 sits at 0.3 / 0.5 * 0.45 = 0.27, and 0.75 at 0.55 +
    // 0.25 / 0.5 * 0.45 = 0.775.
    struct Case { double centre, value, position; };
    for (auto c : { Case { 0.5, 0.5, 0.5 }, Case { 0.5, 0.3, 0.27 }, Case { 0.5, 0.0, 0.0 }, Case { 0.5, 1.0, 1.0 },
                    Case { 0.5, 0.75, 0.775 } })
        EXPECT_NEAR (PSlider::unsnapFromCentre (c.value, c.centre), c.position, 1.0e-9) << c.value;

    for (double centre : { 0.1, 0.5, 0.8 })
        for (double v = 0.0; v <= 1.0; v += 0.0625)
            EXPECT_NEAR (PSlider::snapToCentre (PSlider::unsnapFromCentre (v, centre), centre), v, 1.0e-9) << centre << " " << v;
}

TEST_F (PSliderFixture, TheDetentActsOnlyWhileAMouseButtonIsDownOnIt)
{
    PSlider slider (&controller, 60);
    slider.getProperties().set (corvant::IDs::center, 0.5);
    EXPECT_FALSE (slider.isDetentActive());
    // 0.52 lies inside the detent's band around 0.5, yet it passes unchanged because no button is
    // down.
    EXPECT_DOUBLE_EQ (slider.snapValue (0.52, juce::Slider::absoluteDrag), 0.52);
    EXPECT_DOUBLE_EQ (slider.unsnapValue (0.3, juce::Slider::absoluteDrag), 0.3);
}

TEST_F (PSliderFixture, StepsResetAndSuffixComeFromTheParameter)
{
    controller.steps[60] = 4;
    PSlider slider (&controller, 60);
    slider.setupFromParameter();
    EXPECT_DOUBLE_EQ (slider.getInterval(), 0.25);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 1.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 0.75);
    EXPECT_EQ (slider.getTextValueSuffix(), "Hz");

    // 0.6 / 0.25 is 2.4, and the nearest whole step is 2, which gives 0.5.
    slider.setValue (0.6);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5) << "a value between steps lands on one";

    // The property takes precedence over the controller's 4 steps, once the slider has been set up
    // again.
    slider.getProperties().set (corvant::IDs::numSteps, 10);
    slider.setupFromParameter();
    EXPECT_DOUBLE_EQ (slider.getInterval(), 0.1);
}

TEST_F (PSliderFixture, TextsCarryTheUnitAndAnUnboundSliderHasNone)
{
    PSlider slider (&controller, 60);
    EXPECT_EQ (slider.getTextFromValue (0.5), "text 60 0.50 Hz");
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("5"), 0.5);

    controller.label = "";
    EXPECT_EQ (slider.getTextFromValue (0.25), "text 60 0.25 ") << "an empty unit keeps the space";

    // INT_MAX is the id of a slider without a parameter. Its text is empty, and typed text leaves
    // the current value: 0.4, not the 0.9 the controller would make of "9".
    PSlider unbound (&controller, INT_MAX);
    unbound.setValue (0.4);
    EXPECT_EQ (unbound.getTextFromValue (0.5), "");
    EXPECT_DOUBLE_EQ (unbound.getValueFromText ("9"), 0.4);
}

TEST_F (PSliderFixture, OnlyContinuousSlidersThatShowALevelPollTheEngine)
{
    using S = juce::Slider;
    // A bar polls in the cases where it runs along its longer side: LinearBar does at 100 x 20 but
    // not at 20 x 100. Steps, or showModulatedValue set to false, turn polling off even for a
    // rotary slider.
    struct Case { S::SliderStyle style; int width, height, steps; bool showModulated, polls; };

    for (auto c : { Case { S::LinearHorizontal, 100, 20, 0, true, false }, Case { S::LinearBar, 100, 20, 0, true, true },
                    Case { S::LinearBar, 20, 100, 0, true, false }, Case { S::LinearBarVertical, 20, 100, 0, true, true },
                    Case { S::RotaryVerticalDrag, 40, 40, 0, true, true }, Case { S::Rotary, 40, 40, 8, true, false },
                    Case { S::Rotary, 40, 40, 0, false, false } })
    {
        controller.steps[61] = c.steps;
        PSlider slider (&controller, 61);
        slider.setSliderStyle (c.style);
        slider.setSize (c.width, c.height);
        slider.getProperties().set (corvant::IDs::showModulatedValue, c.showModulated);
        slider.setupFromParameter();
        EXPECT_EQ (slider.isPollingEngineValue(), c.polls) << (int) c.style << " " << c.width << "x" << c.height;
    }
}

TEST_F (PSliderFixture, ARotarySliderWithVariableDragModeFollowsTheControlModeAtMouseDown)
{
    PSlider slider (&controller, 60);
    slider.setSize (40, 40);
    slider.getProperties().set (corvant::IDs::variableDragMode, true);
    slider.setupFromParameter();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    // The slider was set up in the other mode and is not set up again, so the new style can only
    // come from the mouse down.
    controller.controlMode = false;
    slider.mouseDown (vantor_test::mouseAt (slider, { 20, 20 }));
    slider.mouseUp (vantor_test::mouseAt (slider, { 20, 20 }, {}));
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::Rotary);

    // This slider is set up in both control modes, so a style that followed the mode would show.
    PSlider fixed (&controller, 60);
    fixed.setupFromParameter();
    controller.controlMode = true;
    fixed.setupFromParameter();
    EXPECT_EQ (fixed.getSliderStyle(), juce::Slider::Rotary) << "without the property the style stays";
}

TEST_F (PSliderFixture, TheEnginePollRepaintsWhileTheEngineValueMovesAndNotAtRest)
{
    PSlider slider (&controller, 62);
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setSize (100, 20);
    slider.setupFromParameter();
    ASSERT_TRUE (slider.isPollingEngineValue());
    slider.setVisible (true);
    vantor_test::RepaintCounter paints (slider);

    // Calls the timer callback n times directly and returns how many repaints that caused, which
    // makes the counts independent of real time.
    const auto ticks = [&] (int n) { const int before = paints.count; for (int i = 0; i < n; ++i) slider.sharedTimerCallback(); return paints.count - before; };

    EXPECT_EQ (ticks (5), 0) << "engine and slider agree";

    // Moving: a repaint on every tick, and one after it stops.
    for (int i = 1; i <= 4; ++i)
    {
        // Each tick sees a value different from the last one, from 0.1 up to 0.4, and repaints
        // once.
        controller.engine[62] = 0.1f * (float) i;
        EXPECT_EQ (ticks (1), 1);
    }
    // The engine value is unchanged now; this is the one closing repaint after the movement.
    EXPECT_EQ (ticks (1), 1);
    EXPECT_EQ (ticks (10), 0) << "an engine value that stays apart from the slider's costs nothing at rest";

    slider.setValue (0.4, juce::dontSendNotification);
    // Drops the repaint that setValue may cause itself, so that only those from the ticks are
    // counted.
    paints.count = 0;
    EXPECT_EQ (ticks (10), 0);
}

// A slider on a hidden page (a hidden parent) neither reads the engine nor repaints; shown again,
// it catches up with what moved meanwhile.
TEST_F (PSliderFixture, TheEnginePollSkipsSlidersOnHiddenPages)
{
    // Declared before the slider, so the slider is destroyed first and leaves its parent cleanly.
    juce::Component page;
    PSlider slider (&controller, 62);
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setBounds (0, 0, 100, 20);
    page.setSize (100, 20);
    page.addAndMakeVisible (slider);
    slider.setupFromParameter();
    ASSERT_TRUE (slider.isPollingEngineValue());
    vantor_test::RepaintCounter paints (slider);

    // Only the parent is hidden and the slider's own visible flag stays set, so the poll has to
    // look further up than the slider itself.
    page.setVisible (false);
    controller.engine[62] = 0.3f;
    controller.engineReads = 0;
    paints.count = 0;
    for (int i = 0; i < 10; ++i)
        slider.sharedTimerCallback();
    EXPECT_EQ (controller.engineReads, 0);
    EXPECT_EQ (paints.count, 0);

    // The page is in no window, so JUCE's isShowing would still return false here; the poll has to
    // go by the visible flags alone. The count is cleared afterwards because showing the page may
    // repaint as well.
    page.setVisible (true);
    paints.count = 0;
    slider.sharedTimerCallback();
    EXPECT_EQ (controller.engineReads, 1);
    EXPECT_EQ (paints.count, 1);
}

TEST_F (PSliderFixture, ASpringSliderReturnsToItsCentreAfterTheGesture)
{
    // Keeps gesture and value events in one list, so that their order can be checked.
    struct Recorder : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { events.push_back ("value " + juce::String (s->getValue(), 2).toStdString()); }
        void sliderDragStarted (juce::Slider*) override { events.push_back ("begin"); }
        void sliderDragEnded (juce::Slider*) override { events.push_back ("end"); }
        std::vector<std::string> events;
    };

    // With a centre the slider springs back to it; with an empty property it goes back to 0.
    for (auto [centre, expected] : { std::pair<juce::var, double> { 0.5, 0.5 }, { juce::var(), 0.0 } })
    {
        PSlider slider (&controller, 60);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setBounds (0, 0, 200, 20);
        slider.setupFromParameter();
        // Both properties are set after setupFromParameter, so the slider has to read them when
        // the gesture happens.
        slider.getProperties().set (PSlider::springProperty, true);
        slider.getProperties().set (corvant::IDs::center, centre);
        slider.setValue (expected, juce::dontSendNotification);
        Recorder recorder;
        slider.addListener (&recorder);

        const auto down = vantor_test::mouseAt (slider, { 100, 10 });
        slider.mouseDown (down);
        // 180 of 200 pixels is about 0.9 of the travel, clearly above 0.7 even with a margin at
        // the ends.
        slider.mouseDrag (vantor_test::mouseAt (slider, { 180, 10 }, juce::ModifierKeys::leftButtonModifier, { 100, 10 }));
        EXPECT_GT (slider.getValue(), 0.7);
        slider.mouseUp (vantor_test::mouseAt (slider, { 180, 10 }, {}, { 100, 10 }));

        // The return may arrive after mouseUp has come back, so the loop runs until the last event
        // is a value and the slider stands at its target. Calling back() is valid because the
        // gesture has already recorded events.
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return recorder.events.back().rfind ("value", 0) == 0 && slider.getValue() == expected; }));
        EXPECT_EQ (recorder.events.front(), "begin");
        const auto end = std::find (recorder.events.begin(), recorder.events.end(), "end");
        ASSERT_NE (end, recorder.events.end());
        // An "end" exists in the list and the last entry is a value, so the return came after it.
        // A host would otherwise see it as part of the drag.
        EXPECT_EQ (recorder.events.back(), "value " + juce::String (expected, 2).toStdString()) << "the return comes after the end of the gesture";
        // The recorder is declared after the slider and destroyed before it, so it is removed
        // while both still exist.
        slider.removeListener (&recorder);
    }
}

TEST_F (PSliderFixture, TheValueTextEditorClosesWithinATimerTickOfLosingTheFocus)
{
    PSlider slider (&controller, 60);
    slider.setSize (120, 40);
    slider.showValueTextEditor();
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (slider.getTextBoxWidth(), 100);

    // Nothing has the focus without a window: the first tick closes it.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! slider.isTextBoxEditable(); }, 1000));
    // The text box is there only while editing: closing the editor also puts the layout back to no
    // text box.
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
}
