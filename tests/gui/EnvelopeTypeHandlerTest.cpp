/*
 * Builds envelope editors from element attributes and reads back what the handler set on the
 * component: parameter ids, behaviours, handle looks, colours and range-checked counts. The later
 * tests follow values both ways: mouse events and displayValueChanged end in controller.calls,
 * while cache->parameterChanged carries a value from the host's side to the component. The fixture
 * fills controller.steps before an element is made, so the conversions between normalised and real
 * values have their step counts in time.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/EnvelopeTypeHandler.h"
#include "gui/components/EnvelopeComponent.h"

#include <thread>

namespace
{
using namespace vantor_test;
using corvant::EnvelopeComponent;
using Env = EnvelopeComponent;

/** Envelope elements over the fake controller. Ids: stage count 50 (31 steps), slopes 60..
    (4 steps, so their real and normalised values differ), rates and levels 70.. */
struct EnvelopeHandlerTest : ElementTest
{
    EnvelopeHandlerTest()
    {
        // With 31 steps the controller turns the normalised value 4/31 into the real value 4.
        controller.steps[50] = 31;

        // Four steps make a real value four times the normalised one, so a conversion left out or
        // done twice shows up as a wrong number: 0.5 has to arrive as 2.
        for (int id = 60; id < 70; ++id)
            controller.steps[id] = 4;
    }

    Env* makeEnvelope (Attributes attributes)
    {
        auto* envelope = make<Env> ("envelope", attributes);
        EXPECT_NE (envelope, nullptr);

        // EXPECT_NE does not leave the function, so the null case is still guarded here and
        // callers assert again. The size leaves 300 by 100 pixels between the outermost pixels,
        // which makes a vertical drag of 10 pixels a level change of 0.1.
        if (envelope != nullptr)
            envelope->setSize (301, 101);

        return envelope;
    }

    corvant::EnvelopeTypeHandler& handler() { return handlerFor<corvant::EnvelopeTypeHandler> ("envelope"); }

    // The envelope is both the event component and the originator, so p is in its own coordinates.
    // The same point is passed as the mouse-down position, so an event made here reports no
    // distance from the start of a drag; movement shows only between successive events.
    juce::MouseEvent at (Env& env, juce::Point<float> p, int mods = juce::ModifierKeys::leftButtonModifier)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &env, &env,
                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
    }
};

TEST_F (EnvelopeHandlerTest, AnElementWithoutAttributesGivesThreeFixedStagesWithUnboundSlopes)
{
    auto* env = makeEnvelope ({});
    ASSERT_NE (env, nullptr);
    EXPECT_EQ (env->getNumStages(), 3u);
    EXPECT_FALSE (env->isStageCountVariable());
    EXPECT_EQ (env->getActiveStageCount(), 3);

    for (size_t s = 0; s < 3; ++s)
    {
        // Without a parameter id a rate or level direction is disabled, but a slope stays enabled:
        // it can be edited with no parameter behind it, and INT_MAX is the id that says so.
        EXPECT_FALSE (env->isStageDirectionEnabled (s, Env::rateAxis));
        EXPECT_FALSE (env->isStageDirectionEnabled (s, Env::levelAxis));
        EXPECT_TRUE (env->isStageDirectionEnabled (s, Env::slopeAxis));
        EXPECT_EQ (env->getStageDirectionParameterIndex (s, Env::slopeAxis), INT_MAX);
        EXPECT_EQ (env->getStageHandleSize (s), juce::Point<float> (20, 20));
        EXPECT_EQ (env->getStageHandleRadius (s), 2.0f);
        EXPECT_EQ (env->getStageSlopeHandleSize (s), juce::Point<float> (20, 20));
        EXPECT_EQ (env->getStageSlopeHandleRadius (s), 6.0f);
    }

    EXPECT_EQ (env->getFont().getHeight(), 13.0f);
    EXPECT_FALSE (env->getLastStageLevelIsAlwaysZero());
}

