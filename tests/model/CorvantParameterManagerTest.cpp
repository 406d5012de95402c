/*
 * Checks the product's parameter manager against the real catalogue: the registered parts, id
 * encoding and decoding, names, hashes, texts, defaults, and the row classes that decide
 * modulation and host visibility. Most tests query one process-wide manager through product(),
 * which is built on first use and then shared. Building it edits rows of the shared Sound Dest
 * table, so the fixture copies those rows before the first test and writes them back after the
 * last. The final two tests construct or delete managers themselves, relying on the next request
 * to build a new shared one.
 */
#include "model/CorvantParameterManager.h"
#include "model/catalogue/Catalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using Morvex::CorvantParameterManager;
using Morvex::ParameterInfo;
using Morvex::ParameterManager;
using Morvex::makeFourCC;

namespace
{
constexpr int none = ParameterManager::noParameter;

// The first call builds the manager and later calls return the same object until it is deleted. A
// reference taken here must not be kept across such a delete, because the next request makes a new
// object.
CorvantParameterManager& product()
{
    auto* m = CorvantParameterManager::getInstance();
    EXPECT_NE (m, nullptr);
    return *m;
}

/** The manager edits five shared Sound Dest rows. The suite puts them back as it found them and
    drops the managers it made, so that tests of the bare tables in the same binary see them as
    transcribed. */
class CorvantParameterManagerTest : public ::testing::Test
{
protected:
    // The same five rows that SoundDestPitchRowsReadInSemitones checks for kind 83 and the unit
    // "s.c". A row edited by the manager but absent from this list would stay changed for later
    // suites.
    static constexpr int pitchRows[] = { 100, 108, 131, 154, 177 };

    // Runs once before the first test of the suite, so the copies are taken before any test here
    // can build the manager.
    static void SetUpTestSuite()
    {
        const auto dest = Morvex::catalogue::soundDestTable();

        for (size_t i = 0; i < std::size (pitchRows); ++i)
            saved[i] = dest.rows[pitchRows[i]];
    }

    static void TearDownTestSuite()
    {
        // The delete has to come before the restore. If no manager exists at this point,
        // getInstance() builds one just to be deleted, and building it edits the rows again;
        // restoring first would leave those edits in the table.
        delete CorvantParameterManager::getInstance();
        // dest is a local view whose rows pointer leads to the shared table, so the assignments
        // below reach the table that other tests read.
        const auto dest = Morvex::catalogue::soundDestTable();

        for (size_t i = 0; i < std::size (pitchRows); ++i)
            dest.rows[pitchRows[i]] = saved[i];
    }

    // Whole records held by value, in the order of pitchRows: saved[1] is row 108.
    static inline ParameterInfo saved[std::size (pitchRows)] {};
};
} // namespace

