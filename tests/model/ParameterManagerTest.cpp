/*
 * Exercises the general parameter manager on small made-up tables and on a synthetic layout with
 * the product's part sizes and id ranges. Tables are registered with addPart, which makes their
 * names and hashes searchable; every lookup then goes through a part, instance and row, or through
 * a global id that decodes to them. Records stay in the caller's tables, so flags changed on
 * either side are seen by the other. The remaining tests cover value scaling, text conversion,
 * allocation-free lookups and decoding from several threads at once.
 */
#include "TestCatalogue.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using Morvex::ParameterInfo;
using Morvex::ParameterManager;
using vantor_test::TestManager;

namespace
{
constexpr int none = ParameterManager::noParameter;

// part, instance and index are the expected outputs. result is the returned bool, which is true
// for parts with many instances and so is also false for many ids that decode properly.
struct DecodeCase
{
    int id;
    int part, instance, index;
    bool result;
};

class ParameterManagerLayout : public ::testing::Test
{
protected:
    // Declared before manager, because members are initialised in that order and the reference
    // binds into this object.
    vantor_test::ProductLayout product;
    TestManager& manager = product.manager;
};
} // namespace

TEST_F (ParameterManagerLayout, DecodesIdsOfEveryPart)
{
    // The cases sit on both sides of each range edge. For example, 32767 - 8192 = 24575 is
    // instance 5, index 4095, past the 2603 rows, while 32768 is instance 6, row 0.
    const DecodeCase cases[] = {
        { 0, 0, 0, 0, false },
        { 39, 0, 0, 39, false },
        { 40, -1, -1, none, false },                  // between Automation and Instrument
        { 4096, 3, 0, 0, false },
        { 6800, 3, 0, 2704, false },
        { 6801, -1, -1, none, false },                // past the Instrument rows
        { 8192, 5, 0, 0, true },
        { 8192 + 4096 * 3 + 17, 5, 3, 17, true },
        { 8192 + 4096 * 5 + 2602, 5, 5, 2602, true }, // the last row below 32768: ids below decode from a table
        { 32767, -1, -1, none, false },
        { 32768, 5, 6, 0, true },                     // the first id past the table
        { 8192 + 4096 * 4093 + 2602, 5, 4093, 2602, true },
        { 16777215, -1, -1, none, false },            // Sound instance 4093, index 4095: past the rows
        { 0x1000000, 6, 0, 0, false },                // one instance although the stride is 4096
        { 0x1000000 + 4095, -1, -1, none, false },
        { 0x1001000 + 100, 7, 0, 100, false },
        { 0x1002000, 4, 0, 0, true },
        { 0x1002000 + 142, -1, -1, none, false },     // bus instance 0, index 142
        { 0x1002000 + 1024 * 254 + 141, 4, 254, 141, true },
        { 0x1002000 + 1024 * 255, -1, -1, none, false },
        { 0x1042000, 8, 0, 0, false },
        { 0x1042000 + 296, 8, 0, 296, false },
        { 0x1042000 + 297, -1, -1, none, false },
        { -1, -1, -1, none, false },
        { none, -1, -1, none, false },
    };

    // Twice, so that every case also runs with another part cached from the case before.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& c : cases)
        {
            // Starting at 99 shows that a failed decode overwrites all three outputs with -1, -1
            // and noParameter.
            int part = 99, instance = 99, index = 99;
            const auto result = manager.decodeGlobalId (c.id, part, instance, index);
            EXPECT_EQ (part, c.part) << "id " << c.id;
            EXPECT_EQ (instance, c.instance) << "id " << c.id;
            EXPECT_EQ (index, c.index) << "id " << c.id;
            EXPECT_EQ (result, c.result) << "id " << c.id;

            const auto decoded = manager.decodeGlobalId (c.id);
            // Validity follows the part, not the bool: id 39 decodes to a valid row although
            // result is false.
            EXPECT_EQ (decoded.isValid(), c.part >= 0);
            EXPECT_EQ (decoded.index, c.index);
        }
    }
}

