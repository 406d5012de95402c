// Writes the fuzzers' seed inputs into <folder>/{exs,sf2,waldorf,audio}, made by the same
// builders as the test fixtures: no sample file from outside.
#include "tests/samples/AudioFileFixtures.h"
#include "tests/samples/SetFileFixtures.h"

#include "engine/Arpeggiator.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Makes the folder when needed and replaces an existing file, so the tool can be run again on the
// same folder.
void write (const juce::File& folder, const juce::String& name, const std::vector<std::uint8_t>& bytes)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size());
}

std::vector<std::uint8_t> bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* p = static_cast<const std::uint8_t*> (block.getData());
    // The two pointers select the vector's range constructor, and an empty block gives an empty
    // vector.
    return { p, p + block.getSize() };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;

    // A relative argument is resolved against the working directory, and an absolute path is taken
    // as it is.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    using namespace set_test;

    ExsLayout exs;
    exs.groups = { { "Soft", 1, 64, 36, 72 } };
    exs.samples = { { "a.wav", "/Samples/Piano", {} }, { "b.wav", "Disk:Samples", { 1, 2, 3, 4 } } };
    ExsZone zone;
    zone.group = 0;
    zone.loopOn = true;
    zone.loopEnd = 500;
    ExsZone second = zone;
    // The only group has index 0, so this zone points outside the group list, while the first zone
    // has a valid group.
    second.group = 0xFFFFFFFF;
    second.sample = 1;
    exs.zones = { zone, second };
    exs.parameterChunks = 1;
    write (root.getChildFile ("exs"), "le.exs", makeExs (exs));
    // The layout is otherwise unchanged, so the two files hold the same set in both byte orders.
    exs.bigEndian = true;
    write (root.getChildFile ("exs"), "be.exs", makeExs (exs));

    SoundFontLayout sf;
    // R and L refer to each other by index, R at 1 naming 2 and L at 2 naming 1, which gives the
    // reader a linked stereo pair next to the single sample M.
    sf.samples = { { "M", std::vector<std::int16_t> (64, 300), 44100, 60, 5, 1, 0, 8, 40 },
                   { "R", std::vector<std::int16_t> (32, 100), 22050, 62, 0, 2, 2, 0, 0 },
                   { "L", std::vector<std::int16_t> (32, -100), 22050, 62, 0, 4, 1, 0, 0 } };
    SfZone a;
    a.sampleModes = 1;
    a.coarseTune = 1;
    a.fineTune = -20;
    SfZone r;
    r.sample = 1;
    r.keyLow = 64;
    sf.instruments = { { "I", { a, r } } };
    sf.presets = { { "P", 0, 0 } };
    write (root.getChildFile ("sf2"), "small.sf2", makeSoundFont (sf));
    write (root.getChildFile ("sf2"), "large.sf2", makeLargeSoundFont (3, 4, 2, 48));

    // The first sample has all the attributes and the second only two, so the reader also starts
    // from an entry where it must do without the others.
    const std::string xml = "<?xml version=\"1.0\"?>\n<WaldorfSampleSet Path=\"/s/set.xml\"><SampleProgram Name=\"P\">"
                            "<Sample HighKey=\"40\" Filename=\"a.wav\" Path=\"/s/a.wav\" Pitch=\"36\" Level=\"-3\"/>"
                            "<Sample HighKey=\"127\" Filename=\"b.wav\"/></SampleProgram></WaldorfSampleSet>\n";
    write (root.getChildFile ("waldorf"), "set.xml", { xml.begin(), xml.end() });

    using namespace sample_test;
    const auto audio = root.getChildFile ("audio");
    // Three kinds of chunk share this file, while the next one has an acid chunk alone.
    write (audio, "smpl.wav", makeWavBytes (64, { smplChunk (60, 0x40000000, { { 0, 0, 4, 40, 0, 2 } }), instChunk (61, 10),
                                                  acidChunk (2, 48, 4, 120.0f) }));
    write (audio, "acid.wav", makeWavBytes (64, { acidChunk (0, 0, 1, 240.0f) }));
    juce::StringPairArray markers;
    // The loop names its ends by cue identifier, not by position: identifiers 1 and 2 lead to the
    // offsets 4 and 30, both inside the 48 frames written below.
    for (const auto& [key, value] : { std::pair<const char*, const char*> { "MidiUnityNote", "62" }, { "NumCuePoints", "2" },
                                      { "Cue0Identifier", "1" }, { "Cue0Offset", "4" }, { "Cue1Identifier", "2" },
                                      { "Cue1Offset", "30" }, { "Loop0Type", "1" }, { "Loop0StartIdentifier", "1" },
                                      { "Loop0EndIdentifier", "2" } })
        markers.set (key, value);
    const auto aiff = audio.getChildFile ("markers.aif");
    // This writes to the path directly and relies on the write() calls above having made the
    // folder.
    writeAiff (aiff, 2, 48, 44100.0, markers);
    write (audio, "markers.aif", bytesOf (aiff));
    // Sample players: a 1000-frame sample, a loop, then settings and blocks (command, index, value).
    set_test::Bytes players;
    // The fields must keep the order in which the sample player target takes them: frame count,
    // root note, start offset, number of loops, then the loop. A count of 1000 gives 1 + 1000 %
    // 4000 = 1001 frames there.
    players.u16 (1000).u8 (60).u8 (0).u8 (1).u8 (1).u8 (1).u16 (200).u16 (700).u8 (50).u8 (0);
    // Each record is one six-byte step. The commands go round 0 to 5, and since 7 and 25 share no
    // factor, 25 records in a row visit every index. The float bits run from 0.5 at i = 0 through
    // 1.0 at i = 8 to 15.0 at i = 39, so all values are finite.
    for (int i = 0; i < 40; ++i)
        players.u8 ((std::uint32_t) (i % 6)).u8 ((std::uint32_t) (i * 7 % 25)).u32 (0x3f000000u + (std::uint32_t) i * 0x100000u);
    write (root.getChildFile ("players"), "seed.bin", players.data);
    // Pattern files: the default pattern, and one with type markers, an end marker and two tracks.
    Morvex::Arpeggiator arp;
    const auto writeMIDI = [&root] (const juce::String& name, const juce::MidiFile& file) {
        juce::MemoryOutputStream out;
        // MIDI file type 1 keeps several tracks apart, which typed.mid needs.
        file.writeTo (out, 1);
        const auto* p = static_cast<const std::uint8_t*> (out.getData());
        write (root.getChildFile ("patterns"), name, { p, p + out.getDataSize() });
    };
    writeMIDI ("default.mid", arp.createPatternFile());

    juce::MidiMessageSequence patternSteps, patternMarkers;
    // Six notes start 240 ticks apart and last 120 each, half of the spacing. The last one is key
    // 70 with velocity 90, from tick 1200 to 1320.
    for (int k = 0; k < 6; ++k)
    {
        patternSteps.addEvent (juce::MidiMessage::noteOn (1, 55 + 3 * k, (juce::uint8) (40 + 10 * k)), 240.0 * k);
        patternSteps.addEvent (juce::MidiMessage::noteOff (1, 55 + 3 * k), 240.0 * k + 120.0);
    }
    // The markers are on channel 2, in a track of their own. The last one, at tick 1920, lies well
    // after the end of the final note at 1320.
    patternMarkers.addEvent (juce::MidiMessage::noteOn (2, 26, (juce::uint8) 64), 480.0);
    patternMarkers.addEvent (juce::MidiMessage::noteOn (2, 27, (juce::uint8) 64), 960.0);
    patternMarkers.addEvent (juce::MidiMessage::noteOn (2, 34, (juce::uint8) 64), 1920.0);
    // Events added one by one are not paired yet; this links each note-on to its note-off.
    patternSteps.updateMatchedPairs();
    juce::MidiFile typed;
    // All times above count on 480 ticks to the quarter note, so the notes are an eighth apart and
    // the last marker falls after four quarters.
    typed.setTicksPerQuarterNote (480);
    typed.addTrack (patternSteps);
    typed.addTrack (patternMarkers);
    writeMIDI ("typed.mid", typed);
    return 0;
}
