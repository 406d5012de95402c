#pragma once

#include "engine/MIDIBufferImplementation.h"
#include "engine/Synthesizer.h"
#include "engine/dsp/DspRandom.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace vantor_test
{

/** A voice whose output shows exactly when and how it sounds.

    While it plays it adds level * signal(n) to every output channel, n counting the samples since
    its start; the signal is 1 (a step that shows where a note starts) or, with tone on, a sine of
    a frequency set by the note, so that sums are not exact and their order shows. A release
    lets the level fall linearly to 0 over releaseSamples; at 0 the voice marks itself finished,
    as a product voice does once it has died away. */
class TestVoice : public Morvex::Voice
{
public:
    explicit TestVoice (Morvex::Synthesizer* owner, bool toneSignal = false) : Voice (owner), tone (toneSignal)
    {
        setNumParameters (4);
    }

    float getLevel() override { return isPlaying() ? level : 0.0f; }

    void start (int channel, int note, float offset, float glide, float noteVelocity, bool legatoStart, int unison,
                Voice* linked, Voice* previous, int number, Morvex::Sound* sound) override
    {
        Voice::start (channel, note, offset, glide, noteVelocity, legatoStart, unison, linked, previous, number, sound);
        ++starts;

        if (! legatoStart)
            samplesSinceStart = 0;

        level = noteVelocity;
        fall = 0.0f;
    }

    void releaseIfFree() override
    {
        Voice::releaseIfFree();

        if (! keyDown && ! sustained && ! sostenutoHeld && isPlaying())
            fall = level / (float) releaseSamples;
    }

    void process (const float* const*, float* const* outputs, std::size_t count) override
    {
        renderedBy = std::this_thread::get_id();
        ++renders;

        if (sleepMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (sleepMs));

        const float increment = (float) (2.0 * 3.14159265358979 * 110.0 * std::pow (2.0, (note - 45) / 12.0) / 48000.0);

        for (std::size_t i = 0; i < count; ++i)
        {
            float signal = tone ? std::sin (increment * (float) samplesSinceStart + 0.1f * (float) note) : 1.0f;

            if (noise)
                signal += 0.25f * Morvex::DspRandom::bipolar();

            const float sample = level * signal;

            for (int c = 0; c < 2; ++c)
                outputs[c][i] += sample;

            ++samplesSinceStart;
            level = std::max (0.0f, level - fall);
        }

        if (fall > 0.0f && level <= 0.0f)
            setFinished();
    }

    bool tone;
    bool noise = false; // adds noise from the random source of the rendering thread
    float level = 0.0f, fall = 0.0f;
    int releaseSamples = 64;
    std::int64_t samplesSinceStart = 0;
    int starts = 0, renders = 0;
    int sleepMs = 0;
    std::thread::id renderedBy;
};

/** A sound with switchable hooks that records what reaches it. */
class TestSound : public Morvex::Sound
{
public:
    explicit TestSound (Morvex::Synthesizer* synthesizer = nullptr) : Sound (synthesizer) { setNumParameters (8); }

    bool isMonophonic() override { return mono; }
    bool alwaysRetrigger() override { return retrigger; }
    bool isSoloed() override { return soloed; }
    bool isMuted() override { return muted; }

    void voiceStarted (Morvex::Voice* previous, Morvex::Voice* voice) override
    {
        if (recording)
            started.push_back ({ previous, voice });
    }

    void controlChange (std::int64_t, int channel, int controller, int value) override
    {
        if (recording)
            controllers.push_back ({ channel, controller, value });
    }

    void pitchBend (std::int64_t, int, int value) override
    {
        if (recording)
            bends.push_back (value);
    }

    void polyPressure (std::int64_t, int, int note, int value) override
    {
        if (recording)
            pressures.push_back ({ note, value });
    }

    bool offerToArpeggiator (Morvex::MIDIMessage message) override
    {
        if (recording)
            offered.push_back (message.getData()[0]);

        return takeEverything;
    }

    int getVoicesRenderedTogether() const noexcept override { return together; }

    void renderVoices (Morvex::Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                       float* const* const* outputs, std::size_t count) override
    {
        if (recordingBatches) // any rendering thread: single-threaded tests only
            batches.emplace_back (voicesToRender, voicesToRender + numVoices);

        Sound::renderVoices (voicesToRender, numVoices, inputs, outputs, count);
    }

    bool mono = false, retrigger = false, soloed = false, muted = false, takeEverything = false;
    bool recording = true; // off where a test counts allocations
    int together = 1;      // voices it takes at once in renderVoices
    bool recordingBatches = false;
    std::vector<std::vector<Morvex::Voice*>> batches;

    struct Started
    {
        Morvex::Voice* previous;
        Morvex::Voice* voice;
    };

    struct Controller
    {
        int channel, controller, value;
    };

    std::vector<Started> started;
    std::vector<Controller> controllers;
    std::vector<int> bends;
    std::vector<std::pair<int, int>> pressures;
    std::vector<int> offered;
};

/** A synthesizer with a pool of test voices, one test sound on bus 0, prepared. */
struct TestRig
{
    explicit TestRig (int voices = 16, bool tone = false, float rate = 48000.0f, std::uint64_t block = 256,
                      int soundCount = 1)
    {
        for (int i = 0; i < voices; ++i)
            synth.addVoice (new TestVoice (&synth, tone));

        synth.addBus (new Morvex::Bus (&synth));
        synth.prepare (rate, block);

        for (int i = 0; i < soundCount; ++i)
        {
            auto* sound = new TestSound (&synth);
            synth.addSound (sound);
            sound->setChannel (-1);
            sound->decReferenceCount(); // the synthesizer's reference keeps it
        }

        left.assign (block, 0.0f);
        right.assign (block, 0.0f);
    }

    TestVoice& voice (int i) { return *static_cast<TestVoice*> (synth.getVoice (i)); }
    TestSound& sound (int i = 0) { return *static_cast<TestSound*> (synth.getSound (i)); }

    /** Renders one block of count samples with the given MIDI into fresh (zeroed) outputs. */
    void render (std::size_t count, Morvex::MIDIBuffer* midi = nullptr)
    {
        left.assign (count, 0.0f);
        right.assign (count, 0.0f);
        float* outputs[] { left.data(), right.data() };
        synth.processWithMIDI (nullptr, outputs, count, midi, nullptr);
    }

    Morvex::Synthesizer synth;
    std::vector<float> left, right;
};

/** A MIDI buffer of note and controller messages at sample positions. */
struct MidiBlock
{
    MidiBlock() : buffer (1024) {}

    MidiBlock& noteOn (double time, int note, int velocity = 127, int channel = 0)
    {
        buffer.addEvent (Morvex::MIDIMessage ((std::uint8_t) (0x90 | channel), (std::uint8_t) note, (std::uint8_t) velocity, 64, time));
        return *this;
    }

    MidiBlock& noteOff (double time, int note, int channel = 0)
    {
        buffer.addEvent (Morvex::MIDIMessage ((std::uint8_t) (0x80 | channel), (std::uint8_t) note, 64, 64, time));
        return *this;
    }

    MidiBlock& controller (double time, int number, int value, int channel = 0)
    {
        Morvex::MIDIMessage message;
        message.setFourBytes (0, (std::uint8_t) (0xB0 | channel), (std::uint8_t) number, (std::uint8_t) value, 0, time);
        buffer.addEvent (message);
        return *this;
    }

    void clear()
    {
        buffer.clear();
        buffer.rewind();
    }

    Morvex::MIDIBufferImplementation buffer;
};

} // namespace vantor_test
