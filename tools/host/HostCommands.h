#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace vantor_host
{

/** One automation point: at sample `time`, parameter `index` takes the normalised `value`. */
struct AutomationPoint
{
    juce::int64 time = 0;
    int index = 0;
    float value = 0.0f;
};

/** How to render: rate, block sizes (a list is used in turn, so blocks may vary), tail. */
struct RenderSettings
{
    double sampleRate = 48000.0;
    std::vector<int> blockSizes { 512 };
    double tailSeconds = 1.0;
};

/** Loads modules by path and drives their instances. */
class Host
{
public:
    Host();

    /** The description of the one plug-in in the module; false with a message when none loads. */
    bool describe (const juce::File& module, juce::PluginDescription& description, juce::String& error);

    /** A new instance prepared for nothing yet; null with a message. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::File& module, double sampleRate,
                                                              int blockSize, juce::String& error);

    /** A new instance of a plug-in described before; null with a message. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                              double sampleRate, int blockSize, juce::String& error);

private:
    juce::AudioPluginFormatManager formats;
};

/** Hands the plug-in's own state (what its processor writes, such as an instrument file) to the
    instance through its format's state call: a VST3 component state, or a VST2 bank chunk. False
    with a message for other formats. */
bool setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state, juce::String& error);

/** Every event of every track of a standard MIDI file, timed in samples at sampleRate. Meta
    events are dropped. False with a message when the file cannot be read. */
bool readMidiFile (const juce::File& file, double sampleRate, juce::MidiBuffer& events, juce::int64& lastEventSample,
                   juce::String& error);

/** Lines "sample index value"; blank lines and lines starting with '#' are skipped. */
bool readAutomation (const juce::File& file, std::vector<AutomationPoint>& points, juce::String& error);

/** Renders events and automation (sorted by time) through the instance: the instance is prepared
    here, blocks are split at automation points so each value applies from its own sample. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const juce::MidiBuffer& events,
                                 juce::int64 lengthInSamples, std::vector<AutomationPoint> automation,
                                 const RenderSettings& settings);

/** The demo phrase: four bars of chords (C, A minor, F, G) and a closing C under a melody of
    quarter and half notes, 960 ticks a quarter at 120 bpm in 4/4, on MIDI channel 1. */
juce::MidiFile makeDemoPhrase();

/** Writes 32-bit float WAV. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);

} // namespace vantor_host
