// The displays fed from the engine: painting the oscilloscope, the compressor curve and the
// granular view at 1x and 2x (paths rebuilt every time, as after a change), and what their feeds
// cost the audio thread per block (the scope's hand-over of a 256-sample block, the grain
// snapshot of a playing granular voice).

#include "tests/product/ProductTestKit.h"
#include "tests/gui/FakeController.h"
#include "tests/samples/AudioFileFixtures.h"

#include "gui/components/CompressorComponent.h"
#include "gui/components/GranularOscComponent.h"
#include "gui/components/OscilloscopeComponent.h"
#include "samples/SampleData.h"
#include "product/EngineReports.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace product_test;

juce::Image paintAt (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * scale), juce::roundToInt (c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

template <typename Display>
void paintLoop (benchmark::State& state, Display& display)
{
    const float scale = (float) state.range (0);

    for (auto _ : state)
    {
        display.markLayoutChanged();
        auto image = paintAt (display, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void OscilloscopePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    corvant::OscilloscopeComponent scope (nullptr);
    scope.setSize (180, 52);
    scope.setParameterIndexAt (corvant::OscilloscopeComponent::blockFeed, 1);
    scope.setParameterValueAt (corvant::OscilloscopeComponent::continuousPosition, 1.0f);
    scope.setParameterValueAt (corvant::OscilloscopeComponent::zoomPosition, 0.45f);

    std::vector<float> block (256);
    for (int b = 0; b < 16; ++b)
    {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = 0.7f * std::sin (0.05f * (float) (b * 256 + (int) i));
        scope.addSamples (1, block.data(), 256);
    }
    scope.pullSamples();
    paintLoop (state, scope);
}

void CompressorPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    corvant::CompressorComponent display (nullptr);
    display.setSize (42, 38);
    display.setParameterIndexAt (0, 1);
    display.setParameterIndexAt (1, 2);
    display.setParameterIndexAt (6, 3);
    display.setParameterValue (1, 0.5f);  // -30 dB
    display.setParameterValue (2, 0.3f);  // ratio 4
    display.setParameterValue (3, 0.2f);  // 12 dB knee
    paintLoop (state, display);
}

struct GrainController : vantor_test::FakeController
{
    Morvex::GrainDisplayFeed* getGrainDisplayFeed() override { return &feed; }
    Morvex::GrainDisplayFeed feed;
};

/** A one-second sample with 30 sounding grains over it (the waveform comes from the image cache
    after the first layout, as on screen). */
void GranularPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::string path = "/bench/granular.wav";
    auto* data = Morvex::SampleData::getOrCreate (path);
    data->fillOnce ([] (Morvex::SampleData& d)
    {
        d.setSize (1, 48000, 32, false);
        for (int i = 0; i < 48000; ++i)
            d.getWritePointer (0)[i] = 0.6f * std::sin (0.01f * (float) i);
    });

    {
        GrainController controller;
        corvant::GranularOscComponent display (&controller);
        display.setSize (88, 34);
        display.resized();
        display.setParameterValueAt (corvant::GranularOscComponent::oscillatorPosition, 0.0f);
        display.sharedTimerCallback();
        controller.feed.publish ([&] (Morvex::GrainDisplaySnapshot& s)
        {
            s.sound = 0;
            s.hasVoice = true;
            auto& o = s.oscillators[0];
            o.granular = true;
            o.numSamples = 48000;
            std::memcpy (o.samplePath.data(), path.c_str(), path.size() + 1);
            for (int n = 0; n < 30; ++n)
                o.grains[(size_t) n] = { (float) (n % 7) - 3.0f, 1500.0f * (float) n, 0.8f, true };
        });
        display.sharedTimerCallback();
        paintLoop (state, display);
    }

    data->decReferenceCount();
}

/** The audio thread's hand-over of one 256-sample block to an open scope (taken out on the
    message thread every 100 blocks, outside the timing). */
void OscilloscopeFeedPerBlock (benchmark::State& state)
{
    corvant::OscilloscopeComponent scope (nullptr);
    scope.setParameterIndexAt (corvant::OscilloscopeComponent::blockFeed, 1);
    std::vector<float> block (256, 0.25f);
    int blocks = 0;

    for (auto _ : state)
    {
        scope.addSamples (1, block.data(), 256);

        if (++blocks % 100 == 0)
        {
            state.PauseTiming();
            scope.pullSamples();
            state.ResumeTiming();
        }
    }
}

/** The grain snapshot of a sound whose voice plays the granular source, once per block. */
void GrainFeedPerBlock (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".wav");
    sample_test::writeWav (file, 1, 48000, 48000.0);

    ProductRig rig;
    rig.setSound (101, 1.0f);
    rig.setSound (102, 7.0f);
    rig.sound().setStringValue (116, file.getFullPathName());
    rig.load();
    rig.noteOn (60);
    rig.render (20);

    EngineReports reports (*rig.synth, manager());
    reports.getGrainDisplayFeed().requestSound ((int) state.range (0) - 1);

    for (auto _ : state)
        reports.reportGrains();

    file.deleteFile();
}
} // namespace

BENCHMARK (OscilloscopePaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (CompressorPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (GranularPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (OscilloscopeFeedPerBlock)->Unit (benchmark::kNanosecond);
BENCHMARK (GrainFeedPerBlock)->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond); // 0: nobody asks, 1: sound 0 asked for
