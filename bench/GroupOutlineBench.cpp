// A group frame of each product look drawn through its cached image against painting it afresh,
// at 1x and 2x: a repaint of an unchanged group should cost one image draw.

#include "gui/lookandfeel/Vantor2LookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
template <typename LookAndFeel, bool cached>
void GroupOutline (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const float scale = (float) state.range (0);

    LookAndFeel lf;
    juce::GroupComponent group ("g", "OSCILLATOR 1");
    group.setLookAndFeel (&lf);
    group.setSize (400, 220);
    group.getProperties().set ("accentColour", "ff00a0ff");

    juce::Image image (juce::Image::ARGB, (int) (400 * scale), (int) (220 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        if constexpr (cached)
            lf.drawGroupComponentOutline (g, 400, 220, group.getText(), group.getTextLabelPosition(), group);
        else
            LookAndFeel::paintGroupOutline (g, 400, 220, group.getText(), group.getTextLabelPosition(), group);

        benchmark::DoNotOptimize (image.getPixelData());
    }

    group.setLookAndFeel (nullptr);
}
} // namespace

BENCHMARK_TEMPLATE (GroupOutline, Vantor2LookAndFeel, true)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (GroupOutline, Vantor2LookAndFeel, false)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (GroupOutline, corvant::CorvantLookAndFeel, true)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (GroupOutline, corvant::CorvantLookAndFeel, false)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