TEST_F (CorvantParameterManagerTest, RegistersTheSevenPartsOfTheCatalogue)
{
    // current is the edited instance, or -1 where a part has none. firstInternal is an internal
    // row whose predecessor, if there is one, is not internal. idBase is the global id of row 0 in
    // instance 0.
    struct Expected
    {
        int part;
        const char *name, *code;
        int rows, instances, current, firstInternal, idBase;
    };

    // The bases follow from instance count times stride. Sound starts at 8192 with a stride of
    // 4096, so its 4094 instances end at 8192 + 4094 * 4096 = 0x1000000, exactly where Sound
    // Source begins. Changing a count or a stride would move ids into a neighbour.
    const Expected parts[] = {
        { 0, "Automation", "BKAu", 40, 1, -1, 0, 0 },
        { 3, "Instrument", "BKIn", 2705, 1, -1, 2696, 4096 },
        { 4, "Bus", "BKBu", 142, 255, 254, 129, 0x1002000 },
        { 5, "Sound", "BKSo", 2603, 4094, 4093, 2511, 8192 },
        { 6, "Sound Source", "BKSo", 2603, 1, -1, 0, 0x1000000 },
        { 7, "Sound Dest", "BKSo", 2603, 1, -1, 0, 0x1001000 },
        { 8, "Global", "BKGl", 297, 1, -1, 21, 0x1042000 },
    };

    auto& m = product();

    for (const auto& e : parts)
    {
        // Four letters are copied and the fifth byte stays zero, which gives the array the same
        // form as a four-letter literal.
        char code[5] = {};
        std::memcpy (code, e.code, 4);
        EXPECT_EQ (m.getPartName (e.part), e.name);
        EXPECT_EQ (m.getPartFourCC (e.part), makeFourCC (code)) << e.name;
        EXPECT_EQ (m.getPartVersion (e.part), 20) << e.name;
        EXPECT_EQ (m.getNumParameters (e.part), e.rows) << e.name;
        EXPECT_EQ (m.getMaxInstances (e.part), e.instances) << e.name;
        EXPECT_EQ (m.getCurrentInstanceIndex (e.part), e.current) << e.name;
        EXPECT_EQ (m.getPartBaseId (e.part, 0), e.idBase) << e.name;
        EXPECT_TRUE (m.isInternalIndex (e.part, 0, e.firstInternal)) << e.name;
        // A part that is internal from row 0 has no earlier row to compare with.
        if (e.firstInternal > 0)
        {
            EXPECT_FALSE (m.isInternalIndex (e.part, 0, e.firstInternal - 1)) << e.name;
        }
        // Names tell Sound, Sound Source and Sound Dest apart, which their shared code "BKSo"
        // cannot do.
        EXPECT_EQ (m.getTypeForName (e.name), e.part);
    }

    // Part numbers 1 and 2 lie between registered parts but have no rows. Comparing addresses
    // shows that the lookup returns the one shared invalid record, not a copy.
    for (const auto unregistered : { 1, 2 })
    {
        EXPECT_EQ (m.getNumParameters (unregistered), 0);
        EXPECT_EQ (&m.getParameterInfo (unregistered, 0, 0), &ParameterManager::invalidParameter());
    }

    EXPECT_EQ (m.getNumHostParameters(), 24576);
}

TEST_F (CorvantParameterManagerTest, DecodesTheWorkedIds)
{
    // result is not a success flag: it is true for ids in the parts with many instances, Bus and
    // Sound, and false both for single-instance parts and for ids that match nothing.
    struct Case { int id, part, instance, index; bool result; };
    // Worked example: 16485 - 8192 = 8293, which is 2 * 4096 + 101, so it is Sound instance 2, row
    // 101. 16777215 splits into instance 4093 and index 4095, which is past the 2603 rows and
    // therefore matches nothing.
    const Case cases[] = {
        { 8192, 5, 0, 0, true },
        { 8192 + 4096 * 3 + 17, 5, 3, 17, true },
        { 16485, 5, 2, 101, true },
        { 0xFFF000, 5, 4093, 0, true },
        { 16777215, -1, -1, none, false },
        { 0x1000000, 6, 0, 0, false },
        { 0x1000000 + 4095, -1, -1, none, false },
        { 0x1001000 + 177, 7, 0, 177, false },
        { 40, -1, -1, none, false },
        { 6800, 3, 0, 2704, false },
        { 6801, -1, -1, none, false },
        { 0x1002000 + 142, -1, -1, none, false },
        { 0x1002000 + 1024 * 254 + 2, 4, 254, 2, true },
        { 0x1042000 + 296, 8, 0, 296, false },
        { 39, 0, 0, 39, false },
    };

    auto& m = product();

    for (const auto& c : cases)
    {
        // Left unset on purpose of the check: decodeGlobalId must write all three outputs even
        // when the id matches nothing.
        int part, instance, index;
        EXPECT_EQ (m.decodeGlobalId (c.id, part, instance, index), c.result) << c.id;
        EXPECT_EQ (part, c.part) << c.id;
        EXPECT_EQ (instance, c.instance) << c.id;
        EXPECT_EQ (index, c.index) << c.id;
    }

    EXPECT_EQ (m.getGlobalId (5, 4093, 0), 0xFFF000);
    // An index or instance that names nothing gives noParameter instead of being added to the
    // part's base.
    EXPECT_EQ (m.getGlobalId (3, 0, none), none);
    EXPECT_EQ (m.getPartBaseId (4, -1), none);
}

