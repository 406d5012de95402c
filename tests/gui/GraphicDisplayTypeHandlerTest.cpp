/*
 * Builds plain GraphicDisplayComponents from attributes and checks how two-digit suffixes address
 * stages, how unknown names and odd counts fall back, and how values travel between a display and
 * the controller. A drag goes from mouse events through the display and its handler to
 * FakeController, which records the calls as text; automation goes the other way, from the cache's
 * parameterChanged into the display. Directions are numbered 0 horizontal, 1 vertical and 2 slope.
 * Names and step counts are put into the controller before the display that uses them is made.
 */
#include "GuiTestKit.h"
#include "components/ControlTestKit.h"
#include "components/GraphicDisplayTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/GUIComponentBuilder.h"
#include "gui/builder/GraphicDisplayTypeHandler.h"

#include <gtest/gtest.h>

using corvant::GraphicDisplayComponent;
using vantor_test::FakeController;

namespace
{
/** An editor cache whose builder also knows the base display handler as "graphicdisplay". */
struct GraphicDisplayHandlerTest : vantor_test::ElementTest
{
    // The base constructor has already made a cache, before registerHandlers was set, so that one
    // is thrown away and a second is made whose builder gets the extra handler. Components go
    // first because they must not outlive the cache that built them.
    GraphicDisplayHandlerTest()
    {
        owned.clear();
        cache.reset();
        controller.registerHandlers = [] (corvant::GUIComponentBuilder& builder)
        { builder.registerTypeHandler (new corvant::GraphicDisplayTypeHandler ("graphicdisplay")); };
        cache = std::make_unique<EditorCache> (controller);
        controller.names["Sound Filter Cutoff"] = FakeController::soundId (FakeController::soundPrototype, 3);
        corvant::ColourManager::getInstance()->addColour ("testHandleRed", juce::Colours::red);
    }

    // Hides the base's make templates. The size is set after building, so it overrides a bounds
    // attribute; null is passed on when the component is of another type.
    GraphicDisplayComponent* make (vantor_test::Attributes attributes)
    {
        auto* display = ElementTest::make<GraphicDisplayComponent> ("graphicdisplay", attributes);
        if (display != nullptr)
            display->setBounds (0, 0, 100, 100);
        return display;
    }
};
} // namespace

TEST_F (GraphicDisplayHandlerTest, StagesDirectionsAndCarriedValues)
{
    auto* d = make ({ { "xIndex01", "Sound Filter Cutoff" },
                      { "verticalBehaviour01", "sideways" },
                      { "horizontalBehaviour01", "Absolute" },
                      { "horizontalBehaviour02", "slave" },
                      { "xDefault00", 0.3 },
                      { "handleRadius00", 5 },
                      { "handleLineColourHovered00", "testHandleRed" },
                      { "handleLineColourHovered02", "no such colour" } });
    ASSERT_NE (d, nullptr);
    // No stageCount is given; the highest suffix in use is 02, and that makes three stages.
    EXPECT_EQ (d->getNumStages(), 3u);

    // without xIndex00 and autoIndex, stage 0's horizontal direction is off and at its default
    EXPECT_FALSE (d->isStageDirectionEnabled (0, 0));
    EXPECT_FLOAT_EQ (d->getStageDirectionValue (0, 0), 0.3f);
    EXPECT_TRUE (d->isStageDirectionEnabled (0, 2)); // the slope stays on
    EXPECT_TRUE (d->isStageDirectionEnabled (1, 0));
    EXPECT_EQ (d->getStageDirectionParameterIndex (1, 0), FakeController::soundId (FakeController::soundPrototype, 3));

    // Unknown words fall back by direction: "sideways" leaves the vertical one absolute, while
    // "Absolute" leaves the horizontal one relative.
    EXPECT_EQ (d->getStageDirectionBehaviour (1, 1), GraphicDisplayComponent::absolute);
    EXPECT_EQ (d->getStageDirectionBehaviour (1, 0), GraphicDisplayComponent::relative); // capital A: unknown
    EXPECT_EQ (d->getStageDirectionBehaviour (2, 0), GraphicDisplayComponent::slave);

    // Only stage 0 was given a radius; the later stages carry it on.
    EXPECT_FLOAT_EQ (d->getStageHandleRadius (1), 5.0f);
    EXPECT_FLOAT_EQ (d->getStageHandleRadius (2), 5.0f);

    d->setUseEditStateColours (true);
    EXPECT_EQ (d->getStageHandleLineColour (0, GraphicDisplayComponent::hoveredState), juce::Colours::red);
    EXPECT_EQ (d->getStageHandleLineColour (1, GraphicDisplayComponent::hoveredState), juce::Colours::white); // not given: untouched
    EXPECT_EQ (d->getStageHandleLineColour (2, GraphicDisplayComponent::hoveredState), juce::Colours::red);  // unknown: carried

    auto* automatic = make ({ { "autoIndex", true } });
    EXPECT_TRUE (automatic->isStageDirectionEnabled (0, 0));
    // autoIndex turns the direction on without tying it to a parameter.
    EXPECT_EQ (automatic->getStageDirectionParameterIndex (0, 0), GraphicDisplayComponent::unboundId);
}