TEST_F (ParameterManagerLayout, EncodesIdsAndRoundTripsTheCornersOfEveryPart)
{
    EXPECT_EQ (manager.getGlobalId (5, 4093, 0), 0xFFF000);
    EXPECT_EQ (manager.getGlobalId (5, 2, 101), 16485);
    // Adding 4096 to 0x7FFFFFFF would overflow an int, so an index this large has to be turned
    // away before the sum.
    EXPECT_EQ (manager.getGlobalId (3, 0, 0x7FFFFFFF), none);
    EXPECT_EQ (manager.getGlobalId (-1, 0, 0), none);
    EXPECT_EQ (manager.getGlobalId (1, 0, 0), none); // reserved, never registered
    EXPECT_EQ (manager.getPartBaseId (4, -1), none);
    EXPECT_EQ (manager.getPartBaseId (-1, 0), none);
    // Buses are 1024 ids apart although each has 142 rows, so most ids between two buses match
    // nothing.
    EXPECT_EQ (manager.getPartBaseId (4, 3), 0x1002000 + 3 * 1024);

    for (const auto& l : vantor_test::ProductLayout::layout)
    {
        // First and last instance with first and last row: the four corners show a wrong base,
        // stride or count. For single-instance parts both instances are 0.
        for (const auto instance : { 0, l.instances - 1 })
        {
            for (const auto index : { 0, l.rows - 1 })
            {
                const auto id = manager.getGlobalId (l.part, instance, index);
                const auto d = manager.decodeGlobalId (id);
                EXPECT_EQ (d.part, l.part);
                EXPECT_EQ (d.instance, instance);
                EXPECT_EQ (d.index, index);
            }
        }
    }
}

TEST_F (ParameterManagerLayout, ReportsPartFields)
{
    EXPECT_EQ (manager.getPartName (7), "Sound Dest");
    EXPECT_EQ (manager.getPartFourCC (4), Morvex::makeFourCC ("BKBu"));
    // The first letter goes into the highest byte: 'B' is 0x42, 'K' 0x4B, 'A' 0x41 and 'u' 0x75.
    EXPECT_EQ (Morvex::makeFourCC ("BKAu"), 0x424B4175);
    EXPECT_EQ (manager.getPartVersion (8), 20);
    EXPECT_EQ (manager.getMaxInstances (5), 4094);
    EXPECT_EQ (manager.getNumParameters (3), 2705);
    EXPECT_EQ (manager.getCurrentInstanceIndex (4), 254);
    // -1 stands both for a part without an edited instance and for a part number that was never
    // registered.
    EXPECT_EQ (manager.getCurrentInstanceIndex (6), -1);
    EXPECT_EQ (manager.getCurrentInstanceIndex (1), -1);

    // The first part in array order wins for a shared code.
    EXPECT_EQ (manager.getTypeForFourCC (Morvex::makeFourCC ("BKSo")), 5);
    EXPECT_EQ (manager.getTypeForFourCC (Morvex::makeFourCC ("BKCC")), -1);
    EXPECT_EQ (manager.getTypeForName ("Sound Source"), 6);
    EXPECT_EQ (manager.getTypeForName ("sound source"), -1);

    EXPECT_TRUE (manager.isInternalIndex (3, 0, 2696));
    EXPECT_FALSE (manager.isInternalIndex (3, 0, 2695));
    // Being internal depends on the row alone, so an id from any instance gives the same answer.
    EXPECT_TRUE (manager.isInternalIndex (manager.getGlobalId (5, 7, 2511)));
    EXPECT_EQ (manager.getSelectorParameter (5), none);
}

TEST_F (ParameterManagerLayout, FindsIdsByNameInTheEditedInstance)
{
    // A name carries no instance, so the edited one is used: 0xFFF000 + 17 for this Sound row.
    // Parts that report -1, such as Global, use instance 0.
    EXPECT_EQ (manager.findGlobalIdByName ("Sound 17"), manager.getGlobalId (5, 4093, 17));
    EXPECT_EQ (manager.findGlobalIdByName ("Bus 3"), manager.getGlobalId (4, 254, 3));
    EXPECT_EQ (manager.findGlobalIdByName ("Instrument 2704"), 4096 + 2704);
    EXPECT_EQ (manager.findGlobalIdByName ("Global 0"), 0x1042000);
    EXPECT_EQ (manager.findGlobalIdByName (juce::String ("Sound Source 9")), 0x1000000 + 9);

    EXPECT_EQ (manager.findGlobalIdByName (""), none);
    EXPECT_EQ (manager.findGlobalIdByName ("sound 17"), none); // case-sensitive
    EXPECT_EQ (manager.findGlobalIdByName ("Sound 17 "), none);
    EXPECT_EQ (manager.findGlobalIdByName ("Sound "), none);   // placeholders are not registered
}

