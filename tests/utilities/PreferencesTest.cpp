/*
 * Checks two preference stores that share a style of typed setters and getters: Preferences, which
 * keeps its values under a registry-like key backed by a file, and JucePreferences. Most tests
 * write through one store and read back through it or through a second one opened on the same key,
 * while rawDword looks at the stored bits beneath the store. Beyond round trips, the tests pin
 * down that a failed read leaves the caller's variable alone, when the changed flag is raised, and
 * what remains after a writing process is killed.
 */
#include "utilities/JucePreferences.h"
#include "utilities/Preferences.h"
#include "utilities/WindowsPreferences.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace brackvane_utilities;

namespace
{
const std::string company = "Test Maker";
const std::string product = "Preferences Test";
const std::string keyPath = "SOFTWARE\\" + company + "\\" + product;

// Opens the same company and product each time, so a later object sees what an earlier one stored.
struct OpenStore
{
    OpenStore() { EXPECT_TRUE (store.open ("com.test.prefs", company, product)); }
    Preferences store;
};

/** Type and raw 32 bits of a stored value, read past the store. */
std::pair<std::uint32_t, std::uint32_t> rawDword (const std::string& name)
{
    auto key = RegistryKey::createOrOpen (keyPath);
    // size starts as the room in value, in bytes, so a 32-bit entry just fits.
    std::uint32_t type = 0, value = 0, size = 4;
    EXPECT_TRUE (key->queryValue (name, type, &value, size));
    return { type, value };
}
} // namespace

TEST (Preferences, AStoreThatWasNeverOpenedAnswersFalseAndKeepsValues)
{
    Preferences store;
    // Neither variable starts at zero or empty, so a getter that wrote a default on failure would
    // be noticed.
    int value = 5;
    std::string text = "keep";

    EXPECT_FALSE (store.setInt ("a", 1));
    EXPECT_FALSE (store.getInt ("a", value));
    EXPECT_FALSE (store.getString ("a", text));
    EXPECT_FALSE (store.save());
    store.clear();
    store.removeValue ("a");

    EXPECT_EQ (value, 5);
    EXPECT_EQ (text, "keep");
    // On an open store, clear and removeValue raise this flag; without a key they must not.
    EXPECT_FALSE (store.isChanged());
}

TEST (Preferences, ValuesReadBackThroughANewStore)
{
    {
        // The block ends this store's life before the next one opens, so the values below must
        // come from storage and not from the object's memory.
        OpenStore s;
        EXPECT_TRUE (s.store.setBool ("bool", true));
        EXPECT_TRUE (s.store.setInt ("int", -123456));
        EXPECT_TRUE (s.store.setUnsigned ("unsigned", 0xfffffff0u));
        EXPECT_TRUE (s.store.setFloat ("float", -0.1f));
        EXPECT_TRUE (s.store.setDouble ("double", 1.0 / 7.0));
        EXPECT_TRUE (s.store.setString ("string", "Ümlaut path/with spaces"));
        EXPECT_TRUE (s.store.save());
    }

    OpenStore s; // as a new run of the host would
    bool b = false;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    float f = 0;
    double d = 0;
    std::string text;

    EXPECT_TRUE (s.store.getBool ("bool", b));
    EXPECT_TRUE (s.store.getInt ("int", i));
    EXPECT_TRUE (s.store.getUnsigned ("unsigned", u));
    EXPECT_TRUE (s.store.getFloat ("float", f));
    EXPECT_TRUE (s.store.getDouble ("double", d));
    EXPECT_TRUE (s.store.getString ("string", text));

    EXPECT_TRUE (b);
    EXPECT_EQ (i, -123456);
    EXPECT_EQ (u, 0xfffffff0u);
    // Exact comparison is intended. Neither -0.1f nor 1.0 / 7.0 has a finite binary form, so a
    // detour through rounded decimal text could show up here.
    EXPECT_EQ (f, -0.1f);
    EXPECT_EQ (d, 1.0 / 7.0);
    EXPECT_EQ (text, "Ümlaut path/with spaces");
}

TEST (Preferences, AFloatIsStoredAsItsBitPattern)
{
    OpenStore s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE (s.store.setFloat ("one", 1.0f));
    ASSERT_TRUE (s.store.setFloat ("nan", nan));

    // As an IEEE single, 1.0f has the bits 0x3F800000, which read as an integer are 1065353216.
    EXPECT_EQ (rawDword ("one"), std::make_pair (std::uint32_t (regDword), 1065353216u));

    float back = 0;
    ASSERT_TRUE (s.store.getFloat ("nan", back));
    // A NaN is unequal even to itself, so the bytes are compared instead of the values.
    EXPECT_EQ (std::memcmp (&back, &nan, sizeof back), 0);
}

