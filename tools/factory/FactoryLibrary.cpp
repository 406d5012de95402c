#include "tools/factory/FactoryLibrary.h"

#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace Morvex
{
namespace
{
const juce::String samplePath = juce::String ("[public samples]/") + FactoryLibrary::sampleFile;

// Shared starting points ---------------------------------------------------------------------

/** Oscillator k on, of a type, at a level. */
void oscillator (FactoryPatch& p, int k, const char* type, const char* levelDb = "-6")
{
    const auto osc = "Sound Osc " + juce::String (k) + " ";
    p.text (osc + "Active", "On").text (osc + "Type", type).text (osc + "Level", levelDb);

    // A pulse at asymmetry 0 has no width and is silent.
    if (juce::String (type) == "Pulse")
        p.text (osc + "Asymmetry", "100");
}

void filter (FactoryPatch& p, const char* type, const char* cutoffHz, const char* resonancePercent)
{
    p.text ("Sound Filter 1 Active", "On")
        .text ("Sound Filter 1 Type", type)
        .text ("Sound Filter 1 Cutoff", cutoffHz)
        .text ("Sound Filter 1 Resonance", resonancePercent);
}

/** Envelope 3 opens filter 1 by the depth (-1..1). */
void filterEnvelope (FactoryPatch& p, float depth)
{
    p.assign ("Env 3", "Max", "Sound Filter 1 Cutoff", depth);
}

/** A light room on the sound's last effect slot. */
void room (FactoryPatch& p, const char* mixPercent)
{
    p.effect (3, "Reverb Natural").text ("Sound Effect Mix", mixPercent);
}

// Instruments ---------------------------------------------------------------------------------

void buildDefault (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Saw", "-8");
    p.text ("Sound Osc 2 Detune", "0.08");
    filter (p, "LP 24", "2400", "15");
    filterEnvelope (p, 0.35f);
    p.effect (1, "Chorus");
    room (p, "25");
}

void buildSawLead (FactoryPatch& p)
{
    oscillator (p, 1, "Saw");
    p.text ("Sound Unison Count", "3").text ("Sound Unison Detune", "0.15").text ("Sound Unison Stereo Spread", "60");
    filter (p, "LP 12", "3500", "20");
    p.text ("Sound Glide Active", "On").effect (2, "Delay").text ("Sound Effect Mix", "20");
}

void buildPulseBass (FactoryPatch& p)
{
    oscillator (p, 1, "Pulse", "-4");
    p.text ("Sound Osc 1 Octave", "-1").text ("Sound Osc 1 Shape", "-40");
    filter (p, "LP 24", "900", "25");
    filterEnvelope (p, 0.3f);
}

void buildSineFmBell (FactoryPatch& p)
{
    // Oscillator 2 modulates oscillator 1 at an inharmonic ratio (22 semitones up): algorithm 8 sums
    // oscillators 2 to 4 into 1, and only 2 plays. Asymmetry 0 keeps each sine at its own pitch
    // (1 doubles it).
    oscillator (p, 1, "Sine", "-6");
    oscillator (p, 2, "Sine", "-20");
    p.text ("Sound Osc 1 Asymmetry", "0").text ("Sound Osc 2 Asymmetry", "0");
    p.text ("Sound FM Algorithm", "8").text ("Sound Osc 2 Octave", "1").text ("Sound Osc 2 Semitone", "10");
    room (p, "30");
}

void buildSuperWavePad (FactoryPatch& p)
{
    oscillator (p, 1, "Dizuzi Zor", "-10");
    p.text ("Sound Osc 1 Super Wave Mix", "70").text ("Sound Osc 1 Super Wave Detune", "15");
    filter (p, "LP 12", "4000", "10");
    p.effect (1, "Chorus");
    room (p, "40");
}

void buildNoiseWind (FactoryPatch& p)
{
    oscillator (p, 1, "White Noise", "-8");
    filter (p, "BP 24", "1200", "60");
    p.assign ("LFO 1", "Max", "Sound Filter 1 Cutoff", 0.5f);
    room (p, "45");
}

void buildGranularCloud (FactoryPatch& p)
{
    oscillator (p, 1, "Granular", "-6");
    p.string ("Sound Osc 1 Sample Path", samplePath)
        .text ("Sound Osc 1 Grain Density", "70")
        .text ("Sound Osc 1 Grain Position", "20")
        .text ("Sound Osc 1 Grain Position Random", "30");
    room (p, "40");
}

void buildSamplePluck (FactoryPatch& p)
{
    oscillator (p, 1, "Sample", "0");
    p.string ("Sound Osc 1 Sample Path", samplePath);
    filter (p, "LP 12", "6000", "5");
    room (p, "20");
}

void buildFilterSweep (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-6");
    filter (p, "LP 24", "300", "55");
    filterEnvelope (p, 0.7f);
}

void buildBandPassVowel (FactoryPatch& p)
{
    oscillator (p, 1, "Pulse", "-14");
    filter (p, "BP 12", "800", "50");
    p.text ("Sound Filter 2 Active", "On")
        .text ("Sound Filter 2 Type", "BP 12")
        .text ("Sound Filter 2 Cutoff", "1200")
        .text ("Sound Filter 2 Resonance", "50");
}

void buildLadderBass (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-4");
    p.text ("Sound Osc 1 Octave", "-1");
    filter (p, "Ladder LP 24", "500", "60");
    filterEnvelope (p, 0.4f);
}

void buildTubeDrive (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Pulse", "-10");
    filter (p, "LP 24", "2500", "20");
    p.text ("Sound Drive Active", "On").text ("Sound Drive Type", "Tube").text ("Sound Drive Overdrive", "60");
}

void buildEffectsShowcase (FactoryPatch& p)
{
    oscillator (p, 1, "Triangle", "-6");
    p.effect (0, "Chorus").effect (1, "Phaser").effect (2, "Delay").effect (3, "Reverb Plate");
    p.effectText (2, "Sound Delay Mix", "30").text ("Sound Effect Mix", "50");
}

void buildCompressedKeys (FactoryPatch& p)
{
    oscillator (p, 1, "Pulse", "-6");
    oscillator (p, 2, "Sine", "-8");
    filter (p, "LP 12", "3000", "10");
    p.effect (0, "Compressor").effect (1, "Chorus");
    room (p, "20");
}

void buildArpSequence (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    filter (p, "LP 24", "1800", "35");
    filterEnvelope (p, 0.3f);
    p.text ("Sound Arp Active", "On").text ("Sound Arp Direction", "Up").text ("Sound Arp Octave Range", "2");
    p.effect (2, "Delay").text ("Sound Effect Mix", "25");
}

void buildMpeExpressive (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Triangle", "-8");
    filter (p, "LP 24", "900", "25");
    p.text ("Sound MPE Active", "On").text ("Sound Pitch Bend Up", "48").text ("Sound Pitch Bend Down", "-48");
    p.assign ("Timbre", "Max", "Sound Filter 1 Cutoff", 0.6f);
    p.assign ("Ch Press", "Max", "Sound Osc 2 Level", 0.5f);
    room (p, "25");
}

template <typename Document>
juce::Result writeDocument (Document& document, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());

    return document.writeToFile (file);
}

juce::Result build (const FactoryLibrary::Patch& patch, SoundDocument& sound)
{
    try
    {
        FactoryPatch edit (sound);
        patch.build (edit);
        edit.string ("Sound Name", patch.name);
        return juce::Result::ok();
    }
    catch (const std::exception& e)
    {
        return juce::Result::fail (juce::String (patch.name) + ": " + e.what());
    }
}
} // namespace