TEST_F (ParameterManagerLayout, HashesNamesAndFindsRowsByHash)
{
    // The hash multiplies by 31 for each character: (97 * 31 + 98) * 31 + 99 = 96354.
    EXPECT_EQ (ParameterManager::hashName ("abc"), 96354);
    EXPECT_EQ (ParameterManager::hashName (""), 0);
    // The two bytes form one character, U+00B0, which is 176. Hashing byte by byte would give 194
    // * 31 + 176 = 6190.
    EXPECT_EQ (ParameterManager::hashName ("\xc2\xb0"), 176); // code points, not bytes
    // Hashes must equal those of juce::String, so that either way of computing them finds the same
    // row.
    EXPECT_EQ (ParameterManager::hashName ("Sound Osc 1 Start Phase"), juce::String ("Sound Osc 1 Start Phase").hashCode());

    for (const auto& [part, index] : { std::pair { 0, 0 }, { 3, 2704 }, { 4, 141 }, { 5, 1234 }, { 8, 296 } })
    {
        const auto hash = manager.getParameterHash (part, 0, index);
        EXPECT_EQ (hash, ParameterManager::hashName (manager.getParameterInfo (part, 0, index).name));
        EXPECT_EQ (manager.findIndexByHash (part, hash), index);
    }

    // 0 means that a row has no hash. It is also the hash of the empty string, so it identifies no
    // row.
    EXPECT_EQ (manager.getParameterHash (5, 0, 5), 0); // placeholder
    EXPECT_EQ (manager.findIndexByHash (5, 12345), none);
    EXPECT_EQ (manager.findIndexByHash (1, 0), none);
}

TEST (ParameterManager, FirstRegistrationOfANameWinsAndLaterRowsGetNoHash)
{
    // The tables are declared before the manager and so outlive it, which matters because it works
    // on their rows.
    vantor_test::TestTable a (0, 3, "A "), b (1, 3, "B ");
    b[1].name = a[2].name;                      // a later part repeats a name
    // "Aa" and "BB" hash alike, 65 * 31 + 97 = 66 * 31 + 66 = 2112, and the equal prefix keeps the
    // full names equal in hash too.
    a[1].name = b.text ("Sound Aa");
    b[2].name = b.text ("Sound BB");            // same hash as "Sound Aa", different name

    TestManager m;
    m.addPart (a.data(), a.size(), 0, Morvex::makeFourCC ("AAAA"), 1, 1, 0, 3, 0, 0, "A", "Heading A");
    m.addPart (b.data(), b.size(), 1, Morvex::makeFourCC ("BBBB"), 1, 1, 0, 3, 100, 0, "B", "Heading B");

    EXPECT_EQ (m.findGlobalIdByName ("A 2"), 2);
    // The repeated name keeps pointing at part A, and the later row is left without a hash, so it
    // cannot be found by hash in its own part either.
    EXPECT_EQ (m.getParameterHash (1, 0, 1), 0);
    EXPECT_EQ (m.findIndexByHash (1, ParameterManager::hashName ("A 2")), none);

    const auto clash = ParameterManager::hashName ("Sound Aa");
    ASSERT_EQ (clash, ParameterManager::hashName ("Sound BB"));
    // Different names with one hash both keep it. Lookup by name still tells them apart: row 2 of
    // part B is 100 + 2 = 102.
    EXPECT_EQ (m.getParameterHash (1, 0, 2), clash);
    EXPECT_EQ (m.findGlobalIdByName ("Sound BB"), 102);

    const auto report = m.reportDuplicateHashes();
    EXPECT_TRUE (report.startsWith ("Heading A\n"));
    EXPECT_TRUE (report.contains ("Heading B\n"));
    EXPECT_TRUE (report.contains ("The following string's hash code is a duplicate:\n"
                                  + juce::String::formatted ("%8i    %8i   %17i    %s    %s\n", 102, 2, clash, "Sound BB", "0.00")));
    // "A 2" is repeated under the same name in part B: not a clash.
    EXPECT_EQ (report.indexOf ("duplicate"), report.lastIndexOf ("duplicate"));
}