TEST (Preferences, MissingOrOversizedValuesLeaveTheCallersValue)
{
    OpenStore s;
    ASSERT_TRUE (s.store.setDouble ("eight bytes", 2.5));

    // The starting values differ from false, zero and empty, which makes an unwanted write visible
    // in the checks at the end.
    bool b = true;
    std::int32_t i = 17;
    double d = 3.25;
    std::string text = "fallback";

    EXPECT_FALSE (s.store.getBool ("missing", b));
    EXPECT_FALSE (s.store.getInt ("missing", i));
    EXPECT_FALSE (s.store.getDouble ("missing", d));
    EXPECT_FALSE (s.store.getString ("missing", text));
    EXPECT_FALSE (s.store.getInt ("eight bytes", i)); // a REG_QWORD does not fit 4 bytes

    EXPECT_TRUE (b);
    EXPECT_EQ (i, 17);
    EXPECT_EQ (d, 3.25);
    EXPECT_EQ (text, "fallback");
}

TEST (Preferences, TextsUpTo1023BytesReadBack)
{
    OpenStore s;
    // The two lengths sit on either side of the limit, which applies to reading: setString accepts
    // both.
    const std::string fits (1023, 'x'), tooLong (1024, 'y');
    ASSERT_TRUE (s.store.setString ("fits", fits));
    ASSERT_TRUE (s.store.setString ("too long", tooLong)); // stored, but not readable

    std::string text = "before";
    EXPECT_TRUE (s.store.getString ("fits", text));
    EXPECT_EQ (text, fits);

    // The successful read left 1023 characters in text, so it is reset to show that the failed
    // read does not touch it.
    text = "before";
    EXPECT_FALSE (s.store.getString ("too long", text));
    EXPECT_EQ (text, "before");

    ASSERT_TRUE (s.store.setString ("empty", ""));
    // An empty text is a value like others: the read succeeds and replaces "before", unlike the
    // read of a missing name.
    EXPECT_TRUE (s.store.getString ("empty", text));
    EXPECT_EQ (text, "");
}

TEST (Preferences, RemoveValueTakesOnlyThatValue)
{
    OpenStore s;
    ASSERT_TRUE (s.store.setInt ("a", 1));
    ASSERT_TRUE (s.store.setInt ("b", 2));
    s.store.removeValue ("a");

    std::int32_t a = -1, b = -1;
    EXPECT_FALSE (s.store.getInt ("a", a));
    // The neighbour is still readable, so the key itself survived the removal.
    EXPECT_TRUE (s.store.getInt ("b", b));
    EXPECT_EQ (a, -1);
    EXPECT_EQ (b, 2);
}

TEST (Preferences, ClearDeletesTheKeyUntilTheStoreIsOpenedAgain)
{
    OpenStore s;
    ASSERT_TRUE (s.store.setInt ("a", 1));
    // Removes the whole key with its file and leaves the store closed, which is why the next
    // setInt fails instead of creating the key again.
    s.store.clear();

    EXPECT_FALSE (RegistryKey::fileForKey (keyPath).exists());
    EXPECT_FALSE (s.store.setInt ("a", 2));

    // The first argument differs from the one in OpenStore, yet the same key comes back: company
    // and product determine it. Opening creates the key empty, so the old "a" is gone.
    ASSERT_TRUE (s.store.open ("id", company, product));
    EXPECT_TRUE (RegistryKey::fileForKey (keyPath).existsAsFile());
    std::int32_t a = -1;
    EXPECT_FALSE (s.store.getInt ("a", a));
    EXPECT_TRUE (s.store.setInt ("a", 3));
    EXPECT_TRUE (s.store.getInt ("a", a));
    EXPECT_EQ (a, 3);
}

