/*
 * Checks the checksum class on a known value, then uses it to check the central directory reader
 * against juce::ZipFile. Archives from the zip command and from JUCE's builder are read by both,
 * and names, sizes and checksums are compared index by index. The checksum is computed from the
 * unpacked data, so a directory entry paired with the wrong data shows up.
 */
#include "PackFiles.h"

#include "content/installer/Crc32.h"
#include "content/installer/ZipCentralDirectory.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (Crc32, MatchesTheCheckValueInOneGoAndInPieces)
{
    // Cutting the nine bytes into 4 and 5 must not change the result, which shows that the state
    // carries over between updates. Without any update the result is 0.
    Crc32 whole, pieces;
    whole.update ("123456789", 9);
    pieces.update ("1234", 4);
    pieces.update ("56789", 5);

    EXPECT_EQ (whole.get(), 0xcbf43926u);
    EXPECT_EQ (pieces.get(), 0xcbf43926u);
    EXPECT_EQ (Crc32().get(), 0u);
}

// Entry i of the directory must be entry i of juce::ZipFile, with the checksum of its data.
TEST (ZipCentralDirectory, AgreesWithTheArchiveReaderOnArchivesOfBothMakers)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto tree = folder.getChildFile ("tree");
    tree.getChildFile ("Piano/Deep").createDirectory();
    tree.getChildFile ("Piano/C3.wav").replaceWithText (juce::String::repeatedString ("c3 ", 5000));
    tree.getChildFile ("Piano/Deep/tiny.txt").replaceWithText ("t");
    tree.getChildFile ("empty.txt").create();

    // info-zip: folder entries, deflated and stored entries, and an archive comment after the end record.
    const auto infoZip = folder.getChildFile ("info.zip");
    juce::ChildProcess zip;
    // The folder and the archive go in as $0 and $1, so their paths need no quoting inside the
    // script. The second zip call replaces empty.txt by a stored entry. The comment holds the
    // letters PK, with which zip signatures also begin, so a search from the end of the file meets
    // them before the real end record. Joined by &&, a failing step gives a non-zero exit code.
    ASSERT_TRUE (zip.start (juce::StringArray { "sh", "-c", "cd \"$0\" && zip -qr \"$1\" . && zip -q -0 \"$1\" empty.txt && echo 'a comment PK' | zip -qz \"$1\"",
                                                tree.getFullPathName(), infoZip.getFullPathName() }));
    ASSERT_TRUE (zip.waitForProcessToFinish (20000));
    ASSERT_EQ (zip.getExitCode(), 0u);

    // 70000 bytes are more than 16 bits can count (65535), and "three" has no data at all.
    const auto builder = content_test::writePack (folder.getChildFile ("builder.zip"),
                                                  { { "a/one.txt", std::string (70000, 'x') }, { "two.txt", "two" }, { "three", "" } });

    for (const auto& archive : { infoZip, builder })
    {
        const auto directory = ZipCentralDirectory::read (archive);
        juce::ZipFile reader (archive);
        ASSERT_EQ ((int) directory.size(), reader.getNumEntries()) << archive.getFileName();
        // Without this, two readers that both found nothing would agree and the loop would check
        // nothing.
        ASSERT_GT (directory.size(), 2u);

        for (int i = 0; i < reader.getNumEntries(); ++i)
        {
            const auto& entry = directory[(size_t) i];
            EXPECT_EQ (juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size()), reader.getEntry (i)->filename);
            EXPECT_EQ (entry.uncompressedSize, reader.getEntry (i)->uncompressedSize);

            std::unique_ptr<juce::InputStream> in (reader.createStreamForEntry (i));
            juce::MemoryBlock data;
            in->readIntoMemoryBlock (data);
            Crc32 crc;
            crc.update (data.getData(), data.getSize());
            EXPECT_EQ (entry.crc, crc.get()) << entry.name;
        }
    }

    // No archive: no entries, as the reader finds none.
    const auto text = folder.getChildFile ("text.zip");
    text.replaceWithText ("not an archive");
    EXPECT_TRUE (ZipCentralDirectory::read (text).empty());
    EXPECT_TRUE (ZipCentralDirectory::read (folder.getChildFile ("missing.zip")).empty());
}