TEST (ParameterManager, NamedIndexesKeepTheFirstEntry)
{
    vantor_test::TestTable t (3, 10, "I ");
    TestManager m;
    m.setNumParts (9);
    m.addPart (t.data(), t.size(), 3, Morvex::makeFourCC ("BKIn"), 20, 1, 0, 10, 4096, 0, "Instrument", {});
    // The second "author" entry below is ignored: the key keeps row 7 and does not move to row 2.
    m.addNamedIndex (3, "author", 7);
    m.addNamedIndex (3, "pack", 6);
    m.addNamedIndex (3, "author", 2);

    const auto& map = m.getNamedIndexMap (3);
    EXPECT_EQ (map.size(), 2u);
    EXPECT_EQ (map.at ("author"), 7);
    EXPECT_EQ (map.at ("pack"), 6);
    EXPECT_TRUE (m.getNamedIndexMap (4).empty());
    EXPECT_TRUE (m.getNamedIndexMap (-1).empty());
}

TEST_F (ParameterManagerLayout, InvalidLookupsGiveTheInvalidRecord)
{
    // In order: a negative part, an unregistered one, one past the last, one past the last
    // Instrument row, a negative row, the noParameter marker, and one past the last Automation
    // row.
    const std::tuple<int, int, int> invalid[] = { { -1, 0, 0 }, { 1, 0, 0 }, { 9, 0, 0 }, { 3, 0, 2705 },
                                                  { 3, 0, -1 }, { 3, 0, none }, { 0, 0, 40 } };

    for (const auto& [part, instance, index] : invalid)
    {
        const auto& r = manager.getParameterInfo (part, instance, index);
        EXPECT_EQ (&r, &ParameterManager::invalidParameter());
        EXPECT_EQ (manager.getText (part, instance, index, 0.5f), "");
        // Typed text for a row that does not exist returns the fallback, although "12" is a
        // readable number.
        EXPECT_EQ (manager.getValueForText (part, instance, index, "12", 0.25f), 0.25f);
    }

    const auto& r = manager.getParameterInfo (none);
    EXPECT_STREQ (r.name, "Invalid Parameter");
    EXPECT_STREQ (r.shortName, "Invald");
    EXPECT_STREQ (r.unit, "Invalid");
    EXPECT_EQ (r.index, none);
    EXPECT_EQ (r.indexCopy, none);
    EXPECT_EQ (r.maximum, 1.0f);
    EXPECT_EQ (&manager.getParameterInfo (40), &r);

    // Normalising through the invalid record must stay finite.
    EXPECT_TRUE (std::isfinite (manager.normalise (40, 0.5f)));
    EXPECT_TRUE (std::isfinite (manager.getDefaultValue (40)));
    EXPECT_EQ (manager.getName (40), "Invalid Parameter");
    // 8192 + 4096 + 3 is row 3 of Sound instance 1. The instance does not appear in the name.
    EXPECT_EQ (manager.getName (8192 + 4096 + 3), "Sound 3");
    EXPECT_EQ (manager.getUnit (40), "Invalid");
}

