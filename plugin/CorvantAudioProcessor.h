#pragma once

#include "plugin/AudioProcessor2.h"

namespace Morvex
{

/** The plug-in instance of the product: "Vantor 2" 2.4.0 by Brackvane, an instrument with MIDI
    input and one stereo output.

    Creates the controller, the product synthesizer and one host parameter per global id below
    the host-parameter count (24576; 1024 in the AAX module), subscribes the synthesizer to the
    documents and swaps the first instrument in before the first block. One program, named
    after the current instrument document.
*/
class CorvantAudioProcessor : public AudioProcessor2
{
public:
    struct Configuration
    {
        juce::String name;
        bool acceptsMidi = true;
        bool producesMidi = false;
    };

    explicit CorvantAudioProcessor (Configuration configuration);
    ~CorvantAudioProcessor() override;

    /** The product's description record. */
    static PluginInfo makePluginInfo();
    PluginInfo getPluginInfo() const override { return makePluginInfo(); }

    /** A new CorvantEditor on the controller's GUI. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** Every key of the on-screen keyboards up and their queued events dropped; the engine is
        not touched. */
    void reset() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return configuration.acceptsMidi; }
    bool producesMidi() const override { return configuration.producesMidi; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    Configuration configuration;
};

} // namespace Morvex