const std::vector<FactoryLibrary::Patch>& FactoryLibrary::instruments()
{
    static const std::vector<Patch> list {
        { "Default", buildDefault },
        { "Saw Lead", buildSawLead },
        { "Pulse Bass", buildPulseBass },
        { "Sine FM Bell", buildSineFmBell },
        { "Super Wave Pad", buildSuperWavePad },
        { "Noise Wind", buildNoiseWind },
        { "Granular Cloud", buildGranularCloud },
        { "Sample Pluck", buildSamplePluck },
        { "Filter Sweep", buildFilterSweep },
        { "Band Pass Vowel", buildBandPassVowel },
        { "Ladder Bass", buildLadderBass },
        { "Tube Drive", buildTubeDrive },
        { "Effects Showcase", buildEffectsShowcase },
        { "Compressed Keys", buildCompressedKeys },
        { "Arp Sequence", buildArpSequence },
        { "MPE Expressive", buildMpeExpressive },
    };
    return list;
}

const std::vector<FactoryLibrary::Patch>& FactoryLibrary::sounds()
{
    static const std::vector<Patch> list {
        { "Saw Lead", buildSawLead },
        { "Pulse Bass", buildPulseBass },
        { "Super Wave Pad", buildSuperWavePad },
    };
    return list;
}

