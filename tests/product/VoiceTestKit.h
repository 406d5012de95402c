#pragma once

// A synthesizer with the engine's converters, a sound that holds catalogue values and
// assignments, and helpers that render a product voice and measure what it plays.

#include "engine/Synthesizer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/NoteToPitch.h"
#include "product/CorvantVoice.h"
#include "product/ModulatedSound.h"
#include "model/CorvantParameterManager.h"
#include "samples/Sample.h"
#include "samples/SampleData.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace voice_test
{
using namespace Morvex;

constexpr float rate = 48000.0f;
constexpr int oscStride = 23;

// Sound parameters the tests set.
enum : int
{
    triggerDelayTime = 12, unisonCount = 73, fmAlgorithm = 93, ringMod = 94,
    oscActive = 101, oscType = 102, oscLevel = 103, oscPitch = 108, oscSyncFrequency = 109, oscStartPhase = 110, oscAsymmetry = 112,
    filter1Active = 194, filter1Type = 195, filter1Cutoff = 196, filter1Resonance = 197,
    driveActive = 203, driveType = 204, overdrive = 205,
    glideActive = 222, glideType = 223, glideLegato = 224, glideRate = 225, pitchBendUp = 226, pitchBendDown = 227,
    muteParameter = 228, volume = 230, pan = 231,
    firstAssignment = 1308, firstModifier = 2108, firstMacroPolarity = 2268, firstMacro = 2300,
    eqActive = 1165, eqLowGain = 1168, eqMid1Gain = 1171, eqMid2Gain = 1174, eqHighGain = 1178,
    pressure = 2529, pitchBend = 2530, midiVolume = 2534, midiExpression = 2536, mpeTimbre = 2539
};

enum OscType { sample = 0, sine, triangle, pulse, saw, whiteNoise, pinkNoise, granular, superWave };

inline const ParameterManager& manager()
{
    return *CorvantParameterManager::getInstance();
}

/** The base synthesizer with the twelve engine converters in their table order. */
struct TestSynth : Synthesizer
{
    TestSynth()
    {
        const float noteToPitch[3][2] = { { 192.0f, 60.0f }, { 128.0f, -9.0f }, { 128.0f, 118.0f } };

        for (const auto& scaleAndOffset : noteToPitch)
        {
            auto* converter = new NoteToPitch();
            converter->setParameter (1, scaleAndOffset[0]);
            converter->setParameter (2, scaleAndOffset[1]);
            addConverter (converter);
        }

        addConverter (new ConverterFXModRate());
        addConverter (new ConverterReverbTime());
        addConverter (new ConverterDelayTime());
        addConverter (new ConverterClockedDelayTime (this));
        addConverter (new ConverterPPQ (this));
        addConverter (new ConverterLFOClock());
        addConverter (new ConverterLFORate());
        addConverter (new ConverterModifierCutoff());
        addConverter (new ConverterModifierRamp());
        prepare (rate, 256);
    }
};

/** A sound holding the catalogue's real defaults and an assignment table that follows its
    assignment rows; per-channel pressure and timbre and its samples are set by the tests. */
struct TestSound : ModulatedSound
{
    explicit TestSound (Synthesizer* synthesizer) : ModulatedSound (synthesizer)
    {
        incReferenceCount(); // the test owns the sound on the stack: never deleted by a voice
        setNumChannels (4);
        prepare (rate, 256);

        for (int i = 0; i < numParameters; ++i)
            setParameter (i, manager().getParameterInfo (5, 0, i).defaultValue);
    }

    void setParameter (int index, float value) override
    {
        ModulatedSound::setParameter (index, value);

        if (index < firstAssignment || index >= firstAssignment + 4 * maxAssignments)
            return;

        const auto a = (std::size_t) ((index - firstAssignment) / 4);
        auto& assignment = assignments[a];

        switch ((index - firstAssignment) % 4)
        {
            case 0:
                assignment.source1 = (std::uint64_t) std::max (0.0f, value);
                if (value > 0.0f && a >= assignmentCount)
                    assignmentCount = a + 1;
                break;
            case 1: assignment.source2 = (std::uint64_t) std::max (0.0f, value); break;
            case 2: assignment.destination = (std::int32_t) value; break;
            default:
            {
                const auto d = assignment.destination;
                const bool pitchRow = d == 100 || d == 108 || d == 131 || d == 154 || d == 177;
                assignment.depth = value * std::abs (value) * (pitchRow ? 0.6666667f : 1.0f);
                break;
            }
        }
    }

    /** Puts an assignment into row a (its depth shaped as the product sound does). */
    void assign (int a, float source1, float source2, float destination, float depth)
    {
        const int row = firstAssignment + 4 * a;
        setParameter (row + 2, destination);
        setParameter (row + 1, source2);
        setParameter (row, source1);
        setParameter (row + 3, depth);
    }

    /** Writes raw assignment fields, as a damaged document could hold them. */
    void putRawAssignment (int a, std::uint64_t source1, std::uint64_t source2, std::int32_t destination, float depth)
    {
        assignments[(std::size_t) a] = { source1, source2, destination, depth };
        assignmentCount = std::max<std::uint64_t> (assignmentCount, (std::uint64_t) a + 1);
    }

    /** Oscillator 0 active at full level with the given type; the other three off. */
    void playOnly (int type, int oscillator = 0)
    {
        for (int k = 0; k < 4; ++k)
        {
            setParameter (oscActive + oscStride * k, k == oscillator ? 1.0f : 0.0f);
            setParameter (oscLevel + oscStride * k, 1.0f);
        }

        setParameter (oscType + oscStride * oscillator, (float) type);
        setParameter (oscAsymmetry + oscStride * oscillator, 0.0f); // the sine at its note, not an octave up
        setParameter (oscStartPhase + oscStride * oscillator, 0.25f); // a fixed phase: renders repeat
    }

    bool usesSamples (int oscillator) const override
    {
        const float type = getParameter (oscType + oscStride * oscillator);
        return samples.count (oscillator) != 0 && getParameter (oscActive + oscStride * oscillator) != 0.0f
               && (type == 0.0f || type == 7.0f);
    }

    Sample* findSample (int oscillator, int key, int velocity, int) override
    {
        lastKey = key;
        lastVelocity = velocity;
        auto found = samples.find (oscillator);
        return found != samples.end() ? found->second : nullptr;
    }

    float getPressure (int midiChannel) const override { return channelPressure[(std::size_t) midiChannel]; }
    float getTimbre (int midiChannel) const override { return channelTimbre[(std::size_t) midiChannel]; }
    CorvantVoice* getModulationVoice() const override { return modulationVoice; }

    /** Makes voice the one the LFO displays show, as a note start does. */
    void showInDisplays (Voice* voice) noexcept { lastVoice = voice; }

    bool isMuted() override { return muted; }
    bool isMonophonic() override { return mono; }

    std::map<int, Sample*> samples;
    std::array<float, 16> channelPressure {}, channelTimbre {};
    CorvantVoice* modulationVoice = nullptr;
    bool muted = false, mono = false;
    int lastKey = -1, lastVelocity = -1;
};

/** A one-channel sample of n frames, root note 60, at the test rate. */
inline Sample* makeSample (int n, float value)
{
    auto* data = SampleData::getOrCreate ("voice-test-" + std::to_string (n));
    data->setSize (1, (std::uint64_t) n, 16, true);

    for (int i = 0; i < n; ++i)
        data->getWritePointer (0)[i] = value * (float) std::sin (0.05 * i);

    auto* sample = new Sample ("voice-test-" + std::to_string (n));
    sample->setSampleData (data);
    data->decReferenceCount();
    sample->setRootNote (60.0f);
    sample->setSampleRate (rate);
    return sample;
}

/** Four output channels of n samples. */
struct Outputs
{
    explicit Outputs (std::size_t n) : data (4, std::vector<float> (n, 0.0f))
    {
        for (std::size_t c = 0; c < 4; ++c)
            pointers[c] = data[c].data();
    }

    std::vector<std::vector<float>> data;
    float* pointers[4] {};
};

/** Renders n samples in blocks of blockSize; returns the four channels. */
inline std::vector<std::vector<float>> render (CorvantVoice& voice, std::size_t n, std::size_t blockSize = 256)
{
    Outputs out (n);

    for (std::size_t done = 0; done < n; done += blockSize)
    {
        const auto count = std::min (blockSize, n - done);
        float* pieces[4];

        for (std::size_t c = 0; c < 4; ++c)
            pieces[c] = out.pointers[c] + done;

        voice.process (nullptr, pieces, count);
    }

    return out.data;
}

/** Magnitude of one frequency in a signal (a single DFT bin with a Hann window), relative to a
    full-scale sine of that frequency. */
inline double magnitudeAt (const std::vector<float>& x, double hz, std::size_t from = 0)
{
    const auto n = x.size() - from;
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) (n - 1));
        const double phase = 2.0 * M_PI * hz * (double) i / rate;
        re += w * x[from + i] * std::cos (phase);
        im += w * x[from + i] * std::sin (phase);
        windowSum += w;
    }

    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

