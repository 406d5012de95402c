// Every factory instrument played through the product processor as a host would: restored through
// the state call, then rendered at several rates and block sizes with notes, controllers and
// expression. The audio thread never allocates and the output stays finite.

#include "FactoryTestKit.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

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

using TimedMessage = std::pair<int, juce::MidiMessage>;

/** An instrument file played at 48 kHz in blocks of 256: the messages at their samples, then
    seconds of output (stereo). */
juce::AudioBuffer<float> render (const juce::File& file, std::vector<TimedMessage> messages, double seconds)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    auto p = makeProcessor();
    juce::MemoryBlock data;
    EXPECT_TRUE (file.loadFileAsData (data));
    p->setStateInformation (data.getData(), (int) data.getSize());
    p->prepareToPlay (rate, block);

    juce::AudioBuffer<float> out (2, (int) (rate * seconds));
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::size_t next = 0;

    std::stable_sort (messages.begin(), messages.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (int start = 0; start < out.getNumSamples(); start += block)
    {
        const int n = std::min (block, out.getNumSamples() - start);
        midi.clear();

        for (; next < messages.size() && messages[next].first < start + n; ++next)
            midi.addEvent (messages[next].second, messages[next].first - start);

        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        p->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, buffer, c, 0, n);
    }

    p->releaseResources();
    return out;
}

/** Note-ons of the keys at the sample (velocity 127), or note-offs. */
std::vector<TimedMessage> notes (const std::vector<int>& keys, int sample, bool on)
{
    std::vector<TimedMessage> result;

    for (int key : keys)
        result.push_back ({ sample, on ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 127) : juce::MidiMessage::noteOff (1, key) });

    return result;
}

/** RMS of both channels over [start, start + length), in dB. */
double rmsDb (const juce::AudioBuffer<float>& audio, int start, int length)
{
    double sum = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int i = start; i < start + length; ++i)
            sum += (double) audio.getSample (c, i) * audio.getSample (c, i);

    return 10.0 * std::log10 (sum / (2.0 * length) + 1.0e-20);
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
            // Sized by setSize, as in the loop: the framework's constructor leaves less room for
            // the channel table, so the first full block there would reallocate on the audio thread.
            juce::AudioBuffer<float> buffer;
            buffer.setSize (2, s.maximumBlock);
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

// Sixteen notes at full velocity, spread over four octaves or packed into one, stay below full
// scale on every factory instrument, held and released.
TEST (FactoryInstrumentPlayback, SixteenNotesStayBelowFullScale)
{
    installFactorySamples();
    struct Chord { const char* name; std::vector<int> keys; };
    const Chord chords[] = {
        { "spread", { 36, 40, 43, 47, 48, 52, 55, 59, 60, 64, 67, 71, 72, 76, 79, 83 } },
        { "packed", { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 } },
    };

    for (const auto& file : factoryInstruments())
    {
        for (const auto& [name, keys] : chords)
        {
            auto messages = notes (keys, 0, true);
            const auto offs = notes (keys, 3 * 48000, false);
            messages.insert (messages.end(), offs.begin(), offs.end());

            const auto audio = render (file, messages, 5.0);
            const auto peak = std::max (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
            EXPECT_LT (peak, 1.0f) << file.getFileNameWithoutExtension() << ", " << name;
            EXPECT_GT (peak, 0.05f) << file.getFileNameWithoutExtension() << ", " << name;
        }
    }
}

// A pad fades in and out, and a chord changed on it as a player would (the new chord a moment
// after the old one is let go) carries over instead of falling silent between the chords.
TEST (FactoryInstrumentPlayback, PadsFadeInCrossChordChangesAndFadeOut)
{
    installFactorySamples();
    constexpr int second = 48000, ms = 48;

    for (const auto* pad : { "Super Wave Pad" })
    {
        const auto file = factoryFolder().getChildFile ("Instruments").getChildFile (juce::String (pad) + ".vantor2inst");
        auto messages = notes ({ 48, 55, 60, 64 }, 0, true);

        for (const auto& part : { notes ({ 48, 55, 60, 64 }, 2 * second, false), notes ({ 45, 52, 57, 60 }, 2 * second + 30 * ms, true),
                                  notes ({ 45, 52, 57, 60 }, 4 * second, false) })
            messages.insert (messages.end(), part.begin(), part.end());

        const auto audio = render (file, messages, 8.0);
        const auto held = rmsDb (audio, 2 * second - 200 * ms, 200 * ms);
        ASSERT_GT (held, -40.0) << pad;

        // Attack: the first 20 ms well below the held level.
        EXPECT_LT (rmsDb (audio, 0, 20 * ms), held - 12.0) << pad;

        // Chord change: no 10 ms window of the crossing half second falls more than 9 dB (the old
        // chord's release meets the new one's attack).
        double lowest = 0.0;

        for (int start = 2 * second; start < 2 * second + 500 * ms; start += 10 * ms)
            lowest = std::min (lowest, rmsDb (audio, start, 10 * ms) - held);

        EXPECT_GT (lowest, -9.0) << pad;

        // Release: still sounding 200 ms after the last note-off, silent within four seconds.
        const auto second2 = rmsDb (audio, 4 * second - 200 * ms, 200 * ms);
        EXPECT_GT (rmsDb (audio, 4 * second + 200 * ms, 50 * ms), second2 - 20.0) << pad;
        EXPECT_LT (rmsDb (audio, 8 * second - 100 * ms, 100 * ms), second2 - 60.0) << pad;
    }
}
