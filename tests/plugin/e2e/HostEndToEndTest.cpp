// The built VST3 and VST2 modules, loaded by the headless host (tools/host) in a process of its
// own: identity, parameters, texts, MIDI timing, automation, state, the default program with the
// factory library installed, and the demo script.

#include "model/CorvantParameterManager.h"
#include "support/TestFolders.h"
#include "utilities/platform/Registry.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <set>

namespace
{
const juce::File vst3 (VANTOR_VST3_BUNDLE);
const juce::File vst2 (VANTOR_VST2_MODULE);

struct Run
{
    int exitCode = -1;
    juce::String output;

    juce::String value (const juce::String& key) const
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (key + ": "))
                return line.fromFirstOccurrenceOf (": ", false, false);
        return {};
    }
};

Run runProcess (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    Run run;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return run;

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (300000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Runs the host; `environment` ("NAME=value" entries) is added to the inherited one. */
Run host (juce::StringArray arguments, const juce::StringArray& environment = {})
{
    arguments.insert (0, VANTOR_HOST_PATH);

    if (! environment.isEmpty())
    {
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.addArray (arguments);
        arguments = command;
    }

    return runProcess (arguments);
}


juce::File scratch (const juce::String& name)
{
    auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("VANTOR_ROOT", {})).getChildFile ("e2e");
    folder.createDirectory();
    return folder.getChildFile (name);
}

/** 960 ticks a quarter at the default 120 bpm: one tick is 25 samples at 48 kHz. */
juce::File writeMidi (const juce::String& name, const std::vector<std::pair<int, juce::MidiMessage>>& events)
{
    juce::MidiMessageSequence track;
    for (const auto& [tick, message] : events)
    {
        auto timed = message;
        timed.setTimeStamp (tick);
        track.addEvent (timed);
    }
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);

    auto out = scratch (name);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    file.writeTo (stream);
    return out;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;

    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    return audio;
}

int firstSound (const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > 1.0e-6f || std::abs (audio.getSample (1, i)) > 1.0e-6f)
            return i;
    return -1;
}

double rms (const juce::AudioBuffer<float>& audio, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += audio.getSample (0, i) * audio.getSample (0, i);
    return std::sqrt (sum / std::max (1, end - start));
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return HUGE_VAL;

    double largest = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return false;
    return true;
}

/** The factory library copied into the public libraries of $VANTOR_ROOT (which the host
    inherits) for the test's lifetime. */
struct InstalledFactory
{
    juce::File root = juce::File (juce::SystemStats::getEnvironmentVariable ("VANTOR_ROOT", {}))
                          .getChildFile ("share/Brackvane/Vantor");

    InstalledFactory()
    {
        for (const auto* library : { "Instruments", "Sounds", "Samples" })
            EXPECT_TRUE (juce::File (VANTOR_FACTORY_FOLDER).getChildFile (library).copyDirectoryTo (root.getChildFile (library)));
    }

    ~InstalledFactory() { root.deleteRecursively(); }

    juce::File instrument (const juce::String& name) const
    {
        return root.getChildFile ("Instruments").getChildFile (name + ".vantor2inst");
    }
};

juce::File phrase()
{
    return writeMidi ("phrase.mid", { { 96, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                      { 960, juce::MidiMessage::noteOff (1, 60) } });
}
} // namespace

TEST (HostEndToEnd, TheModulesAreBuilt)
{
    EXPECT_TRUE (vst3.getChildFile ("Contents/x86_64-linux").getChildFile (vst3.getFileNameWithoutExtension() + ".so").existsAsFile())
        << vst3.getFullPathName();
    EXPECT_TRUE (vst2.existsAsFile()) << vst2.getFullPathName();
}

