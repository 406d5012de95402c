#include "GraphicDisplayTestKit.h"
#include "support/AllocationCounter.h"

#include "gui/components/OscilloscopeComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using corvant::OscilloscopeComponent;
using P = OscilloscopeComponent::Position;
constexpr int feedId = 42;

/** A 200 x 100 scope fed by id 42, drawing only its outline (opaque white). */
struct ScopeTest : ::testing::Test
{
    ScopeTest()
    {
        scope.setSize (200, 100);
        scope.setParameterIndexAt (P::blockFeed, feedId);
        scope.setParameterValueAt (P::zoomPosition, 2.0f / 3.0f);
        scope.setParameterValueAt (P::continuousPosition, 1.0f);
        scope.setParameterValueAt (P::interpolatePosition, 1.0f);
        scope.setDisplayColour (corvant::GraphicDisplayComponent::startColourId, juce::Colours::transparentBlack);
        scope.setDisplayColour (corvant::GraphicDisplayComponent::endColourId, juce::Colours::transparentBlack);
        scope.setDisplayColour (corvant::GraphicDisplayComponent::lineColourId, juce::Colours::white);
    }

    void feed (const std::vector<float>& block)
    {
        scope.addSamples (feedId, block.data(), (int) block.size());
        scope.pullSamples();
    }

    /** The curve's y of the path point at column i (the fill path's points are (i, y)). */
    float curveY (int column)
    {
        scope.markLayoutChanged();
        scope.prepareLayout();

        for (auto p : vantor_test::pathPoints (scope.getFillPath()))
            if (p.x == (float) column)
                return p.y;

        return NAN;
    }

    OscilloscopeComponent scope { nullptr };
};

TEST (Oscilloscope, ZoomValuesMapToSamplesPerColumn)
{
    const std::pair<float, double> cases[] = {
        { 1.0f, 0.1 }, { 2.0f / 3.0f, 1.0 }, { 0.0f, 100.0 }, { 0.5f, 3.0 }, { 0.9f, 0.2 }, { 0.8f, 0.4 }, { 1.5f, 0.1 }, { -1.0f, 100.0 },
    };

    for (auto [value, step] : cases)
        EXPECT_DOUBLE_EQ (OscilloscopeComponent::zoomStepFor (value), step) << value;
}

TEST_F (ScopeTest, TheFeedNeitherAllocatesNorGrowsTheRingAndCutsLongBlocks)
{
    std::vector<float> block (100000);

    for (size_t i = 0; i < block.size(); ++i)
        block[i] = (float) i;

    scope.setParameterValueAt (P::continuousPosition, 0.0f); // block mode: the ring shows the last block
    int allocations = -1;

    std::thread audio ([&]
    {
        vantor_test::AllocationCounter counter (vantor_test::AllocationCounter::Scope::thisThread);
        scope.addSamples (feedId, block.data(), (int) block.size());
        scope.addSamples (feedId + 1, block.data(), 10); // not its feed
        allocations = (int) counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    scope.pullSamples();
    EXPECT_EQ (scope.getRingSize(), OscilloscopeComponent::defaultRingSize);
    EXPECT_EQ (scope.getActiveLength(), OscilloscopeComponent::defaultRingSize);
    EXPECT_EQ (scope.getRingSample (65535), 65535.0f);

    // A block that finds no room (nobody took the last one out) is dropped whole.
    scope.addSamples (feedId, block.data(), 65536);
    scope.addSamples (feedId, block.data(), 16);
    EXPECT_EQ (scope.getNumDroppedBlocks(), 1);
}

TEST_F (ScopeTest, TheDisplayOnlyEverSeesWholeBlocksWhileTheAudioThreadFeeds)
{
    scope.setParameterValueAt (P::continuousPosition, 0.0f);
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        std::vector<float> block (512);

        for (int n = 1; n <= 20000; ++n)
        {
            std::fill (block.begin(), block.end(), (float) n);
            scope.addSamples (feedId, block.data(), 512);
        }

        done = true;
    });

    int mixed = 0, pulls = 0;

    while (! done || pulls < 5)
    {
        scope.pullSamples();
        ++pulls;

        for (int i = 1; i < scope.getActiveLength(); ++i)
            if (scope.getRingSample (i) != scope.getRingSample (0))
            {
                ++mixed;
                break;
            }
    }

    audio.join();
    scope.pullSamples();
    EXPECT_EQ (mixed, 0);
    EXPECT_GT (scope.getRingSample (0), 0.0f);
}