TEST_F (EnvelopeHandlerTest, AutomaticIndicesNumberTheStagesConsecutively)
{
    // The ids given for stage 0 are continued by the number of ids one stage uses. With a slope
    // that is three, so stage 2 has rate 10 + 2 * 3 = 16; without one it is two, and stage 2 has
    // rate 10 + 2 * 2 = 14.
    const struct { const char* name; bool slope; std::vector<int> rates, levels, slopes; } cases[] = {
        { "with slopes", true, { 10, 13, 16, 19 }, { 11, 14, 17, 20 }, { 12, 15, 18, 21 } },
        { "without slopes", false, { 10, 12, 14, 16 }, { 11, 13, 15, 17 }, { INT_MAX, INT_MAX, INT_MAX, INT_MAX } },
    };

    for (auto& c : cases)
    {
        auto node = element ("envelope", { { "stageCount", 4 }, { "autoIndex", true }, { "rate00", "10" }, { "level00", "11" },
                                           { "levelDefault00", 0.25 } });

        // This one attribute is the difference between the two cases. It sets the distance between
        // stages and also decides whether the slopes are enabled.
        if (c.slope)
            node.setProperty ("slope00", "12", nullptr);

        auto* env = make<Env> (node);
        ASSERT_NE (env, nullptr);

        for (size_t s = 0; s < 4; ++s)
        {
            EXPECT_EQ (env->getStageDirectionParameterIndex (s, Env::rateAxis), c.rates[s]) << c.name;
            EXPECT_EQ (env->getStageDirectionParameterIndex (s, Env::levelAxis), c.levels[s]) << c.name;
            EXPECT_EQ (env->getStageDirectionParameterIndex (s, Env::slopeAxis), c.slopes[s]) << c.name;
            EXPECT_EQ (env->isStageDirectionEnabled (s, Env::slopeAxis), c.slope) << c.name;
            // The default is given for stage 0 alone and is expected at all four stages.
            EXPECT_EQ (env->getStageDirectionDefault (s, Env::levelAxis), 0.25f) << c.name;
        }

        // The last level id, 20 or 17, is written in no attribute, so a binding on it shows that
        // the derived ids reach the cache too.
        EXPECT_GT (cache->getNumBindings (c.levels[3]), 0) << "bound ids are registered";
    }
}

TEST_F (EnvelopeHandlerTest, PerStageAttributesAndHandleLooksCarryToLaterStages)
{
    // The colour has to be known to the manager before the element is made, because the attribute
    // refers to it by name.
    const auto named = juce::Colour (0xff123456);
    corvant::ColourManager::getInstance()->addColour ("envelope test colour", named);

    auto* env = makeEnvelope ({ { "stageCount", 4 },
                                { "rate00", "70" }, { "level00", "71" }, { "slope01", "62" },
                                { "horizontalBehaviour01", "slave" }, { "horizontalOffset01", 0.5 }, { "horizontalBounds01", 2.0 },
                                { "verticalBehaviour02", "Relative" }, { "verticalBehaviour03", "limit" }, { "verticalGuide03", true },
                                { "handleRadius01", 5.0 }, { "handleSize02", "30, 12" },
                                { "handleLineColourHovered01", "envelope test colour" },
                                { "handleLineColourHovered02", "no such colour" } });
    ASSERT_NE (env, nullptr);

    EXPECT_TRUE (env->isStageDirectionEnabled (0, Env::rateAxis));
    EXPECT_EQ (env->getStageDirectionParameterIndex (0, Env::levelAxis), 71);
    // Ids do not carry over: with no autoIndex, a stage without its own rate attribute has its
    // rate disabled.
    EXPECT_FALSE (env->isStageDirectionEnabled (1, Env::rateAxis));
    EXPECT_EQ (env->getStageDirectionParameterIndex (1, Env::slopeAxis), 62);

    EXPECT_EQ (env->getStageDirectionBehaviour (1, Env::rateAxis), Env::slaveBehaviour);
    EXPECT_EQ (env->getStageDirectionOffset (1, Env::rateAxis), 0.5f);
    EXPECT_EQ (env->getStageDirectionBounds (1, Env::rateAxis), 2.0f);
    // Offsets and bounds belong to the stage that names them. Stage 1 has bounds 2, while stage 2
    // is back at 1.
    EXPECT_EQ (env->getStageDirectionBounds (2, Env::rateAxis), 1.0f);
    EXPECT_EQ (env->getStageDirectionBehaviour (2, Env::levelAxis), Env::absoluteBehaviour) << "words are compared exactly";
    EXPECT_EQ (env->getStageDirectionBehaviour (3, Env::levelAxis), Env::limitBehaviour);
    EXPECT_TRUE (env->getStageDirectionGuide (3, Env::levelAxis));

    // Radius and size carry separately. The radius 5 from stage 1 holds up to stage 3, and the
    // size 30 by 12 starts at stage 2; the stages before them keep the defaults 2 and 20 by 20.
    const float radii[] = { 2, 5, 5, 5 };
    const juce::Point<float> sizes[] = { { 20, 20 }, { 20, 20 }, { 30, 12 }, { 30, 12 } };

    for (size_t s = 0; s < 4; ++s)
    {
        EXPECT_EQ (env->getStageHandleRadius (s), radii[s]) << s;
        EXPECT_EQ (env->getStageHandleSize (s), sizes[s]) << s;
    }

    env->setUseEditStateColours (true);
    EXPECT_NE (env->getStageHandleLineColour (0, Env::hoveredState), named);
    EXPECT_EQ (env->getStageHandleLineColour (1, Env::hoveredState), named);
    // Stage 2 names an unknown colour and stage 3 names none, so reading stage 3 shows the colour
    // of stage 1 passing through both. An unknown element colour, in contrast, turns green.
    EXPECT_EQ (env->getStageHandleLineColour (3, Env::hoveredState), named) << "an unknown name keeps the carried colour";
}