inline double rms (const std::vector<float>& x, std::size_t from = 0, std::size_t to = 0)
{
    to = to == 0 ? x.size() : to;
    double sum = 0.0;

    for (std::size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

inline double frequencyOfNote (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

/** A synthesizer, a sound and one voice prepared at 48 kHz with 16-sample steps, whose delay
    modifiers borrow from a pool of a few histories and whose comb filters from a pool of two
    lines. */
struct VoiceRig
{
    explicit VoiceRig (CorvantVoice::RouteForm routeForm = CorvantVoice::RouteForm::packed)
        : voice (manager(), &synth, routeForm)
    {
        histories.setStepRate (rate / 16.0f);
        histories.setDemand (4);
        histories.fill();
        voice.setDelayHistoryPool (&histories);
        combLines.setHistoryLength (CombFilter::bufferSize);
        combLines.setDemand (2);
        combLines.fill();
        voice.setCombLinePool (&combLines);
        voice.prepare (rate, 16);
    }

    ~VoiceRig() { voice.detach(); }

    void start (int note = 69, float velocity = 1.0f, int unison = 0)
    {
        voice.start (0, note, 0.0f, (float) note, velocity, false, unison, nullptr, nullptr, 0, &sound);
    }

    /** Sets a sound value and passes it to the voice, as the sound does for its voices. */
    void set (int index, float value)
    {
        sound.setParameter (index, value);
        voice.setParameter (index, value);
    }

    DelayHistoryPool histories, combLines;
    TestSynth synth;
    TestSound sound { &synth };
    CorvantVoice voice;
};

} // namespace voice_test
