/*
 * Writes audio files with known frame values and metadata, loads them through the shared
 * SampleManager, and compares root note, loops, rate, frames and error codes with what was
 * written. Well-formed files come from hand-built chunks or the framework's writers, and malformed
 * ones are assembled byte by byte. Samples loaded from one path share reference-counted data while
 * it is in use, so a test releases what it loaded with decReferenceCount(), above all before it
 * reuses a file name. Container types go into the shared registry before a test needs them.
 */
#include "AudioFileFixtures.h"
#include "samples/RawAudioFormatReader.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/SampleManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace Morvex;
using namespace sample_test;

namespace
{
std::string pathOf (const juce::File& file) { return file.getFullPathName().toStdString(); }

/** Loads the file and answers the sample (null on failure) and the error code. */
std::pair<Sample*, int> load (const juce::File& file)
{
    // Starts at a value that is none of the codes expected in these tests, so a load that never
    // sets the error is noticed. The caller owns one reference to a returned sample and has to
    // release it.
    int error = -1;
    auto* sample = SampleManager::getInstance().loadSample (pathOf (file), error);
    return { sample, error };
}

// If a key occurs twice, the later value replaces the earlier one.
juce::StringPairArray values (std::initializer_list<std::pair<const char*, juce::String>> pairs)
{
    juce::StringPairArray v;
    for (const auto& p : pairs)
        v.set (p.first, p.second);
    return v;
}

// The values as the loaded sample reports them, not as the file stores them: type 0 is off, and
// end is one past the last frame played.
struct LoopExpectation
{
    int type;
    double start, end;
};

// A rootNote of -1 means that the file names none. The name also becomes the file name, with
// underscores for spaces, so it should be unique within the table.
struct MetadataCase
{
    const char* name;
    std::vector<std::vector<std::uint8_t>> chunks;
    int frames;
    float rootNote;
    std::vector<LoopExpectation> loops;
};
} // namespace