TEST_F (ScopeTest, FreeRunningColumnsShowTheNewestSamplesAtTheirHeight)
{
    // A slow sine, so that neighbouring columns differ by far less than a pixel.
    std::vector<float> signal (1000);

    for (size_t j = 0; j < signal.size(); ++j)
        signal[j] = 0.8f * std::sin ((float) j * 0.02f);

    feed (signal);

    const auto image = vantor_test::paintDisplay (scope);
    // Insets (-2, 0): the display area is 204 wide, the curve area 1 pixel in from it.
    const float top = 1.0f, height = 98.0f, scale = height / 2.0f;

    for (int column : { 10, 60, 120, 190 })
    {
        const int sample = 1000 - 204 + column;
        const float expected = top + height - (signal[(size_t) sample] + 1.0f) * scale;
        const auto rows = vantor_test::litRows (image, column, 100);
        ASSERT_GE (rows.first, 0) << column;
        EXPECT_NEAR (0.5f * (float) (rows.first + rows.second + 1), expected, 1.5f) << column;
    }
}

TEST_F (ScopeTest, AtOneHundredSamplesPerColumnTheLargerExcursionWins)
{
    scope.setParameterValueAt (P::zoomPosition, 0.0f);
    std::vector<float> signal (40000, 0.1f);
    signal[39000] = -0.9f; // one negative spike
    feed (signal);

    // 204 columns of 100 samples end at the newest: column c starts at 40000 - 20400 + 100 c.
    const int spikeColumn = (39000 - (40000 - 20400)) / 100;
    const float scale = 49.0f;
    EXPECT_NEAR (curveY (spikeColumn), 1.0f + 98.0f - (-0.9f + 1.0f) * scale, 0.01f);
    EXPECT_NEAR (curveY (spikeColumn - 3), 1.0f + 98.0f - (0.1f + 1.0f) * scale, 0.01f);
}

TEST_F (ScopeTest, InterpolationOnlyWhenZoomedIn)
{
    std::vector<float> ramp (4000);

    for (size_t j = 0; j < ramp.size(); ++j)
        ramp[j] = (j % 2 == 0) ? 0.0f : 0.5f;

    feed (ramp);
    scope.setParameterValueAt (P::zoomPosition, 0.9f); // 0.2 samples per column

    // Zoomed in, interpolated: columns between samples take in-between values.
    bool between = false;
    for (int c = 0; c < 20; ++c)
    {
        const float y = curveY (c);
        const float v = (1.0f + 98.0f - y) / 49.0f - 1.0f;
        between = between || (v > 0.05f && v < 0.45f);
    }
    EXPECT_TRUE (between);

    scope.setParameterValueAt (P::interpolatePosition, 0.0f);
    for (int c = 0; c < 20; ++c)
    {
        const float v = (1.0f + 98.0f - curveY (c)) / 49.0f - 1.0f;
        EXPECT_TRUE (std::abs (v) < 1.0e-4f || std::abs (v - 0.5f) < 1.0e-4f) << c << " " << v;
    }
}

