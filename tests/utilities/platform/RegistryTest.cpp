/*
 * Exercises a registry whose keys are XML files below a root folder: value types and sizes, text
 * encoding, name matching, rereading of changed files, deletion, path mapping, damaged files and a
 * store that can't be locked. Several tests share one key path, so they write the values they rely
 * on instead of expecting an empty key. Where a test must know what reached the disk, it opens a
 * second handle, parses the file or compares inodes.
 */
#include "utilities/platform/Registry.h"
#include "support/LoggedLines.h"
#include "support/RandomText.h"
#include "utilities/XmlControlCharacters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace brackvane_utilities;

namespace
{
const std::string keyPath = "SOFTWARE\\Test Maker\\Registry Test";

// Reads a value that must be a 4-byte regDword. A value of another type or size leaves found false
// even if its bytes were copied, so callers check found before they trust the number.
std::uint32_t readDword (const RegistryKey& key, const std::string& name, bool& found)
{
    // The start pattern differs from the numbers the tests expect, so a query that claims success
    // without writing anything is noticed.
    std::uint32_t value = 0xdeadbeef, type = 0, size = sizeof value;
    found = key.queryValue (name, type, &value, size) && type == regDword && size == 4;
    return value;
}
} // namespace

TEST (Registry, ValuesOfEveryTypeReadBackByteForByte)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (key, nullptr);

    // Both numbers have their top bit set, so storing them through a signed or narrower type would
    // show up.
    const std::uint32_t dword = 0x80000001u;
    const std::uint64_t qword = 0xfedcba9876543210ull;
    // Holds characters that XML has to escape, a line break and non-ASCII letters. sizeof counts
    // the terminating NUL, which is part of the stored value.
    const char text[] = "Grüße \"quoted\" <tag> & line\nbreak";
    const unsigned char binary[] = { 0, 1, 2, 255, 0, 128 };
    // Two bytes without a terminator must come back as two bytes, with no NUL added.
    const char unterminated[] = { 'a', 'b' };

    struct Case { const char* name; std::uint32_t type; const void* data; std::uint32_t size; };
    // "empty text" is one byte, the NUL, while "empty" is zero bytes; the two must stay distinct.
    // The type number 77 must come back unchanged too.
    const Case cases[] = {
        { "dword", regDword, &dword, 4 },
        { "qword", regQword, &qword, 8 },
        { "text", regSz, text, sizeof text },
        { "binary", regBinary, binary, sizeof binary },
        { "empty text", regSz, "", 1 },
        { "text without NUL", regSz, unterminated, 2 },
        { "odd type", 77, binary, 3 },
        { "empty", regBinary, binary, 0 },
    };

    for (const auto& c : cases)
        ASSERT_TRUE (key->setValue (c.name, c.type, c.data, c.size)) << c.name;

    // A second handle reads the file, so nothing comes from a cache.
    auto reader = RegistryKey::createOrOpen (keyPath);

    for (const auto& c : cases)
    {
        char buffer[64];
        // Bytes the query fails to write stay 0x55. A lost NUL in "empty text" would then compare
        // as 0x55 against 0.
        std::memset (buffer, 0x55, sizeof buffer);
        // Goes in as the buffer's capacity and comes out as the value's length. The longest case,
        // the text, takes 36 bytes in UTF-8, so 64 is enough.
        std::uint32_t type = 0, size = sizeof buffer;
        ASSERT_TRUE (reader->queryValue (c.name, type, buffer, size)) << c.name;
        EXPECT_EQ (type, c.type) << c.name;
        ASSERT_EQ (size, c.size) << c.name;
        EXPECT_EQ (std::memcmp (buffer, c.data, c.size), 0) << c.name;
    }
}