TEST_F (CorvantParameterManagerTest, CodesSelectorsAndMetadataKeys)
{
    auto& m = product();

    // "BKSo" belongs to three parts and resolves to the first, 5. "BKCC" and "BKPP" resolve to
    // parts 1 and 2 although those have no rows, and an unknown code gives -1.
    const std::pair<const char*, int> codes[] = { { "BKAu", 0 }, { "BKCC", 1 }, { "BKPP", 2 }, { "BKIn", 3 },
                                                  { "BKBu", 4 }, { "BKSo", 5 }, { "BKGl", 8 }, { "BKXX", -1 } };

    for (const auto& [code, part] : codes)
    {
        char text[5] = {};
        std::memcpy (text, code, 4);
        EXPECT_EQ (m.getTypeForFourCC (makeFourCC (text)), part) << code;
    }

    // Selectors are global ids of Instrument rows: 6712 is 4096 + 2616 and 6714 is 4096 + 2618.
    // Only the parts with several instances have one here; Instrument and Sound Source answer
    // noParameter.
    EXPECT_EQ (m.getSelectorParameter (4), 6714);
    EXPECT_EQ (m.getSelectorParameter (5), 6712);
    EXPECT_EQ (m.getName (6712), "Instrument Sound Select");
    EXPECT_EQ (m.getName (6714), "Instrument Bus Select");
    EXPECT_EQ (m.getSelectorParameter (3), none);
    EXPECT_EQ (m.getSelectorParameter (6), none);

    const std::pair<const char*, int> keys[] = { { "author", 2640 }, { "pack", 2639 }, { "category", 2641 },
                                                 { "style", 2642 }, { "character", 2643 }, { "comment", 2644 },
                                                 { "icon", 2646 } };
    const auto& named = m.getNamedIndexMap (3);
    // Together with the loop, the equal size proves that the map holds these keys and no others.
    EXPECT_EQ (named.size(), std::size (keys));

    for (const auto& [key, row] : keys)
    {
        // Stops the test before at(), which throws for a missing key.
        ASSERT_EQ (named.count (key), 1u) << key;
        EXPECT_EQ (named.at (key), row);
    }

    EXPECT_EQ (m.getName (3, 0, 2640), "Instrument Author");
    EXPECT_EQ (m.getName (3, 0, 2646), "Instrument Image");
    EXPECT_TRUE (m.getNamedIndexMap (5).empty());
}

TEST_F (CorvantParameterManagerTest, SoundDestPitchRowsReadInSemitones)
{
    auto& m = product();

    for (const auto row : { 100, 108, 131, 154, 177 })
    {
        const auto& r = m.getParameterInfo (7, 0, row);
        EXPECT_EQ (r.kind, 83) << row;
        EXPECT_STREQ (r.unit, "s.c") << row;
    }

    // A depth of +0.5 aimed at a pitch reads 0.5 * 0.5 * 128 semitone cents; elsewhere a percentage.
    EXPECT_EQ (m.getText (7, 0, 108, 0.75f), "32.0");
    EXPECT_EQ (m.getText (5, 0, 1311, 0.75f), "25.0");
    // Another row of the same table keeps a different kind, so the semitone reading does not apply
    // to the table as a whole.
    EXPECT_NE (m.getParameterInfo (7, 0, 1311).kind, 83);
}

