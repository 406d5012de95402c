/*
 * Checks how envelope and curve elements are turned into multi-stage displays and how these
 * exchange values with the controller. An element's attributes set up the stages, each with an x,
 * a y and a slope direction, bound to single parameters or together to one data block. Changes
 * from the host go through the cache to the handler, which reads the controller's stored value.
 * Edits travel back as normalised values or as whole blocks inside a gesture. Much of the rest
 * fixes what absent, misspelt or out-of-range attributes give.
 */
#include "GuiTestKit.h"
#include "components/GraphicDisplay2TestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/CurveTypeHandler.h"
#include "gui/builder/Envelope2TypeHandler.h"
#include "gui/components/CurveComponent.h"
#include "gui/components/EnvelopeComponent2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using corvant::CurveComponent;
using corvant::EnvelopeComponent2;
using corvant::GraphicDisplayComponent2;
using vantor_test::FakeController;

namespace
{
/** The fake controller with data parameters: blocks written are recorded in `calls`. */
struct BlockController : FakeController
{
    // Records the size in bytes next to the id, so a test can check both the order of the calls
    // and the amount of data.
    void setParameterMemoryBlock (int id, const juce::MemoryBlock& block) override
    {
        calls.push_back ("block " + std::to_string (id) + " " + std::to_string (block.getSize()));
        blocks[id] = block;
    }

    // An id that was never written gives an empty block, so reading it does not add an entry to
    // the map.
    juce::MemoryBlock getParameterMemoryBlock (int id) const override
    {
        const auto found = blocks.find (id);
        return found != blocks.end() ? found->second : juce::MemoryBlock();
    }

    std::map<int, juce::MemoryBlock> blocks;
};

// Holds a controller with named parameters, a cache and the components a test builds. Components
// are made through the handler the builder picks, without a parent, and live until the end of the
// test.
struct Display2HandlerTest : ::testing::Test
{
    // The member initialisers have already made the cache when this body runs. That is early
    // enough, since the names and colours are looked up when an element that uses them is built.
    Display2HandlerTest()
    {
        controller.names["Sound Arp Pattern"] = FakeController::soundId (FakeController::soundPrototype, 400);
        controller.names["Sound Arp Step Count"] = FakeController::soundId (FakeController::soundPrototype, 401);
        corvant::ColourManager::getInstance()->addColour ("testEnvelopeRed", juce::Colours::red);
        corvant::ColourManager::getInstance()->addColour ("testEnvelopeBlue", juce::Colours::blue);
    }

    // Builds the component an element describes and gives it a size. The result is null if the
    // type has no handler, if the handler builds nothing, or if the component is of another class,
    // so callers check it before use.
    template <typename ComponentType>
    ComponentType* make (const char* type, vantor_test::Attributes attributes)
    {
        auto node = vantor_test::element (type, attributes);
        auto* handler = cache->getBuilder().getHandlerForState (node);
        EXPECT_NE (handler, nullptr);

        if (handler == nullptr)
            return nullptr;

        auto* component = handler->addNewComponentFromState (node, nullptr);
        // Stored before the cast below, so a component of an unexpected class is still deleted.
        owned.add (component);

        // Handle positions depend on the size, so it is set here, before a test lays out or drags
        // anything.
        if (component != nullptr)
            component->setBounds (0, 0, 400, 100);

        return dynamic_cast<ComponentType*> (component);
    }

    // The type must have a registered handler, because the result of the cast is dereferenced
    // without a check.
    corvant::ComponentTypeHandlerBase& handlerFor (const char* type)
    {
        return *dynamic_cast<corvant::ComponentTypeHandlerBase*> (cache->getBuilder().getHandlerForState (juce::ValueTree (type)));
    }

    // The id that the name "Sound Arp Pattern" is mapped to in the constructor.
    static int pattern() { return FakeController::soundId (FakeController::soundPrototype, 400); }

    BlockController controller;
    std::unique_ptr<::EditorCache> cache { std::make_unique<::EditorCache> (controller) };
    // Declared last and so destroyed first: the components go while the cache and the controller
    // still exist.
    juce::OwnedArray<juce::Component> owned;
};
} // namespace