TEST (HostEndToEnd, BothModulesShowTheProductsIdentity)
{
    struct Case { const juce::File& module; const char* format; };

    for (const auto& c : { Case { vst3, "VST3" }, Case { vst2, "VST" } })
    {
        const auto run = host ({ "info", c.module.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.value ("format"), c.format);
        EXPECT_EQ (run.value ("manufacturer"), "Brackvane");
        EXPECT_TRUE (run.value ("version").startsWith ("2.4.0")) << run.value ("version");
        EXPECT_EQ (run.value ("instrument"), "yes");
        EXPECT_EQ (run.value ("inputs"), "0");
        EXPECT_EQ (run.value ("outputs"), "2");
        EXPECT_EQ (run.value ("accepts midi"), "yes");
        EXPECT_EQ (run.value ("produces midi"), "no");
        EXPECT_GE (run.value ("parameters").getIntValue(), 24576);
    }

    const auto run3 = host ({ "info", vst3.getFullPathName() });
    EXPECT_EQ (run3.value ("name"), "Vantor 2");
    EXPECT_EQ (run3.value ("output bus"), "Output");

    const auto run2 = host ({ "info", vst2.getFullPathName() });
    EXPECT_EQ (run2.value ("name"), "Vantor 2");
    EXPECT_EQ (run2.value ("unique id"), "BKV2");
    EXPECT_EQ (run2.value ("parameters"), "24576");
}

// One stereo output bus in both formats. A VST2 host builds its buses from the pin flags: both
// pins active, the first marking the stereo pair (the standard values 1 and 2).
TEST (HostEndToEnd, BothModulesShowOneStereoOutputBus)
{
    for (const auto& module : { vst3, vst2 })
    {
        const auto run = host ({ "info", module.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto buses = run.value ("output buses");
        EXPECT_FALSE (buses.contains (",")) << buses;
        EXPECT_TRUE (buses.endsWith ("(Stereo)")) << buses;
    }

    const auto run = host ({ "info", vst2.getFullPathName() });
    const auto pins = juce::StringArray::fromTokens (run.value ("output pin flags"), " ", "");
    constexpr int active = 1, stereo = 2;
    ASSERT_EQ (pins.size(), 2) << run.output;
    EXPECT_EQ (pins[0].getIntValue() & (active | stereo), active | stereo);
    EXPECT_EQ (pins[1].getIntValue() & active, active);
}

// The first 24576 host parameters are the catalogue's ids in order, with its names; the VST3
// wrapper's own parameters follow.
TEST (HostEndToEnd, HostParametersComeFirstWithCatalogueNamesAndSteps)
{
    const auto run = host ({ "params", vst3.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0);
    const auto rows = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_GT (rows.size(), 24576);

    auto& manager = *Morvex::CorvantParameterManager::getInstance();
    int named = 0;

    for (int i = 0; i < 24576; ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i], "\t", "");
        ASSERT_GE (fields.size(), 7) << rows[i];
        ASSERT_EQ (fields[0].getIntValue(), i);

        if (i < 40 || ! manager.isAutomatable (i))
            continue;

        EXPECT_EQ (fields[1], manager.getName (i)) << i;
        const float steps = manager.getNumSteps (i);
        // VST3 reports steps as a step count: stepped rows keep theirs.
        if (steps >= 2.0f)
        {
            EXPECT_EQ (fields[3].getIntValue(), (int) steps + 1) << i << " " << manager.getName (i);
        }
        ++named;
    }

    EXPECT_GT (named, 1000);
    EXPECT_TRUE (rows[0].contains ("\tAuto 001\t"));
    EXPECT_TRUE (rows[37].contains ("\tMaster Volume\t"));
    EXPECT_TRUE (rows[22].contains ("\tReserved 23\t"));
}

// Hosts save automation under the VST3 parameter ids: every parameter keeps its index, its id
// (the digest of the id column recorded from the module whose parameters sat in JUCE's tree) and
// the root unit.
TEST (HostEndToEnd, Vst3ParameterIdsAndUnitsAreThoseHostsSaved)
{
    const auto run = host ({ "ids", vst3.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0);
    const auto rows = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (rows.size(), 26657);

    std::uint64_t digest = 0xcbf29ce484222325ull; // FNV-1a over the ids, one a line

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i], "\t", "");
        ASSERT_EQ (fields[0].getIntValue(), i) << rows[i];
        ASSERT_TRUE (fields.size() < 3 || fields[2].isEmpty()) << rows[i];

        for (const char c : (fields[1] + "\n").toStdString())
            digest = (digest ^ (std::uint8_t) c) * 0x100000001b3ull;
    }

    EXPECT_EQ (digest, 0xcc83d5d320a18ce1ull);
    EXPECT_TRUE (rows[0].startsWith ("0\t48"));
    EXPECT_TRUE (rows[24575].startsWith ("24575\t47777873"));
    EXPECT_TRUE (rows[26656].startsWith ("26656\t1835234591"));
}

