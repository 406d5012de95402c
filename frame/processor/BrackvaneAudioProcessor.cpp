/*
 * Wraps a plug-in's audio hook in clean-up steps and stores the editor's colour scheme in a
 * settings file. For each block the input is cleaned, the hook runs on the same buffer in place,
 * and the result is clamped and cleaned again. Preparation just passes rate and block size on to
 * its own hook.
 */
#include "BrackvaneAudioProcessor.h"

#include "utilities/platform/SpecialFolders.h"

#include <cmath>

namespace brackvane::plugins
{

namespace
{

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Zero makes the file save at once on each changed value instead of after a delay, so
    // setColourScheme does disk work on the calling thread.
    options.millisecondsBeforeSaving = 0;
    return options;
}

void zeroNonFinite (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

/** Removes non-finite output however the block is left, exceptions included. */
struct OutputSanitiser
{
    juce::AudioBuffer<float>& buffer;
    int numChannels;

    ~OutputSanitiser() { zeroNonFinite (buffer, numChannels); }
};

} // namespace

BrackvaneAudioProcessor::BrackvaneAudioProcessor (const Morvex::PluginInfo& info, const BusesProperties& buses,
                                                  juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                                  const juce::File& settingsLocation)
    : ValueTreeAudioProcessor (info, buses, std::move (layout)),
      settingsFile (settingsLocation, settingsOptions())
{
}

BrackvaneAudioProcessor::~BrackvaneAudioProcessor() = default;

juce::File BrackvaneAudioProcessor::defaultSettingsFile()
{
    return brackvane_utilities::SpecialFolders::userApplicationData().getChildFile ("Brackvane/FrameSettings.xml");
}

void BrackvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    PrepareContext context { sampleRate, maximumBlockSize };
    prepareAudio (context);
}

void BrackvaneAudioProcessor::releaseResources() {}

void BrackvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processedSinceRestore.store (true);
    juce::ScopedNoDenormals noDenormals;

    const int numIns = getTotalNumInputChannels();
    const int numOuts = getTotalNumOutputChannels();
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int outChannels = juce::jmin (numOuts, numChannels);

    // Done before the hook runs, because one NaN fed into a filter or other feedback state would
    // stay there for later blocks. The channel count is limited to what the buffer really has.
    zeroNonFinite (buffer, juce::jmin (numIns, numChannels));

    // Output channels without a matching input may hold old data: with one input and two outputs,
    // channel 1 is cleared.
    for (int ch = numIns; ch < outChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    // Its destructor runs at the end of the scope, so after the clamp below; declared later than
    // the hook call, it would miss an exception from it.
    OutputSanitiser sanitiser { buffer, outChannels };

    ProcessContext context { buffer, midi, numIns, numOuts, numChannels, numSamples };
    processAudio (context);

    // std::clamp lets NaN through; the sanitiser removes it.
    for (int ch = 0; ch < outChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        // 2.0 and +infinity both become 1.1, while NaN fails both comparisons and passes
        // unchanged.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = samples[i] < -1.1f ? -1.1f : (samples[i] > 1.1f ? 1.1f : samples[i]);
    }
}

void BrackvaneAudioProcessor::setColourScheme (int scheme)
{
    settingsFile.setValue ("colourScheme", scheme);
}

int BrackvaneAudioProcessor::getColourScheme() const
{
    // Falls back to the dark scheme when nothing has been stored yet.
    return settingsFile.getIntValue ("colourScheme", dark);
}

} // namespace brackvane::plugins
