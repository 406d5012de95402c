/*
 * Generates the factory content: a synthesised WAV sample, instruments and single sounds. A patch
 * is a function that edits a SoundDocument through FactoryPatch, naming parameters and giving
 * their values as display text. build() runs such a function and turns an exception into a failed
 * Result; writeInstrument() and writeSound() then store the outcome. writeAll() drives the whole
 * run, sample first, and writes nothing more after the first failure.
 */
#include "tools/factory/FactoryLibrary.h"

#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace Morvex
{
namespace
{
// Uses the same constant as writeAll(), so the path stored in the patches and the name of the
// written file stay in step.
const juce::String samplePath = juce::String ("[public samples]/") + FactoryLibrary::sampleFile;

// Shared starting points ---------------------------------------------------------------------

/** Oscillator k on, of a type, at a level. */
void oscillator (FactoryPatch& p, int k, const char* type, const char* levelDb = "-6")
{
    // The trailing space is part of the prefix: k = 2 gives "Sound Osc 2 " and then "Sound Osc 2
    // Type".
    const auto osc = "Sound Osc " + juce::String (k) + " ";
    p.text (osc + "Active", "On").text (osc + "Type", type).text (osc + "Level", levelDb);

    // A pulse at asymmetry 0 has no width and is silent.
    if (juce::String (type) == "Pulse")
        p.text (osc + "Asymmetry", "100");
}

// Always sets filter 1. A patch that wants filter 2 as well sets its parameters itself, as
// buildBandPassVowel() does.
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
    // Moves the cutoff given to filter(), which also switches the filter on, so callers use the
    // two together.
    p.assign ("Env 3", "Max", "Sound Filter 1 Cutoff", depth);
}

/** The amplitude envelope (envelope 4): a rise to full level, a fall to the sustain level and a
    release to silence, times as the editor shows them ("5 ms", "1.2 s"). */
void amplitude (FactoryPatch& p, const char* attack, const char* decay, const char* sustainPercent, const char* release)
{
    // Stage n moves to Level n in the time of Rate n. For buildDefault() that is up to 100 in 2
    // ms, down to 70 in 300 ms and, on release, to 0 in 250 ms.
    p.text ("Sound Env 4 Rate 00", attack).text ("Sound Env 4 Level 00", "100")
        .text ("Sound Env 4 Rate 01", decay).text ("Sound Env 4 Level 01", sustainPercent)
        .text ("Sound Env 4 Rate 02", release).text ("Sound Env 4 Level 02", "0");
}

/** The sound's output level in dB: headroom for sixteen notes at full velocity. */
void volume (FactoryPatch& p, const char* decibels)
{
    // Patches that don't call this keep the volume a new sound starts with.
    p.text ("Sound Volume", decibels);
}

/** A light room on the sound's last effect slot. */
void room (FactoryPatch& p, const char* mixPercent)
{
    // Slots count from 0. A patch that calls this should leave slot 3 free for it.
    p.effect (3, "Reverb Natural").text ("Sound Effect Mix", mixPercent);
}

// Instruments ---------------------------------------------------------------------------------

void buildDefault (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Saw", "-8");
    // Without the detune both saws would run at the same pitch and merely add up; the small offset
    // makes them beat against each other.
    p.text ("Sound Osc 2 Detune", "0.08");
    filter (p, "LP 24", "2400", "15");
    filterEnvelope (p, 0.35f);
    p.effect (1, "Chorus");
    room (p, "25");
    amplitude (p, "2 ms", "300 ms", "70", "250 ms");
}

void buildSawLead (FactoryPatch& p)
{
    oscillator (p, 1, "Saw");
    p.text ("Sound Unison Count", "3").text ("Sound Unison Detune", "0.15").text ("Sound Unison Stereo Spread", "60");
    filter (p, "LP 12", "3500", "20");
    p.text ("Sound Glide Active", "On").effect (2, "Delay").text ("Sound Effect Mix", "20");
    amplitude (p, "3 ms", "200 ms", "80", "150 ms");
    volume (p, "-12.5");
}

void buildPulseBass (FactoryPatch& p)
{
    // oscillator() also sets the asymmetry for this type, so the pulse is audible without another
    // line here.
    oscillator (p, 1, "Pulse", "-4");
    p.text ("Sound Osc 1 Octave", "-1").text ("Sound Osc 1 Shape", "-40");
    filter (p, "LP 24", "900", "25");
    filterEnvelope (p, 0.3f);
    amplitude (p, "1 ms", "250 ms", "60", "80 ms");
    volume (p, "-10");
}

void buildSineFmBell (FactoryPatch& p)
{
    // Oscillator 2 modulates oscillator 1 at an inharmonic ratio (22 semitones up): algorithm 8 sums
    // oscillators 2 to 4 into 1, and only 2 plays. Asymmetry 0 keeps each sine at its own pitch
    // (1 doubles it).
    oscillator (p, 1, "Sine", "-6");
    // This level sets how strongly oscillator 1 is modulated, not a loudness of its own: -20 dB is
    // a tenth of full amplitude.
    oscillator (p, 2, "Sine", "-20");
    p.text ("Sound Osc 1 Asymmetry", "0").text ("Sound Osc 2 Asymmetry", "0");
    // One octave and 10 semitones make 22 semitones, a frequency ratio of 2^(22/12), about 3.56.
    // As that is not a whole number, the partials don't line up as harmonics.
    p.text ("Sound FM Algorithm", "8").text ("Sound Osc 2 Octave", "1").text ("Sound Osc 2 Semitone", "10");
    room (p, "30");
    // With a sustain of 0 the bell dies away within the 2.5 s decay even while the key is held.
    amplitude (p, "1 ms", "2.5 s", "0", "1.5 s");
    volume (p, "-7.5");
}

void buildSuperWavePad (FactoryPatch& p)
{
    oscillator (p, 1, "Dizuzi Zor", "-10");
    p.text ("Sound Osc 1 Super Wave Mix", "70").text ("Sound Osc 1 Super Wave Detune", "15");
    filter (p, "LP 12", "4000", "10");
    p.effect (1, "Chorus");
    room (p, "40");
    amplitude (p, "800 ms", "1.5 s", "85", "2 s");
}

void buildNoiseWind (FactoryPatch& p)
{
    oscillator (p, 1, "White Noise", "-8");
    filter (p, "BP 24", "1200", "60");
    // The movement comes from LFO 1 here, in place of the envelope that filterEnvelope() would
    // use.
    p.assign ("LFO 1", "Max", "Sound Filter 1 Cutoff", 0.5f);
    room (p, "45");
    amplitude (p, "1.2 s", "1 s", "90", "2.5 s");
    volume (p, "-15");
}

void buildGranularCloud (FactoryPatch& p)
{
    oscillator (p, 1, "Granular", "-6");
    // A path goes through string(), while parameters with a display form go through text().
    p.string ("Sound Osc 1 Sample Path", samplePath)
        .text ("Sound Osc 1 Grain Density", "70")
        .text ("Sound Osc 1 Grain Position", "20")
        .text ("Sound Osc 1 Grain Position Random", "30");
    room (p, "40");
    amplitude (p, "500 ms", "1 s", "85", "2 s");
}

void buildSamplePluck (FactoryPatch& p)
{
    oscillator (p, 1, "Sample", "0");
    p.string ("Sound Osc 1 Sample Path", samplePath);
    filter (p, "LP 12", "6000", "5");
    room (p, "20");
    amplitude (p, "1 ms", "100 ms", "100", "400 ms"); // the sample decays by itself
    volume (p, "-10.5");
}

void buildFilterSweep (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-6");
    filter (p, "LP 24", "300", "55");
    // The deepest envelope in this library, on a cutoff of just 300 Hz: together they make the
    // sweep.
    filterEnvelope (p, 0.7f);
    amplitude (p, "5 ms", "400 ms", "70", "300 ms");
}

void buildBandPassVowel (FactoryPatch& p)
{
    oscillator (p, 1, "Pulse", "-14");
    filter (p, "BP 12", "800", "50");
    // A second band at 1200 Hz next to the one at 800 Hz gives two formant-like peaks, which is
    // what suggests a vowel.
    p.text ("Sound Filter 2 Active", "On")
        .text ("Sound Filter 2 Type", "BP 12")
        .text ("Sound Filter 2 Cutoff", "1200")
        .text ("Sound Filter 2 Resonance", "50");
    amplitude (p, "30 ms", "300 ms", "80", "300 ms");
    volume (p, "-19");
}

void buildLadderBass (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-4");
    p.text ("Sound Osc 1 Octave", "-1");
    filter (p, "Ladder LP 24", "500", "60");
    filterEnvelope (p, 0.4f);
    amplitude (p, "1 ms", "300 ms", "60", "100 ms");
}

void buildTubeDrive (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Pulse", "-10");
    filter (p, "LP 24", "2500", "20");
    p.text ("Sound Drive Active", "On").text ("Sound Drive Type", "Tube").text ("Sound Drive Overdrive", "60");
    amplitude (p, "3 ms", "300 ms", "80", "200 ms");
    volume (p, "-19");
}

void buildEffectsShowcase (FactoryPatch& p)
{
    oscillator (p, 1, "Triangle", "-6");
    // Fills slots 0 to 3, so room() can't be used here: it would claim slot 3 as well.
    p.effect (0, "Chorus").effect (1, "Phaser").effect (2, "Delay").effect (3, "Reverb Plate");
    p.effectText (2, "Sound Delay Mix", "30").text ("Sound Effect Mix", "50");
    amplitude (p, "10 ms", "500 ms", "70", "800 ms");
}

void buildCompressedKeys (FactoryPatch& p)
{
    oscillator (p, 1, "Pulse", "-6");
    oscillator (p, 2, "Sine", "-8");
    filter (p, "LP 12", "3000", "10");
    p.effect (0, "Compressor").effect (1, "Chorus");
    room (p, "20");
    amplitude (p, "2 ms", "800 ms", "50", "300 ms");
    volume (p, "-11");
}

void buildArpSequence (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    filter (p, "LP 24", "1800", "35");
    filterEnvelope (p, 0.3f);
    // This switch sits on the sound. writeInstrument() copies it to the instrument, whose own
    // switch is the master.
    p.text ("Sound Arp Active", "On").text ("Sound Arp Direction", "Up").text ("Sound Arp Octave Range", "2");
    p.effect (2, "Delay").text ("Sound Effect Mix", "25");
    amplitude (p, "1 ms", "150 ms", "50", "120 ms");
}

void buildMpeExpressive (FactoryPatch& p)
{
    oscillator (p, 1, "Saw", "-8");
    oscillator (p, 2, "Triangle", "-8");
    filter (p, "LP 24", "900", "25");
    // 48 semitones either way is the usual per-note bend range of MPE, so a controller with
    // default settings plays in tune. The lower limit is given as a negative number.
    p.text ("Sound MPE Active", "On").text ("Sound Pitch Bend Up", "48").text ("Sound Pitch Bend Down", "-48");
    // Timbre opens the filter from its low 900 Hz, and on the next line channel pressure brings up
    // oscillator 2.
    p.assign ("Timbre", "Max", "Sound Filter 1 Cutoff", 0.6f);
    p.assign ("Ch Press", "Max", "Sound Osc 2 Level", 0.5f);
    room (p, "25");
    amplitude (p, "20 ms", "500 ms", "80", "400 ms");
}

// A template, so that instruments and sounds share it; all it asks of a document is writeToFile().
template <typename Document>
juce::Result writeDocument (Document& document, const juce::File& file)
{
    // Creates missing parent folders too and succeeds if the folder is already there.
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());

    return document.writeToFile (file);
}

