// Loading an instance: the product processor's construction (engine, controller, documents, host
// parameters, the default program), and the lookup JUCE 7.0.5's VST3 wrapper makes as it sets up
// (getGroupsForParameter on the processor's tree, once per host parameter), in the former form
// (every parameter in the tree's root) beside the processor's (the parameters outside the tree).
// The whole load through the built module is timed by `vantor_host load MODULE`.
// A host restoring an instrument of 1, 8, 64 and 512 sounds through the state call (more sounds
// than the engine builds are dropped); bench/measure-state-load.sh measures the same through the
// built module, with its memory.

#include "model/ValueTreeReader.h"
#include "model/VantorInstrumentDocument.h"
#include "model/CorvantParameterManager.h"
#include "plugin/CorvantAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void ProcessorConstruction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        auto processor = std::make_unique<Morvex::CorvantAudioProcessor> (Morvex::CorvantAudioProcessor::Configuration { "Vantor 2", true, false });
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

/** The wrapper's loop: each parameter's innermost group, the unit it lands in. */
void findUnits (benchmark::State& state, const juce::AudioProcessorParameterGroup& tree,
                const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto _ : state)
    {
        int inGroups = 0;

        for (auto* parameter : parameters)
            inGroups += tree.getGroupsForParameter (parameter).getLast() != nullptr ? 1 : 0;

        benchmark::DoNotOptimize (inGroups);
    }

    state.counters["parameters"] = (double) parameters.size();
}

void WrapperUnitLookup (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });

    if (state.range (0) == 1)
    {
        findUnits (state, processor.getParameterTree(), processor.getParameters());
        return;
    }

    // The former form: as many parameters, all in the tree's root.
    juce::AudioProcessorParameterGroup former;

    for (int i = 0; i < processor.getParameters().size(); ++i)
        former.addChild (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { juce::String (i), 1 }, "p", false));

    findUnits (state, former, former.getParameters (false));
}
/** Reading the factory default instrument's tree, as each new instance does. */
void DefaultInstrumentRead (benchmark::State& state)
{
    juce::MemoryBlock bytes;
    juce::File (VANTOR_FACTORY_FOLDER "/Instruments/Default.vantor2inst").loadFileAsData (bytes);

    for (auto _ : state)
    {
        // 0: the former form, a parse each time; 1: the reader, a copy of the tree it kept.
        auto tree = state.range (0) == 0 ? juce::ValueTree::fromXml (*Morvex::ValueTreeReader::parseXml (bytes, false))
                                         : Morvex::ValueTreeReader::read (bytes);
        benchmark::DoNotOptimize (tree.getNumChildren());
    }

    state.counters["bytes"] = (double) bytes.getSize();
}

/** The state a host asks of a new instance: the default instrument's XML text. 0: the former form,
    through a value tree; 1: the document's writer, straight as XML. */
void DefaultInstrumentState (benchmark::State& state)
{
    Morvex::VantorInstrumentDocument document (Morvex::CorvantParameterManager::getInstance());
    juce::FileInputStream in (juce::File (VANTOR_FACTORY_FOLDER "/Instruments/Default.vantor2inst"));

    if (! in.openedOk() || ! document.readFromStream (in))
    {
        state.SkipWithError ("the default instrument does not load");
        return;
    }

    std::size_t bytes = 0;

    for (auto _ : state)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);

        if (state.range (0) == 0)
            document.createValueTree().createXml()->writeTo (out);
        else
            document.writeToStream (out);

        bytes = out.getDataSize();
    }

    state.counters["bytes"] = (double) bytes;
}
/** The default instrument with its sound repeated: numSounds sounds, each named after its place. */
juce::MemoryBlock instrumentOfSounds (int numSounds)
{
    const auto text = juce::File (VANTOR_FACTORY_FOLDER "/Instruments/Default.vantor2inst").loadFileAsString();
    const auto soundStart = text.indexOf ("<Sound part=\"0\">");
    const auto end = text.lastIndexOf ("</Instrument>");

    if (soundStart < 0 || end < soundStart)
        return {};

    const auto sound = text.substring (soundStart, end).trimEnd();
    juce::MemoryOutputStream out;
    out << text.substring (0, soundStart);

    for (int i = 0; i < numSounds; ++i)
        out << sound.replace ("<Sound part=\"0\">", "<Sound part=\"" + juce::String (i) + "\">") << "\r\n  ";

    out << text.substring (end);
    return out.getMemoryBlock();
}

void StateLoad (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bytes = instrumentOfSounds ((int) state.range (0));
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });

    for (auto _ : state)
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

    state.counters["bytes"] = (double) bytes.getSize();
    state.counters["sounds"] = (double) processor.getController()->getCurrentDocument()->getNumChildrenOfType (5);
}
} // namespace

BENCHMARK (StateLoad)->Arg (1)->Arg (8)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK (DefaultInstrumentRead)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (DefaultInstrumentState)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ProcessorConstruction)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// 0: the former form, 1: the processor's.
BENCHMARK (WrapperUnitLookup)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
