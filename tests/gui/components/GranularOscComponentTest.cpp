#include "GraphicDisplayTestKit.h"
#include "tests/gui/FakeController.h"

#include "engine/GrainDisplayFeed.h"
#include "gui/components/GranularOscComponent.h"
#include "samples/SampleData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using corvant::GranularOscComponent;
using Morvex::GrainDisplaySnapshot;

/** A controller whose grain feed the test publishes into, as the audio thread would. */
struct GrainController : vantor_test::FakeController
{
    Morvex::GrainDisplayFeed* getGrainDisplayFeed() override { return &feed; }
    Morvex::GrainDisplayFeed feed;
};

/** Sample data entered in the process-wide table under a path of its own: a 1000-frame
    channel holding a square wave of amplitude 0.5. */
struct LoadedSample
{
    LoadedSample()
    {
        path = "/granular-test/" + juce::String::toHexString (juce::Random().nextInt64()).toStdString() + ".wav";
        data = Morvex::SampleData::getOrCreate (path);
        data->fillOnce ([] (Morvex::SampleData& d)
        {
            d.setSize (1, 1000, 32, false);
            auto* samples = d.getWritePointer (0);

            for (int i = 0; i < 1000; ++i)
                samples[i] = (i / 50) % 2 == 0 ? 0.5f : -0.5f;
        });
    }

    ~LoadedSample() { data->decReferenceCount(); }

    std::string path;
    Morvex::SampleData* data = nullptr;
};

struct GranularTest : ::testing::Test
{
    GranularTest()
    {
        display.setSize (200, 100);
        display.resized();
        display.setParameterValueAt (GranularOscComponent::oscillatorPosition, 1.0f);
    }

    /** Publishes a snapshot of sound 0 as the engine does, then one tick. */
    void publish (bool voice, std::int64_t samples, const std::string& path = {}, bool granular = false,
                  std::initializer_list<std::pair<int, GrainDisplaySnapshot::Grain>> grains = {})
    {
        controller.feed.publish ([&] (GrainDisplaySnapshot& s)
        {
            s = GrainDisplaySnapshot();
            s.sound = controller.feed.getRequestedSound();
            s.hasVoice = voice;
            auto& o = s.oscillators[1];
            o.numSamples = samples;
            std::memcpy (o.samplePath.data(), path.c_str(), path.size() + 1);
            o.granular = granular;

            for (auto& [n, grain] : grains)
                o.grains[(size_t) n] = grain;
        });

        display.sharedTimerCallback();
        display.prepareLayout();
    }

    GrainController controller;
    GranularOscComponent display { &controller };
};

TEST_F (GranularTest, MessagesUntilAVoiceWithASampleIsThere)
{
    display.sharedTimerCallback(); // asks for sound 0
    EXPECT_EQ (controller.feed.getRequestedSound(), 0);
    publish (false, 0);
    EXPECT_TRUE (display.getMessageLabel().isVisible());
    EXPECT_EQ (display.getMessageLabel().getText(), "Please play a note");

    publish (true, 0);
    EXPECT_EQ (display.getMessageLabel().getText(), "Please load a sample");

    // An oscillator outside 0 to 3 has no sample.
    display.setParameterValueAt (GranularOscComponent::oscillatorPosition, 5.0f);
    publish (true, 1000, "/x.wav");
    EXPECT_EQ (display.getMessageLabel().getText(), "Please load a sample");

    display.setParameterValueAt (GranularOscComponent::oscillatorPosition, 1.0f);
    display.markLayoutChanged();
    publish (true, 1000, "/x.wav");
    EXPECT_FALSE (display.getMessageLabel().isVisible());
    EXPECT_FLOAT_EQ (display.getPixelsPerSample(), 0.2f);
}

TEST_F (GranularTest, TheWaveformComesFromTheLoadedDataAndFollowsTheSize)
{
    LoadedSample sample;
    display.setDisplayColour (corvant::GraphicDisplayComponent::startColourId, juce::Colours::red);
    display.sharedTimerCallback();
    publish (true, 1000, sample.path);

    const auto& image = display.getWaveformImage();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 200);

    // Column 0 holds samples 0..4 (+0.5): the bar spans hh - top hh .. hh + bottom hh with the
    // log scale: top = 0.5255 log10(0.5125) + 1, bottom = 0.5255 log10(0.0135) + 1.
    const float hh = 50.0f;
    const float top = 0.5255f * std::log10 (0.5125f) + 1.0f, bottom = 0.5255f * std::log10 (0.0125f + 0.001f) + 1.0f;
    const auto rows = vantor_test::litRows (image, 0, 10);
    EXPECT_NEAR ((float) rows.first, hh - top * hh, 1.0f);
    EXPECT_NEAR ((float) rows.second + 1.0f, hh + bottom * hh, 1.5f);
    EXPECT_GT (image.getPixelAt (0, 30).getRed(), 0);

    // A new size is a new key: drawn again at that size.
    display.setSize (120, 60);
    display.setParameterValue (corvant::GraphicDisplayComponent::unboundId, 0.0f); // drops the image
    display.prepareLayout();
    EXPECT_EQ (display.getWaveformImage().getWidth(), 120);
    EXPECT_NE (GranularOscComponent::waveformKey ("/a", 200, 100, juce::Colours::red),
               GranularOscComponent::waveformKey ("/a", 120, 60, juce::Colours::red));

    // No data under the path: no image, and no entry left behind.
    const auto entries = Morvex::SampleData::getCacheSize();
    EXPECT_FALSE (GranularOscComponent::drawWaveform ("/granular-test/none.wav", 10, 10, juce::Colours::red).isValid());
    EXPECT_EQ (Morvex::SampleData::getCacheSize(), entries);
}

TEST_F (GranularTest, ActiveGrainsAreDrawnWhereTheirPositionAndPitchPutThem)
{
    display.setShowHandles (true);
    display.setDisplayColour (corvant::GraphicDisplayComponent::handleStartColourId, juce::Colours::red);
    display.setDisplayColour (corvant::GraphicDisplayComponent::handleEndColourId, juce::Colours::red);
    display.sharedTimerCallback();

    // 0.2 pixels per sample; grain 3 at sample 500 (x 100), 12 semitones up (12 x 50 / 48 = 12.5
    // pixels above the centre), full level (10 pixels); grain 4 free.
    GrainDisplaySnapshot::Grain active { 12.0f, 500.0f, 1.0f, true }, free { 0.0f, 250.0f, 1.0f, false };
    publish (true, 1000, "/none.wav", true, { { 3, active }, { 4, free } });

    const auto image = vantor_test::paintDisplay (display);
    EXPECT_GT (image.getPixelAt (100, 37).getAlpha(), 200);  // the grain's centre: 50 - 12.5
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0);     // the free grain is not drawn
    EXPECT_EQ (image.getPixelAt (100, 60).getAlpha(), 0);

    // The same grains while the slot plays another source: none.
    publish (true, 1000, "/none.wav", false, { { 3, active } });
    EXPECT_EQ (vantor_test::paintDisplay (display).getPixelAt (100, 37).getAlpha(), 0);
}

} // namespace
