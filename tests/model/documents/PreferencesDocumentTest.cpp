/*
 * Checks how the global preferences are kept between runs in a registry-like store that is a file
 * on disk. A PreferencesDocument reads the store when it is opened and writes its values back when
 * it is destroyed, so a block around the first document stands for one run and a second document
 * for the next. The helpers readStored and writeStored bypass the document to inspect or plant raw
 * bytes with their type. The fixture empties the store before each test, as all of them use the
 * same key.
 */
#include "DocumentTestSupport.h"

#include "model/PreferencesDocument.h"
#include "utilities/platform/Registry.h"

#include <cmath>
#include <cstring>

using namespace Morvex;
using namespace document_test;
using brackvane_utilities::RegistryKey;

namespace
{
const std::string company = "Brackvane", product = "Vantor 2";
// Has to be the key that the document derives from company and product, otherwise the helpers
// would look at a different one.
const std::string keyPath = "SOFTWARE\\Brackvane\\Vantor 2";
constexpr int globalPart = 8;

std::unique_ptr<PreferencesDocument> openPreferences()
{
    return std::make_unique<PreferencesDocument> (manager(), "com.brackvane.vantor2", company, product);
}

int globalId (int index) { return id (globalPart, 0, index); }

// A raw copy of one stored value. The flag found tells a missing value from one that is there but
// empty.
struct Stored
{
    bool found = false;
    std::uint32_t type = 0;
    std::vector<char> bytes;

    template <typename T>
    T as() const
    {
        T value {};
        // A wrong size fails the test but does not stop it, so the copy below is limited to the
        // smaller size and the rest of value stays zero.
        EXPECT_EQ (bytes.size(), sizeof (T));
        std::memcpy (&value, bytes.data(), std::min (bytes.size(), sizeof (T)));
        return value;
    }

    // Reads up to the first zero byte and so relies on the terminator being stored with the text.
    std::string text() const { return found && ! bytes.empty() ? std::string (bytes.data()) : std::string(); }
};

Stored readStored (const std::string& name)
{
    Stored s;
    auto key = RegistryKey::createOrOpen (keyPath);
    std::uint32_t size = 0;

    // The first query passes no buffer and only learns the size; the second one fetches the bytes.
    if (key == nullptr || ! key->queryValue (name, s.type, nullptr, size))
        return s;

    s.bytes.resize (size);
    s.found = key->queryValue (name, s.type, s.bytes.data(), size);
    return s;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends the helper, not the test that called it.
void writeStored (const std::string& name, std::uint32_t type, const void* data, std::uint32_t size)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_NE (key, nullptr);
    ASSERT_TRUE (key->setValue (name, type, data, size));
}

void writeDword (const std::string& name, std::uint32_t value) { writeStored (name, brackvane_utilities::regDword, &value, 4); }
// The bits of the double are stored under the 64-bit integer type, and Stored::as<double>() copies
// them back unchanged.
void writeQword (const std::string& name, double value) { writeStored (name, brackvane_utilities::regQword, &value, 8); }
void writeText (const std::string& name, const std::string& text)
{
    // The terminator is stored as well, so "abc" takes four bytes.
    writeStored (name, brackvane_utilities::regSz, text.c_str(), (std::uint32_t) text.size() + 1);
}

/** Every test starts on a machine that never ran the plug-in. */
struct PreferencesDocumentTest : ::testing::Test
{
    // Deleting the whole root also removes the plain file that the last test puts in place of a
    // folder.
    void SetUp() override { RegistryKey::rootFolder().deleteRecursively(); }
};
} // namespace