TEST_F (CorvantParameterManagerTest, NameAndUnitTextsAreTheRecords)
{
    // The texts are made once at registration; they must stay the records' (the Sound Dest pitch
    // rows' unit included, which the manager sets before registering the table).
    auto& m = product();

    for (const auto part : { 0, 3, 4, 5, 6, 7, 8 })
        for (int i = 0; i < m.getNumParameters (part); ++i)
        {
            const auto& r = m.getParameterInfo (part, 0, i);
            // The record is read through instance 0 and the text through instance 1, even for
            // single-instance parts: names and units depend on the part and row, not on the
            // instance.
            ASSERT_EQ (m.getName (part, 1, i), juce::String::fromUTF8 (r.name)) << part << " " << i;
            ASSERT_EQ (m.getUnit (part, 1, i), juce::String::fromUTF8 (r.unit)) << part << " " << i;
            ASSERT_EQ (m.getUnit (r), juce::String::fromUTF8 (r.unit)) << part << " " << i;
        }

    EXPECT_EQ (m.getUnit (7, 0, 108), "s.c");
    EXPECT_EQ (m.getName (2, 0, 0), "Invalid Parameter"); // no such part
    EXPECT_EQ (m.getUnit (ParameterManager::invalidParameter()), "Invalid");

    // This copy belongs to no registered part, so its unit has to come from the record itself and
    // not from the texts made at registration.
    ParameterInfo unregistered = ParameterManager::invalidParameter();
    unregistered.unit = "ms";
    EXPECT_EQ (m.getUnit (unregistered), "ms");
}

TEST_F (CorvantParameterManagerTest, EveryNamedRowIsFoundByNameAndHash)
{
    auto& m = product();
    int named = 0;

    for (const auto part : { 0, 3, 4, 5, 6, 7, 8 })
    {
        // Names resolve to the edited instance: 254 for Bus and 4093 for Sound. Parts without one
        // report -1, which becomes instance 0 here.
        const auto instance = std::max (0, m.getCurrentInstanceIndex (part));

        for (int i = 0; i < m.getNumParameters (part); ++i)
        {
            const auto& r = m.getParameterInfo (part, 0, i);

            // Rows without a usable name get hash 0 and cannot be looked up, so they are left out
            // of the checks below.
            if (m.isPlaceholder (part, 0, i) || *r.name == 0)
            {
                EXPECT_EQ (m.getParameterHash (part, 0, i), 0);
                continue;
            }

            ++named;
            const auto hash = m.getParameterHash (part, 0, i);
            ASSERT_EQ (hash, ParameterManager::hashName (r.name)) << r.name;
            ASSERT_EQ (m.findIndexByHash (part, hash), i) << r.name;
            // Since the search spans all parts, this holds for every row only while no two named
            // rows of the catalogue share a name.
            ASSERT_EQ (m.findGlobalIdByName (r.name), m.getGlobalId (part, instance, i)) << r.name;
        }
    }

    // Guards against a catalogue of mostly skipped rows, with which the loop would pass while
    // checking almost nothing.
    EXPECT_GT (named, 5000);
    EXPECT_EQ (m.findGlobalIdByName ("Sound Version"), 8192 + 4096 * 4093);
    EXPECT_EQ (m.findGlobalIdByName ("Instrument Version"), 4096 + 2603);
    EXPECT_EQ (m.findGlobalIdByName ("Auto 001"), 0);
    EXPECT_EQ (m.findGlobalIdByName ("Sound "), none);
    EXPECT_EQ (m.findIndexByHash (5, ParameterManager::hashName ("Sound Osc 1 Pitch")), 108);
}