TEST_F (ScopeTest, TheTriggerArmsCapturesShowsAndRearms)
{
    scope.setParameterValueAt (P::triggerOffsetPosition, 0.25f); // 51 columns of the 204
    EXPECT_EQ (scope.getTriggerOffset(), 51);
    scope.setParameterValueAt (P::triggerPosition, 1.0f);
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerArmed);

    feed (std::vector<float> (300, -0.5f)); // below the level: stays armed
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerArmed);

    feed ({ 0.5f }); // the rising crossing is written at position 300
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerCapturing);
    EXPECT_EQ (scope.getTriggerStart(), 300 - 51);

    feed (std::vector<float> (204, 0.5f)); // a display width of columns at one sample each ...
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerCapturing);
    feed ({ 0.5f });                        // ... and one more exceeds it
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerCaptured);

    // The next layout draws the capture from its start (the offset's columns before the
    // crossing are low, the crossing is at column 51) and arms the trigger again.
    EXPECT_NEAR (curveY (0), 1.0f + 98.0f - 0.5f * 49.0f, 0.01f);
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerArmed);

    scope.setParameterValueAt (P::triggerPosition, 0.0f);
    EXPECT_EQ (scope.getTriggerState(), OscilloscopeComponent::triggerOff);
}

TEST_F (ScopeTest, ScaleOffsetAndSingleSamples)
{
    scope.setParameterValueAt (P::scalePosition, 1.0f);
    EXPECT_FLOAT_EQ (scope.getVerticalScaleFactor(), 50.0f);
    scope.setParameterValueAt (P::offsetPosition, 0.75f);
    EXPECT_FLOAT_EQ (scope.getYCenter(), 0.5f);

    scope.setParameterIndexAt (P::sampleFeed, 7);
    scope.setParameterValue (7, 0.25f);
    scope.setParameterValue (7, 0.5f);
    EXPECT_EQ (scope.getWritePosition(), 2);
    EXPECT_EQ (scope.getRingSample (1), 0.5f);

    // Values not in the list, and the unbound id, change nothing.
    scope.setParameterValue (8, 1.0f);
    scope.setParameterValue (corvant::GraphicDisplayComponent::unboundId, 1.0f);
    EXPECT_EQ (scope.getWritePosition(), 2);
}

TEST_F (ScopeTest, TheWheelZoomsWithGesturesOnlyWhenAllowed)
{
    vantor_test::RecordingDisplayListener listener;
    scope.addListener (&listener);
    scope.setParameterIndexAt (P::zoomPosition, 9);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.5f;
    const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0, &scope, &scope,
                                         juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);

    scope.mouseWheelMove (event, wheel);
    EXPECT_TRUE (listener.calls.empty());

    scope.setAllowZoom (true);
    scope.mouseWheelMove (event, wheel);
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "begin 9", "value 9 0.167", "end 9" }));
    EXPECT_DOUBLE_EQ (scope.getZoomStep(), OscilloscopeComponent::zoomStepFor (1.0f / 6.0f));

    scope.mouseDoubleClick (event);
    EXPECT_DOUBLE_EQ (scope.getZoomStep(), 1.0);
    scope.removeListener (&listener);
}

} // namespace

TEST_F (ScopeTest, RepeatedSilenceAndRepeatedBlocksChangeNothingButAnyNewSampleDoes)
{
    // Whether a feed leaves the picture to be redrawn (the display then repaints).
    const auto changes = [this] (const std::vector<float>& block)
    {
        scope.prepareLayout();
        feed (block);
        return scope.isLayoutChanged();
    };

    const std::vector<float> silence (512, 0.0f);
    std::vector<float> tick (512, 0.0f);
    tick[100] = 0.25f;

    for (float continuous : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (continuous);
        scope.setParameterValueAt (P::continuousPosition, continuous);

        for (int i = 0; i < scope.getRingSize() / 512 + 1; ++i)
            changes (silence); // fill the ring with it

        EXPECT_FALSE (changes (silence));
        EXPECT_TRUE (changes (tick));
        EXPECT_TRUE (changes (silence)) << "the tick leaves the picture";
    }

    scope.setParameterValueAt (P::continuousPosition, 0.0f);
    changes (tick);
    EXPECT_FALSE (changes (tick)) << "the same block again";
}