TEST_F (EnvelopeHandlerTest, ElementColoursDeriveFromTheTintAndUnknownNamesAreGreen)
{
    corvant::ColourManager::getInstance()->addColour ("envelope tint", juce::Colour (0xff2040c0));
    auto* env = makeEnvelope ({ { "tintColour", "envelope tint" }, { "guideColour", "no such colour" } });
    ASSERT_NE (env, nullptr);
    EXPECT_EQ (env->findColour (Env::lineColourId), juce::Colour (0xff2040c0));
    // The tint alone is given: the line takes it unchanged and the end colour takes it at a tenth
    // of its alpha.
    EXPECT_EQ (env->findColour (Env::endColourId), juce::Colour (0xff2040c0).withMultipliedAlpha (0.1f));
    EXPECT_EQ (env->findColour (Env::guideColourId), juce::Colour (0xff008000));
}

TEST_F (EnvelopeHandlerTest, CountsAndSustainStagesFromTheDescriptionAreRangeChecked)
{
    // Both counts are limited to 0 .. 64, and text that is no number reads as 0. The minimum is
    // checked on its own and not against the stage count, so 0 stages with a minimum of 1 stays as
    // it is.
    const struct { juce::var stageCount, minStageCount; int stages; size_t minimum; } counts[] = {
        { 0, 1, 0, 1 }, { -5, -5, 0, 0 }, { 1000, 500, 64, 64 }, { "lots", 2, 0, 2 }, { 31, 2, 31, 2 },
    };

    for (auto& c : counts)
    {
        auto* env = makeEnvelope ({ { "stageCount", c.stageCount }, { "minStageCount", c.minStageCount }, { "stageCountVariable", true } });
        ASSERT_NE (env, nullptr);
        EXPECT_EQ (env->getNumStages(), (size_t) c.stages) << c.stageCount.toString();
        EXPECT_EQ (env->getMinStageCount(), c.minimum) << c.minStageCount.toString();
        // The active count has to stay within the existing stages even when the minimum is larger,
        // as in the rows with 0 stages and a minimum of 1 or 2.
        EXPECT_LE (env->getActiveStageCount(), c.stages);
    }

    // With three stages a sustain position has to lie below 3. A fraction such as 2.5 is kept,
    // while 3, negative, huge and non-numeric values all give 0.
    const struct { juce::var sustain; float slot; } sustains[] = {
        { 1, 1.0f }, { 2.5, 2.5f }, { 3, 0.0f }, { -1, 0.0f }, { "1e30", 0.0f }, { "nan", 0.0f },
    };

    for (auto& c : sustains)
    {
        auto* env = makeEnvelope ({ { "stageCount", 3 }, { "sustainStage", c.sustain } });
        ASSERT_NE (env, nullptr);
        EXPECT_EQ (env->getParameterValueAt (Env::sustainSlot), c.slot) << c.sustain.toString();
    }

    auto* empty = makeEnvelope ({ { "stageCount", 0 }, { "rate00", "70" } });
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->getNumStages(), 0u) << "no per-stage attribute makes a stage";
}