// Runs one patch on a sound. After a failure the sound may be half edited, so callers return
// without writing it. The patch's name in the message tells which one failed.
juce::Result build (const FactoryLibrary::Patch& patch, SoundDocument& sound)
{
    try
    {
        FactoryPatch edit (sound);
        patch.build (edit);
        // Set after the patch function, so the listed name wins over one the function might set.
        edit.string ("Sound Name", patch.name);
        return juce::Result::ok();
    }
    catch (const std::exception& e)
    {
        return juce::Result::fail (juce::String (patch.name) + ": " + e.what());
    }
}
} // namespace

// The list is made on the first call and then shared. A name serves as both the instrument's name
// and its file name, so names must be unique and valid in a file name; two equal ones would write
// to the same file.
const std::vector<FactoryLibrary::Patch>& FactoryLibrary::instruments()
{
    static const std::vector<Patch> list {
        { "Default", buildDefault, "Synth", "Classic", "Warm, Wide" },
        { "Saw Lead", buildSawLead, "Lead", "Electronic", "Bright, Wide" },
        { "Pulse Bass", buildPulseBass, "Bass", "Electronic", "Punchy, Dark" },
        { "Sine FM Bell", buildSineFmBell, "Bell", "Ambient", "Glassy, Metallic" },
        { "Super Wave Pad", buildSuperWavePad, "Pad", "Trance", "Lush, Wide" },
        { "Noise Wind", buildNoiseWind, "Effect", "Cinematic", "Airy, Evolving" },
        { "Granular Cloud", buildGranularCloud, "Texture", "Ambient", "Soft, Evolving" },
        { "Sample Pluck", buildSamplePluck, "Pluck", "Pop", "Bright, Short" },
        { "Filter Sweep", buildFilterSweep, "Synth", "Electronic", "Resonant, Moving" },
        { "Band Pass Vowel", buildBandPassVowel, "Synth", "Experimental", "Nasal, Resonant" },
        { "Ladder Bass", buildLadderBass, "Bass", "Classic", "Fat, Resonant" },
        { "Tube Drive", buildTubeDrive, "Lead", "Rock", "Gritty, Warm" },
        { "Effects Showcase", buildEffectsShowcase, "Synth", "Ambient", "Spacious, Moving" },
        { "Compressed Keys", buildCompressedKeys, "Keys", "Pop", "Punchy, Clean" },
        { "Arp Sequence", buildArpSequence, "Sequence", "Electronic", "Rhythmic, Bright" },
        { "MPE Expressive", buildMpeExpressive, "Lead", "Expressive", "Warm, Expressive" },
    };
    return list;
}

