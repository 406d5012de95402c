// The product processor's audio callback at 48 kHz with 256-sample blocks, an instrument given
// through the state call as a host restoring a project would: the factory "Default" with 1, 16
// and 128 held notes (and with a host parameter moving every block), every factory instrument
// with 16 and 128 held notes, and one whole restore.

#include "plugin/CorvantAudioProcessor.h"
#include "plugin/NamedLibraries.h"
#include "utilities/LibraryRegistry.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::File factoryFolder { VANTOR_FACTORY_FOLDER };

void renderHeldNotes (benchmark::State& state, const juce::String& instrument, bool automate)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // The sample-based instruments find their samples in the factory folder.
    brackvane_utilities::getLibraryRegistry().add ("public samples", factoryFolder.getChildFile ("Samples"), "Sample",
                                                   "vantor2sample", Morvex::NamedLibraries::sampleWildcard);
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });

    juce::MemoryBlock file;
    if (! factoryFolder.getChildFile ("Instruments").getChildFile (instrument + ".vantor2inst").loadFileAsData (file))
    {
        state.SkipWithError ("no such factory instrument");
        return;
    }

    processor.setStateInformation (file.getData(), (int) file.getSize());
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

void ProcessorHeldNotes (benchmark::State& state) { renderHeldNotes (state, "Default", false); }
void ProcessorHeldNotesAutomated (benchmark::State& state) { renderHeldNotes (state, "Default", true); }

// One whole restore of a factory instrument through the state call, as a host reopening a
// project does, with the new instrument swapped in by the next block.
void ProcessorStateRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    juce::MemoryBlock file;
    factoryFolder.getChildFile ("Instruments/Super Wave Pad.vantor2inst").loadFileAsData (file);

    for (auto _ : state)
    {
        processor.setStateInformation (file.getData(), (int) file.getSize());
        processor.processBlock (buffer, midi);
    }

    processor.releaseResources();
}

const bool factoryRegistered = []
{
    auto files = factoryFolder.getChildFile ("Instruments").findChildFiles (juce::File::findFiles, false, "*.vantor2inst");
    files.sort();

    for (const auto& f : files)
    {
        const auto name = f.getFileNameWithoutExtension();
        benchmark::RegisterBenchmark (("ProcessorFactoryInstrument/" + name.removeCharacters (" ")).toRawUTF8(),
                                      [name] (benchmark::State& s) { renderHeldNotes (s, name, false); })
            ->Arg (16)
            ->Arg (128)
            ->UseRealTime()
            ->Unit (benchmark::kMicrosecond);
    }

    return true;
}();
} // namespace

BENCHMARK (ProcessorHeldNotes)->Arg (1)->Arg (16)->Arg (128)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorHeldNotesAutomated)->Arg (16)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorStateRestore)->UseRealTime()->Unit (benchmark::kMillisecond);