juce::Result FactoryLibrary::writeInstrument (const Patch& patch, const juce::File& file)
{
    VantorInstrumentDocument instrument (CorvantParameterManager::getInstance());
    instrument.setName (patch.name);

    auto* sound = dynamic_cast<SoundDocument*> (instrument.getChild (SoundDocument::documentType, 0));

    if (sound == nullptr)
        return juce::Result::fail ("a new instrument has no sound");

    const auto built = build (patch, *sound);

    if (built.failed())
        return built;

    // The instrument's arpeggiator switches are the master switches of its sounds' arpeggiators.
    for (auto row : { VantorInstrumentDocument::arpActiveRow, VantorInstrumentDocument::arpLatchRow })
        instrument.setValueInternal (row, sound->getValue (row));

    return writeDocument (instrument, file);
}

juce::Result FactoryLibrary::writeSound (const Patch& patch, const juce::File& file)
{
    SoundDocument sound (nullptr, CorvantParameterManager::getInstance(), 0);
    const auto built = build (patch, sound);
    return built.failed() ? built : writeDocument (sound, file);
}

juce::Result FactoryLibrary::writeSample (const juce::File& file)
{
    constexpr double rate = 44100.0, seconds = 2.0;
    constexpr int numHarmonics = 12;
    const auto frequency = 440.0 * std::pow (2.0, (sampleRootNote - 69) / 12.0);
    const auto numFrames = static_cast<int> (rate * seconds);

    juce::AudioBuffer<float> buffer (1, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto t = i / rate;
        double v = 0.0;

        // Harmonic h falls off as 1/h and dies faster the higher it is: a plucked string.
        for (int h = 1; h <= numHarmonics; ++h)
            v += std::sin (juce::MathConstants<double>::twoPi * frequency * h * t) / h * std::exp (-t * (0.8 + 0.6 * h));

        const auto attack = std::min (1.0, t / 0.002);
        const auto fade = std::min (1.0, (seconds - t) / 0.05); // no click at the end
        buffer.setSample (0, i, static_cast<float> (0.45 * attack * fade * v));
    }

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());

    juce::StringPairArray metadata;
    metadata.set ("MidiUnityNote", juce::String (sampleRootNote));
    metadata.set ("NumSampleLoops", "0");

    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + file.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, 1, 16, metadata, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot make a WAV writer for " + file.getFullPathName());

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
            return juce::Result::fail ("cannot write " + file.getFullPathName());
    }

    return temporary.overwriteTargetFileWithTemporary()
               ? juce::Result::ok()
               : juce::Result::fail ("cannot replace " + file.getFullPathName());
}

juce::Result FactoryLibrary::writeAll (const juce::File& root)
{
    auto result = writeSample (root.getChildFile ("Samples").getChildFile (sampleFile));

    for (const auto& patch : instruments())
        if (result.wasOk())
            result = writeInstrument (patch, root.getChildFile ("Instruments").getChildFile (juce::String (patch.name) + ".vantor2inst"));

    for (const auto& patch : sounds())
        if (result.wasOk())
            result = writeSound (patch, root.getChildFile ("Sounds").getChildFile (juce::String (patch.name) + ".vantor2sound"));

    return result;
}

} // namespace Morvex