TEST_F (PreferencesDocumentTest, AFirstStartWritesTheDefaultsWithTheirTypes)
{
    EXPECT_FALSE (RegistryKey::fileForKey (keyPath).exists());

    {
        auto prefs = openPreferences();
        EXPECT_TRUE (RegistryKey::fileForKey (keyPath).existsAsFile());
        EXPECT_EQ (prefs->getRealValue (globalId (0)), 20.0f);
        EXPECT_EQ (prefs->getRealValue (globalId (6)), 2.0f);
        EXPECT_EQ (prefs->getNumChildren(), 0);
        EXPECT_EQ (prefs->insertChild (5, 0, false), nullptr);
    }

    using brackvane_utilities::regDword;
    using brackvane_utilities::regQword;
    using brackvane_utilities::regSz;

    // The value is what the store holds, which depends on the type: real values for the 32-bit
    // rows, normalised ones for the 64-bit rows. It is not used for texts.
    struct Expected { const char* name; std::uint32_t type; double value; };
    // The entries stand in row order, so "Global Ring Animation", the seventh, is globalId (6).
    // The editor size has a default of 1.0 in a range that starts at 0.5 and spans 3.5, which is
    // stored as 0.5 / 3.5, about 0.143.
    const Expected table[] = {
        { "Global Version", regDword, 20 },
        { "Global Global Author", regSz, 0 },
        { "Global Multi CPU", regDword, 1 },
        { "Global Browser Tag Height", regQword, 0 },
        { "Global Browser Description Height", regQword, 0 },
        { "Global Control Mode", regDword, 1 },
        { "Global Ring Animation", regDword, 2 },
        { "Global Open GL", regDword, 0 },
        { "Global Editor Size", regQword, (1.0 - 0.5) / 3.5 },
        { "Global Health", regDword, 0 },
        { "Global Direct2D", regDword, 0 },
        { "Global Public Instrument Path", regSz, 0 },
        { "Global Private Instrument Path", regSz, 0 },
        { "Global Public Sound Path", regSz, 0 },
        { "Global Private Sound Path", regSz, 0 },
        { "Global Public Sample Path", regSz, 0 },
        { "Global Private Sample Path", regSz, 0 },
        { "Global Public Impulse Path", regSz, 0 },
        { "Global Private Impulse Path", regSz, 0 },
        { "Global MPE Active", regDword, 0 },
        { "Global Zoom Speed Factor", regDword, 1 },
    };

    for (const auto& e : table)
    {
        const auto stored = readStored (e.name);
        ASSERT_TRUE (stored.found) << e.name;
        EXPECT_EQ (stored.type, e.type) << e.name;

        // The document works with floats, so a stored double is only compared within a tolerance.
        // An empty text is one zero byte, not zero bytes.
        if (e.type == regDword)
            EXPECT_EQ (stored.as<std::int32_t>(), (std::int32_t) e.value) << e.name;
        else if (e.type == regQword)
            EXPECT_NEAR (stored.as<double>(), e.value, 1.0e-7) << e.name;
        else
            EXPECT_EQ (stored.bytes, std::vector<char> (1, '\0')) << e.name;
    }

    // Exactly those: nothing from the internal rows.
    const auto file = RegistryKey::fileForKey (keyPath);
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // The file has one element per value, so an equal count rules out extra entries that the loop
    // above would not notice.
    EXPECT_EQ (xml->getNumChildElements(), (int) std::size (table));
}

TEST_F (PreferencesDocumentTest, ValuesSurviveIntoTheNextRun)
{
    {
        auto prefs = openPreferences();
        prefs->setRealValue (globalId (8), 2.0f);                   // editor size
        prefs->setRealValue (globalId (20), 37.0f);                  // zoom speed
        prefs->setValue (globalId (2), 0.0f);                        // multi CPU off
        prefs->setStringValue (globalId (15), juce::String::fromUTF8 ("/data/Samples/Öffentlich"));
        prefs->setValue (globalId (3), 0.3f);
    }

    const auto editorSize = readStored ("Global Editor Size");
    // A size of 2.0 lies 1.5 above the lower end of the range, so about 0.429 is stored.
    EXPECT_NEAR (editorSize.as<double>(), 1.5 / 3.5, 1.0e-7);       // the normalised value

    auto prefs = openPreferences();
    EXPECT_FLOAT_EQ (prefs->getRealValue (globalId (8)), 2.0f);
    EXPECT_EQ (prefs->getValue (globalId (8)), (float) editorSize.as<double>());
    EXPECT_EQ (prefs->getRealValue (globalId (20)), 37.0f);
    EXPECT_EQ (prefs->getValue (globalId (2)), 0.0f);
    EXPECT_EQ (prefs->getStringValue (globalId (15)), juce::String::fromUTF8 ("/data/Samples/Öffentlich"));
    // The raw bytes are the UTF-8 form of the path, including its non-ASCII letter.
    EXPECT_EQ (readStored ("Global Public Sample Path").text(), "/data/Samples/Öffentlich");
    // Exact equality is fair here: a float widened to a double and narrowed again keeps its value.
    EXPECT_EQ (prefs->getValue (globalId (3)), 0.3f);
}

