// The product processor's audio callback at 48 kHz with 256-sample blocks: the current (default)
// instrument with held notes, and with every note also moving a host parameter per block.

#include "plugin/CorvantAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void renderHeldNotes (benchmark::State& state, bool automate)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto notes = (int) state.range (0);

    for (int n = 0; n < notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1 + n / 64, 24 + n % 64, (juce::uint8) 100), n % 256);

    processor.processBlock (buffer, midi);
    auto* cutoff = processor.getParameters()[8192 + 196];
    float value = 0.0f;

    for (auto _ : state)
    {
        midi.clear();
        if (automate)
        {
            value = value > 0.9f ? 0.1f : value + 0.01f;
            cutoff->setValue (value);
        }
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    processor.releaseResources();
}

void ProcessorHeldNotes (benchmark::State& state) { renderHeldNotes (state, false); }
void ProcessorHeldNotesAutomated (benchmark::State& state) { renderHeldNotes (state, true); }
} // namespace

BENCHMARK (ProcessorHeldNotes)->Arg (1)->Arg (16)->Arg (128)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorHeldNotesAutomated)->Arg (16)->UseRealTime()->Unit (benchmark::kMicrosecond);