TEST (SampleManager, WavMetadataIsApplied)
{
    const auto folder = vantor_test::makeTempFolder();
    // The file stores a fraction as a 32-bit integer whose full range stands for one whole unit,
    // so 0x40000000 comes out as about 0.25, for a loop end as well as for the pitch.
    const double fraction = 0x40000000 / 4294967295.0;
    const auto loop = [] (std::uint32_t id, std::uint32_t type, std::uint32_t start, std::uint32_t end,
                          std::uint32_t frac = 0) { return WavLoop { id, type, start, end, frac, 0 }; };

    // A WAV end of 1999 is inclusive and reads back as 2000, plus 0.25 for the fraction. File
    // types 0 and 1 become 1 and 2, and the unknown type 2 becomes 0. In a file of 3000 frames,
    // end 2999 gives 3000 and still fits, while end 3000 would give 3001, so that loop is cleared.
    // An end of 0 becomes the file length. Four acid beats at 120 per minute last 2 seconds, which
    // is 88200 frames at 44100 Hz, or the whole file if it is shorter.
    const std::vector<MetadataCase> cases {
        { "smpl unity note", { smplChunk (60, 0, {}) }, 1000, 60.0f, {} },
        { "pitch fraction", { smplChunk (60, 0x40000000, {}) }, 1000, 60.25f, {} },
        { "inst detune", { smplChunk (60, 0, {}), instChunk (60, 50) }, 1000, 60.0f + 50.0f / 127.0f, {} },
        { "acid root", { acidChunk (3, 48, 0, 120.0f) }, 1000, 48.0f, {} },
        { "no root", {}, 1000, -1.0f, {} },
        // Loop ends name the last frame played.
        { "alternating loop", { smplChunk (60, 0, { loop (0, 1, 100, 1999, 0x40000000) }) }, 4000, 60.0f,
          { { 2, 100.0, 2000.0 + fraction } } },
        { "forward loop and unknown type", { smplChunk (60, 0, { loop (0, 0, 10, 19), loop (1, 2, 30, 39) }) }, 4000, 60.0f,
          { { 1, 10.0, 20.0 }, { 0, 30.0, 40.0 } } },
        { "end before start", { smplChunk (60, 0, { loop (0, 0, 100, 50) }) }, 4000, 60.0f, { { 0, 100.0, 100.0 } } },
        { "end 0 spans the file", { smplChunk (60, 0, { loop (0, 0, 0, 0) }) }, 3000, 60.0f, { { 1, 0.0, 3000.0 } } },
        { "end 0 spans the file from its start", { smplChunk (60, 0, { loop (0, 0, 1200, 0) }) }, 3000, 60.0f,
          { { 1, 1200.0, 3000.0 } } },
        { "last frame of the file", { smplChunk (60, 0, { loop (0, 0, 10, 2999) }) }, 3000, 60.0f, { { 1, 10.0, 3000.0 } } },
        { "loop past the file is off", { smplChunk (60, 0, { loop (0, 0, 10, 3000) }) }, 3000, 60.0f, { { 0, 0.0, 0.0 } } },
        { "loop count 0x7FFFFFFF", { smplChunk (60, 0, { loop (0, 0, 10, 19) }, 0x7FFFFFFF) }, 100, 60.0f,
          { { 1, 10.0, 20.0 } } },
        { "acid loop of 4 beats", { acidChunk (0, 0, 4, 120.0f) }, 100000, -1.0f, { { 1, 0.0, 88200.0 } } },
        { "acid loop cut to the file", { acidChunk (0, 0, 4, 120.0f) }, 50000, -1.0f, { { 1, 0.0, 50000.0 } } },
        { "acid one shot", { acidChunk (1, 0, 4, 120.0f) }, 100000, -1.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".wav");
        ASSERT_TRUE (writeBytes (file, makeWavBytes (c.frames, c.chunks)));
        const auto [sample, error] = load (file);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (error, 0);
        EXPECT_FLOAT_EQ (sample->getRootNote(), c.rootNote);
        EXPECT_EQ (sample->getSampleRate(), 44100.0f);
        // Has to stop the test on a mismatch, because the loop below indexes the sample's loops by
        // the expected count.
        ASSERT_EQ (sample->getNumLoops(), (std::int64_t) c.loops.size());

        for (std::size_t i = 0; i < c.loops.size(); ++i)
        {
            EXPECT_EQ (sample->getLoopType ((std::int64_t) i), c.loops[i].type) << i;
            EXPECT_DOUBLE_EQ (sample->getLoopStart ((std::int64_t) i), c.loops[i].start) << i;
            EXPECT_DOUBLE_EQ (sample->getLoopEnd ((std::int64_t) i), c.loops[i].end) << i;
        }

        EXPECT_EQ (sample->getNumSamples(), (std::uint64_t) c.frames);
        EXPECT_EQ (sample->getReadPointer (0)[c.frames / 2], testValue (0, c.frames / 2));
        sample->decReferenceCount();
    }
}

TEST (SampleManager, FrameworkWrittenMetadataReadsBack)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("written.wav");
    // The framework's writer produces the metadata here instead of the hand-built chunks, so the
    // loader is also checked against a second producer. Loop type "0" must again arrive as 1.
    ASSERT_TRUE (writeWav (file, 2, 5000, 48000.0,
                           values ({ { "MidiUnityNote", "64" }, { "NumSampleLoops", "1" }, { "Loop0Type", "0" },
                                     { "Loop0Start", "1000" }, { "Loop0End", "4000" }, { "Loop0PlayCount", "3" } })));
    const auto [sample, error] = load (file);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->getRootNote(), 64.0f);
    EXPECT_EQ (sample->getSampleRate(), 48000.0f);
    ASSERT_EQ (sample->getNumLoops(), 1);
    EXPECT_EQ (sample->getLoopType (0), 1);
    EXPECT_EQ (sample->getLoopPlayCount (0), 3);
    EXPECT_EQ (sample->getLoopStart (0), 1000.0);
    EXPECT_EQ (sample->getLoopEnd (0), 4001.0); // frame 4000 is the loop's last
    sample->decReferenceCount();
}