TEST_F (GraphicDisplayHandlerTest, ColoursRangesAndDegenerateCounts)
{
    auto* d = make ({ { "tintColour", "no such colour" }, { "lineColour", "testHandleRed" }, { "yMin", 2 }, { "yMax", 2 } });
    EXPECT_EQ (d->findColour (GraphicDisplayComponent::tintColourId), juce::Colour (0xff008000));
    // The start colour is the default tint at about half opacity, 128 of 255.
    EXPECT_EQ (d->findColour (GraphicDisplayComponent::startColourId), juce::Colour (0xff008000).withAlpha ((juce::uint8) 128));
    EXPECT_EQ (d->findColour (GraphicDisplayComponent::lineColourId), juce::Colours::red);

    // yMin equal to yMax and a negative stage count: nothing to draw, no stages, no division by zero
    auto* empty = make ({ { "stageCount", -4 }, { "yMin", 1 }, { "yMax", 1 } });
    EXPECT_EQ (empty->getNumStages(), 0u);
    empty->prepareLayout();
    EXPECT_TRUE (empty->getFillPath().isEmpty());
    vantor_test::paintDisplay (*empty);
}

TEST_F (GraphicDisplayHandlerTest, DraggingAHandleSendsGesturesAndAutomationMovesTheDisplay)
{
    const int cutoff = FakeController::soundId (FakeController::soundPrototype, 3);
    const int resonance = FakeController::soundId (FakeController::soundPrototype, 4);
    controller.names["Sound Filter Resonance"] = resonance;
    controller.steps[resonance] = 4; // real range 0..4

    auto* d = make ({ { "stageCount", 1 },
                      { "yIndex00", "Sound Filter Cutoff" },
                      { "sIndex00", "Sound Filter Resonance" },
                      { "verticalBounds00", 100 } });
    // Matches the parameter's range of 0..4, so that the slope is held in real units.
    d->setStageDirectionMaximum (0, 2, 4.0f);
    // handle at the base's default position (0, 0): a press there grabs the vertical direction
    d->mouseDown (vantor_test::mouseAt (*d, { 0, 0 }, juce::ModifierKeys::leftButtonModifier, { 0, 0 }));
    // 25 pixels up, out of the 100 in verticalBounds00, raises the value from 0 to 0.25.
    d->mouseDrag (vantor_test::mouseAt (*d, { 0, -25 }, juce::ModifierKeys::leftButtonModifier, { 0, 0 }));
    d->mouseUp (vantor_test::mouseAt (*d, { 0, -25 }, juce::ModifierKeys::leftButtonModifier, { 0, 0 }));

    const auto id = std::to_string (cutoff);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin " + id, "value " + id + " 0.250", "end " + id }));

    // a bound vertical value comes normalised; a slope re-reads the real value
    cache->parameterChanged (cutoff, 0.75f);
    EXPECT_FLOAT_EQ (d->getStageDirectionValue (0, 1), 0.75f);
    // The controller must hold the value before the change is announced; 0.5 of the range 0..4
    // comes out as 2.0.
    controller.values[resonance] = 0.5f;
    cache->parameterChanged (resonance, 0.5f);
    EXPECT_FLOAT_EQ (d->getStageDirectionValue (0, 2), 2.0f);

    // and the slope goes back normalised
    controller.calls.clear();
    // 3.0 out of 4 is sent as 0.75. The handler is called directly, without a mouse gesture, so no
    // begin or end surrounds the value.
    handlerFor<corvant::GraphicDisplayTypeHandler> ("graphicdisplay").displayValueChanged (d, resonance, 3.0f);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "value " + std::to_string (resonance) + " 0.750" }));
}