TEST (Registry, AnyTextReadsBackAndTextsXmlCantHoldAreStoredAsHex)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (key, nullptr);
    // Written before the texts, to show that 150 later writes to the same key keep it.
    const std::uint32_t dword = 7;
    ASSERT_TRUE (key->setValue ("number", regDword, &dword, 4));

    // A fixed seed repeats the same random sequence in each run, so a failure can be reproduced.
    juce::Random random (2208);
    std::vector<std::string> texts;

    for (int i = 0; i < 150; ++i)
    {
        texts.push_back (vantor_test::randomText (random).toStdString());
        // The added 1 covers the NUL that c_str() supplies.
        ASSERT_TRUE (key->setValue ("t" + std::to_string (i), regSz, texts.back().c_str(), (std::uint32_t) texts.back().size() + 1));
    }

    auto reader = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (reader, nullptr);
    bool found = false;
    EXPECT_EQ (readDword (*reader, "number", found), 7u);
    EXPECT_TRUE (found);

    // Parsing the file directly shows how the values were encoded, and that the file is still
    // well-formed XML with all the texts in it.
    const auto stored = juce::parseXML (RegistryKey::fileForKey (keyPath));
    ASSERT_NE (stored, nullptr);

    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const auto name = "t" + std::to_string (i);
        // Exactly as large as the value with its NUL, so this also checks that a buffer with no
        // spare byte is accepted.
        std::vector<char> buffer (texts[i].size() + 1, 'z');
        std::uint32_t type = 0, size = (std::uint32_t) buffer.size();
        ASSERT_TRUE (reader->queryValue (name, type, buffer.data(), size)) << name;
        EXPECT_EQ (type, (std::uint32_t) regSz);
        EXPECT_EQ (std::string (buffer.data(), size - 1), texts[i]) << name;

        bool xmlCantHold = false;

        // One forbidden character anywhere is enough to make the whole text go to hex.
        for (auto c : juce::String::fromUTF8 (texts[i].c_str()))
            xmlCantHold = xmlCantHold || XmlControlCharacters::isForbidden (c);

        auto* element = stored->getChildByAttribute ("name", juce::String (name));
        ASSERT_NE (element, nullptr) << name;
        // An element carries exactly one of the two attributes: hex when XML can't hold the text,
        // otherwise the readable form.
        EXPECT_EQ (element->hasAttribute ("hex"), xmlCantHold) << name;
        EXPECT_EQ (element->hasAttribute ("text"), ! xmlCantHold) << name;
    }
}

TEST (Registry, ATooSmallBufferIsLeftAloneAndTheNeededSizeReported)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    const std::uint64_t qword = 42;
    ASSERT_TRUE (key->setValue ("big", regQword, &qword, 8));

    // Offers 4 bytes for an 8-byte value. The call fails, small keeps its 7 and size becomes 8, so
    // a caller can allocate that much and ask again.
    std::uint32_t small = 7, type = 0, size = 4;
    EXPECT_FALSE (key->queryValue ("big", type, &small, size));
    EXPECT_EQ (small, 7u);
    EXPECT_EQ (size, 8u);

    // A null buffer with size 0 asks for type and size alone, and unlike the short buffer above it
    // counts as success.
    size = 0;
    EXPECT_TRUE (key->queryValue ("big", type, nullptr, size));
    EXPECT_EQ (size, 8u);
    EXPECT_EQ (type, static_cast<std::uint32_t> (regQword));
}

TEST (Registry, NamesIgnoreCaseAndDeletingOneValueKeepsTheOthers)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    const std::uint32_t one = 1, two = 2;
    ASSERT_TRUE (key->setValue ("Global Health", regDword, &one, 4));
    ASSERT_TRUE (key->setValue ("GLOBAL HEALTH", regDword, &two, 4)); // the same value
    ASSERT_TRUE (key->setValue ("Other", regDword, &one, 4));

    bool found = false;
    EXPECT_EQ (readDword (*key, "global health", found), 2u);
    EXPECT_TRUE (found);

    EXPECT_TRUE (key->deleteValue ("Global Health"));
    // Had the two spellings been stored as separate values, this second call could still have
    // found one to delete.
    EXPECT_FALSE (key->deleteValue ("Global Health"));
    readDword (*key, "Global Health", found);
    EXPECT_FALSE (found);
    EXPECT_EQ (readDword (*key, "Other", found), 1u);
    EXPECT_TRUE (found);
}