TEST (SampleManager, AiffSustainLoopFollowsItsMarkers)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("loop.aif");
    // Loops refer to markers by identifier, not by position in the list. Identifier 7 belongs to
    // the first marker, at 4000, and there is no eighth marker, so a lookup by position could not
    // find the end of the second loop.
    ASSERT_TRUE (writeAiff (file, 2, 5000, 48000.0,
                            values ({ { "MidiUnityNote", "62" }, { "Detune", "-20" }, { "NumCuePoints", "3" },
                                      { "Cue0Identifier", "7" }, { "Cue0Offset", "4000" },
                                      { "Cue1Identifier", "1" }, { "Cue1Offset", "1200" },
                                      { "Cue2Identifier", "2" }, { "Cue2Offset", "3400" },
                                      { "Loop0Type", "1" }, { "Loop0StartIdentifier", "1" }, { "Loop0EndIdentifier", "2" },
                                      { "Loop1Type", "2" }, { "Loop1StartIdentifier", "2" }, { "Loop1EndIdentifier", "7" } })));

    const auto [sample, error] = load (file);
    ASSERT_NE (sample, nullptr) << error;
    // The detune is divided by 127, as for WAV files: 62 - 20 / 127 is about 61.84.
    EXPECT_FLOAT_EQ (sample->getRootNote(), 62.0f - 20.0f / 127.0f);
    EXPECT_EQ (sample->getSampleRate(), 48000.0f);
    EXPECT_EQ (sample->getNumChannels(), 2u);
    ASSERT_EQ (sample->getNumLoops(), 2);
    // AIFF loop types 1 and 2 keep their numbers, whereas WAV types 0 and 1 are moved up by one.
    EXPECT_EQ (sample->getLoopType (0), 1);
    EXPECT_EQ (sample->getLoopStart (0), 1200.0);
    // The marker position is taken as it stands. An AIFF marker lies between frames, so nothing is
    // added, unlike the inclusive end of a WAV loop.
    EXPECT_EQ (sample->getLoopEnd (0), 3400.0);
    EXPECT_EQ (sample->getLoopType (1), 2);
    EXPECT_EQ (sample->getLoopEnd (1), 4000.0);
    EXPECT_EQ (sample->getReadPointer (1)[4321], testValue (1, 4321));
    sample->decReferenceCount();
}

TEST (SampleManager, ErrorsForPathsAndFilesThatDoNotLoad)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto text = folder.getChildFile ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("this is no audio file"));

    int error = -1;
    auto& manager = SampleManager::getInstance();
    // Code 1 covers paths that lead to no file: a relative path, a drive path and an absolute path
    // to a missing file.
    EXPECT_EQ (manager.loadSample ("relative/a.wav", error), nullptr);
    EXPECT_EQ (error, 1);
    EXPECT_EQ (manager.loadSample ("C:\\Samples\\a.wav", error), nullptr); // a drive names nothing here
    EXPECT_EQ (error, 1);
    EXPECT_EQ (manager.loadSample (pathOf (folder.getChildFile ("missing.wav")), error), nullptr);
    EXPECT_EQ (error, 1);
    EXPECT_EQ (manager.loadSample (pathOf (text), error), nullptr);
    // Code 2 means that the file exists but holds no readable audio. checkFile gives the same code
    // without handing out a sample.
    EXPECT_EQ (error, 2);
    EXPECT_EQ (manager.checkFile (text), 2);
    // The stored path does not exist and the search folder holds no file of that name, which is
    // reported as 3 and not as the plain missing-file code 1.
    EXPECT_EQ (manager.findAndLoadSample ("/x/none.wav", folder, error), nullptr);
    EXPECT_EQ (error, 3);
}

TEST (SampleManager, LoadsThroughContainersBackslashPathsAndSearches)
{
    auto& registry = SampleFileTypeRegistry::getInstance();
    registry.registerType ("Vantor 2 Sample", "vantor2_bin", "vantor2sample", "*.vantor2sample", true);
    const auto folder = vantor_test::makeTempFolder();
    auto wav = folder.getChildFile ("Deep/Kick.wav");
    ASSERT_TRUE (wav.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (writeWav (wav, 1, 3000, 44100.0, values ({ { "MidiUnityNote", "36" } })));

    // The call redirects this copy to the container in the upper folder, while wav keeps naming
    // the original in "Deep".
    auto container = wav;
    ASSERT_TRUE (registry.scrambleFile (container, folder, "vantor2sample"));
    const auto [fromContainer, error] = load (container);
    ASSERT_NE (fromContainer, nullptr) << error;
    EXPECT_EQ (fromContainer->getRootNote(), 36.0f);
    EXPECT_EQ (fromContainer->getReadPointer (0)[2999], testValue (0, 2999));
    fromContainer->decReferenceCount();

    int searchError = -1;
    // Only the last part of the stored path matters for the search. It is split at the backslash,
    // compared without regard to case and found in a subfolder. The sample then reports the path
    // of the file found, not the stored one.
    auto* found = SampleManager::getInstance().findAndLoadSample ("/old/place\\KICK.WAV", folder, searchError);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->getFilePath(), pathOf (wav));
    found->decReferenceCount();

    // A stored Windows-style path with '\' resolves to the same file and shares its data.
    auto* a = SampleManager::getInstance().loadSample (pathOf (wav), searchError);
    auto* b = SampleManager::getInstance().loadSample (juce::String (pathOf (wav)).replaceCharacter ('/', '\\').toStdString(),
                                                       searchError);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    // Two loads give two Sample objects with their own reference counts, and only the audio data
    // behind them is shared.
    EXPECT_NE (a, b);
    EXPECT_EQ (a->getSampleData(), b->getSampleData());
    a->decReferenceCount();
    b->decReferenceCount();
}