TEST (Envelope2TypeHandlers, WithoutAControllerNothingIsBuilt)
{
    corvant::Envelope2TypeHandler envelope;
    corvant::CurveTypeHandler curve;
    juce::Component parent;
    EXPECT_EQ (envelope.addNewComponentFromState (vantor_test::element ("envelope2", { { "stageCount", 3 } }), &parent), nullptr);
    EXPECT_EQ (curve.addNewComponentFromState (vantor_test::element ("curve", { { "stageCount", 3 } }), &parent), nullptr);
    // A refused element must not leave a half-built child in the parent either.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (Display2HandlerTest, AutoIndexNumbersTheStagesAndAbsentIndexesDisable)
{
    // Stage 00 names 100 for x and 101 for y, and automatic numbering goes on in pairs: stage n
    // gets 100 + 2n and 101 + 2n, so stage 2 has 104 and 105. The slope has no starting index and
    // stays unbound.
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 3 },
                                                       { "autoIndex", true },
                                                       { "xIndex00", 100 },
                                                       { "yIndex00", 101 },
                                                       { "yDefault00", 0.4 },
                                                       { "horizontalBehaviour01", "abslimit" },
                                                       { "horizontalBehaviour02", "Absolute" },
                                                       { "verticalBehaviour02", "Absolute" },
                                                       { "handleRadius00", 5 },
                                                       { "handleSize01", "8,6" } });
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getNumStages(), 3u);

    struct Binding
    {
        size_t stage;
        int axis, index;
    };

    const Binding bindings[] = { { 0, 0, 100 }, { 0, 1, 101 }, { 1, 0, 102 }, { 1, 1, 103 }, { 2, 0, 104 }, { 2, 1, 105 } };

    for (auto& b : bindings)
        EXPECT_EQ (e->getStageDirectionParameterIndex (b.stage, b.axis), b.index) << b.stage << " " << b.axis;

    EXPECT_FALSE (e->isStageDirectionEnabled (1, 2)); // no slope bound
    EXPECT_EQ (e->getStageDirectionBehaviour (1, 0), GraphicDisplayComponent2::abslimit);
    // The two axes do not accept the same spelling: "Absolute" is known for the vertical
    // behaviour, but for the horizontal one it falls back to relative.
    EXPECT_EQ (e->getStageDirectionBehaviour (2, 0), GraphicDisplayComponent2::relative); // case-sensitive words
    EXPECT_EQ (e->getStageDirectionBehaviour (2, 1), GraphicDisplayComponent2::absolute);
    EXPECT_FLOAT_EQ (e->getStageDirectionDefault (2, 1), 0.4f); // stage 00's default carries
    // Stage 00's radius carries on to stage 1, as its default does.
    EXPECT_FLOAT_EQ (e->getStageHandleRadius (1), 5.0f);
    // Values carry forwards, never back: the size given at stage 01 reaches stage 2, while stage 0
    // keeps the built-in 20 by 20.
    EXPECT_EQ (e->getStageHandleSize (0), juce::Point<float> (20.0f, 20.0f));
    EXPECT_EQ (e->getStageHandleSize (2), juce::Point<float> (8.0f, 6.0f));

    // without autoIndex and xIndex00, stage 0's x is off and at its default
    auto* plain = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 2 }, { "yIndex00", 101 }, { "xDefault00", 0.3 } });
    ASSERT_NE (plain, nullptr);
    EXPECT_FALSE (plain->isStageDirectionEnabled (0, 0));
    EXPECT_FLOAT_EQ (plain->getStageDirectionValue (0, 0), 0.3f);
    EXPECT_TRUE (plain->isStageDirectionEnabled (0, 1));
    EXPECT_FALSE (plain->isStageDirectionEnabled (1, 1)); // stage 01 names no index
}

TEST_F (Display2HandlerTest, AnEnvelopeWithoutSettingsHasAFixedCountNoLoopsAndLevelZero)
{
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 4 } });
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getNumStages(), 4u);
    EXPECT_FALSE (e->isStageCountVariable());
    EXPECT_FALSE (e->isClockActive());
    EXPECT_EQ (e->getFirstStageLevelMode(), 0);
    EXPECT_EQ (e->getLastStageLevelMode(), 0);
    EXPECT_FLOAT_EQ (e->getParameterValueAt (EnvelopeComponent2::clockMaxResolutionParameter), 32.0f);
    EXPECT_EQ (e->getStageAreaEdges (3), 12);

    struct Case
    {
        const char* first;
        const char* last;
        int firstMode, lastMode;
    };

    // The last stage knows more words than the first: "free" is mode 4 at the end but falls back
    // to 0 at the start. "Center" with a capital is unknown and gives 0 as well.
    const Case cases[] = { { "center", "free", 2, 4 }, { "Center", "slave", 0, 1 }, { "free", "wrap", 0, 3 } };

    for (auto& c : cases)
    {
        auto* m = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 2 }, { "firstStageLevel", c.first }, { "lastStageLevel", c.last } });
        ASSERT_NE (m, nullptr);
        EXPECT_EQ (m->getFirstStageLevelMode(), c.firstMode) << c.first;
        EXPECT_EQ (m->getLastStageLevelMode(), c.lastMode) << c.last;
    }

    // a negative maxBeats widens to a huge count: 128; a negative minimum stays within the slots
    auto* odd = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 3 }, { "maxBeats", -4 }, { "stageCountVariable", true },
                                                         { "minStageCount", -1 }, { "sustainStage", 2 } });
    ASSERT_NE (odd, nullptr);
    EXPECT_EQ (odd->getMaxBeats(), 128u);
    EXPECT_EQ (odd->getNumStages(), 3u);
    EXPECT_FLOAT_EQ (odd->getParameterValueAt (EnvelopeComponent2::sustainStageParameter), 2.0f);

    // negative stage counts in the description give none, huge ones the most a display holds
    EXPECT_EQ (make<EnvelopeComponent2> ("envelope2", { { "stageCount", -7 } })->getNumStageSlots(), 0u);
    auto* huge = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 2000000000 }, { "handleRadius1500", 3 } });
    ASSERT_NE (huge, nullptr);
    EXPECT_EQ (huge->getNumStageSlots(), GraphicDisplayComponent2::maxStages);
    // The slots and the active count are limited alike, so a huge number in a description cannot
    // ask for that many stages.
    EXPECT_EQ (huge->getNumStages(), GraphicDisplayComponent2::maxStages);
}

