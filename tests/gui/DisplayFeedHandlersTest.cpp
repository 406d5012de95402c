/*
 * Checks how values reach the oscilloscope, compressor and granular displays. They come by three
 * routes: from the element's properties when the display is built, from sample blocks that the
 * cache passes on from another thread, and from parameter changes handed to the type's handler. A
 * parameter binds to a display through an index property, and a position without one keeps a fixed
 * starting value. Fed samples become readable only after the display's timer tick.
 */
#include "GuiTestKit.h"
#include "support/AllocationCounter.h"

#include "gui/builder/CompressorTypeHandler.h"
#include "gui/builder/GranularTypeHandler.h"
#include "gui/builder/OscilloscopeTypeHandler.h"
#include "gui/components/CompressorComponent.h"
#include "gui/components/GranularOscComponent.h"
#include "gui/components/OscilloscopeComponent.h"

#include <thread>

namespace
{
using namespace vantor_test;
using corvant::CompressorComponent;
using corvant::GranularOscComponent;
using corvant::OscilloscopeComponent;
using P = OscilloscopeComponent::Position;

TEST_F (ElementTest, AnOscilloscopeWithoutPropertiesRunsFreeContinuousAndInterpolatedAtOneSamplePerColumn)
{
    auto* scope = make<OscilloscopeComponent> ("oscilloscope", {});
    ASSERT_NE (scope, nullptr);
    EXPECT_DOUBLE_EQ (scope->getZoomStep(), 1.0);
    EXPECT_EQ (scope->getParameterValueAt (P::continuousPosition), 1.0f);
    EXPECT_EQ (scope->getParameterValueAt (P::interpolatePosition), 1.0f);
    EXPECT_EQ (scope->getTriggerState(), OscilloscopeComponent::triggerOff);
    EXPECT_FLOAT_EQ (scope->getVerticalScaleFactor(), 1.0f);
    EXPECT_EQ (scope->getInsetTopLeft(), juce::Point<float> (0.0f, 0.0f)); // the element's insets replace (-2, 0)
    EXPECT_EQ (scope->getYMin(), -1.0f);
    EXPECT_EQ (scope->getYMax(), 1.0f);

    // A zoom of 0 is the wide end, 100 samples per step, while a scope without the property steps
    // by a single sample.
    auto* triggered = make<OscilloscopeComponent> ("oscilloscope", { { "trigger", true }, { "continuous", false }, { "zoom", 0.0 } });
    EXPECT_EQ (triggered->getTriggerState(), OscilloscopeComponent::triggerArmed);
    EXPECT_DOUBLE_EQ (triggered->getZoomStep(), 100.0);
}

TEST_F (ElementTest, TheEngineFeedReachesTheBoundOscilloscopeWithoutAllocating)
{
    // The same id goes into the bufferIndex property and into the feed call, and that is how the
    // cache finds this scope.
    const int id = FakeController::globalId (12);
    auto* scope = make<OscilloscopeComponent> ("oscilloscope", { { "bufferIndex", juce::String (id) }, { "continuous", false } });
    ASSERT_NE (scope, nullptr);
    cache->addChildComponent (scope);

    std::vector<float> block (256, 0.25f);
    // Starts at -1 so that a thread that never stored its count cannot pass for one without
    // allocations.
    int allocations = -1;
    std::thread audio ([&]
    {
        // Counts this thread alone, so allocations made elsewhere in the process do not disturb
        // the result.
        AllocationCounter counter (AllocationCounter::Scope::thisThread);
        cache->feedOscilloscope (id, block.data(), (int) block.size());
        allocations = (int) counter.count();
    });
    // The join also makes the count written by the thread visible here, so a plain int is enough.
    audio.join();

    EXPECT_EQ (allocations, 0);
    scope->sharedTimerCallback(); // the tick takes the block over
    EXPECT_EQ (scope->getActiveLength(), 256);
    EXPECT_EQ (scope->getRingSample (255), 0.25f);
    // A JUCE parent does not own its children, and the fixture still holds the scope, so it is
    // detached again at the end.
    cache->removeChildComponent (scope);
}

TEST_F (ElementTest, OscilloscopeParametersArriveAsRealValues)
{
    const int sampleId = FakeController::globalId (20);
    controller.values[sampleId] = 0.5f;
    auto* scope = make<OscilloscopeComponent> ("oscilloscope", { { "sampleIndex", juce::String (sampleId) } });
    auto& handler = handlerFor<corvant::OscilloscopeTypeHandler> ("oscilloscope");

    // A new display may already have taken the parameter's current value: count from there.
    const int before = scope->getWritePosition();
    handler.updateComponentFromParameter (scope, &controller, sampleId, 0.9f);
    EXPECT_EQ (scope->getWritePosition(), before + 1);
    // The new sample sits in the slot the write position pointed to before the call. It is the
    // controller's real value, taken from the stored 0.5, and not the 0.9 that was passed in.
    EXPECT_EQ (scope->getRingSample (before), controller.getParameterRealValue (sampleId));
}

TEST_F (ElementTest, CompressorIndicesBindTheirCompressorParameters)
{
    const int threshold = FakeController::globalId (30), ratio = FakeController::globalId (31);
    auto* display = make<CompressorComponent> ("compressor", { { "thresholdIndex", juce::String (threshold) },
                                                                { "ratioIndex", juce::String (ratio) } });
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getParameterIndexAt (0), threshold);
    EXPECT_EQ (display->getParameterIndexAt (1), ratio);
    // Building the element also registers the display with the cache under that id, exactly once.
    EXPECT_EQ (cache->getNumBindings (threshold), 1);