TEST (SampleManager, TwoThreadsLoadingOneFileShareDataReadOnce)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("shared.wav");
    ASSERT_TRUE (writeWav (file, 2, 200000));

    // Each thread writes to its own element, so the array needs no lock.
    Sample* results[4] = {};
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, &file] { result = load (file).first; });
    // Joining comes before the results are read. It makes the writes of the threads visible here
    // and keeps the captured references valid while they run.
    for (auto& t : threads)
        t.join();

    for (auto* sample : results)
    {
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->getSampleData(), results[0]->getSampleData());
        EXPECT_EQ (sample->getReadPointer (1)[199999], testValue (1, 199999));
    }
    // One reference for each of the four samples. The manager holds no counted reference of its
    // own, so the data can go away with the last sample.
    EXPECT_EQ (results[0]->getSampleData()->getReferenceCount(), 4);

    for (auto* sample : results)
        sample->decReferenceCount();

    // Released: the next load builds new data.
    auto [again, error] = load (file);
    ASSERT_NE (again, nullptr);
    // A count of 1 shows that no reference from the first round is left over.
    EXPECT_EQ (again->getSampleData()->getReferenceCount(), 1);
    again->decReferenceCount();
}

TEST (SampleManager, StreamingSampleKeepsTheFileHeadInItsPreload)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("stream.wav");
    ASSERT_TRUE (writeWav (file, 1, 1000, 22050.0, values ({ { "MidiUnityNote", "50" } })));

    int error = -1;
    auto* sample = SampleManager::getInstance().loadStreamingSample (pathOf (file), error);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->getRootNote(), 50.0f);
    EXPECT_EQ (sample->getSampleRate(), 22050.0f);
    EXPECT_EQ (sample->getNumSamples(), 1000u);
    // A streaming sample has no full copy in memory, so there is no read pointer and the frames
    // must be taken from the preload buffer.
    EXPECT_EQ (sample->getReadPointer (0), nullptr);

    const auto& preload = sample->getStreamingData()->getPreloadBuffer();
    // The buffer keeps its fixed length although the file has only 1000 frames. Frame n sits at
    // index n + 8, so frame 0 is at 8 and frame 999 at 1007, with silence before and after.
    ASSERT_EQ (preload.getNumSamples(), 32784);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (preload.getSample (0, i), 0.0f);
    EXPECT_EQ (preload.getSample (0, 8), testValue (0, 0));
    EXPECT_EQ (preload.getSample (0, 1007), testValue (0, 999));
    for (int i = 1008; i < 1016; ++i)
        EXPECT_EQ (preload.getSample (0, i), 0.0f);
    EXPECT_EQ (sample->getStreamingData()->getName(), "stream");

    auto* second = SampleManager::getInstance().loadStreamingSample (pathOf (file), error);
    // A second load of the same path shares the streaming data, just as ordinary samples share
    // theirs.
    EXPECT_EQ (second->getStreamingData(), sample->getStreamingData());
    second->decReferenceCount();
    sample->decReferenceCount();
}