TEST_F (Display2HandlerTest, StageCountAndLoopParametersTravelInRealUnits)
{
    // The step count is the scale between normalised and real values: with 16 steps a normalised
    // value v stands for the real value 16 v.
    controller.steps[FakeController::soundId (FakeController::soundPrototype, 401)] = 16;
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 8 },
                                                       { "stageCountVariable", true },
                                                       { "stageCountEditable", true },
                                                       { "stageCountIndex", "Sound Arp Step Count" } });
    ASSERT_NE (e, nullptr);

    // 5 of 16 steps (normalised 5 / 16) is an active count of 6; a host value beyond the slots is clamped
    const int count = FakeController::soundId (FakeController::soundPrototype, 401);
    controller.values[count] = 5.0f / 16.0f;
    cache->parameterChanged (count, 5.0f / 16.0f);
    EXPECT_EQ (e->getNumStages(), 6u);
    // A normalised 1.0 is step 16. Step 0 means one stage, so this asks for 17, and the 8 slots
    // set the limit.
    controller.values[count] = 1.0f;
    cache->parameterChanged (count, 1.0f);
    EXPECT_EQ (e->getNumStages(), 8u);

    // removing a stage writes the new count back, normalised
    controller.calls.clear();
    e->removeStage (0);
    ASSERT_FALSE (controller.calls.empty());
    // Seven of the eight stages remain. Seven stages are step 6, and 6 / 16 is 0.375.
    EXPECT_EQ (controller.calls.front(), "value " + std::to_string (FakeController::soundId (FakeController::soundPrototype, 401)) + " 0.375");
}

TEST_F (Display2HandlerTest, ABlockBoundCurveTravelsAsOneGestureAndIsRestoredFromTheController)
{
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 2 }, { "blockIndex", "Sound Arp Pattern" }, { "lastStageLevel", "free" } });
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getBlockParameterIndex(), pattern());
    EXPECT_TRUE (e->isStageDirectionEnabled (0, 0)); // the block enables every direction

    // The handle positions come from the layout, so it has to be up to date before one is read.
    e->prepareLayout();
    // A copy, because the drag moves the handle while the points below still refer to where it
    // started.
    const auto handle = e->getStage (1).handle.position;
    controller.calls.clear();
    // The first point presses the mouse, the other two move it. Each move sends the whole block
    // once, between a single begin and end.
    vantor_test::dragThrough (*e, { handle, handle + juce::Point<float> (0.0f, -10.0f), handle + juce::Point<float> (0.0f, -20.0f) });

    const auto id = std::to_string (pattern());
    // The 24 bytes are 2 stages with 3 floats of 4 bytes each.
    const std::vector<std::string> expected { "begin " + id, "block " + id + " 24", "block " + id + " 24", "end " + id };
    EXPECT_EQ (controller.calls, expected);
    EXPECT_EQ (controller.blocks[pattern()], e->getBlockData());

    // a preset or host change restores every stage from the controller's block
    const float values[] = { 0.25f, 0.5f, 0.0f, 0.75f, 1.0f, -0.5f };
    controller.blocks[pattern()] = juce::MemoryBlock (values, sizeof (values));
    // The 0.0 carries no information for a block parameter: the handler fetches the data from the
    // controller, which is why the block is stored first.
    cache->parameterChanged (pattern(), 0.0f);
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (1, 0), 0.75f);
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (1, 2), -0.5f);

    // a block of the wrong length restores what it holds and leaves the rest at the defaults
    controller.blocks[pattern()] = juce::MemoryBlock (values, 13);
    cache->parameterChanged (pattern(), 0.0f);
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (0, 1), 0.5f);
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (1, 0), 0.0f);
}

