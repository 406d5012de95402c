/*
 * Builds a small stereo effect whose parameters and programs have known values, so that a test can
 * predict the result of each load, restore or switch. Static helpers make the plugin info and the
 * parameter layout for the base class, and the constructor then fills the inherited program list.
 * Tests reach a parameter from two sides: value() reads the live parameter, while param() hands
 * out its node in the state tree for editing. Audio passes through without change unless a test
 * installs a hook.
 */
#pragma once

#include "frame/processor/BrackvaneAudioProcessor.h"
#include "frame/processor/FrameIdentifiers.h"

#include "support/TestFolders.h"

#include <functional>

namespace frame_test
{

/** A small effect built on the frame, only for the tests: a few parameters with labels and
    intervals of every kind, the mix parameters and three programs. */
class TestFrameProcessor : public brackvane::plugins::BrackvaneAudioProcessor
{
public:
    // The arguments for the base class are made before this class's own members exist, so the
    // helpers behind them are static. A second identifier lets a test build a processor that must
    // refuse the first one's state.
    explicit TestFrameProcessor (const juce::String& identifier = "BKCFrameTest")
        : BrackvaneAudioProcessor (makeInfo (identifier),
                                   BusesProperties().withInput ("In", juce::AudioChannelSet::stereo())
                                                    .withOutput ("Out", juce::AudioChannelSet::stereo()),
                                   makeLayout(),
                                   vantor_test::makeTempFolder ("frame-settings").getChildFile ("FrameSettings.xml"))
    {
        using namespace brackvane::plugins;
        // setCurrentProgram() takes the position in this list, not the programID, which is one
        // higher: "Dark" is loaded with 2 and carries 3.
        programList.appendChild (makeProgram ("Factory Default", 1, {}), nullptr);
        programList.appendChild (makeProgram ("Bright", 2, { { "gain", 6.0 }, { "freq", 1000.0 }, { "mix", 50.0 }, { "wet", 0.25 } }), nullptr);
        programList.appendChild (makeProgram ("Dark", 3, { { "freq", 200.0 } }), nullptr);
    }

    juce::String getParameterIdentifier (int index) const override
    {
        // An index out of range gives a null pointer from the JUCE array, the cast keeps it null,
        // and the caller gets an empty string.
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]))
            return p->getParameterID();
        return {};
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    void processAudio (brackvane::plugins::ProcessContext& context) override
    {
        // Calling an empty std::function throws, so the hook is optional only because of this
        // check.
        if (hook)
            hook (context);
    }

    // Gives the value in the parameter's own unit, such as 440 for freq, not the 0 to 1 form. The
    // id must be one from makeLayout(), as JUCE returns a null pointer for others.
    float value (const juce::String& id) { return parameterState.getRawParameterValue (id)->load(); }

    juce::ValueTree param (const juce::String& id)
    {
        // A ValueTree refers to shared data, so setting a property on the returned node changes
        // the processor's state itself.
        return parameterState.state.getChildWithProperty (brackvane::plugins::ids::id, id);
    }

    std::function<void (brackvane::plugins::ProcessContext&)> hook;

private:
    static Morvex::PluginInfo makeInfo (const juce::String& identifier)
    {
        Morvex::PluginInfo info;
        info.name = "Frame Test";
        info.descriptiveName = "A frame test effect";
        info.manufacturerName = "Brackvane";
        info.version = "1.2.3";
        info.identifier = identifier;
        info.extraText2 = "FrameTest.pdf";
        info.numInputs = 2;
        info.numOutputs = 2;
        return info;
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The id serves as the visible name too. An interval of 0 leaves the range continuous, and
        // 1 allows whole steps only.
        auto add = [&layout] (const char* id, float start, float end, float interval, float defaultValue, const char* label) {
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (start, end, interval), defaultValue,
                                                                     juce::AudioParameterFloatAttributes().withLabel (label)));
        };
        add ("gain", -60.0f, 12.0f, 0.01f, 0.0f, "dB");
        add ("freq", 20.0f, 20000.0f, 1.0f, 440.0f, "Hz");
        add ("pct", 0.0f, 100.0f, 0.1f, 50.0f, "%");
        add ("shape", 0.0f, 1.0f, 0.0f, 0.25f, "");
        add ("spaces", 0.0f, 10.0f, 0.1f, 1.0f, "  ");
        add ("mix", 0.0f, 100.0f, 1.0f, 100.0f, "%");
        add ("wet", 0.0f, 1.0f, 0.0f, 1.0f, "");
        add ("dry", 0.0f, 1.0f, 0.0f, 0.5f, "");
        add ("threshold", -60.0f, 0.0f, 0.0f, -20.0f, "dB");
        add ("ratio", 1.0f, 20.0f, 0.0f, 4.0f, "");
        add ("knee", 0.0f, 12.0f, 0.0f, 0.0f, "dB");
        add ("hardKnee", 0.0f, 1.0f, 1.0f, 0.0f, "");
        add ("mode", 0.0f, 1.0f, 1.0f, 0.0f, "");
        add ("sync", 0.0f, 1.0f, 1.0f, 1.0f, "");
        add ("noteValue", 0.0f, 4.0f, 1.0f, 1.0f, "");
        add ("multiplier", 0.0f, 16.0f, 0.0f, 1.0f, "");
        add ("freeTime", 0.0f, 5000.0f, 0.0f, 250.0f, "ms");
        add ("feel", 0.0f, 2.0f, 1.0f, 0.0f, "");
        return layout;
    }

    static juce::ValueTree makeProgram (const juce::String& name, int programID,
                                        std::initializer_list<std::pair<const char*, double>> values)
    {
        using namespace brackvane::plugins;
        juce::ValueTree program ("PROGRAM_ENTRY");
        program.setProperty (ids::name, name, nullptr);
        program.setProperty (ids::programID, programID, nullptr);

        // An empty list leaves the program without PARAM children, as in "Factory Default".
        for (const auto& [id, value] : values)
            program.appendChild (juce::ValueTree (ids::PARAM).setProperty (ids::id, id, nullptr).setProperty (ids::value, value, nullptr), nullptr);

        return program;
    }
};

} // namespace frame_test