TEST (SampleManager, LoadsAnAudioFileEmbeddedInAnotherFile)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto wav = folder.getChildFile ("inner.wav");
    ASSERT_TRUE (writeWav (wav, 1, 500, 44100.0, values ({ { "MidiUnityNote", "72" } })));
    juce::MemoryBlock image;
    ASSERT_TRUE (wav.loadFileAsData (image));
    // The filler puts the audio image at offset 777, so a loader that ignored the offset would
    // find 0x55 bytes instead of a RIFF header.
    juce::MemoryBlock set (777);
    set.fillWith (0x55);
    set.append (image.getData(), image.getSize());
    const auto setFile = folder.getChildFile ("set.bin");
    ASSERT_TRUE (setFile.replaceWithData (set.getData(), set.getSize()));

    int error = -1;
    // The first path is the file to open. The second is the name under which the sample is known,
    // and it need not exist on disk.
    auto* sample = SampleManager::getInstance().loadSampleAt (pathOf (setFile), "/sets/set.bin/inner", 777,
                                                              (std::int64_t) image.getSize(), error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->getFilePath(), "/sets/set.bin/inner");
    EXPECT_EQ (sample->getRootNote(), 72.0f);
    EXPECT_EQ (sample->getReadPointer (0)[499], testValue (0, 499));
    sample->decReferenceCount();

    // Bytes 3 to 102 are all filler, so the file opens but the range holds no audio, which gives
    // code 2.
    EXPECT_EQ (SampleManager::getInstance().loadSampleAt (pathOf (setFile), "/sets/set.bin/x", 3, 100, error), nullptr);
    EXPECT_EQ (error, 2);
}

