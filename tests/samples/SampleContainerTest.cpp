/*
 * Checks that scrambled sample containers are the plain bytes XORed with a fixed key table, and
 * that the type registry picks the right stream for a file. A test registers the container types,
 * writes or scrambles known bytes into a temporary folder, then reads them back through the
 * registry and compares. The registry is one instance shared by the tests, so registrations and
 * the default type carry over from one test to the next. Types have to be registered before a
 * container is written or opened.
 */
#include "utilities/EmbeddedResources.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/ScrambledFileInputStream.h"
#include "samples/ScrambledFileOutputStream.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace Morvex;

namespace
{
/** The container key table compiled into the module under this resource name. */
const std::uint8_t* lookUpSampleContainerKey (const char* name, int& size)
{
    return reinterpret_cast<const std::uint8_t*> (brackvane_utilities::lookUpEmbeddedResource (name, size));
}

// Can be called repeatedly: a name that is already registered keeps its first details, while the
// true flag makes that type the default again.
void registerTypes()
{
    auto& registry = SampleFileTypeRegistry::getInstance();
    registry.registerType ("Vantor 2 Sample", "vantor2_bin", "vantor2sample", "*.vantor2sample", true);
    registry.registerType ("Vantor Sample", "scramble_bin", "corvantsample", "*.corvantsample;*.vantorsample", false);
}

// The shifted index keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 1
// and byte 16384 is 64. Data displaced by one key length therefore cannot compare equal.
juce::MemoryBlock plainBytes (std::size_t size)
{
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (std::uint8_t) ((i * 131 + (i >> 8)) & 0xff);
    return block;
}

/** Writes plain bytes as a container with the default type's key. */
juce::File writeContainer (const juce::File& folder, const juce::MemoryBlock& plain)
{
    auto file = folder.getChildFile ("a.vantor2sample");
    file.deleteFile();
    // The type is used without a null check, so registerTypes() must have run before this helper.
    const auto type = SampleFileTypeRegistry::getInstance().findTypeByName ("Vantor 2 Sample");
    ScrambledFileOutputStream out (file, type->keyData, type->keySize);
    EXPECT_TRUE (out.write (plain.getData(), plain.getSize()));
    return file;
}
} // namespace

TEST (SampleContainerKeys, TablesAreFixedSizeTaggedAndDistinct)
{
    // The nonzero start value of missing shows that a failed lookup itself sets the size to 0.
    int a = 0, b = 0, c = 0, missing = 7;
    const auto* v2 = lookUpSampleContainerKey ("vantor2_bin", a);
    const auto* v1 = lookUpSampleContainerKey ("scramble_bin", b);
    ASSERT_NE (lookUpSampleContainerKey ("tessarine_bin", c), nullptr);
    EXPECT_EQ (a, 16384);
    EXPECT_EQ (b, 16384);
    EXPECT_EQ (std::memcmp (v2, "VK2S", 4), 0);
    // Skips the four tag bytes, so the tables must differ in the key material and not merely in
    // their tags.
    EXPECT_NE (std::memcmp (v1 + 4, v2 + 4, 1024), 0);
    EXPECT_EQ (lookUpSampleContainerKey ("vantor2.bin", missing), nullptr);
    EXPECT_EQ (missing, 0);
    EXPECT_EQ (lookUpSampleContainerKey (nullptr, missing), nullptr);
    EXPECT_EQ (lookUpSampleContainerKey ("", missing), nullptr);
}