TEST (Registry, AFileChangedInPlaceIsReadAgainAndOnlyAChangedValueRewritesTheFile)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (key, nullptr);
    const std::uint32_t one = 1, two = 2, three = 3;
    ASSERT_TRUE (key->setValue ("n", regDword, &one, 4));

    bool found = false;
    EXPECT_EQ (readDword (*key, "n", found), 1u);

    // Another program rewrites the same file in place: once with a longer text, once with text of
    // the same length and a later modification time.
    const auto file = RegistryKey::fileForKey (keyPath);
    // Truncating and rewriting keeps the inode, so a reader can't notice the change by looking for
    // a new file. A failed ASSERT_TRUE in here leaves just the lambda, not the test.
    const auto rewrite = [&file] (const juce::String& from, const juce::String& to) {
        const auto text = file.loadFileAsString();
        ASSERT_TRUE (text.contains (from));
        const auto modified = file.getLastModificationTime();
        {
            // The block closes the stream before the time is set below; a later flush would stamp
            // the file with the current time again.
            std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
            out << text.replace (from, to);
        }
        // Two seconds later than before, so the change is visible even where file times have
        // whole-second resolution.
        file.setLastModificationTime (modified + juce::RelativeTime::seconds (2));
    };

    rewrite ("dword=\"1\"", "dword=\"12\"");
    EXPECT_EQ (readDword (*key, "n", found), 12u);
    // The trailing space stands in for the lost digit: both strings are 10 characters long, so the
    // file size stays the same and the time alone differs.
    rewrite ("dword=\"12\"", "dword=\"2\" ");
    EXPECT_EQ (readDword (*key, "n", found), 2u);
    EXPECT_TRUE (found);

    // Gives the file's inode number, or 0 if stat fails. A different number after a write means
    // that a new file took the old one's place.
    const auto inodeOf = [&file] {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : ino_t {};
    };

    const auto before = inodeOf();
    // The file holds 2 since the last rewrite, and "N" names the same value as "n", so there is
    // nothing to write.
    EXPECT_TRUE (key->setValue ("N", regDword, &two, 4));
    EXPECT_EQ (inodeOf(), before) << "the same value must not replace the file";

    EXPECT_TRUE (key->setValue ("n", regDword, &three, 4));
    EXPECT_NE (inodeOf(), before);
    EXPECT_EQ (readDword (*RegistryKey::createOrOpen (keyPath), "n", found), 3u);

    // The same number under another type is a change.
    EXPECT_TRUE (key->setValue ("n", regBinary, &three, 4));
    std::uint32_t value = 0, type = 0, size = sizeof value;
    EXPECT_TRUE (key->queryValue ("n", type, &value, size));
    EXPECT_EQ (type, (std::uint32_t) regBinary);
}

TEST (Registry, AHandleOnADeletedKeyFailsEvenAfterTheKeyIsMadeAgain)
{
    auto old = RegistryKey::createOrOpen (keyPath);
    const std::uint32_t one = 1;
    ASSERT_TRUE (old->setValue ("a", regDword, &one, 4));

    ASSERT_TRUE (RegistryKey::deleteKey (keyPath));
    EXPECT_FALSE (RegistryKey::fileForKey (keyPath).exists());
    EXPECT_FALSE (RegistryKey::deleteKey (keyPath));
    EXPECT_FALSE (old->setValue ("a", regDword, &one, 4));

    auto fresh = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (fresh, nullptr);
    // The path is valid again, but it belongs to a new key, and the old handle must not write into
    // it.
    EXPECT_FALSE (old->setValue ("a", regDword, &one, 4));
    // Starts as true, so the check below passes only if readDword() clears it.
    bool found = true;
    readDword (*fresh, "a", found);
    EXPECT_FALSE (found); // the new key starts empty
    EXPECT_TRUE (fresh->setValue ("a", regDword, &one, 4));
}

