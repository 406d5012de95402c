/*
 * Builds sine, triangle, pulse, super-saw and LFO displays from element properties and checks what
 * each one ends up bound to. The fixture gives the fake controller a table of parameter names, an
 * element's property names one of them, and the finished display must hold that parameter's id at
 * the right position. The second test sends values through the fixture's cache and follows them
 * into the display. Controller values and step counts are set before the display that relies on
 * them is made.
 */
#include "GuiTestKit.h"

#include "gui/components/LFODisplayComponent.h"
#include "gui/components/PulseDisplayComponent.h"
#include "gui/components/SineDisplayComponent.h"
#include "gui/components/SuperSawDisplayComponent.h"
#include "gui/components/TriangleDisplayComponent.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
// The index is the place of a name in the fixture's table, so sound (3) is the id behind "Sound
// Sync".
int sound (int index)
{
    return FakeController::soundId (FakeController::soundPrototype, index);
}

struct PreviewHandlerTest : vantor_test::ElementTest
{
    PreviewHandlerTest()
    {
        const char* names[] = { "Sound Sym", "Sound Slope", "Sound Sat", "Sound Sync", "Sound Phase", "Sound Mix", "Sound Detune",
                                "Sound Shape", "Sound Rate", "Sound Active", "Sound LFO Phase", "Sound LFO Output", "Sound Width" };
        // The loop counter becomes the parameter number, so the order of the names matters: a name
        // inserted in the middle shifts the expected ids of those after it.
        for (int i = 0; i < (int) std::size (names); ++i)
            controller.names[names[i]] = sound (i);
    }
};
} // namespace

TEST_F (PreviewHandlerTest, EachElementMakesItsDisplayWithItsPositionsBound)
{
    auto* sine = make<SineDisplayComponent> ("sinedisplay", { { "symmetryIndex", "Sound Sym" }, { "syncPitchIndex", "Sound Sync" },
                                                              { "startPhaseIndex", "Sound Phase" } });
    ASSERT_NE (sine, nullptr);
    EXPECT_EQ (sine->getParameterIndexAt (0), sound (0));
    EXPECT_EQ (sine->getParameterIndexAt (1), GraphicDisplayComponent::unboundId);
    EXPECT_FLOAT_EQ (sine->getParameterValueAt (1), 0.5f); // no slope: the inner sine term is gone
    EXPECT_EQ (sine->getParameterIndexAt (3), sound (3));
    EXPECT_FLOAT_EQ (sine->getYMin(), -1.0f);
    EXPECT_FLOAT_EQ (sine->getYMax(), 1.0f);

    auto* triangle = make<TriangleDisplayComponent> ("triangledisplay", { { "syncPitchIndex", "Sound Sync" }, { "symmetryIndex", "Sound Sym" } });
    EXPECT_EQ (triangle->getParameterIndexAt (0), GraphicDisplayComponent::unboundId); // no such property here
    // The same sync property sits at position 2 here and at position 3 in the sine display;
    // positions belong to one display class and cannot be carried over.
    EXPECT_EQ (triangle->getParameterIndexAt (2), sound (3));

    auto* pulse = make<PulseDisplayComponent> ("pulsedisplay", { { "pulsewidthIndex", "Sound Width" } });
    EXPECT_EQ (pulse->getParameterIndexAt (0), sound (12));
    EXPECT_FLOAT_EQ (pulse->getPulseWidthScale(), 0.5f);

    auto* saws = make<SuperSawDisplayComponent> ("supersaw", { { "oscMixIndex", "Sound Mix" }, { "syncPitchIndex", "Sound Sync" } });
    EXPECT_FLOAT_EQ (saws->getParameterValueAt (6), 1.0f); // one saw without maxOscCount
    EXPECT_EQ (saws->getParameterIndexAt (4), sound (5));
    EXPECT_EQ (saws->getParameterIndexAt (2), sound (3));
    auto* more = make<SuperSawDisplayComponent> ("supersaw", { { "maxOscCount", 7 } });
    EXPECT_FLOAT_EQ (more->getParameterValueAt (6), 7.0f);

    auto* lfo = make<LFODisplayComponent> ("lfodisplay", { { "shapeIndex", "Sound Shape" }, { "rateIndex", "Sound Rate" },
                                                           { "phaseIndex", "Sound LFO Phase" }, { "outputIndex", "Sound LFO Output" } });
    EXPECT_TRUE (lfo->isActive()); // no activeIndex: always active
    EXPECT_EQ (lfo->getParameterIndexAt (7), sound (10));
    EXPECT_EQ (lfo->getInsetTopLeft(), juce::Point<float> (0, 0)); // the element's insets replace the creator's
}

TEST_F (PreviewHandlerTest, AutomationReachesTheDisplayAndRebuildsItsCurve)
{
    // a new display starts from the values as they are
    controller.values[sound (4)] = 0.4f;
    auto* started = make<SineDisplayComponent> ("sinedisplay", { { "startPhaseIndex", "Sound Phase" } });
    EXPECT_FLOAT_EQ (started->getParameterValueAt (4), 0.4f);

    auto* sine = make<SineDisplayComponent> ("sinedisplay", { { "syncPitchIndex", "Sound Sync" } });
    // The display gets a size and one layout pass before the value changes, so the check below
    // concerns a curve that was already laid out.
    sine->setBounds (0, 0, 64, 32);
    sine->prepareLayout();

    cache->parameterChanged (sound (3), 0.2f);
    EXPECT_FLOAT_EQ (sine->getParameterValueAt (3), 0.2f);
    EXPECT_TRUE (sine->isLayoutChanged());

    controller.steps[sound (7)] = 15;
    auto* lfo = make<LFODisplayComponent> ("lfodisplay", { { "shapeIndex", "Sound Shape" }, { "activeIndex", "Sound Active" },
                                                           { "activeMinValue", 0.5 }, { "phaseIndex", "Sound LFO Phase" } });
    EXPECT_FALSE (lfo->isActive());
    // 0.6 lies above the element's activeMinValue of 0.5, so this one change switches the display
    // from inactive to active.
    cache->parameterChanged (sound (9), 0.6f);
    EXPECT_TRUE (lfo->isActive());
    EXPECT_TRUE (lfo->isAnimatingPhase());
    // 10.5 / 15 is 0.7, which over the 15 steps set above stands at 10.5; the expected shape code
    // is its whole part, 10.
    cache->parameterChanged (sound (7), 10.5f / 15.0f);
    EXPECT_EQ (lfo->getShapeCode(), 10);
}