// Reuses three of the instrument patches. Category, style and character are left out because
// writeSound() doesn't read them.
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

    juce::ValueTree metaData ("meta");
    // setProperty() returns the tree, which allows the chain; nullptr means that no undo manager
    // records the changes.
    metaData.setProperty ("author", author, nullptr)
        .setProperty ("pack", pack, nullptr)
        .setProperty ("category", patch.category, nullptr)
        .setProperty ("style", patch.style, nullptr)
        .setProperty ("character", patch.character, nullptr);
    instrument.applyMetaDataFromTree (metaData);

    // The patch is applied to the instrument's own first sound. The cast gives null if there is
    // none or it has another type, and the check below turns that into an error.
    auto* sound = dynamic_cast<SoundDocument*> (instrument.getChild (SoundDocument::documentType, 0));

    if (sound == nullptr)
        return juce::Result::fail ("a new instrument has no sound");

    // Has to run before the switches are copied below, or they would get the new sound's initial
    // values and "Arp Sequence" would lose its arpeggiator.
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
    // Stands alone without an instrument, so there are no metadata to add and no master switches
    // to copy.
    SoundDocument sound (nullptr, CorvantParameterManager::getInstance(), 0);
    const auto built = build (patch, sound);
    return built.failed() ? built : writeDocument (sound, file);
}