TEST (SampleManager, HostileWavAndAiffFilesFailOrLoadWithinBounds)
{
    const auto folder = vantor_test::makeTempFolder();
    // Works on its own copy. keep has to be no larger than the input, since resize would otherwise
    // append zeros.
    const auto truncated = [] (std::vector<std::uint8_t> bytes, std::size_t keep)
    {
        bytes.resize (keep);
        return bytes;
    };

    // The chunk claims almost 4 GB but only 40 bytes follow. Read as a signed 32-bit number the
    // length would be -16, so it must be checked before it is used to allocate or to skip.
    ByteWriter hugeSmpl;
    hugeSmpl.id ("RIFF").u32 (100).id ("WAVE").id ("smpl").u32 (0xFFFFFFF0).zeros (40);
    ByteWriter straddlingSmpl; // starts 3 bytes before the outer chunk's end, claims 1.1 GB
    // The outer length of 31 is made of 4 bytes for "WAVE", 24 for the fmt chunk and 3 more, so
    // the header of the smpl chunk is itself cut by the end of the RIFF chunk.
    straddlingSmpl.id ("RIFF").u32 (31).id ("WAVE");
    straddlingSmpl.append (riffChunk ("fmt ", ByteWriter().u16 (1).u16 (1).u32 (44100).u32 (88200).u16 (2).u16 (16).bytes));
    straddlingSmpl.id ("smpl").u32 (0x4600003C).zeros (40);
    // Both lengths are far too large, but 64 bytes of real data follow, which is 16 stereo frames
    // of 16 bits. This file should load with its length cut down.
    ByteWriter hugeData;
    hugeData.id ("RIFF").u32 (0xFFFFFFFF).id ("WAVE");
    hugeData.append (riffChunk ("fmt ", ByteWriter().u16 (1).u16 (2).u32 (44100).u32 (176400).u16 (4).u16 (16).bytes));
    hugeData.id ("data").u32 (0xFFFFFFF0).zeros (64);
    // The block size is 0 as well, so neither the channel count nor the frame size of this header
    // can be used for a division or an allocation.
    ByteWriter manyChannels;
    manyChannels.id ("RIFF").u32 (60).id ("WAVE");
    manyChannels.append (riffChunk ("fmt ", ByteWriter().u16 (1).u16 (65535).u32 (44100).u32 (0).u16 (0).u16 (32).bytes));
    manyChannels.id ("data").u32 (16).zeros (16);
    // The zeros read as chunks without a name or a length. The walk advances only by the 8 header
    // bytes each time and has to end with the file, whatever the FORM length claims.
    ByteWriter zeroChunks;
    zeroChunks.id ("FORM").u32 (0x7FFFFFF0).id ("AIFF").zeros (16);
    ByteWriter manyMarkers; // 53250 markers counted in a 14-byte list
    manyMarkers.id ("FORM").u32be (66).id ("AIFF").id ("COMM").u32be (18).u8 (0).u8 (1).u32be (8).u8 (0).u8 (16)
        .u8 (0x40).u8 (0x0e).u8 (0xac).u8 (0x44).zeros (6).id ("MARK").u32be (14).u8 (0xd0).u8 (0x02).zeros (12)
        .id ("SSND").u32be (24).zeros (24);
    // Two channels of 2 bits make 4 bits per frame, which is 0 whole bytes, so the file must be
    // refused before that reader sees it.
    ByteWriter twoBitSamples; // the framework's reader divides by its whole bytes per frame
    twoBitSamples.id ("FORM").u32be (62).id ("AIFF").id ("COMM").u32be (18).u8 (0).u8 (2).u32be (8).u8 (0).u8 (2)
        .u8 (0x40).u8 (0x0e).u8 (0xac).u8 (0x44).zeros (6).id ("SSND").u32be (24).zeros (24);
    // The list length of 12 covers just "adtl" and the header of the label, whose claimed 2 GB of
    // text would start exactly at the end of the file.
    ByteWriter truncatedList;
    truncatedList.id ("RIFF").u32 (0x7FFFFFF0).id ("WAVE").id ("LIST").u32 (12).id ("adtl").id ("labl").u32 (0x7FFFFFF0);

    juce::MemoryBlock aiff;
    const auto aiffFile = folder.getChildFile ("ok.aif");
    ASSERT_TRUE (writeAiff (aiffFile, 1, 2000));
    ASSERT_TRUE (aiffFile.loadFileAsData (aiff));
    const std::vector<std::uint8_t> aiffBytes (static_cast<const std::uint8_t*> (aiff.getData()),
                                               static_cast<const std::uint8_t*> (aiff.getData()) + aiff.getSize());

    // The expected code. With 0 the file has to load, and its frame count is then checked against
    // its real size.
    struct Case { const char* name; std::vector<std::uint8_t> bytes; int error; };
    const std::vector<Case> cases {
        { "loop count 0x7FFFFFFF, no records", makeWavBytes (100, { smplChunk (60, 0, {}, 0x7FFFFFFF) }), 0 },
        { "truncated in the data", truncated (makeWavBytes (1000), 500), 0 },
        { "truncated header", truncated (makeWavBytes (1000), 30), 2 },
        { "4 GB smpl chunk", hugeSmpl.bytes, 2 },
        { "1 GB smpl chunk across the outer chunk's end", straddlingSmpl.bytes, 2 },
        { "4 GB data chunk", hugeData.bytes, 0 },
        { "65535 channels", manyChannels.bytes, 2 },
        { "AIFF cut short", truncated (aiffBytes, aiffBytes.size() / 2), 0 },
        { "AIFF chunk walk at the end of the file", zeroChunks.bytes, 2 },
        { "truncated label list", truncatedList.bytes, 2 },
        { "AIFF marker count past its chunk", manyMarkers.bytes, 2 },
        { "AIFF with 2-bit samples", twoBitSamples.bytes, 2 },
        { "one byte", { 0x52 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // AIFF images are written under this .wav name too, and one of them has to load, so the
        // format must be found from the content.
        const auto file = folder.getChildFile ("hostile.wav");
        ASSERT_TRUE (writeBytes (file, c.bytes));
        const auto [sample, error] = load (file);
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (sample != nullptr, c.error == 0);

        if (sample != nullptr)
        {
            // No more frames than the file can hold, however large the header's claim.
            EXPECT_LE (sample->getNumSamples() * sample->getNumChannels() * 2, (std::uint64_t) c.bytes.size() + 16);
            // A header can claim 0x7FFFFFFF loops without storing a record, so the claimed count
            // must not become the number of loops.
            EXPECT_LE (sample->getNumLoops(), 2);
            // Needed before the next round: the cases reuse one path, and data still referenced
            // under that path could be shared with the next file.
            sample->decReferenceCount();
        }
    }
}

TEST (SampleManager, BytesAfterTheFileAreNotItsChunks)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto bytesOf = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return std::vector<std::uint8_t> (static_cast<const std::uint8_t*> (block.getData()),
                                          static_cast<const std::uint8_t*> (block.getData()) + block.getSize());
    };
    const auto aiffFile = folder.getChildFile ("plain.aif");
    ASSERT_TRUE (writeAiff (aiffFile, 1, 1000));

    // An ID3 tag after a WAV file; a chunk that claims 2 GB after an AIFF file.
    auto tagged = makeWavBytes (1000);
    // The last four header bytes hold the tag size in groups of 7 bits: 0x10 in the third gives 16
    // * 128 = 2048, the number of bytes appended next. The tag is thus well formed and simply lies
    // outside the RIFF chunk.
    tagged.insert (tagged.end(), { 'I', 'D', '3', 4, 0, 0, 0, 0, 0x10, 0 });
    tagged.insert (tagged.end(), 2048, 0xFF);
    auto trailed = bytesOf (aiffFile);
    // The length is big-endian, as AIFF requires, and only four bytes follow it. A chunk walk that
    // went past the end of the FORM chunk would try to follow this claim.
    trailed.insert (trailed.end(), { 'J', 'U', 'N', 'K', 0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4 });

    for (const auto& bytes : { tagged, trailed })
    {
        const auto file = folder.getChildFile ("trailing.bin");
        ASSERT_TRUE (writeBytes (file, bytes));
        const auto [sample, error] = load (file);
        ASSERT_NE (sample, nullptr) << error;
        // Exactly the frames written, so none of the appended bytes is taken for audio.
        EXPECT_EQ (sample->getNumSamples(), 1000u);
        EXPECT_EQ (sample->getReadPointer (0)[999], testValue (0, 999));
        sample->decReferenceCount();
    }
}