TEST (HostEndToEnd, TextsComeBackAsTheSameValues)
{
    const auto run = host ({ "texts", vst3.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0);
    EXPECT_GT (run.value ("checked").getIntValue(), 3000);

    EXPECT_EQ (run.value ("failed"), "0") << run.output;
}

// A note 96 ticks in starts at sample 2400 whatever the block sizes, in both formats.
TEST (HostEndToEnd, MidiPlaysSampleAccurately)
{
    const auto midi = phrase();
    struct Case { const juce::File& module; const char* blocks; };

    for (const auto& c : { Case { vst3, "512" }, Case { vst3, "1,7,256,1000" }, Case { vst3, "8192" }, Case { vst2, "333" } })
    {
        const auto wav = scratch ("timing.wav");
        const auto run = host ({ "render", c.module.getFullPathName(), "--midi", midi.getFullPathName(), "--out",
                                 wav.getFullPathName(), "--block", c.blocks, "--rate", "48000" });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.value ("finite"), "yes");
        const auto audio = readWav (wav);
        EXPECT_EQ (firstSound (audio), 2400) << c.module.getFileName() << " blocks " << c.blocks;
    }
}

// Master Volume automated to 0 at sample 24000 silences the held note from there on.
TEST (HostEndToEnd, AutomationAppliesFromItsSample)
{
    const auto automation = scratch ("volume.txt");
    automation.replaceWithText ("# sample parameter value\n24000 37 0.0\n");
    const auto wav = scratch ("automated.wav");

    const auto run = host ({ "render", vst3.getFullPathName(), "--midi", phrase().getFullPathName(), "--out",
                             wav.getFullPathName(), "--automation", automation.getFullPathName(), "--block", "4096" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto audio = readWav (wav);

    const double before = rms (audio, 20000, 24000);
    EXPECT_GT (before, 0.001);
    EXPECT_LT (rms (audio, 24000, 24512), before * 0.5);
    EXPECT_LT (rms (audio, 25000, 30000), before * 0.01);
}

// The host sets a row it cannot automate ("Sound Low Key" of the first sound at its top, so that
// no note of the phrase sounds) and saves right after rendering: the state restores what was
// heard, in both module formats.
TEST (HostEndToEnd, AHostWriteOfARowItCannotAutomateIsInTheStateItSaves)
{
    const auto automation = scratch ("low-key.txt");
    automation.replaceWithText ("0 8194 1.0\n");

    for (const auto& module : { vst3, vst2 })
    {
        SCOPED_TRACE (module.getFileName());
        const auto state = scratch ("low-key.state");
        auto run = host ({ "render", module.getFullPathName(), "--midi", phrase().getFullPathName(), "--automation",
                           automation.getFullPathName(), "--state-out", state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        ASSERT_EQ (run.value ("peak"), "0");

        run = host ({ "render", module.getFullPathName(), "--midi", phrase().getFullPathName(), "--state-in", state.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run.value ("peak"), "0");
    }
}

TEST (HostEndToEnd, StateRoundTripsBetweenInstances)
{
    const auto run = host ({ "roundtrip", vst3.getFullPathName(), "--midi", phrase().getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_GT (run.value ("state bytes").getIntValue(), 1000);
    EXPECT_EQ (run.value ("state identical"), "yes");
    EXPECT_GT (run.value ("peak").getFloatValue(), 0.001f);
}

// Damaged state, given to the plug-in or to the host's wrapper, is refused: the instance plays its
// instrument (the factory "Default") on, sample for sample.
TEST (HostEndToEnd, DamagedStateKeepsTheInstancePlaying)
{
    InstalledFactory factory;
    juce::MemoryBlock good;
    ASSERT_TRUE (factory.instrument ("Default").loadFileAsData (good));
    juce::MemoryBlock noise (2048);
    juce::Random (5).fillBitsRandomly (noise.getData(), noise.getSize());
    const auto otherRoot = good.toString().replace ("<Instrument", "<Instrument2").toStdString();

    struct Blob { const char* name; const char* option; juce::MemoryBlock data; };
    const Blob blobs[] = { { "empty", "--instrument", {} },
                           { "truncated", "--instrument", { good.getData(), good.getSize() / 2 } },
                           { "random", "--instrument", noise },
                           { "another root", "--instrument", { otherRoot.data(), otherRoot.size() } },
                           { "random host state", "--state-in", noise } };

    for (const auto& module : { vst3, vst2 })
    {
        const auto playing = scratch ("playing.wav");
        ASSERT_EQ (host ({ "render", module.getFullPathName(), "--midi", phrase().getFullPathName(), "--out",
                           playing.getFullPathName() }).exitCode, 0);
        const auto reference = readWav (playing);
        ASSERT_GT (rms (reference, 2400, 24000), 0.01);

        for (const auto& blob : blobs)
        {
            const auto state = scratch ("damaged.state");
            state.deleteFile();
            ASSERT_TRUE (state.create());
            state.appendData (blob.data.getData(), blob.data.getSize());
            const auto wav = scratch ("damaged.wav");
            const auto run = host ({ "render", module.getFullPathName(), "--midi", phrase().getFullPathName(), blob.option,
                                     state.getFullPathName(), "--out", wav.getFullPathName() });
            ASSERT_EQ (run.exitCode, 0) << blob.name << run.output;
            EXPECT_EQ (largestDifference (readWav (wav), reference), 0.0) << module.getFileName() << " " << blob.name;
        }
    }
}

// A new instance plays the public "Default" before its first block: sample for sample what an
// instance without libraries plays once given the same file as its state. Without any library it
// starts from the document's defaults.
TEST (HostEndToEnd, NewInstancesPlayTheDefaultProgram)
{
    const auto midi = writeMidi ("chord.mid", { { 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
                                                { 0, juce::MidiMessage::noteOn (1, 55, (juce::uint8) 90) },
                                                { 480, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 110) },
                                                { 1920, juce::MidiMessage::noteOff (1, 48) },
                                                { 1920, juce::MidiMessage::noteOff (1, 55) },
                                                { 1920, juce::MidiMessage::noteOff (1, 64) } });
    const auto emptyRoot = scratch ("no-libraries");
    emptyRoot.createDirectory();

    for (const auto& module : { vst3, vst2 })
    {
        const auto render = [&] (const juce::String& name, juce::StringArray options, const juce::StringArray& environment = {})
        {
            const auto wav = scratch (name + ".wav");
            juce::StringArray arguments { "render", module.getFullPathName(), "--midi", midi.getFullPathName(), "--out",
                                          wav.getFullPathName(), "--block", "480" };
            arguments.addArray (options);
            const auto run = host (arguments, environment);
            EXPECT_EQ (run.exitCode, 0) << name << " " << run.output;
            EXPECT_EQ (run.value ("finite"), "yes") << name;
            return readWav (wav);
        };

        const juce::StringArray noLibraries { "VANTOR_ROOT=" + emptyRoot.getFullPathName() };
        const auto bare = render ("bare", {}, noLibraries);

        InstalledFactory factory;
        const auto fresh = render ("fresh", {});
        // Given to an instance that found no library, so only the state call can bring it in.
        const auto given = render ("given", { "--instrument", factory.instrument ("Default").getFullPathName() }, noLibraries);

        ASSERT_GT (fresh.getNumSamples(), 48000) << module.getFileName();
        EXPECT_GT (rms (fresh, 0, 48000), 0.01) << module.getFileName();
        EXPECT_EQ (largestDifference (fresh, given), 0.0) << module.getFileName();

        EXPECT_GT (rms (bare, 0, 48000), 0.001) << module.getFileName();
        EXPECT_GT (largestDifference (fresh, bare), 0.01) << module.getFileName();
    }
}

// Several factory instruments (super-wave, sample, granular, arpeggiator, effects, MPE): a second
// instance restored from the first one's state plays the same samples.
TEST (HostEndToEnd, FactoryInstrumentsRestoreSampleIdentically)
{
    InstalledFactory factory;
    const auto midi = writeMidi ("notes.mid", { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                                { 240, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80) },
                                                { 1920, juce::MidiMessage::noteOff (1, 60) },
                                                { 1920, juce::MidiMessage::noteOff (1, 67) } });

    for (const auto* name : { "Super Wave Pad", "Sample Pluck", "Granular Cloud", "Arp Sequence", "Effects Showcase",
                              "MPE Expressive" })
    {
        const auto run = host ({ "roundtrip", vst3.getFullPathName(), "--midi", midi.getFullPathName(), "--instrument",
                                 factory.instrument (name).getFullPathName(), "--block", "256,31,1024" });
        ASSERT_EQ (run.exitCode, 0) << name << run.output;
        EXPECT_EQ (run.value ("state identical"), "yes") << name;
        EXPECT_GT (run.value ("peak").getFloatValue(), 0.01f) << name;
        EXPECT_EQ (run.value ("max difference"), "0") << name;
    }
}

// The demo's install-and-render part in a home of its own: modules in ~/.vst3 and ~/.vst, the
// factory library in ~/.local/share, a phrase and three different, audible renders.
TEST (HostEndToEnd, DemoInstallsAndRendersThreeInstruments)
{
    const auto home = scratch ("home");
    home.deleteRecursively();
    home.createDirectory();

    juce::ChildProcess demo;
    ASSERT_TRUE (demo.start (juce::StringArray { "env", "-u", "VANTOR_ROOT", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME",
                                                 "HOME=" + home.getFullPathName(), "VANTOR_BUILD_DIR=" VANTOR_BUILD_DIR,
                                                 "VANTOR_BUILD_TYPE=" VANTOR_BUILD_TYPE, "bash", VANTOR_DEMO_SCRIPT, "--no-build" },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = demo.readAllProcessOutput();
    ASSERT_TRUE (demo.waitForProcessToFinish (300000));
    ASSERT_EQ (demo.getExitCode(), 0u) << output;

    EXPECT_TRUE (home.getChildFile (".vst3/Vantor 2.vst3/Contents/x86_64-linux/Vantor 2.so").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".vst/Vantor 2.so").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".local/share/Brackvane/Vantor/Instruments/Default.vantor2inst").existsAsFile());
    EXPECT_TRUE (home.getChildFile (".local/share/Brackvane/Vantor/Samples/Factory/Vantor Pluck C3.wav").existsAsFile());

    const auto out = home.getChildFile ("vantor2-demo");
    EXPECT_TRUE (out.getChildFile ("phrase.mid").existsAsFile());
    std::vector<juce::AudioBuffer<float>> renders;

    for (const auto* name : { "Default", "Super Wave Pad", "Sample Pluck" })
    {
        const auto wav = out.getChildFile (juce::String (name) + ".wav");
        EXPECT_TRUE (output.contains (wav.getFullPathName())) << output;
        renders.push_back (readWav (wav));
        const auto& audio = renders.back();
        ASSERT_EQ (audio.getNumChannels(), 2) << name;
        EXPECT_GT (audio.getNumSamples(), 48000 * 8) << name;
        EXPECT_TRUE (allFinite (audio)) << name;
        EXPECT_GT (rms (audio, 0, audio.getNumSamples()), 0.01) << name;
    }

    for (size_t i = 0; i < renders.size(); ++i)
        for (size_t j = i + 1; j < renders.size(); ++j)
            EXPECT_GT (largestDifference (renders[i], renders[j]), 0.05) << i << " " << j;

    home.deleteRecursively();
}

// A host saves on a thread of its own while its message thread, which runs the module's messages
// once the editor is open, is held: the state call comes back, holding the value the engine took
// in the block before, and a second instance restores that value, in both module formats.
TEST (HostEndToEnd, AStateSavedWhileTheMessageThreadIsHeldReturnsWithTheEnginesValue)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    ASSERT_TRUE (xvfbRun.existsAsFile()) << "scripts/setup.sh installs xvfb";
    auto& manager = *Morvex::CorvantParameterManager::getInstance();
    const int cutoff = manager.getGlobalId (Morvex::CorvantParameterManager::soundPart, 0, 196);

    for (const auto& module : { vst3, vst2 })
    {
        SCOPED_TRACE (module.getFileName());
        const auto run = runProcess ({ xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 2560x1920x24", VANTOR_HOST_PATH,
                                       "heldsave", module.getFullPathName(), "--parameter", juce::String (cutoff),
                                       "--value", "0.25" });
        EXPECT_EQ (run.value ("state call returned"), "yes") << run.output;
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_GT (run.value ("state bytes").getIntValue(), 1000);
        EXPECT_NEAR (run.value ("restored value").getFloatValue(), 0.25f, 1.0e-4f) << run.output;
    }
}

// The editor on a virtual display: both pictures in the build folder, the window at its own and
// at twice its size, then a hundred openings while audio renders without growing the heap.
TEST (HostEndToEnd, TheEditorOpensAtBothScalesAndReopensWithoutLeaking)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    ASSERT_TRUE (xvfbRun.existsAsFile()) << "scripts/setup.sh installs xvfb";

    const auto prefix = juce::File (VANTOR_BUILD_DIR).getChildFile ("editor");
    const auto run = runProcess ({ xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 2560x1920x24", VANTOR_HOST_PATH, "editor",
                                   vst3.getFullPathName(), "--out", prefix.getFullPathName(), "--size", "1024x768",
                                   "--cycles", "100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.value ("width"), "1024");
    EXPECT_EQ (run.value ("height"), "768");
    EXPECT_EQ (run.value ("scaled widths"), "1024 2048");
    EXPECT_EQ (run.value ("blank captures"), "0");
    // Caches of the two toolkits and the display connection still fill in the first rounds, and
    // buffers come and go; a leak lifts the lowest heap of the second half of the rounds above
    // that of the first. One opening builds some five hundred components: a tree or a binding map
    // left behind would be far above this.
    EXPECT_LT (run.value ("heap growth second half").getLargeIntValue(), 50 * 4096) << run.output;
    EXPECT_GT (run.value ("blocks").getIntValue(), 100);
    EXPECT_GT (run.value ("peak").getFloatValue(), 0.001f);

    for (auto [scale, width] : { std::pair { 1, 1024 }, { 2, 2048 } })
    {
        const auto picture = juce::ImageFileFormat::loadFrom (prefix.getSiblingFile ("editor-" + juce::String (scale) + "x.png"));
        EXPECT_EQ (picture.getWidth(), width) << scale;
        EXPECT_EQ (picture.getHeight(), width * 3 / 4) << scale;
    }
}

// Every page of the editor through its own page button, pictured at both scales into the build
// folder (editor-pages/) for review; each page looks different from every other one.
TEST (HostEndToEnd, EveryPageIsPicturedThroughItsButtonAtBothScales)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    ASSERT_TRUE (xvfbRun.existsAsFile()) << "scripts/setup.sh installs xvfb";

    const auto folder = juce::File (VANTOR_BUILD_DIR).getChildFile ("editor-pages");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto run = runProcess ({ xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 2560x1920x24", VANTOR_HOST_PATH, "editor",
                                   vst3.getFullPathName(), "--out", folder.getChildFile ("page").getFullPathName(), "--size",
                                   "1024x768", "--page", "all" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const juce::StringArray pages { "sound", "envelopes", "lfos", "modulation", "perform", "arp", "effects", "presets", "settings" };
    EXPECT_EQ (run.value ("pages"), pages.joinIntoString (" "));
    // The host pictures a page once its button is lit, however long the click takes to land.
    EXPECT_EQ (run.value ("pages not shown"), "none");
    EXPECT_EQ (run.value ("blank captures"), "0");

    std::vector<juce::Image> pictures;

    for (const auto& page : pages)
    {
        for (int scale : { 1, 2 })
        {
            const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("page-" + page + "-" + juce::String (scale) + "x.png"));
            EXPECT_EQ (picture.getWidth(), 1024 * scale) << page;
            EXPECT_EQ (picture.getHeight(), 768 * scale) << page;

            if (scale == 1)
                pictures.push_back (picture);
        }
    }

    // The page area (right of the browsers, between the tab strip and the keyboard).
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 80; y < 670; y += 3)
            for (int x = 220; x < 1010; x += 3)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };

    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size() && pictures[i].isValid() && pictures[j].isValid(); ++j)
            EXPECT_GT (differingPixels (pictures[i], pictures[j]), 5000) << pages[(int) i] << " and " << pages[(int) j] << " look alike";
}

// The editor run twice by hand: the user's "Global Editor Size" is what it was, whether the host
// gives the module fresh preferences (the default) or, when asked, the user's own; either way the
// editor opens at the size those preferences hold.
TEST (HostEndToEnd, TheEditorLeavesTheUsersEditorSizeAsItFoundIt)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    ASSERT_TRUE (xvfbRun.existsAsFile()) << "scripts/setup.sh installs xvfb";

    // The preferences of the user this test stands for live below $VANTOR_ROOT, which the host inherits.
    const std::string keyPath = "SOFTWARE\\Brackvane\\Vantor 2", name = "Global Editor Size";
    const double normalised = (double) (float) ((1.25 - 0.5) / 3.5);

    const auto storedSize = [&] {
        double value = -1.0;
        std::uint32_t type = 0, size = sizeof value;
        auto key = brackvane_utilities::RegistryKey::createOrOpen (keyPath);
        return key != nullptr && key->queryValue (name, type, &value, size) && size == sizeof value ? value : -1.0;
    };

    {
        auto key = brackvane_utilities::RegistryKey::createOrOpen (keyPath);
        ASSERT_NE (key, nullptr);
        ASSERT_TRUE (key->setValue (name, brackvane_utilities::regQword, &normalised, sizeof normalised));
    }

    struct Case { const char* preferences; const char* widths; };
    const Case cases[] = { { nullptr, "1024 2048" }, { "user", "1280 2560" } };

    for (const auto& c : cases)
    {
        for (int run = 0; run < 2; ++run)
        {
            juce::StringArray arguments { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 2600x2000x24", VANTOR_HOST_PATH, "editor",
                                          vst3.getFullPathName(), "--out", scratch ("size").getFullPathName() };

            if (c.preferences != nullptr)
                arguments.addArray (juce::StringArray { "--preferences", c.preferences });

            const auto result = runProcess (arguments);
            ASSERT_EQ (result.exitCode, 0) << result.output;
            EXPECT_EQ (result.value ("scaled widths"), c.widths) << result.output;
            EXPECT_EQ (storedSize(), normalised) << (c.preferences != nullptr ? c.preferences : "fresh") << " run " << run;
        }
    }

    EXPECT_NE (runProcess ({ VANTOR_HOST_PATH, "info", vst3.getFullPathName(), "--preferences", "mine" }).exitCode, 0);
}