TEST_F (PreferencesDocumentTest, StoredValuesAreReadWithinTheirRanges)
{
    {
        auto first = openPreferences();
        // A valid text among the damaged values planted below. It must still be there at the end,
        // so one bad entry does not spoil the others.
        first->setStringValue (globalId (11), "/keep/me");
    }

    writeDword ("Global Ring Animation", 5);
    writeDword ("Global Zoom Speed Factor", 0xffffffffu);     // -1 as a 32-bit int
    writeQword ("Global Browser Tag Height", std::nan (""));
    writeQword ("Global Browser Description Height", 7.5);
    // With its terminator the text is exactly as long as a 32-bit integer. On a little-endian
    // machine it reads as 6513249, and the switch ends up at 1.
    writeText ("Global Multi CPU", "abc");                     // another type: its raw bytes
    writeQword ("Global Open GL", 1.0);                        // 8 bytes do not fit: missing
    writeText ("Global Global Author", std::string (1024, 'a')); // too long: missing

    auto prefs = openPreferences();
    EXPECT_EQ (prefs->getRealValue (globalId (6)), 2.0f);
    EXPECT_EQ (prefs->getRealValue (globalId (20)), 1.0f);
    EXPECT_EQ (prefs->getValue (globalId (3)), 0.0f);          // NaN: the default
    // The stored 7.5 is pulled to the upper end of the normalised range. It is not replaced by the
    // default 0, as the NaN is.
    EXPECT_EQ (prefs->getValue (globalId (4)), 1.0f);
    EXPECT_EQ (prefs->getValue (globalId (2)), 1.0f);
    EXPECT_EQ (prefs->getValue (globalId (7)), 0.0f);
    EXPECT_EQ (prefs->getStringValue (globalId (1)), "");
    EXPECT_EQ (prefs->getStringValue (globalId (11)), "/keep/me");
}

TEST_F (PreferencesDocumentTest, MissingValuesTakeTheirDefaults)
{
    {
        auto prefs = openPreferences();
        // Both rows are moved off their defaults first. A 2 after the deletion can then only be
        // the default, and the 50 shows that the other row was read from the store.
        prefs->setRealValue (globalId (6), 0.0f);
        prefs->setRealValue (globalId (20), 50.0f);
    }

    auto key = RegistryKey::createOrOpen (keyPath);
    ASSERT_TRUE (key->deleteValue ("Global Ring Animation"));

    auto prefs = openPreferences();
    EXPECT_EQ (prefs->getRealValue (globalId (6)), 2.0f);
    EXPECT_EQ (prefs->getRealValue (globalId (20)), 50.0f);
}

TEST_F (PreferencesDocumentTest, InternalRowsAreNeitherReadNorWritten)
{
    // Planted before the document opens, so that reading the internal rows would show up as a 1 in
    // row 22.
    writeDword ("Global Assign Active", 1);

    {
        auto prefs = openPreferences();
        EXPECT_EQ (prefs->getValue (globalId (22)), 0.0f);
        // Gives the save at the end of the block something to write if it included internal rows.
        prefs->setValue (globalId (23), 1.0f);
    }

    EXPECT_FALSE (readStored ("Global Assign Off").found);
}

TEST_F (PreferencesDocumentTest, AnEmptyTextIsStoredAndReadAsFound)
{
    {
        auto prefs = openPreferences();
        prefs->setStringValue (globalId (12), "");
    }

    const auto stored = readStored ("Global Private Instrument Path");
    ASSERT_TRUE (stored.found);
    EXPECT_EQ (stored.type, (std::uint32_t) brackvane_utilities::regSz);
    EXPECT_EQ (stored.bytes, std::vector<char> (1, '\0'));

    auto prefs = openPreferences();
    prefs->setStringValue (globalId (12), "something");
    // The new text lives only in memory until a save, so loading again replaces it with the empty
    // text from the store.
    prefs->loadFromPreferences();
    EXPECT_EQ (prefs->getStringValue (globalId (12)), "");
}

TEST_F (PreferencesDocumentTest, WithoutAStoreEverythingIsDefaultAndSavingFails)
{
    // A plain file where the company's folder of the store should be: the key cannot be made.
    const auto blocker = RegistryKey::fileForKey (keyPath).getParentDirectory();
    // The folder above has to exist before the blocking file can be written into it.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    auto prefs = openPreferences();
    EXPECT_EQ (prefs->getRealValue (globalId (6)), 2.0f);
    EXPECT_EQ (prefs->getValue (globalId (2)), 1.0f);
    EXPECT_EQ (prefs->getStringValue (globalId (11)), "");

    // Without a store the document still takes changes in memory; only saving reports the failure.
    prefs->setRealValue (globalId (6), 1.0f);
    EXPECT_FALSE (prefs->saveToPreferences());
    // Neither opening nor saving may have replaced the file that blocks the folder.
    EXPECT_EQ (blocker.loadFileAsString(), "in the way");
}