TEST_F (EnvelopeHandlerTest, DraggingAHandleSendsGesturesWithNormalisedValues)
{
    auto* env = makeEnvelope ({ { "stageCount", 2 }, { "rate00", "70" }, { "level00", "71" }, { "slope00", "60" },
                                { "rate01", "72" }, { "level01", "73" }, { "lastStageLevelIsAlwaysZero", true } });
    ASSERT_NE (env, nullptr);
    // Two equal rates share the 300 pixels, which puts the handle of stage 0 at x = 150, and its
    // level of 0.5 puts it halfway up.
    env->setStageDirectionValue (0, Env::rateAxis, 1.0f);
    env->setStageDirectionValue (0, Env::levelAxis, 0.5f);
    env->setStageDirectionValue (1, Env::rateAxis, 1.0f);
    // The mouse has to hit the handle where the new values put it, so the layout is brought up to
    // date before the press.
    env->setNeedsLayout (true);
    env->layoutIfNeeded();

    // The handle of stage 0 at (150, 51): 40 pixels up raise the level by 0.4.
    controller.calls.clear();
    env->mouseDown (at (*env, { 150, 51 }));
    env->mouseDrag (at (*env, { 150, 31 }));
    env->mouseDrag (at (*env, { 150, 11 }));
    env->mouseUp (at (*env, { 150, 11 }));
    // The press opens a gesture for both ids of the handle. Going from y 51 to 31 is 20 of 100
    // pixels, so the level goes from 0.5 to 0.7, and the next 20 pixels give 0.9. As x stays at
    // 150, the rate gets its gesture but no value.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 70", "begin 71", "value 71 0.700", "value 71 0.900", "end 70",
                                                             "end 71" }));

    // Slopes travel in real units inside the editor: the controller gets them normalised.
    controller.calls.clear();
    // Id 60 has four steps, so 0.5 becomes 0.5 / 4 = 0.125. Id 71 has none and passes unchanged.
    handler().displayValueChanged (env, 60, 0.5f);
    handler().displayValueChanged (env, 71, 0.5f);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "value 60 0.125", "value 71 0.500" }));
}

TEST_F (EnvelopeHandlerTest, AutomationReachesHandlesAndTheStageCountWithinTheUpdaterInterval)
{
    auto* env = makeEnvelope ({ { "stageCount", 8 }, { "stageCountVariable", true }, { "stageCountIndex", "50" },
                                { "rate00", "70" }, { "level00", "71" }, { "slope00", "60" } });
    ASSERT_NE (env, nullptr);

    // The changes come from a second thread, which is joined before the message loop runs. The
    // stage count is sent last and is the one waited for; the level and the slope are then read
    // without a wait of their own.
    std::thread host ([this] {
        cache->parameterChanged (71, 0.25f);
        cache->parameterChanged (60, 0.5f);
        cache->parameterChanged (50, 4.0f / 31.0f);
    });
    host.join();

    EXPECT_TRUE (runMessageLoopUntil ([env] { return env->getActiveStageCount() == 5; }, 1000));
    EXPECT_EQ (env->getStageDirectionValue (0, Env::levelAxis), 0.25f);
    EXPECT_EQ (env->getStageDirectionValue (0, Env::slopeAxis), 2.0f) << "a slope arrives in real units";
    EXPECT_FLOAT_EQ (env->getParameterValueAt (Env::stageCountSlot), 5.0f) << "the real value 4 means five stages";
}

TEST_F (EnvelopeHandlerTest, AnEditorOnThePrototypeFollowsTheSelectedSound)
{
    // This is 8192 + 4093 * 4096 + 713 = 16773833, the id that a Sound name stands for in an
    // element.
    const int prototypeLevel = FakeController::soundId (FakeController::soundPrototype, 713);
    controller.names["Sound Env 1 Level 00"] = prototypeLevel;
    auto* env = makeEnvelope ({ { "stageCount", 1 }, { "level00", "Sound Env 1 Level 00" } });
    ASSERT_NE (env, nullptr);
    EXPECT_EQ (env->getStageDirectionParameterIndex (0, Env::levelAxis), prototypeLevel);

    // The host reports the id of sound 2, which the controller maps back to the prototype id the
    // editor is bound to. The call is made on the test's own thread, and the value is expected at
    // once, without running the message loop.
    controller.activeSound = 2;
    cache->parameterChanged (FakeController::soundId (2, 713), 0.7f);
    EXPECT_FLOAT_EQ (env->getStageDirectionValue (0, Env::levelAxis), 0.7f);

    cache->parameterChanged (FakeController::soundId (1, 713), 0.1f);
    EXPECT_FLOAT_EQ (env->getStageDirectionValue (0, Env::levelAxis), 0.7f) << "a sound not shown changes nothing";
}

} // namespace
