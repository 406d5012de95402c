#pragma once

#include "PrepareContext.h"
#include "ProcessContext.h"
#include "ValueTreeAudioProcessor.h"

namespace brackvane::plugins
{

/** The frame processor a plug-in derives from: wraps its audio hook in a protective block call
    (non-finite input and output removed, output clamped to +-1.1, denormals off) and keeps the
    frame's settings file with the editor's colour scheme. */
class BrackvaneAudioProcessor : public ValueTreeAudioProcessor
{
public:
    enum ColourScheme { dark = 0, light = 1 };

    /** settingsLocation: the frame settings file; by default "Brackvane/FrameSettings.xml" in the
        user's application data. */
    BrackvaneAudioProcessor (const Morvex::PluginInfo& info, const BusesProperties& buses,
                             juce::AudioProcessorValueTreeState::ParameterLayout layout,
                             const juce::File& settingsLocation = defaultSettingsFile());
    ~BrackvaneAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using ValueTreeAudioProcessor::processBlock;

    virtual void processAudio (ProcessContext&) {}
    virtual void prepareAudio (PrepareContext&) {}
    virtual bool getExtraFlag() const { return false; }
    virtual void* getExtraPointer() const { return nullptr; }

    /** Stores the scheme under "colourScheme"; the settings file tells its change listeners. */
    void setColourScheme (int scheme);
    int getColourScheme() const;
    juce::PropertiesFile& getSettingsFile() noexcept { return settingsFile; }

    static juce::File defaultSettingsFile();

protected:
    juce::PropertiesFile settingsFile;
};

} // namespace brackvane::plugins