TEST (Registry, KeyPathsStayInsideTheStore)
{
    // An empty path, then an empty segment in the middle, at the end and at the start. They map to
    // no file, and no key is made for them.
    for (const auto* bad : { "", "SOFTWARE\\\\X", "SOFTWARE\\", "\\SOFTWARE" })
    {
        EXPECT_EQ (RegistryKey::fileForKey (bad), juce::File()) << bad;
        EXPECT_EQ (RegistryKey::createOrOpen (bad), nullptr) << bad;
    }

    const auto root = RegistryKey::rootFolder();

    // Joined to the root as they stand, the first two would climb out of it; the third has a
    // leading dot and a percent sign, which the escaping itself uses.
    for (const auto* odd : { "..\\..\\etc", "a/../../b\\c", ".hidden\\%41" })
    {
        const auto file = RegistryKey::fileForKey (odd);
        EXPECT_TRUE (file.isAChildOf (root)) << odd << " -> " << file.getFullPathName();
        ASSERT_NE (RegistryKey::createOrOpen (odd), nullptr) << odd;
        EXPECT_TRUE (file.existsAsFile()) << odd;
    }

    // Escaping keeps distinct names apart.
    EXPECT_NE (RegistryKey::fileForKey ("a%2F"), RegistryKey::fileForKey ("a/"));
}

TEST (Registry, AnUnreadableKeyFileIsSetAsideAndReportedAndTheKeyStartsEmpty)
{
    const char* damaged[] = {
        "<RegistryKey id=\"x\"><Value name=\"a\" type=\"REG_DW",   // cut off
        "<?xml version=\"1.0\"?><Other id=\"x\"/>",                  // not a key
        "<RegistryKey/>",                                                // a key without its id
    };

    for (const auto* content : damaged)
    {
        // The result is ignored because on the first pass there may be no key to delete.
        RegistryKey::deleteKey (keyPath); // the key of the case before
        const auto file = RegistryKey::fileForKey (keyPath);
        const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
        // A copy left by the case before would hide whether this case's content was set aside.
        aside.deleteFile();
        // No key has been opened yet in this pass, so the folder may not exist, and the damaged
        // file needs it.
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (content));

        // Has to exist before the key is opened, because that is when the report is made.
        vantor_test::LoggedLines log;
        auto key = RegistryKey::createOrOpen (keyPath);
        ASSERT_NE (key, nullptr) << content;

        EXPECT_EQ (aside.loadFileAsString(), content);
        ASSERT_EQ (log.lines.size(), 1) << content;
        EXPECT_TRUE (log.lines[0].contains (file.getFullPathName()) && log.lines[0].contains (aside.getFullPathName())) << log.lines[0];

        const std::uint32_t one = 1;
        bool found = true;
        readDword (*key, "a", found);
        EXPECT_FALSE (found) << content;
        // The key must be fully usable afterwards, not merely open.
        EXPECT_TRUE (key->setValue ("a", regDword, &one, 4));
        EXPECT_EQ (readDword (*key, "a", found), 1u);
        EXPECT_TRUE (found);
    }
}

TEST (Registry, NothingIsWrittenWhileTheStoreCantBeLocked)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (key, nullptr);
    const std::uint32_t one = 1, two = 2;
    ASSERT_TRUE (key->setValue ("a", regDword, &one, 4));

    // A link in the lock file's place is not followed, so the store can't be locked.
    const auto lockFile = RegistryKey::rootFolder().getChildFile (".lock");
    const auto elsewhere = RegistryKey::rootFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (lockFile.deleteFile());
    ASSERT_TRUE (elsewhere.create().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (lockFile, true));

    EXPECT_FALSE (key->setValue ("a", regDword, &two, 4));
    EXPECT_FALSE (key->deleteValue ("a"));
    // Opening a key that doesn't exist would have to create it, so this fails like the other
    // writes.
    EXPECT_EQ (RegistryKey::createOrOpen ("SOFTWARE\\Test Maker\\Never Made"), nullptr);
    EXPECT_FALSE (RegistryKey::deleteKey (keyPath));

    bool found = false;
    // Still 1, so the refused write of 2 and the refused deletions left the value alone.
    EXPECT_EQ (readDword (*key, "a", found), 1u); // reading needs no lock file
    EXPECT_TRUE (found);

    // Deletes the link and not its target. The same handle can then write again without being
    // reopened.
    ASSERT_TRUE (lockFile.deleteFile());
    EXPECT_TRUE (key->setValue ("a", regDword, &two, 4));
}
