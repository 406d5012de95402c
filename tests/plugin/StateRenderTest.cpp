// A render depends on the instrument and the rate alone: not on the order in which a host
// restores the state and prepares the processor, nor on a save and restore in between.

#include "FactoryTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace plugin_test;

namespace
{
constexpr int blockSize = 512;

/** A chord held for 0.3 s, released, and 0.6 s of its tail, in blocks of one size. */
juce::AudioBuffer<float> renderChord (CorvantAudioProcessor& p, double rate)
{
    const int total = (int) (rate * 0.9), releaseAt = (int) (rate * 0.3);
    juce::AudioBuffer<float> result (2, total);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        midi.clear();

        if (start == 0)
            for (int key : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);

        if (releaseAt >= start && releaseAt < start + n)
            for (int key : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOff (1, key), releaseAt - start);

        auto block = render (p, n, midi);

        for (int c = 0; c < 2; ++c)
            result.copyFrom (c, start, block, c, 0, n);
    }

    return result;
}

struct Difference
{
    float largest = 0.0f;
    int firstSample = -1;
};

Difference compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference d;

    for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float delta = std::abs (a.getSample (c, i) - b.getSample (c, i));

            if (delta > 0.0f && d.firstSample < 0)
                d.firstSample = i;

            d.largest = std::max (d.largest, delta);
        }
    }

    if (a.getNumSamples() != b.getNumSamples())
        d.largest = INFINITY;

    return d;
}

juce::MemoryBlock load (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

void restore (CorvantAudioProcessor& p, const juce::MemoryBlock& state)
{
    p.setStateInformation (state.getData(), (int) state.getSize());
}
} // namespace

TEST (StateRender, TheOrderOfRestoreAndPrepareDoesNotChangeTheRender)
{
    factory_test::installFactorySamples();
    const auto instruments = factory_test::factoryInstruments();
    ASSERT_GE (instruments.size(), 5);

    // Each case ends prepared at the rate under test with the instrument restored.
    using Steps = std::function<void (CorvantAudioProcessor&, const juce::MemoryBlock&, double)>;
    const struct { const char* name; Steps steps; } orders[] = {
        { "restore, prepare", [] (auto& p, auto& s, double r) { restore (p, s); p.prepareToPlay (r, blockSize); } },
        { "prepare at 44.1 kHz, restore, prepare",
          [] (auto& p, auto& s, double r) { p.prepareToPlay (44100.0, blockSize); restore (p, s); p.prepareToPlay (r, blockSize); } },
        { "prepare at 96 kHz, restore, prepare at 22.05 kHz, prepare",
          [] (auto& p, auto& s, double r) {
              p.prepareToPlay (96000.0, blockSize); restore (p, s);
              p.prepareToPlay (22050.0, 256); p.prepareToPlay (r, blockSize); } },
        { "restore, prepare at another rate, prepare",
          [] (auto& p, auto& s, double r) { restore (p, s); p.prepareToPlay (r == 48000.0 ? 96000.0 : 48000.0, blockSize); p.prepareToPlay (r, blockSize); } },
        { "prepare, restore twice",
          [] (auto& p, auto& s, double r) { p.prepareToPlay (r, blockSize); restore (p, s); restore (p, s); } },
    };

    for (const auto& file : instruments)
    {
        const auto state = load (file);

        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            // The reference: prepared at the rate, then restored.
            auto reference = makeProcessor();
            reference->prepareToPlay (rate, blockSize);
            restore (*reference, state);
            const auto expected = renderChord (*reference, rate);
            ASSERT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.001f) << file.getFileName();

            for (const auto& order : orders)
            {
                auto p = makeProcessor();
                order.steps (*p, state, rate);
                const auto difference = compare (expected, renderChord (*p, rate));
                EXPECT_EQ (difference.largest, 0.0f) << file.getFileNameWithoutExtension() << " at " << rate << " Hz, "
                                                     << order.name << ": first at sample " << difference.firstSample;
            }
        }
    }
}

// Rows set as the editor sets them, saved, and restored into a new instance: both instances then
// render the same samples. The rows are a reverb row of a running slot, the share sent to the
// bus effects while the sound is silent, and 200 rows of the first sound at random values.
TEST (StateRender, ASavedStateRestoresToTheSameRender)
{
    factory_test::installFactorySamples();
    const auto state = load (factory_test::factoryFolder().getChildFile ("Instruments/Default.vantor2inst"));

    using Rows = std::vector<std::pair<int, float>>;
    Rows randomRows;
    juce::Random random (22);

    // Rows a state holds; internal rows (pedals, bend, meters) are performance state, not saved.
    const auto saved = [] (int row) {
        return ! manager().isStringParameter (soundPart, 0, row) && ! manager().isInternalIndex (soundPart, 0, row)
               && ! manager().isPlaceholder (soundPart, 0, row);
    };

    while (randomRows.size() < 200)
        if (const int row = random.nextInt (manager().getNumParameters (soundPart)); saved (row))
            randomRows.push_back ({ row, random.nextFloat() });

    const int fx4 = 1276; // the fourth effect slot's Active row; its row 14 follows 16 rows on
    const struct { const char* name; Rows rows; } cases[] = {
        { "Sound FX4 14", { { fx4, 1.0f }, { fx4 + 16, 0.503f } } },
        { "Sound Bus Effect Mix", { { 236, 0.5f } } },
        { "200 random rows", randomRows },
    };

    for (const auto& c : cases)
    {
        for (double rate : { 44100.0, 48000.0 })
        {
            auto edited = makeProcessor();
            edited->prepareToPlay (rate, blockSize);
            restore (*edited, state);
            render (*edited, blockSize);

            for (const auto& [row, value] : c.rows)
                edited->getController()->setParameterValue (globalId (soundPart, 0, row), value);

            render (*edited, blockSize); // the engine takes the values; the document follows its echo
            edited->deliverEngineChanges();
            juce::MemoryBlock saved;
            edited->getStateInformation (saved);

            auto restored = makeProcessor();
            restore (*restored, saved);
            restored->prepareToPlay (rate, blockSize);
            render (*restored, blockSize);
            render (*restored, blockSize);

            const auto difference = compare (renderChord (*edited, rate), renderChord (*restored, rate));
            EXPECT_EQ (difference.largest, 0.0f) << c.name << " at " << rate << " Hz: first at sample " << difference.firstSample;
        }
    }
}