TEST (SampleManager, ALengthClaimIsCutToTheAudioTheImageHolds)
{
    // A WAV image inside a set file: its data chunk claims 4 GB, its RIFF chunk ends after 100
    // frames, and a megabyte of the set file's other data follows.
    auto image = makeWavBytes (100);
    // Bytes 40 to 43 hold the length of the data chunk, lowest byte first, so together with the
    // next line it becomes 0x7FFFFFFF. The RIFF length at the start of the image stays correct.
    image[40] = image[41] = image[42] = 0xFF;
    image[43] = 0x7F;
    std::vector<std::uint8_t> set (777 + image.size() + (1 << 20), 0x33);
    std::fill (set.begin(), set.begin() + 777, 0x55);
    std::copy (image.begin(), image.end(), set.begin() + 777);
    const auto folder = vantor_test::makeTempFolder();
    const auto setFile = folder.getChildFile ("set.bin");
    ASSERT_TRUE (writeBytes (setFile, set));

    int error = -1;
    // Both loaders get 0 as the image length instead of its real size, so the end of the RIFF
    // chunk is what has to stop them before the 0x33 bytes. The separate names keep the two
    // samples apart.
    for (bool streamed : { false, true })
    {
        Sample* sample = streamed ? (Sample*) SampleManager::getInstance().loadStreamingSampleAt (pathOf (setFile), "/sets/claim/s",
                                                                                                  777, 0, error)
                                  : SampleManager::getInstance().loadSampleAt (pathOf (setFile), "/sets/claim/m", 777, 0, error);
        ASSERT_NE (sample, nullptr) << error;
        EXPECT_EQ (sample->getNumSamples(), 100u) << streamed;
        sample->decReferenceCount();
    }
}

TEST (RawAudioFormatReader, ReadsLittleEndianWordsAndZeroFillsAShortStream)
{
    ByteWriter words;
    // Six bytes to skip, then four frames. Divided by 32768, 0x4000 is 0.5 and 0xC000, which is
    // -16384 as a signed word, is -0.5.
    words.zeros (6).u16 (0x4000).u16 (0xC000).u16 (0x0001).u16 (0x7FFF);
    // The stream keeps its own copy of the bytes because of the last argument. The reader takes
    // over the stream, so it is not deleted here.
    auto* stream = new juce::MemoryInputStream (words.bytes.data(), words.size(), true);
    RawInt16Reader reader (stream);
    // Without this offset the first three frames would come from the leading zeros.
    reader.setDataStartOffset (6);
    reader.sampleRate = 44100;
    reader.lengthInSamples = 6; // two frames more than the stream holds

    float frames[8];
    // The value 9 shows what was written: frames 4 and 5 must become 0 because the stream has
    // ended, and frame 6 must stay 9 because only six frames are requested.
    std::fill (std::begin (frames), std::end (frames), 9.0f);
    float* channels[] = { frames };
    // JUCE passes float destinations through int pointers, hence the cast. The read reports
    // success even though the stream runs out, since the rest is filled with silence.
    EXPECT_TRUE (reader.read (reinterpret_cast<int* const*> (channels), 1, 0, 6, false));
    EXPECT_EQ (frames[0], 0.5f);
    EXPECT_EQ (frames[1], -0.5f);
    EXPECT_EQ (frames[2], 1.0f / 32768.0f);
    EXPECT_EQ (frames[3], 32767.0f / 32768.0f);
    EXPECT_EQ (frames[4], 0.0f);
    EXPECT_EQ (frames[5], 0.0f);
    EXPECT_EQ (frames[6], 9.0f);
    EXPECT_EQ (reader.getFormatName(), "Raw file");
}