TEST (ParameterManager, DenormalisesAndNormalisesByTheRecord)
{
    vantor_test::TestTable t (5, 4, "R ");
    // A stepped row splits 0 to 1 into steps + 1 equal bands. With steps = 4, 0.79 * 5 = 3.95
    // gives 3 and 0.8 * 5 = 4 gives 4, while 1.0 would give 5 and is held at 4.
    t[0].maximum = 4.0f, t[0].steps = 4.0f;                       // a five-entry choice
    t[1].minimum = 400.0f, t[1].maximum = 500.0f;                 // continuous
    t[2].maximum = 8.0f, t[2].steps = 8.0f;
    // Stepped with a negative minimum: 63 / 120 * 121 is about 63.5, so step 63, and -60 + 63 = 3.
    t[3].minimum = -60.0f, t[3].maximum = 60.0f, t[3].steps = 120.0f, t[3].defaultValue = 3.0f;

    TestManager m;
    m.addPart (t.data(), t.size(), 5, 0, 20, 1, 0, 4, 0, 0, "R", {});

    struct Case { int row; float x, expected; };
    const Case toReal[] = {
        { 0, 1.0f, 4.0f }, { 0, 0.79f, 3.0f }, { 0, 0.8f, 4.0f }, { 0, 0.19f, 0.0f }, { 0, 0.2f, 1.0f },
        { 0, -0.3f, 0.0f },  // stepped values are clamped below as well as above
        { 0, 1.7f, 4.0f },
        { 1, 1.5f, 500.0f }, { 1, -1.0f, 400.0f }, { 1, 0.25f, 425.0f },
        { 2, 1.0f, 8.0f }, { 2, 0.5f, 4.0f },
        { 3, 63.0f / 120.0f, 3.0f },
    };

    for (const auto& c : toReal)
        EXPECT_FLOAT_EQ (m.denormalise (5, 0, c.row, c.x), c.expected) << "row " << c.row << " x " << c.x;

    EXPECT_FLOAT_EQ (m.normalise (5, 0, 0, 3.0f), 0.75f);
    // Only denormalising clamps. (550 - 400) / 100 = 1.5 passes through, so a caller that needs 0
    // to 1 must limit the result itself.
    EXPECT_FLOAT_EQ (m.normalise (5, 0, 1, 550.0f), 1.5f); // not clamped
    EXPECT_FLOAT_EQ (m.getDefaultValue (5, 0, 3), 0.525f);
    EXPECT_FLOAT_EQ (ParameterInfo::fromNormalised (t[3], m.getDefaultValue (5, 0, 3)), 3.0f);
}

TEST (ParameterManager, TextRowsAndRowsWithoutASpanHaveADefaultOfZero)
{
    vantor_test::TestTable t (5, 3, "T ");
    // With minimum equal to maximum the span is 0, and a plain division by it would give NaN or
    // infinity. Such rows answer 0 for any input.
    for (int i = 0; i < 3; ++i)
        t[i].minimum = t[i].maximum = t[i].defaultValue = 0.0f;
    t[0].kind = 147;
    t[1].kind = 81;
    t[2].kind = 37; // placeholder with an empty range

    TestManager m;
    m.addPart (t.data(), t.size(), 5, 0, 20, 1, 0, 3, 0, 0, "T", {});

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (m.getDefaultValue (5, 0, i), 0.0f);
        EXPECT_EQ (m.normalise (5, 0, i, 5.0f), 0.0f);
    }
}