TEST_F (CorvantParameterManagerTest, RowClassesOfTheProduct)
{
    auto& m = product();

    EXPECT_TRUE (m.isStringParameter (5, 0, 2493));  // "Sound Name"
    EXPECT_TRUE (m.isStringParameter (5, 0, 116));   // a sample path
    EXPECT_TRUE (m.isStringParameter (0x1000000 + 100)); // a live Sound Source row
    EXPECT_FALSE (m.isStringParameter (5, 0, 226));

    EXPECT_TRUE (m.isPlaceholder (5, 0, 92));
    EXPECT_TRUE (m.isPlaceholder (0x1001000 + 101));
    EXPECT_FALSE (m.isPlaceholder (5, 0, 100));

    EXPECT_FALSE (m.isNotModulatable (5, 0, 100));   // automatable, pitch kind
    EXPECT_TRUE (m.isNotModulatable (5, 0, 1311));   // automatable, but a modulation depth
    EXPECT_TRUE (m.isNotModulatable (5, 0, 0));      // internal
    EXPECT_TRUE (m.isNotModulatable (5, 0, 1310));   // flags 0

    // No Instrument row can be modulated or automated, whatever its kind.
    for (int i = 0; i < m.getNumParameters (3); ++i)
    {
        ASSERT_TRUE (m.isNotModulatable (3, 0, i)) << i;
        ASSERT_FALSE (m.isAutomatable (3, 0, i)) << i;
    }

    // Only the Automation part faces the host.
    EXPECT_TRUE (m.isHostVisible (0));
    EXPECT_TRUE (m.isHostVisible (39));
    EXPECT_FALSE (m.isHostVisible (40));
    EXPECT_FALSE (m.isHostVisible (4096));
    EXPECT_FALSE (m.isHostVisible (8192));
    // Part 1 counts as visible when asked by part number, although it has no rows of its own.
    EXPECT_TRUE (m.isHostVisible (1, 0, 0));
    EXPECT_FALSE (m.isHostVisible (3, 0, 0));
    EXPECT_TRUE (m.isHostAutomationPart (20));
    EXPECT_FALSE (m.isHostAutomationPart (4096 + 230));
}

TEST_F (CorvantParameterManagerTest, DefaultsAreFiniteAndTextRowsHaveNone)
{
    auto& m = product();

    // (3 - -60) / 120 = 0.525. The way back must land on exactly 3, since the row is stepped.
    EXPECT_FLOAT_EQ (m.getDefaultValue (5, 0, 226), 0.525f); // "Sound Pitch Bend Up": 3 of -60..60
    EXPECT_FLOAT_EQ (m.denormalise (5, 0, 226, 0.525f), 3.0f);

    for (const auto part : { 0, 3, 4, 5, 6, 7, 8 })
    {
        for (int i = 0; i < m.getNumParameters (part); ++i)
        {
            const auto value = m.getDefaultValue (part, 0, i);
            ASSERT_TRUE (std::isfinite (value)) << m.getName (part, 0, i);

            // Text rows carry no numeric value, so their default is pinned to 0 and not merely to
            // something finite.
            if (m.isStringParameter (part, 0, i))
            {
                ASSERT_EQ (value, 0.0f) << m.getName (part, 0, i);
            }
        }
    }

    // A lookup that names no row stays finite too.
    EXPECT_TRUE (std::isfinite (m.normalise (40, 3.0f)));
    EXPECT_TRUE (std::isfinite (m.getDefaultValue (6801)));
}

