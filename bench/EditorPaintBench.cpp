// Painting the whole product editor into an image, at 1x and at 2x: the editor built from the
// product's GUI description on the product processor, headless, as the plug-in tests open it.

#include "plugin/CorvantAudioProcessor.h"
#include "plugin/CorvantEditor.h"

#include <benchmark/benchmark.h>

namespace
{
void EditorPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const float scale = (float) state.range (0);

    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });
    processor.prepareToPlay (48000.0, 512);

    {
        Morvex::CorvantEditor editor (processor);
        const auto bounds = editor.getLocalBounds();
        editor.createComponentSnapshot (bounds, true, scale); // the first paint brings the controls up to date

        for (auto _ : state)
        {
            auto image = editor.createComponentSnapshot (bounds, true, scale);
            benchmark::DoNotOptimize (image.getPixelData());
        }

        state.counters["pixels"] = (double) bounds.getWidth() * bounds.getHeight() * scale * scale;
    }

    processor.releaseResources();
}
} // namespace

BENCHMARK (EditorPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