TEST (SampleManager, WildcardListsAudioFormatsThenContainers)
{
    // Registered here so that the test also works when it runs alone.
    SampleFileTypeRegistry::getInstance().registerType ("Vantor 2 Sample", "vantor2_bin", "vantor2sample", "*.vantor2sample", true);
    const auto wildcard = SampleManager::getInstance().getWildcardForAllFormats();
    EXPECT_TRUE (wildcard.startsWith ("*.wav;*.bwf;*.aiff;*.aif;")) << wildcard;
    EXPECT_TRUE (wildcard.contains ("*.vantor2sample"));
}

// Memory is bounded by what a file decodes to, checked before anything is allocated: an 8-bit
// file (four float bytes per file byte) one frame past the cap is refused whole, and streams
// still play it; a file past the size cap is not opened at all. Both files are sparse.
TEST (SampleManager, DecodedAndFileSizeCaps)
{
    const auto folder = vantor_test::makeTempFolder();

    // Writes a 44-byte header for mono 8-bit audio, one byte per frame, and then extends the file
    // to fileBytes without storing the data. The header must be written first, because truncate
    // does not create a file. The added range reads as zeros.
    const auto sparseWav = [] (const juce::File& file, std::uint64_t dataBytes, std::uint64_t fileBytes)
    {
        ByteWriter fmt;
        fmt.u16 (1).u16 (1).u32 (44100).u32 (44100).u16 (1).u16 (8);
        ByteWriter head;
        head.id ("RIFF").u32 ((std::uint32_t) (4 + 8 + fmt.bytes.size() + 8 + dataBytes)).id ("WAVE");
        head.append (riffChunk ("fmt ", fmt.bytes)).id ("data").u32 ((std::uint32_t) dataBytes);
        return writeBytes (file, head.bytes) && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) fileBytes) == 0;
    };

    const auto longFile = folder.getChildFile ("long.wav");
    // In mono one frame is one decoded value, so this is exactly one value too many.
    const auto frames = SampleData::maxValues + 1;
    ASSERT_TRUE (sparseWav (longFile, frames, 44 + frames));

    const auto [sample, error] = load (longFile);
    EXPECT_EQ (sample, nullptr);
    // The file can be opened and its header is valid, so the refusal has a code different from the
    // one for a file that cannot be opened.
    EXPECT_EQ (error, SampleManager::noData);

    int streamError = -1;
    // Streaming works for the same file because only its head is kept in memory, and the full
    // frame count is still reported.
    auto* streamed = SampleManager::getInstance().loadStreamingSample (pathOf (longFile), streamError);
    ASSERT_NE (streamed, nullptr);
    EXPECT_EQ (streamError, SampleManager::ok);
    EXPECT_EQ (streamed->getNumSamples(), frames);
    streamed->decReferenceCount();

    const auto hugeFile = folder.getChildFile ("huge.wav");
    ASSERT_TRUE (sparseWav (hugeFile, 0xFFFFFFF0u, (std::uint64_t) SampleFileTypeRegistry::maxFileBytes + 1));
    // The file is one byte over the cap. The next line asks the registry directly, which shows
    // that the limit also holds without the manager.
    EXPECT_EQ (load (hugeFile).second, SampleManager::cannotOpen);
    EXPECT_EQ (SampleFileTypeRegistry::getInstance().openInputStream (hugeFile), nullptr);

    // The cap holds for every loader, before it allocates.
    auto* data = SampleData::getOrCreate ("/decoded cap");
    // The cap counts channels times frames. Half the cap plus one frame in two channels is over it
    // whether the cap is odd or even, although the frame count alone would pass.
    EXPECT_FALSE (data->setSize (2, SampleData::maxValues / 2 + 1, 16, true));
    EXPECT_EQ (data->getNumChannels(), 0u);
    // A refused size leaves the object empty but usable, so a smaller request on it still
    // succeeds.
    EXPECT_TRUE (data->setSize (2, 1000, 16, true));
    EXPECT_EQ (data->getNumSamples(), 1000u);
    data->decReferenceCount();
}