// Computes two seconds of a plucked string as a mono 16-bit WAV file. It goes to a temporary file
// first, so an existing sample is replaced only by a complete one.
juce::Result FactoryLibrary::writeSample (const juce::File& file)
{
    constexpr double rate = 44100.0, seconds = 2.0;
    // The highest harmonic has to stay below half the rate, 22050 Hz, or it would fold back as a
    // false tone. With twelve harmonics that holds for a root note below 1837.5 Hz.
    constexpr int numHarmonics = 12;
    // Equal temperament with note 69 at 440 Hz: a root of 60, for example, would give about 261.6
    // Hz.
    const auto frequency = 440.0 * std::pow (2.0, (sampleRootNote - 69) / 12.0);
    const auto numFrames = static_cast<int> (rate * seconds);

    juce::AudioBuffer<float> buffer (1, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto t = i / rate;
        // Sums the harmonics at time t. Harmonic 1 decays at 1.4 per second and harmonic 12 at 8,
        // so after one second they are down to about 25 % and 0.03 %, and the tone gets duller as
        // it fades.
        double v = 0.0;

        // Harmonic h falls off as 1/h and dies faster the higher it is: a plucked string.
        for (int h = 1; h <= numHarmonics; ++h)
            v += std::sin (juce::MathConstants<double>::twoPi * frequency * h * t) / h * std::exp (-t * (0.8 + 0.6 * h));

        // Rises from 0 to 1 in the first 2 ms, about 88 frames, so the note doesn't start with a
        // click.
        const auto attack = std::min (1.0, t / 0.002);
        // Falls during the last 50 ms: at 1.975 s, for example, it is 0.5.
        const auto fade = std::min (1.0, (seconds - t) / 0.05); // no click at the end
        // The harmonics add up to at most about 1.85, so the factor keeps peaks near 0.83, inside
        // the range of -1 to 1 that the file can hold.
        buffer.setSample (0, i, static_cast<float> (0.45 * attack * fade * v));
    }

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());

    juce::StringPairArray metadata;
    // Stores the root note the frequency was computed from, so that a sampler reading the file can
    // tell which key plays it at its original pitch.
    metadata.set ("MidiUnityNote", juce::String (sampleRootNote));
    metadata.set ("NumSampleLoops", "0");

    // Deletes its file when it goes out of scope, so the early returns below leave neither a
    // partial file nor a changed target.
    juce::TemporaryFile temporary (file);
    {
        // Stream and writer live in this block because the writer's destructor completes the file
        // and closes the stream, which must happen before the file is moved over the target.
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + file.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, 1, 16, metadata, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot make a WAV writer for " + file.getFullPathName());

        // Comes after the null check on purpose: a failed createWriterFor() doesn't take the
        // stream, and the unique_ptr must still delete it then.
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
            return juce::Result::fail ("cannot write " + file.getFullPathName());
    }

    return temporary.overwriteTargetFileWithTemporary()
               ? juce::Result::ok()
               : juce::Result::fail ("cannot replace " + file.getFullPathName());
}

// Writes the whole library below root, in the folders Samples, Instruments and Sounds. Files
// written before a failure stay in place.
juce::Result FactoryLibrary::writeAll (const juce::File& root)
{
    auto result = writeSample (root.getChildFile ("Samples").getChildFile (sampleFile));

    // After a failure the loops run on without writing, so result still holds the first error when
    // it is returned.
    for (const auto& patch : instruments())
        if (result.wasOk())
            result = writeInstrument (patch, root.getChildFile ("Instruments").getChildFile (juce::String (patch.name) + ".vantor2inst"));

    for (const auto& patch : sounds())
        if (result.wasOk())
            result = writeSound (patch, root.getChildFile ("Sounds").getChildFile (juce::String (patch.name) + ".vantor2sound"));

    return result;
}

} // namespace Morvex