TEST (ParameterManager, BaseTextConversion)
{
    vantor_test::TestTable t (5, 2, "V ");
    t[0].maximum = 100.0f;
    t[1].minimum = 400.0f, t[1].maximum = 500.0f;

    // Uses the plain base class here, whose texts are numbers with two decimals: 400 + 0.4 * 100
    // reads "440.00".
    ParameterManager m;
    m.addPart (t.data(), t.size(), 5, 0, 20, 1, 0, 2, 0, 0, "V", {});

    EXPECT_EQ (m.getText (5, 0, 0, 0.005f), "0.50");
    EXPECT_EQ (m.getText (5, 0, 1, 0.4f), "440.00");
    EXPECT_EQ (m.valueToText (nullptr, 0.5f), "");

    struct Case { const char* text; float expected; };
    // Leading spaces and plus signs are skipped and reading ends at the first character that is
    // not part of the number. The row spans 0 to 100, so "12.5" becomes 0.125 and "1,5" is read as
    // 1, giving 0.01.
    const Case cases[] = {
        { "  ++ 12.5 Hz", 0.125f },
        { "Hz", 0.3f },       // no number: the fallback
        { "", 0.3f },
        { "1,5", 0.01f },     // reading stops at the comma
        { "-12", 0.0f },      // typed values are clamped into 0..1
        { "250", 1.0f },
        { "+50%", 0.5f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (m.getValueForText (5, 0, 0, c.text, 0.3f), c.expected) << c.text;

    EXPECT_EQ (m.textToValue (nullptr, "12", 0.7f), 0.7f);
}

TEST_F (ParameterManagerLayout, AutomationFlagsAndHostVisibility)
{
    // A reference into the registered table: flags written here are seen by the manager, and
    // setAutomatable changes these same records.
    auto& table = product.tables[0]; // Automation
    table[2].flags = ParameterInfo::Flags::internal;
    table[3].flags = 0;
    manager.setNumHostParameters (24576);

    // Global ids from 24576 up are out of the host's reach, whatever the flags of their rows say.
    manager.setAutomatable (0, 0, 2, true);
    EXPECT_EQ (table[2].flags, ParameterInfo::Flags::automatable);
    // Switching automation on replaced the internal flag, and switching it off again leaves 0. The
    // internal flag does not come back.
    manager.setAutomatable (0, 0, 2, false);
    EXPECT_EQ (table[2].flags, 0);
    manager.setAutomatable (0, 0, 3, true);
    EXPECT_TRUE (manager.isAutomatable (3));
    manager.setAutomatable (0, 0, 40, true); // no such row: nothing happens
    EXPECT_FALSE (manager.isAutomatable (0, 0, 40));

    EXPECT_TRUE (manager.isAutomatable (0, 0, 0));
    EXPECT_TRUE (manager.isAutomatable (4096));       // a host parameter id
    EXPECT_TRUE (manager.isAutomatable (8192));
    // This id is 28672, above the limit of 24576, while 8192 is below it. Both are row 0 of a
    // Sound instance, so only the id makes the difference.
    EXPECT_FALSE (manager.isAutomatable (8192 + 4096 * 5)); // beyond the host parameters
    EXPECT_FALSE (manager.isAutomatable (40));        // does not decode
    EXPECT_FALSE (manager.isAutomatable (-5));

    table[4].flags = ParameterInfo::Flags::internal;
    EXPECT_TRUE (manager.isHostVisible (0));
    // An internal row is hidden from the host even though its id is within the limit.
    EXPECT_FALSE (manager.isHostVisible (4));
    EXPECT_FALSE (manager.isHostVisible (40));
    EXPECT_FALSE (manager.isHostVisible (0x1042000)); // beyond the host parameters
    EXPECT_FALSE (manager.isHostAutomationPart (0));  // the base knows no host automation part
}

TEST_F (ParameterManagerLayout, DecodingAndLookupsDoNotAllocate)
{
    // One id from each of five parts, and 40, which matches nothing, so the failing path must not
    // allocate either.
    const int ids[] = { 0, 4096 + 12, 8192 + 4096 * 100 + 7, 0x1002000 + 1024 * 9 + 33, 0x1042000 + 5, 40 };
    // Adding up the results keeps the calls from being optimised away. The sum is 64 bits wide
    // because failed lookups contribute noParameter, which could overflow an int.
    std::int64_t sum = 0;

    // Created after the fixture and the local data, so that only the lookups below are counted.
    vantor_test::AllocationCounter counter;

    for (const auto id : ids)
    {
        const auto d = manager.decodeGlobalId (id);
        sum += (std::int64_t) d.index + manager.getParameterInfo (id).index + (std::int64_t) manager.denormalise (id, 0.5f);
    }

    // The name is passed as a literal, so this also checks that searching by name builds no
    // temporary string on the heap.
    sum += (std::int64_t) manager.findGlobalIdByName ("Sound 1000") + manager.findIndexByHash (5, 1);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_NE (sum, 0);
}

TEST_F (ParameterManagerLayout, ConcurrentDecodesOfDifferentPartsStayCorrect)
{
    // Each thread decodes ids of its own part, so the shared last-matched cache keeps changing.
    const std::pair<int, int> partsAndInstances[] = { { 3, 0 }, { 4, 17 }, { 5, 1000 }, { 8, 0 } };
    // Atomic because all four threads may add to it. They only count mismatches, and the check
    // follows after the joins.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;

    for (const auto& [part, instance] : partsAndInstances)
    {
        // The init-captures give each thread its own copies; before C++20 a lambda cannot capture
        // structured bindings by name.
        threads.emplace_back ([&, part = part, instance = instance]
        {
            const auto rows = manager.getNumParameters (part);

            for (int n = 0; n < 20000; ++n)
            {
                // Wraps around at the part's row count. Even the largest part, with 2705 rows, is
                // run through seven times in 20000 steps.
                const auto index = n % rows;
                const auto d = manager.decodeGlobalId (manager.getGlobalId (part, instance, index));

                if (d.part != part || d.instance != instance || d.index != index)
                    ++wrong;
            }
        });
    }

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (wrong.load(), 0);
}
