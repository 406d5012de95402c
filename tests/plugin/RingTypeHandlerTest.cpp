/*
 * Checks how an xyring element becomes a ring bound to controller parameters, and how values then
 * travel both ways. Building the editor cache registers the handler under test. Parameter changes
 * enter through the cache and must reach the ring's values or display mode; mouse events enter
 * through the ring's XY control and must come out as recorded controller calls. No message loop
 * runs, so the tests deliver the ring's own changes by calling valueChanged.
 */
#include "plugin/RingTypeHandler.h"

#include "tests/gui/GuiTestKit.h"
#include "tests/gui/components/ControlTestKit.h"

#include <gtest/gtest.h>

using corvant::RingTypeHandler;
using Morvex::RingComponent;

namespace
{
struct RingHandlerTest : ::testing::Test
{
    RingHandlerTest()
    {
        // Names, steps and callback must be set before the cache is built: its construction runs
        // registerHandlers, the only place that sets handler.
        controller.names = { { "Instrument Sound Macro 001", 4001 }, { "Instrument Sound Macro 002", 4002 }, { "Global Ring Animation", 4010 } };
        controller.steps[4010] = 2;
        controller.registerHandlers = [this] (corvant::GUIComponentBuilder& builder)
        {
            handler = new RingTypeHandler();
            builder.registerTypeHandler (handler);
        };
        cache = std::make_unique<EditorCache> (controller);
    }

    ~RingHandlerTest() override
    {
        // The rings go before the cache they were built through.
        owned.clear();
        cache.reset();
    }

    RingComponent* makeRing (vantor_test::Attributes attributes)
    {
        auto* ring = dynamic_cast<RingComponent*> (handler->addNewComponentFromState (vantor_test::element ("xyring", attributes), nullptr));
        owned.add (ring);
        return ring;
    }

    /** A parameter change as the editor cache hands it on. */
    void change (int id, float value)
    {
        cache->parameterChanged (id, value);
    }

    vantor_test::FakeController controller;
    RingTypeHandler* handler = nullptr;
    std::unique_ptr<EditorCache> cache;
    juce::OwnedArray<juce::Component> owned;
};

const vantor_test::Attributes macros { { "xIndex", "Instrument Sound Macro 001" }, { "yIndex", "Instrument Sound Macro 002" },
                                       { "animationIndex", "Global Ring Animation" }, { "bounds", "0, 0, 224, 224" } };
} // namespace

TEST (RingTypeHandler, WithoutAControllerNoRingIsBuilt)
{
    RingTypeHandler handler;
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("xyring", { { "xIndex", "1" } }), nullptr), nullptr);
}

TEST_F (RingHandlerTest, BindsBothAxesAndMovesWithTheirParameters)
{
    auto* ring = makeRing (macros);
    ASSERT_NE (ring, nullptr);
    EXPECT_EQ (ring->getXParameterIndex(), 4001);
    EXPECT_EQ (ring->getYParameterIndex(), 4002);
    EXPECT_EQ ((int) ring->getProperties()["animationIndex"], 4010);
    EXPECT_EQ (ring->getWidth(), 224);

    change (4001, 0.25f);
    change (4002, 0.75f);
    EXPECT_DOUBLE_EQ ((double) ring->getXValue().getValue(), 0.25);
    EXPECT_DOUBLE_EQ ((double) ring->getYValue().getValue(), 0.75);
    EXPECT_TRUE (controller.calls.empty()) << "nothing goes back while nobody drags";

    auto* unbound = makeRing ({});
    EXPECT_EQ (unbound->getXParameterIndex(), INT_MAX);
    EXPECT_TRUE (unbound->isAnimating()) << "without animationIndex: layered and animating";
    EXPECT_FALSE (unbound->isArtworkLoaded());
}

TEST_F (RingHandlerTest, TheAnimationParameterSelectsTheDisplayMode)
{
    auto* ring = makeRing (macros);
    // With 2 as the top real value, 1.0 gives 2 (layers, animating), 0.5 gives 1 (layers, still)
    // and 0.0 gives 0 (static composition). The fourth case goes back up from 0, so the artwork
    // must also be unloaded again.
    struct Case { float normalised; bool loaded, animating; };

    // Real values 0 .. 2: 0.4 truncates to the static composition.
    for (auto c : { Case { 1.0f, false, true }, Case { 0.5f, false, false }, Case { 0.0f, true, false }, Case { 1.0f, false, true },
                    Case { 0.2f, true, false } })
    {
        change (4010, c.normalised);
        EXPECT_EQ (ring->isArtworkLoaded(), c.loaded) << c.normalised;
        EXPECT_EQ (ring->isAnimating(), c.animating) << c.normalised;
    }
}

TEST_F (RingHandlerTest, ADragReachesTheControllerInsideOneGesturePerAxis)
{
    auto* ring = makeRing (macros);
    auto& xy = ring->getXYControl();

    // The 12-pixel insets leave 200 pixels of travel: x = (62 - 12) / 200 = 0.25, and y counts
    // upwards, so 1 - 0.25 = 0.75. One delivery sends both axes.
    xy.mouseDown (vantor_test::mouseAt (xy, { 62, 62 }));
    ring->valueChanged (ring->getXValue()); // the asynchronous delivery
    xy.mouseDrag (vantor_test::mouseAt (xy, { 162, 162 }));
    ring->valueChanged (ring->getXValue());
    // No delivery by hand follows: the release itself must send its last values, 1.0 and 1.0,
    // before it ends the gestures.
    xy.mouseUp (vantor_test::mouseAt (xy, { 212, 12 }));

    const std::vector<std::string> expected { "begin 4001", "begin 4002", "value 4001 0.250", "value 4002 0.750",
                                              "value 4001 0.750", "value 4002 0.250", "value 4001 1.000", "value 4002 1.000",
                                              "end 4001", "end 4002" };
    EXPECT_EQ (controller.calls, expected);
}

TEST_F (RingHandlerTest, ChangesWhileAButtonIsHeldElsewhereAreNotEchoed)
{
    auto* ring = makeRing (macros);
    const auto saved = juce::ModifierKeys::currentModifiers;
    // The modifiers are global to the process, so they are put back before the checks. A held
    // button alone must not pass for a drag of the ring.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    change (4001, 0.6f);
    ring->valueChanged (ring->getXValue());
    change (4002, 0.3f);
    ring->valueChanged (ring->getYValue());

    juce::ModifierKeys::currentModifiers = saved;
    // The float is widened for the comparison because 0.6f and 0.6 differ as doubles.
    EXPECT_DOUBLE_EQ ((double) ring->getXValue().getValue(), (double) 0.6f);
    EXPECT_TRUE (controller.calls.empty()) << "a host or another control moved the macro: no automation back";
}