TEST_F (CorvantParameterManagerTest, TextsOfCatalogueRows)
{
    auto& m = product();

    // The destination is stored as a row number over 0 to 2602, the last Sound row, so 108 / 2602
    // names row 108.
    EXPECT_EQ (m.getText (5, 0, 1310, 108.0f / 2602.0f), "Sound Osc 1 Pitch");   // a modulation destination
    EXPECT_EQ (m.getText (5, 0, 1166, 0.5f), "Bell");
    EXPECT_EQ (m.getText (5, 0, 226, 0.525f), "3");
    EXPECT_EQ (m.getText (0x1042000 + 22, 1.0f), "On");
    EXPECT_EQ (m.getText (6801, 0.5f), "");
    EXPECT_EQ (m.valueToText (nullptr, 0.5f), "");

    // Typed choice names match without regard to case. An id that names no row, or a null record,
    // returns the caller's fallback, 0.25 below.
    EXPECT_FLOAT_EQ (m.getValueForText (5, 0, 1166, "low cut", 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (m.getValueForText (5, 0, 226, "3", 0.0f), 0.525f);
    EXPECT_FLOAT_EQ (m.getValueForText (6801, "3", 0.25f), 0.25f);
    EXPECT_FLOAT_EQ (m.textToValue (nullptr, "3", 0.25f), 0.25f);

    int count = 0;
    // These records are passed straight to valueToText, without a part or an id. With 17 choices,
    // 12 / 16 selects entry 12.
    const auto* rows = Morvex::getEffectParameterTable (4, count);
    ASSERT_EQ (count, 3);
    EXPECT_EQ (m.valueToText (rows, 12.0f / 16.0f), "Ladder LP 6");
}

TEST_F (CorvantParameterManagerTest, HashReportListsEveryRegisteredRow)
{
    auto& m = product();
    const auto report = m.reportDuplicateHashes();

    const auto hash = ParameterManager::hashName ("Sound Pitch Bend Up");
    // The columns are global id, row, hash, name and default text. Sound rows are listed with the
    // ids of the edited instance, 4093.
    const auto line = juce::String::formatted ("%8i    %8i   %17i    %s    %s\n", m.getGlobalId (5, 4093, 226), 226, hash,
                                               "Sound Pitch Bend Up", "3");
    EXPECT_TRUE (report.contains (line));

    int rows = 0;
    for (const auto part : { 0, 3, 4, 5, 6, 7, 8 })
        for (int i = 0; i < m.getNumParameters (part); ++i)
            rows += m.isPlaceholder (part, 0, i) ? 0 : 1;

    // One (empty) heading line per part, one line per row, and the clash notes, which are not counted.
    juce::StringArray lines;
    // Trimming drops the final line break, which would otherwise add an empty line to the count.
    // The empty heading at the start must survive, because it is one of the seven added below.
    lines.addLines (report.trimEnd());
    lines.removeString ("The following string's hash code is a duplicate:");
    EXPECT_EQ (lines.size(), rows + 7);
}

TEST_F (CorvantParameterManagerTest, AaxClientGetsItsOwnHostParameterCount)
{
    using juce::PluginHostType;
    const auto before = PluginHostType::jucePlugInClientCurrentWrapperType;

    // The host parameter count depends on the wrapper type in force while a manager is
    // constructed, so the type is set just before each construction.
    PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
    const auto aax = std::make_unique<CorvantParameterManager>();
    PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_VST3;
    const auto vst3 = std::make_unique<CorvantParameterManager>();
    // The wrapper type is global state. It is put back before the checks so that a failing one
    // cannot leave it changed for other tests.
    PluginHostType::jucePlugInClientCurrentWrapperType = before;

    EXPECT_EQ (aax->getNumHostParameters(), 1024);
    EXPECT_EQ (vst3->getNumHostParameters(), 24576);

    // A manager that is not the process-wide one leaves the process-wide one alone when it goes.
    auto* shared = CorvantParameterManager::getInstance();
    // Constructing a manager directly does not make it the process-wide one.
    EXPECT_NE (shared, aax.get());
    EXPECT_EQ (CorvantParameterManager::getInstance(), shared);
}

TEST_F (CorvantParameterManagerTest, OneProcessWideInstanceBuiltOnce)
{
    delete CorvantParameterManager::getInstance(); // start from no manager

    std::vector<std::thread> threads;
    CorvantParameterManager* seen[8] = {};

    // Each thread writes its own element of seen, so the threads compete only inside
    // getInstance().
    for (auto& s : seen)
        threads.emplace_back ([&s] { s = CorvantParameterManager::getInstance(); });

    // The joins make the threads' writes visible here and keep seen alive for as long as they use
    // it.
    for (auto& t : threads)
        t.join();

    ASSERT_NE (seen[0], nullptr);

    for (auto* s : seen)
        EXPECT_EQ (s, seen[0]);

    // Deleting it clears the process-wide pointer: the next request builds a new one.
    delete seen[0];
    auto* next = CorvantParameterManager::getInstance();
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (CorvantParameterManager::getInstance(), next);
    EXPECT_EQ (next->getNumParameters (5), 2603);
}