TEST_F (Display2HandlerTest, SlopeChangesAreReadInRealUnitsAndSentNormalised)
{
    const int slopeId = FakeController::globalId (20);
    // Must be set before the element is built, since the slope is read at creation and converted
    // with these steps.
    controller.steps[slopeId] = 2; // real -1..1 stand-in: 0..2 steps
    controller.values[slopeId] = 0.25f;
    // The temporary string behind c_str() lives until the end of this statement, so the pointer
    // stays valid for the whole call to make().
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 1 }, { "xIndex00", 100 }, { "sIndex00", std::to_string (slopeId).c_str() } });
    ASSERT_NE (e, nullptr);
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (0, 2), 0.5f); // 0.25 of 2 steps, read at creation

    controller.values[slopeId] = 1.0f;
    cache->parameterChanged (slopeId, 123.0f); // the value given is not used: the real value is read
    EXPECT_FLOAT_EQ (e->getStageDirectionValue (0, 2), 2.0f);

    controller.calls.clear();
    // The handler is itself the display's listener, so the test calls it directly in the display's
    // place. The slope arrives in real units and is divided by its 2 steps, giving 0.500, while
    // the x value of parameter 100 is already normalised and goes out unchanged.
    dynamic_cast<GraphicDisplayComponent2::Listener&> (handlerFor ("envelope2")).displayValueChanged (e, slopeId, 1.0f);
    dynamic_cast<GraphicDisplayComponent2::Listener&> (handlerFor ("envelope2")).displayValueChanged (e, 100, 0.3f);
    const std::vector<std::string> expected { "value " + std::to_string (slopeId) + " 0.500", "value 100 0.300" };
    EXPECT_EQ (controller.calls, expected);
}

TEST_F (Display2HandlerTest, ColoursComeFromTheTintTheElementAndStageZero)
{
    // The tint is the base for the display's colours, named colours replace single ones, and an
    // unknown name leaves the colour as it was.
    auto* e = make<EnvelopeComponent2> ("envelope2", { { "stageCount", 2 },
                                                       { "tintColour", "testEnvelopeRed" },
                                                       { "sustainLoopLineColour", "testEnvelopeRed" },
                                                       { "handleLineColourNormal00", "no such colour" },
                                                       { "handleLineColourHovered01", "testEnvelopeBlue" } });
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->findColour (GraphicDisplayComponent2::lineColourId), juce::Colours::red);
    // The tint also supplies weaker shades: the start colour gets about half its opacity, the
    // release loop line below about a quarter.
    EXPECT_EQ (e->findColour (GraphicDisplayComponent2::startColourId).getAlpha(), 128);
    EXPECT_EQ (e->findColour (EnvelopeComponent2::sustainLoopLineColourId), juce::Colours::red); // the element wins over the tint
    EXPECT_EQ (e->findColour (EnvelopeComponent2::releaseLoopLineColourId).getAlpha(), 64);

    // The per-state handle colours are read with this switched on. State 0 below is the normal one
    // and state 3 the hovered one, matching the attribute names above.
    e->setUseEditStateColours (true);
    EXPECT_EQ (e->getStageHandleColour (0, GraphicDisplayComponent2::handleLineColourId, 0), juce::Colours::red); // unknown name: kept
    EXPECT_EQ (e->getStageHandleColour (1, GraphicDisplayComponent2::handleLineColourId, 3), juce::Colours::blue);
}

TEST_F (Display2HandlerTest, ACurveElementShowsNoKeyboardUnlessAsked)
{
    // An element without the two attributes hides the keyboard but still moves the outer stages to
    // the edges, so the two defaults point in opposite directions.
    auto* plain = make<CurveComponent> ("curve", { { "stageCount", 2 } });
    auto* keyed = make<CurveComponent> ("curve", { { "stageCount", 2 }, { "drawKeyboard", true }, { "moveFirstAndLastStageToEdges", false } });
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (keyed, nullptr);
    EXPECT_FALSE (plain->getDrawKeyboard());
    EXPECT_TRUE (plain->getMoveFirstAndLastStageToEdges());
    EXPECT_TRUE (keyed->getDrawKeyboard());
    EXPECT_FALSE (keyed->getMoveFirstAndLastStageToEdges());
    // The component's own default is the opposite of the element's. The handler therefore has to
    // switch the keyboard off when the attribute is absent, and cannot just leave the setting
    // alone.
    EXPECT_TRUE (CurveComponent (nullptr).getDrawKeyboard()); // made in code, it shows the keyboard
}
