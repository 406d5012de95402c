// Every factory instrument played through the product processor as a host would: restored through
// the state call, then rendered at several rates and block sizes with notes, controllers and
// expression. The audio thread never allocates and the output stays finite.

#include "FactoryTestKit.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace plugin_test;

namespace
{
using factory_test::factoryFolder;
using factory_test::factoryInstruments;
using factory_test::installFactorySamples;

/** The MIDI of block b: a chord, a second chord over it, pitch bend, mod wheel, channel and
    poly pressure, then every note off, in a cycle of 48 blocks. */
void playBlock (juce::MidiBuffer& midi, int b, int n)
{
    midi.clear();
    const int last = n - 1; // n > 0

    switch (b % 48)
    {
        case 0:
            for (int key : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            break;
        case 8:
            for (int key : { 67, 72, 76 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 70), last);
            break;
        case 12: midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), last / 2); break;
        case 14: midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 0); break;
        case 16: midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), last); break;
        case 18: midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 80), 0); break;
        case 20: midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), last); break;
        case 30:
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
            for (int key : { 48, 55, 60, 64, 67, 72, 76 })
                midi.addEvent (juce::MidiMessage::noteOff (1, key), last);
            break;
        case 40: midi.addEvent (juce::MidiMessage::allNotesOff (1), 0); break;
        default: break;
    }
}
} // namespace

// The factory "Default" in the public instruments library is the current instrument of a new
// instance, swapped in by the constructor: nothing waits for the first block.
TEST (FactoryInstrumentPlayback, ANewInstanceHasTheDefaultProgramInBeforeItsFirstBlock)
{
    installFactorySamples();
    const auto installed = controller_test::library ("public instruments").getChildFile ("Default.vantor2inst");
    ASSERT_TRUE (factoryFolder().getChildFile ("Instruments/Default.vantor2inst").copyFileTo (installed));

    auto p = makeProcessor();
    EXPECT_EQ (p->getProgramName (0), "Default");
    EXPECT_FALSE (p->getEngine()->hasPendingInstrument());
    installed.deleteFile();
}

TEST (FactoryInstrumentPlayback, EveryInstrumentPlaysFiniteAtAnyRateWithoutAllocating)
{
    installFactorySamples();
    const auto instruments = factoryInstruments();
    ASSERT_GE (instruments.size(), 10);

    struct Setting { double rate; int maximumBlock; };
    const Setting settings[] = { { 22050.0, 64 }, { 48000.0, 512 }, { 192000.0, 8192 } };

    for (const auto& file : instruments)
    {
        auto p = makeProcessor();
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        p->setStateInformation (data.getData(), (int) data.getSize());
        ASSERT_EQ (p->getProgramName (0), file.getFileNameWithoutExtension());

        for (const auto& s : settings)
        {
            p->prepareToPlay (s.rate, s.maximumBlock);
            juce::AudioBuffer<float> buffer (2, s.maximumBlock);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            juce::Random random (11);

            std::int64_t allocations = -1;
            bool finite = true;
            float peak = 0.0f;

            // Two seconds, in blocks of any size up to the prepared one (and some of none).
            std::thread audio ([&]
            {
                const vantor_test::AllocationCounter counter;
                int rendered = 0;

                for (int b = 0; rendered < (int) s.rate * 2; ++b)
                {
                    const int n = b % 7 == 3 ? 0 : 1 + random.nextInt (s.maximumBlock);
                    buffer.setSize (2, n, false, false, true);
                    if (n > 0)
                        playBlock (midi, b, n);
                    else
                        midi.clear();

                    p->processBlock (buffer, midi);
                    rendered += n;

                    for (int c = 0; c < 2; ++c)
                    {
                        for (int i = 0; i < n; ++i)
                            finite = finite && std::isfinite (buffer.getSample (c, i));
                        peak = std::max (peak, buffer.getMagnitude (c, 0, n));
                    }
                }

                allocations = counter.count();
            });
            audio.join();

            const auto name = file.getFileNameWithoutExtension() + " at " + juce::String (s.rate);
            EXPECT_EQ (allocations, 0) << name;
            EXPECT_TRUE (finite) << name;
            EXPECT_GT (peak, 0.01f) << name;
            p->releaseResources();
        }
    }
}