TEST (ScrambledStreams, ContainerBytesAreThePlainBytesXorTheKeyByFilePosition)
{
    registerTypes();
    const auto folder = vantor_test::makeTempFolder();
    const auto plain = plainBytes (40000);
    const auto file = writeContainer (folder, plain);

    juce::MemoryBlock raw;
    ASSERT_TRUE (file.loadFileAsData (raw));
    ASSERT_EQ (raw.getSize(), plain.getSize());
    int keySize = 0;
    const auto* key = lookUpSampleContainerKey ("vantor2_bin", keySize);

    // The positions lie on both sides of the point where the key starts over: 16383 uses the last
    // key byte, 16384 uses key byte 0 again, and 39999 uses byte 7231.
    for (std::size_t p : { (std::size_t) 0, (std::size_t) 16383, (std::size_t) 16384, (std::size_t) 39999 })
        EXPECT_EQ ((std::uint8_t) raw[p], (std::uint8_t) (((std::uint8_t) plain[p]) ^ key[p & 16383])) << p;

    // One read of 40000 bytes crosses two chunk seams and unscrambles everything.
    const auto stream = SampleFileTypeRegistry::getInstance().openInputStream (file);
    ASSERT_NE (dynamic_cast<ScrambledFileInputStream*> (stream.get()), nullptr);
    juce::MemoryBlock read (40000);
    EXPECT_EQ (stream->read (read.getData(), 40000), 40000);
    EXPECT_EQ (read, plain);
    EXPECT_EQ (stream->read (read.getData(), 10), 0);
}

TEST (ScrambledStreams, ReadingFromASeekPositionMatchesSkipping)
{
    registerTypes();
    const auto folder = vantor_test::makeTempFolder();
    const auto plain = plainBytes (30000);
    const auto file = writeContainer (folder, plain);
    auto& registry = SampleFileTypeRegistry::getInstance();

    const auto seeking = registry.openInputStream (file);
    // Position 20000 lies in the second pass over the key, at key byte 3616. A stream that
    // restarted its key at the seek position would return wrong bytes.
    ASSERT_TRUE (seeking->setPosition (20000));
    const auto skipping = registry.openInputStream (file);
    skipping->skipNextBytes (20000);

    std::uint8_t a[10000], b[10000];
    EXPECT_EQ (seeking->read (a, 10000), 10000);
    EXPECT_EQ (skipping->read (b, 10000), 10000);
    EXPECT_EQ (std::memcmp (a, b, 10000), 0);
    // Comparing with the plain bytes as well catches the case where seeking and skipping agree on
    // the same wrong data.
    EXPECT_EQ (std::memcmp (a, static_cast<const char*> (plain.getData()) + 20000, 10000), 0);
}

TEST (SampleFileTypeRegistry, RecognisesContainersByExtensionIgnoringCase)
{
    registerTypes();
    auto& registry = SampleFileTypeRegistry::getInstance();
    const auto folder = vantor_test::makeTempFolder();

    struct Case { const char* name; const char* expectedExtension; };
    // Only the registered extension counts: "vantorsample" appears in a type's wildcard and still
    // finds no type, and a container extension in the middle of a name is ignored.
    for (const auto& c : { Case { "x.VANTOR2SAMPLE", "vantor2sample" }, Case { "x.corvantsample", "corvantsample" },
                           Case { "x.vantorsample", "" }, Case { "x.vantor2sample.wav", "" }, Case { "x.wav", "" } })
    {
        const auto file = folder.getChildFile (c.name);
        const auto type = registry.findTypeForFile (file);
        EXPECT_EQ (type != nullptr ? type->extension : juce::String(), juce::String (c.expectedExtension)) << c.name;

        // The file must exist before it can be opened. Its single byte is no container data, which
        // shows that the stream class follows from the name and not from the content.
        ASSERT_TRUE (file.replaceWithText ("x"));
        const auto stream = registry.openInputStream (file);
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (dynamic_cast<ScrambledFileInputStream*> (stream.get()) != nullptr, *c.expectedExtension != 0) << c.name;
    }

    EXPECT_EQ (registry.openInputStream (folder.getChildFile ("missing.wav")), nullptr);
    EXPECT_EQ (registry.openInputStream (folder), nullptr);
    EXPECT_EQ (registry.openInputStream (juce::File()), nullptr);
}

