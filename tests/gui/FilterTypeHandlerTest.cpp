/*
 * Builds equalizer and filter displays from elements and checks how parameter values travel into
 * them and back out. The fixture gives a fake controller the names that the elements' index
 * properties refer to, then make turns an element into a component. cache->parameterChanged
 * carries a value in to the band or handle, and mouse events on the component carry gestures out,
 * which the controller records as text in calls.
 */
#include "GuiTestKit.h"
#include "components/ControlTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/components/VantorEqualizerComponent.h"
#include "gui/components/VantorFilterComponent.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
int sound (int index)
{
    return FakeController::soundId (FakeController::soundPrototype, index);
}

struct FilterHandlerTest : vantor_test::ElementTest
{
    // Ids follow the order of this array: sound (0) is the frequency, sound (1) the gain and sound
    // (3) the type. The tests use these numbers directly, so a new name belongs at the end.
    FilterHandlerTest()
    {
        const char* names[] = { "Sound EQ Freq 1", "Sound EQ Gain 1", "Sound EQ Q 1", "Sound Filter Type", "Sound Filter Cutoff" };
        for (int i = 0; i < (int) std::size (names); ++i)
            controller.names[names[i]] = sound (i);
        controller.steps[sound (3)] = 511; // the controller gives type bits: 0 .. 511
        ColourManager::getInstance()->addColour ("testBandBlue", juce::Colours::blue);
    }
};
} // namespace

TEST_F (FilterHandlerTest, ElementsMakeTheirDisplays)
{
    auto* handler = cache->getBuilder().getHandlerForState (juce::ValueTree ("filter"));
    ASSERT_NE (handler, nullptr);
    // The plain "filter" type has a handler, yet that handler makes no component.
    EXPECT_EQ (handler->addNewComponentFromState (juce::ValueTree ("filter"), nullptr), nullptr);

    // 259 is 256 + 3. After scaling by 511 the display has to report filter type 3 with doubled
    // set, as checked below.
    controller.values[sound (3)] = 259.0f / 511.0f; // a doubled low-pass, before the display is made
    auto* filter = make<VantorFilterComponent> ("vantorfilter", { { "stageCount", 1 }, { "typeIndex00", "Sound Filter Type" },
                                                                  { "typeDefault00", 4 }, { "xIndex00", "Sound Filter Cutoff" } });
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->getNumBands(), 1u);
    // The digits ending a property name are the stage, so typeIndex00 belongs to stage 0.
    // Direction 3 is the type.
    EXPECT_EQ (filter->getStageDirectionParameterIndex (0, 3), sound (3));
    EXPECT_FLOAT_EQ (filter->getStageDirectionDefault (0, 3), 4.0f);
    EXPECT_TRUE (filter->getShowHandles()); // the element's default replaces the constructor's
    EXPECT_TRUE (filter->getBand (0).doubled);
    EXPECT_EQ ((int) filter->getBand (0).filter->getParameter (4), 3);

    // the type parameter's changes reach the band's filter
    cache->parameterChanged (sound (3), 5.0f / 511.0f);
    EXPECT_EQ ((int) filter->getBand (0).filter->getParameter (4), 5);

    // without stageCount the base count of 3 applies: the high shelf is gone
    auto* eq = make<VantorEqualizerComponent> ("vantoreq", { { "lineColourNormal00", "testBandBlue" } });
    EXPECT_EQ (eq->getNumBands(), 3u);
    EXPECT_EQ (eq->getBandLineColour (0, 0), juce::Colours::blue);
    EXPECT_EQ (eq->getBandLineColour (1, 0), juce::Colour()); // no property for stage 01: untouched
}

TEST_F (FilterHandlerTest, DraggingABandSendsGesturesAndAutomationMovesItsHandle)
{
    auto* eq = make<VantorEqualizerComponent> ("vantoreq", { { "stageCount", 4 }, { "xIndex01", "Sound EQ Freq 1" },
                                                             { "yIndex01", "Sound EQ Gain 1" }, { "sIndex01", "Sound EQ Q 1" },
                                                             { "yMin", -1 }, { "yMax", 1 } });
    ASSERT_NE (eq, nullptr);
    eq->setBounds (0, 0, 200, 100);

    cache->parameterChanged (sound (0), 0.5f);
    cache->parameterChanged (sound (1), 0.5f);
    eq->prepareLayout();
    // Positions are read after prepareLayout, here and again after the gain changes.
    const auto handle = eq->getStage (1).position;
    EXPECT_NEAR (handle.x, 100.0f, 1e-3f);
    EXPECT_NEAR (handle.y, 50.0f, 1.0f); // 0 dB

    cache->parameterChanged (sound (1), 0.75f); // +10 dB: automation moves the handle up
    eq->prepareLayout();
    // The area is 98 high around y = 50, so 0.25 more gain lifts the handle by 24.5, to about
    // 25.5.
    EXPECT_NEAR (eq->getStage (1).position.y, 25.0f, 1.0f);

    // drag the handle up by a quarter of the area's height (98): +0.25 of the gain range
    const auto at = eq->getStage (1).position;
    eq->mouseDown (vantor_test::mouseAt (*eq, at, juce::ModifierKeys::leftButtonModifier, at));
    eq->mouseDrag (vantor_test::mouseAt (*eq, at.translated (0, -24.5f), juce::ModifierKeys::leftButtonModifier, at));
    eq->mouseUp (vantor_test::mouseAt (*eq, at.translated (0, -24.5f), juce::ModifierKeys::leftButtonModifier, at));

    const auto freq = std::to_string (sound (0)), gain = std::to_string (sound (1));
    // Both directions of the handle open a gesture, but only the gain sends a value because x did
    // not move. The gestures close in reverse order. 0.75 + 24.5 / 98 gives 1.000.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin " + gain, "begin " + freq, "value " + gain + " 1.000", "end " + freq,
                                                             "end " + gain }));
    EXPECT_FLOAT_EQ (eq->getStageDirectionValue (1, 1), 1.0f);
}
