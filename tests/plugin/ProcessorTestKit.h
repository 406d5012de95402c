#pragma once

// A product processor driven as a host would: blocks of audio and MIDI, a play head, and the
// message-thread timer work done by hand.

#include "model/SoundDocument.h"
#include "plugin/CorvantAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace plugin_test
{
using namespace Morvex;

constexpr int automationPart = 0, instrumentPart = 3, soundPart = 5, globalPart = 8;

inline CorvantParameterManager& manager() { return *CorvantParameterManager::getInstance(); }
inline int globalId (int part, int instance, int index) { return manager().getGlobalId (part, instance, index); }

/** A play head that answers what the test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    PositionInfo info;
    bool hasPosition = true;
};

/** A document listener that ignores everything; a test overrides what it watches. */
struct DocumentWatch : BaseDocument::Listener
{
    void documentChanged (BaseDocument*) override {}
    void childDocumentAdded (BaseDocument*, BaseDocument*) override {}
    void reservedNotification (BaseDocument*) override {}
    void stringParameterChanged (BaseDocument*, int, int, int, const juce::String&) override {}
    void parameterChanged (BaseDocument*, int, int, int, float) override {}
};

inline std::unique_ptr<CorvantAudioProcessor> makeProcessor()
{
    return std::make_unique<CorvantAudioProcessor> (CorvantAudioProcessor::Configuration { "Vantor 2", true, false });
}

/** The current instrument's first sound plays a plain saw on oscillator 1; swapped in at the
    next block. */
inline void loadSaw (CorvantAudioProcessor& p)
{
    auto* document = p.getController()->getCurrentDocument();
    auto* sound = document->getChild (soundPart, 0);
    sound->setRealValue (101, 1.0f);
    sound->setRealValue (102, 4.0f);
    document->sendDocumentChanged();
}

/** Renders one block of n samples with the given MIDI; returns the buffer. */
inline juce::AudioBuffer<float> render (CorvantAudioProcessor& p, int n, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, juce::jmax (1, n));
    buffer.setSize (2, n, false, false, true);
    p.processBlock (buffer, midi);
    return buffer;
}

inline juce::AudioBuffer<float> render (CorvantAudioProcessor& p, int n)
{
    juce::MidiBuffer midi;
    return render (p, n, midi);
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

inline int firstNonSilent (const juce::AudioBuffer<float>& b, float threshold = 1.0e-6f)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (0, i)) > threshold || std::abs (b.getSample (1, i)) > threshold)
            return i;
    return -1;
}

} // namespace plugin_test