    auto& handler = handlerFor<corvant::CompressorTypeHandler> ("compressor");
    handler.updateComponentFromParameter (display, &controller, threshold, 2.0f / 3.0f); // -20 dB
    // A normalised ratio r stands for 100 to the power r here, so log(2) / log(100) means 2:1. At
    // full level the input is 20 dB above the threshold and comes out 10 dB above it, at -10 dB.
    // On a scale from -60 to 0 dB that is 50 / 60 = 0.8333.
    handler.updateComponentFromParameter (display, &controller, ratio, std::log (2.0f) / std::log (100.0f));
    EXPECT_NEAR (display->getCurveValueAt (1.0f), 0.8333f, 1.0e-4f);
}

TEST_F (ElementTest, GranularShowsSoundZeroAndOscillatorOneUnlessTold)
{
    // The builder finds handlers by element type, so this one has to be registered before the
    // first "granular" element is made.
    cache->getBuilder().registerTypeHandler (new corvant::GranularTypeHandler());

    auto* plain = make<GranularOscComponent> ("granular", {});
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getParameterIndexAt (GranularOscComponent::partPosition), corvant::GraphicDisplayComponent::unboundId);
    EXPECT_EQ (plain->getParameterValueAt (GranularOscComponent::partPosition), 0.0f);
    EXPECT_EQ (plain->getParameterValueAt (GranularOscComponent::oscillatorPosition), 1.0f);

    const int selected = FakeController::globalId (40);
    controller.values[selected] = 1.0f;
    // The oscillator number is used as written, so 3 is stored as 3.0.
    auto* bound = make<GranularOscComponent> ("granular", { { "partIndex", juce::String (selected) }, { "oscillator", 3 } });
    EXPECT_EQ (bound->getParameterValueAt (GranularOscComponent::oscillatorPosition), 3.0f);

    // The 0.2 is only the notification: the display ends up with the controller's real value for
    // this id.
    handlerFor<corvant::GranularTypeHandler> ("granular").updateComponentFromParameter (bound, &controller, selected, 0.2f);
    EXPECT_EQ (bound->getParameterValueAt (GranularOscComponent::partPosition), controller.getParameterRealValue (selected));
}

} // namespace
