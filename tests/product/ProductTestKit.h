#pragma once

// A product synthesizer playing an instrument document, with a listener that keeps what the
// engine reports (in preallocated storage, so that it allocates nothing on the audio thread).

#include "VoiceTestKit.h"

#include "product/CorvantInstrument.h"
#include "product/CorvantSound.h"
#include "product/CorvantSynthesizer.h"
#include "model/SoundDocument.h"
#include "model/VantorInstrumentDocument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

namespace product_test
{
using namespace Morvex;
using voice_test::frequencyOfNote;
using voice_test::magnitudeAt;
using voice_test::rate;
using voice_test::rms;

constexpr int automationPart = 0, instrumentPart = 3, busPart = 4, soundPart = 5, globalPart = 8;
constexpr int blockSize = 256;

inline CorvantParameterManager& manager()
{
    return *CorvantParameterManager::getInstance();
}

inline int id (int part, int instance, int index)
{
    return manager().getGlobalId (part, instance, index);
}

/** The last value reported per id (through the queue or, collected after every block, the
    block-value table), and how often, in fixed tables; no allocation. Ids below
    2^20 (instrument, sounds) and from 2^24 (buses, Global) have places. */
struct Reports : EngineListener
{
    static constexpr int span = 1 << 20;
    static constexpr int upperBase = 1 << 24;

    Reports() : values (new float[2 * span]), counts (new int[2 * span]) { clear(); }

    static int slotOf (int id)
    {
        if (id >= 0 && id < span)
            return id;

        if (id >= upperBase && id < upperBase + span)
            return id - upperBase + span;

        return -1;
    }

    void engineParameterChanged (std::int64_t, std::int32_t id, float value) override
    {
        if (const int slot = slotOf (id); slot >= 0)
        {
            values[(std::size_t) slot] = value;
            ++counts[(std::size_t) slot];
        }
    }

    void sendDisplayData (std::int32_t, const float*, int count) override { displayed += count; }

    void clear()
    {
        std::fill (values.get(), values.get() + 2 * span, -1000.0f);
        std::fill (counts.get(), counts.get() + 2 * span, 0);
        displayed = 0;
    }

    float last (int id) const { return slotOf (id) >= 0 ? values[(std::size_t) slotOf (id)] : -1000.0f; }
    int count (int id) const { return slotOf (id) >= 0 ? counts[(std::size_t) slotOf (id)] : 0; }

    std::unique_ptr<float[]> values;
    std::unique_ptr<int[]> counts;
    std::int64_t displayed = 0;
};

/** A synthesizer at 48 kHz with 256-sample blocks that plays a default instrument document (four
    buses, one sound); tests edit the document, then load it. */
struct ProductRig
{
    ProductRig()
        : document (std::make_unique<VantorInstrumentDocument> (&manager())),
          synth (std::make_unique<CorvantSynthesizer> (&reports, manager())),
          left ((std::size_t) blockSize), right ((std::size_t) blockSize)
    {
        synth->prepare (rate, blockSize);
    }

    SoundDocument& sound (int instance = 0)
    {
        return *dynamic_cast<SoundDocument*> (document->getChild (soundPart, instance));
    }

    /** Sets a sound row in the document (real value). */
    void setSound (int row, float value, int instance = 0) { sound (instance).setRealValue (row, value); }

    void setInstrument (int row, float value) { document->setRealValue (id (instrumentPart, 0, row), value); }

    /** Builds the document's set and swaps it in at the next block. */
    void load()
    {
        synth->documentChanged (document.get());
        render (1);
    }

    /** Renders blocks into left/right (cleared first); the samples of every block are appended
        to the recordings. */
    void render (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            float* outputs[2] = { left.data(), right.data() };
            synth->processWithMIDI (nullptr, outputs, (std::size_t) blockSize, nullptr, nullptr);
            collectBlockValues();

            if (recording)
            {
                recordedLeft.insert (recordedLeft.end(), left.begin(), left.end());
                recordedRight.insert (recordedRight.end(), right.begin(), right.end());
            }
        }
    }

    /** The block values that changed, into the reports, as the host's timer collects them. */
    void collectBlockValues()
    {
        synth->getBlockValues().collectChanged ([this] (std::int32_t gid, float value) { reports.engineParameterChanged (0, gid, value); });
    }

    /** Renders and returns the left channel of n blocks. */
    std::vector<float> capture (int blocks)
    {
        recordedLeft.clear();
        recordedRight.clear();
        recording = true;
        render (blocks);
        recording = false;
        return recordedLeft;
    }

    /** Sets a row by global id through the synthesizer's routing, as a real value. */
    void set (int part, int instance, int row, float real)
    {
        const auto gid = id (part, instance, row);
        synth->setParameterNormalised (gid, manager().normalise (gid, real));
    }

    /** The first sound of the document plays only a saw on oscillator 1. */
    void playSaw (int instance = 0)
    {
        setSound (101, 1.0f, instance);
        setSound (102, 4.0f, instance);
    }

    void noteOn (int note, float velocity = 1.0f, int channel = 0) { synth->noteOn (0, channel, note, 0.0f, velocity, -1, 0); }
    void noteOff (int note, int channel = 0) { synth->noteOff (0, channel, note, 0.5f, 0); }

    Reports reports;
    std::unique_ptr<VantorInstrumentDocument> document;
    std::unique_ptr<CorvantSynthesizer> synth;
    std::vector<float> left, right;
    std::vector<float> recordedLeft, recordedRight;
    bool recording = false;
};

/** The frequency of the strongest of a few candidates around an expected one. */
inline double peakFrequency (const std::vector<float>& x, double expected, std::size_t from = 0)
{
    double best = 0.0, bestHz = 0.0;

    for (double cents = -100.0; cents <= 100.0; cents += 5.0)
    {
        const double hz = expected * std::pow (2.0, cents / 1200.0);
        const double m = magnitudeAt (x, hz, from);

        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }

    return bestHz;
}

} // namespace product_test