TEST (Preferences, TheChangedFlagFollowsModifyingOperations)
{
    struct Case { const char* what; std::function<void (Preferences&)> operation; bool changes; };
    // The flag follows the attempt, not its success: removing a missing value counts, and so does
    // a setInt that fails on a cleared store. In that case the inner save lowers the flag raised
    // by clear, so the final true comes from setInt.
    const Case cases[] = {
        { "setBool", [] (Preferences& p) { p.setBool ("k", true); }, true },
        { "setInt", [] (Preferences& p) { p.setInt ("k", 1); }, true },
        { "setUnsigned", [] (Preferences& p) { p.setUnsigned ("k", 1); }, true },
        { "setFloat", [] (Preferences& p) { p.setFloat ("k", 1); }, true },
        { "setDouble", [] (Preferences& p) { p.setDouble ("k", 1); }, true },
        { "setString", [] (Preferences& p) { p.setString ("k", "v"); }, true },
        { "removeValue", [] (Preferences& p) { p.removeValue ("missing"); }, true },
        { "clear", [] (Preferences& p) { p.clear(); }, true },
        { "set after clear fails but counts", [] (Preferences& p) { p.clear(); p.save(); p.setInt ("k", 1); }, true },
        { "getters", [] (Preferences& p) { int i = 0; bool b = false; std::string s; p.getInt ("k", i); p.getBool ("k", b); p.getString ("k", s); }, false },
    };

    for (const auto& c : cases)
    {
        OpenStore s;
        // Lowers the flag before the operation, so a true afterwards is the operation's own doing.
        s.store.save();
        ASSERT_FALSE (s.store.isChanged());
        c.operation (s.store);
        EXPECT_EQ (s.store.isChanged(), c.changes) << c.what;
        EXPECT_TRUE (s.store.save());
        EXPECT_FALSE (s.store.isChanged()) << c.what;
    }
}

TEST (Preferences, AProcessKilledWhileWritingLeavesAReadableStore)
{
    {
        OpenStore s;
        ASSERT_TRUE (s.store.setInt ("steady", 99));
        ASSERT_TRUE (s.store.setString ("busy", "A"));
    }

    // Each value repeats a single letter, so a mixture of an old and a new write would equal
    // neither.
    const std::string a (600, 'a'), b (600, 'b');

    // The pause before the kill grows from 3000 microseconds in round 0 to 3000 + 1700 x 11 =
    // 21700 in round 11, so the signal can strike at different moments of a write.
    for (int round = 0; round < 12; ++round)
    {
        const auto child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // The child opens a store of its own and writes in an endless loop. It must not leave
            // this block, or it would carry on with the test as a second copy of the parent.
            Preferences store;
            store.open ("id", company, product);

            for (int i = 0;; ++i)
                store.setString ("busy", (i & 1) ? a : b);
        }

        ::usleep (static_cast<useconds_t> (3000 + 1700 * round));
        ::kill (child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing is still writing when the store is
        // opened below.
        ASSERT_EQ (::waitpid (child, &status, 0), child);

        OpenStore s;
        std::int32_t steady = 0;
        std::string busy;
        ASSERT_TRUE (s.store.getInt ("steady", steady)) << "round " << round;
        EXPECT_EQ (steady, 99);
        ASSERT_TRUE (s.store.getString ("busy", busy));
        // "A" remains possible when the child is killed before its first write has taken effect.
        EXPECT_TRUE (busy == "A" || busy == a || busy == b) << busy.substr (0, 10);
    }
}

TEST (JucePreferences, ValuesSurviveSaveAndANewObject)
{
    {
        JucePreferences prefs ("com.test.prefs", company, product);
        // Ensures that the file lies below the test folder and not among the user's real
        // preferences.
        EXPECT_TRUE (prefs.getFile().isAChildOf (vantor_test::testRoot()));
        prefs.setBool ("b", true);
        prefs.setInt ("i", -5);
        prefs.setFloat ("f", 0.25f);
        prefs.setString ("s", "text");
        ASSERT_TRUE (prefs.save());
    }

    JucePreferences prefs ("com.test.prefs", company, product);
    bool b = false;
    std::int32_t i = 0;
    float f = 0;
    // Starts with a text because a missing name must leave it unchanged; the getters' results are
    // not looked at here, just the variables.
    std::string s, missing = "fallback";
    prefs.getBool ("b", b);
    prefs.getInt ("i", i);
    prefs.getFloat ("f", f);
    prefs.getString ("s", s);
    prefs.getString ("missing", missing);

    EXPECT_TRUE (b);
    EXPECT_EQ (i, -5);
    EXPECT_EQ (f, 0.25f);
    EXPECT_EQ (s, "text");
    EXPECT_EQ (missing, "fallback");
}