TEST (SampleFileTypeRegistry, ScrambleFileWritesAContainerBesideTheSource)
{
    registerTypes();
    auto& registry = SampleFileTypeRegistry::getInstance();
    const auto root = vantor_test::makeTempFolder();
    const auto source = root.getChildFile ("s/a.wav");
    const auto target = root.getChildFile ("t");
    ASSERT_TRUE (source.create().wasOk() && target.createDirectory().wasOk());
    const auto plain = plainBytes (20000);
    ASSERT_TRUE (source.replaceWithData (plain.getData(), plain.getSize()));

    // scrambleFile takes the path by reference and points it at the new container on success, so a
    // copy is passed to keep source intact.
    auto path = source;
    ASSERT_TRUE (registry.scrambleFile (path, target, "vantor2sample"));
    EXPECT_EQ (path, target.getChildFile ("a.vantor2sample"));
    EXPECT_TRUE (source.existsAsFile());

    juce::MemoryBlock raw;
    ASSERT_TRUE (path.loadFileAsData (raw));
    EXPECT_NE (raw, plain);
    juce::MemoryBlock read (plain.getSize());
    EXPECT_EQ (registry.openInputStream (path)->read (read.getData(), (int) read.getSize()), 20000);
    EXPECT_EQ (read, plain);

    // A container already: true, nothing written.
    const auto modified = path.getLastModificationTime();
    auto again = path;
    EXPECT_TRUE (registry.scrambleFile (again, target, "vantor2sample"));
    EXPECT_EQ (again, path);
    EXPECT_EQ (path.getLastModificationTime(), modified);

    // Only the extension is replaced, and a name starting with "~" is a name in the folder.
    for (const auto& [name, container] : { std::pair { "Kit.v2.wav", "Kit.v2.vantor2sample" }, std::pair { "~C3.wav", "~C3.vantor2sample" } })
    {
        // JUCE treats a child name starting with "~" as an absolute path, so getChildFile would
        // leave the folder. Joining the strings keeps the name inside it, and the expected path
        // below is compared as text for the same reason.
        auto named = juce::File (source.getParentDirectory().getFullPathName() + "/" + name);
        ASSERT_TRUE (source.copyFileTo (named));
        EXPECT_TRUE (registry.scrambleFile (named, target, "vantor2sample")) << name;
        EXPECT_EQ (named.getFullPathName(), target.getFullPathName() + "/" + container);
        EXPECT_TRUE (named.existsAsFile()) << name;
    }

    auto none = root.getChildFile ("missing.wav");
    EXPECT_FALSE (registry.scrambleFile (none, target, "vantor2sample"));
    // path still names the container made above, so it is set back to the source within the call.
    EXPECT_FALSE (registry.scrambleFile (path = source, target, ""));
    auto unwritable = source;
    EXPECT_FALSE (registry.scrambleFile (unwritable, root.getChildFile ("no/such/folder"), "vantor2sample"));
    // A failed call leaves the caller's path unchanged.
    EXPECT_EQ (unwritable, source);
}

TEST (SampleFileTypeRegistry, FirstRegistrationWinsButTheDefaultFollowsTheLastCall)
{
    registerTypes();
    auto& registry = SampleFileTypeRegistry::getInstance();
    // The name is already taken, so this key, extension and wildcard are not stored for the type,
    // yet the default extension still becomes "other".
    registry.registerType ("Vantor 2 Sample", "scramble_bin", "other", "*.other", true);
    EXPECT_EQ (registry.getDefaultExtension(), "other");
    // Restores the default extension, which would otherwise stay "other" for later tests in the
    // same process.
    registerTypes();

    const auto type = registry.findTypeByName ("Vantor 2 Sample");
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->extension, "vantor2sample");
    EXPECT_EQ (type->wildcard, "*.vantor2sample");
    int size = 0;
    EXPECT_EQ (type->keyData, lookUpSampleContainerKey ("vantor2_bin", size));
    EXPECT_EQ (registry.getDefaultTypeName(), "Vantor 2 Sample");
    EXPECT_EQ (registry.getDefaultExtension(), "vantor2sample");
    EXPECT_EQ (registry.findTypeByName ("vantor 2 sample"), nullptr);
    EXPECT_EQ (registry.getWildcardForAllTypes(), "*.vantor2sample;*.corvantsample;*.vantorsample");
}
