/*
 * Checks how DownloadsState keeps the downloaded and ignored versions as two text lists in the
 * settings file, copies them into the product rows, and bases the update check and browser
 * downloads on them. A typical test makes a settings file and a product tree, lays a state over
 * both, changes something and then compares the file with the rows. A juce::ValueTree handle
 * refers to shared data, so the test sees in its own tree what the state writes there. Stubs for
 * the browser and the desktop's opener are set for the whole program and must be taken out again.
 */
#include "content/downloads/DownloadUtils.h"
#include "content/downloads/DownloadsState.h"

#include "utilities/platform/ExternalOpener.h"

#include "ProductRows.h"

#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;
using vantor_test::productRow;
using vantor_test::downloadSettingsFileIn;

namespace
{
// The rows must not belong to another tree yet, since a ValueTree node can have only one parent.
juce::ValueTree productsOf (std::initializer_list<juce::ValueTree> rows)
{
    juce::ValueTree tree ("DOWNLOADS");

    for (const auto& r : rows)
        tree.appendChild (r, nullptr);

    return tree;
}

// Splits at blanks and sorts, so that a test does not depend on the order in which entries are
// written. Quotes get no special treatment, so it suits only entries without white space.
juce::StringArray tokensOf (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " ", {});
    tokens.removeEmptyStrings();
    tokens.sort (false);
    return tokens;
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Takes the place of the browser while it lives, notes the addresses and gives a fixed answer to
// whether the browser started. Use one at a time: the destructor clears the shared opener,
// whichever stub set it.
struct BrowserStub
{
    BrowserStub (bool answer) { DownloadUtils::setBrowserOpener ([this, answer] (const juce::String& a) { opened.add (a); return answer; }); }
    ~BrowserStub() { DownloadUtils::setBrowserOpener ({}); }
    juce::StringArray opened;
};
} // namespace

TEST (DownloadsState, VersionListsParseWithQuotesAndLaterTokensWin)
{
    // Blanks, tabs and line ends all separate entries, and quotes hold "c d|3 x" together. "a"
    // occurs twice and the later 1.5 wins. "bare" has no bar and gets an empty version.
    const auto list = DownloadsState::parseVersionList ("a|1.0 b|2.0\n\"c d|3 x\"\ta|1.5 bare  \r\n");

    ASSERT_EQ (list.size(), 4u);
    EXPECT_EQ (list.at ("a"), "1.5");
    EXPECT_EQ (list.at ("b"), "2.0");
    EXPECT_EQ (list.at ("c d"), "3 x");
    EXPECT_EQ (list.at ("bare"), "");
    // An empty version still gets its bar, and each entry is followed by a blank, the last one
    // too.
    EXPECT_EQ (DownloadsState::formatVersionList ({ { "a", "1" }, { "b", "" } }), "a|1 b| ");
}

TEST (DownloadsState, ListsFillTheRowsAndARecordedVersionReplacesItsEntry)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    {
        GlobalSettings settings (file);
        // "ghost" matches no product. It is there to show that entries for unknown products
        // survive a rewrite.
        settings.setProperty ("downloaded", "a|1.0 b|2.0 ghost|9");
        settings.setProperty ("ignored", "c|4.0");
    }

    auto products = productsOf ({ productRow ("a", "1.1"), productRow ("b", "2.0"), productRow ("c", "4.0") });
    DownloadsState state (file, products);

    EXPECT_EQ (products.getChild (0)["downloadedVersion"].toString(), "1.0");
    EXPECT_EQ (products.getChild (1)["downloadedVersion"].toString(), "2.0");
    // Without an entry in the list the property is absent, not empty.
    EXPECT_FALSE (products.getChild (2).hasProperty ("downloadedVersion"));
    EXPECT_EQ (products.getChild (2)["ignoredVersion"].toString(), "4.0");

    state.setDownloadedVersion ("a", "1.1");
    const auto written = juce::parseXML (file)->getStringAttribute ("downloaded");
    EXPECT_EQ (tokensOf (written), juce::StringArray ({ "a|1.1", "b|2.0", "ghost|9" }));
    // Exactly one blank follows each entry, even though the text first stored had none at its end.
    EXPECT_TRUE (written.endsWith (" ") && ! written.contains ("  "));
    EXPECT_EQ (products.getChild (0)["downloadedVersion"].toString(), "1.1"); // through the change notification

    // The version ignored is the one the row offers, 1.1, and the entry for "c" is kept beside it.
    state.ignoreProduct (products.getChild (0));
    EXPECT_EQ (tokensOf (juce::parseXML (file)->getStringAttribute ("ignored")), juce::StringArray ({ "a|1.1", "c|4.0" }));
}

TEST (DownloadsState, EntriesTheListsCannotHoldAreRefusedAndTheOthersRoundTrip)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings (file).setProperty ("downloaded", "a|1.0 b|2.0 ");
    auto products = productsOf ({ productRow ("a", "1.0"), productRow ("b", "2.0") });
    DownloadsState state (file, products);

    // Each of these would break the text form: white space and quotes change where an entry ends,
    // a bar would cut the id short, and an empty id names nothing.
    for (const auto* id : { "x y", "\"x", "x\"", "a|1", "", "x\ty" })
    {
        state.setDownloadedVersion (id, "9");
        state.setIgnoredVersion (id, "9");
    }

    // Written as it stands, this version would bring a quote and a bar into the list and could
    // read back as an extra entry for "c". It is refused, so "b" keeps 2.0.
    state.setDownloadedVersion ("b", "2\" c|3");
    EXPECT_EQ (DownloadsState::parseVersionList (GlobalSettings (file).getProperty ("downloaded").toString()),
               (std::map<juce::String, juce::String> { { "a", "1.0" }, { "b", "2.0" } }));
    // A refused entry leaves the file alone: not even an empty list is written.
    EXPECT_FALSE (juce::parseXML (file)->hasAttribute ("ignored"));

    // A version with white space is kept in quotes and reads back whole.
    state.setIgnoredVersion ("a", "1.1 beta");
    state.setDownloadedVersion ("b", "2.1");
    EXPECT_EQ (products.getChild (0)["ignoredVersion"].toString(), "1.1 beta");
    EXPECT_EQ (DownloadsState::parseVersionList (GlobalSettings (file).getProperty ("ignored").toString()),
               (std::map<juce::String, juce::String> { { "a", "1.1 beta" } }));

    // What another writer left that can't be written back is dropped, not passed on broken.
    EXPECT_EQ (DownloadsState::formatVersionList ({ { "a", "1" }, { "c d", "3 x" }, { "q\"", "1" }, { "v", "1\"" } }), "a|1 \"c d|3 x\" ");
}

TEST (DownloadsState, UpdateCheckFollowsTheRevisionSettingAndTheIgnoredVersion)
{
    // The ignored version covers offers up to and including itself: 2.0 is silent when ignored at
    // 2.0 or 2.5, but 2.1 is reported when only 2.0 was ignored. With revisions ignored, 1.2.4
    // against 1.2.3 compares as 1.2 against 1.2, while 1.3 is still newer.
    struct Case { const char* version; const char* downloaded; const char* ignored; bool ignoringRevisions, expected; };
    const Case cases[] = {
        { "1.2.4", "1.2.3", "", true, false },   // a revision only, revisions off
        { "1.2.4", "1.2.3", "", false, true },
        { "1.3", "1.2.3", "", true, true },
        { "1.3", "1.2.3", "", false, true },
        { "2.0", "1.0", "2.0", false, false },   // ignored at this version
        { "2.1", "1.0", "2.0", false, true },    // a newer version than the ignored one
        { "2.0", "1.0", "2.5", false, false },   // ignored at a later version
        { "2.0", "", "", true, true },           // never downloaded
        { "", "", "", false, false },            // no version at all
        { "1.0", "3.0", "", false, false },      // downloaded above the server's version
        { "200.0", "100.0", "", false, true },   // first parts of 128 and more stay ordered
        { "1.300", "1.255", "", false, false },  // a part above 255 never carries
    };

    const auto folder = vantor_test::makeTempFolder();

    for (const auto& c : cases)
    {
        // The versions come with the row itself. The settings file in this folder has no lists
        // that could replace them, so the cases can share it.
        DownloadsState state (downloadSettingsFileIn (folder), productsOf ({ productRow ("p", c.version, c.downloaded, c.ignored) }));
        EXPECT_EQ (state.hasUpdates (c.ignoringRevisions), c.expected) << c.version << " / " << c.downloaded << " / " << c.ignored;
    }
}

TEST (DownloadsState, DownloadAddressPrefersTheSixtyFourBitOneAndEscapesSpaces)
{
    auto p = productRow ("p", "1");
    p.setProperty ("windowsURL", "https://example.com/old.zip", nullptr);
    EXPECT_EQ (DownloadsState::getDownloadURL (p).toString (true), "https://example.com/old.zip");

    // The older address stays set, so the result shows which one is preferred. The two blanks in a
    // row must become two escapes, not one.
    p.setProperty ("windowsURL64", "https://example.com/My File  v2.zip", nullptr);
    EXPECT_EQ (DownloadsState::getDownloadURL (p).toString (true), "https://example.com/My%20File%20%20v2.zip");

    // A row without an address gives an empty URL instead of failing.
    EXPECT_TRUE (DownloadsState::getDownloadURL (juce::ValueTree ("DOWNLOAD")).isEmpty());
}

TEST (DownloadsState, BrowserDownloadIsRecordedOnlyWhenTheBrowserStarted)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    auto products = productsOf ({ productRow ("a", "1.5"), productRow ("b", "2.0") });
    products.getChild (1).setProperty ("windowsURL", "http://example.com/b.zip", nullptr); // plain http is refused
    DownloadsState state (file, products);

    {
        // The block ends this stub's life before the next one is made. Destroyed later, it would
        // clear the opener of its successor.
        BrowserStub refusing (false);
        EXPECT_FALSE (state.downloadInBrowser (products.getChild (0)));
        EXPECT_EQ (refusing.opened, juce::StringArray ({ "https://example.com/a.zip" }));
    }

    BrowserStub browser (true);
    // Refused before the browser is asked: the address is missing from the stub's list below,
    // although this stub would have answered true.
    EXPECT_FALSE (state.downloadInBrowser (products.getChild (1)));
    EXPECT_TRUE (state.downloadInBrowser (products.getChild (0)));
    EXPECT_EQ (browser.opened, juce::StringArray ({ "https://example.com/a.zip" }));
    // Only "a" is listed, recorded at the version its row offers. Neither the refusing browser nor
    // the plain http address left an entry.
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("downloaded"), "a|1.5 ");
}

TEST (DownloadsState, DesktopBrowserThatCannotStartRecordsNothing)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = downloadSettingsFileIn (folder);
    auto products = productsOf ({ productRow ("a", "1.5") });
    DownloadsState state (file, products);

    // The desktop's opener (no stub browser): a program that does not exist never starts.
    ExternalOpener::setOpener ({ folder.getChildFile ("no-such-opener").getFullPathName() }, std::chrono::milliseconds (2000));
    EXPECT_FALSE (state.downloadInBrowser (products.getChild (0)));
    EXPECT_FALSE (juce::parseXML (file)->hasAttribute ("downloaded"));

    const auto record = folder.getChildFile ("opened.txt");
    const auto opener = folder.getChildFile ("opener");
    // Writes the first argument without a line end, so the text can be compared with the address
    // exactly.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);
    ExternalOpener::setOpener ({ opener.getFullPathName() }, std::chrono::milliseconds (2000));

    EXPECT_TRUE (state.downloadInBrowser (products.getChild (0)));
    // The entry is there as soon as the call returns; only the script's own output has to be
    // waited for.
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("downloaded"), "a|1.5 ");
    // The opener's shell creates the file before it writes to it: wait for the text.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return record.loadFileAsString().isNotEmpty(); }, 5000));
    EXPECT_EQ (record.loadFileAsString(), "https://example.com/a.zip");

    // The opener is set for the whole program, so the usual command and time-out are put back for
    // later tests.
    ExternalOpener::setOpener ({ "xdg-open" }, ExternalOpener::defaultTimeOut);
}

TEST (DownloadsState, RewriteByAnotherWriterUpdatesTheRowsAndSendsOneChange)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    auto products = productsOf ({ productRow ("a", "1.0") });
    DownloadsState state (file, products);
    ChangeCounter counter;
    // Registered before the file is rewritten, so that no notification can be missed.
    state.addChangeListener (&counter);

    {
        GlobalSettings other (file); // as another process would write it
        other.setProperty ("downloaded", "a|0.9 ");
    }

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return products.getChild (0)["downloadedVersion"] == juce::var ("0.9"); }, 5000));
    // The wait above ends with the first update. The extra time lets a surplus notification
    // arrive, without which a count of 1 would prove little.
    vantor_test::runMessageLoopFor (100);
    EXPECT_EQ (counter.count, 1);
    // The counter is destroyed before the state, being declared after it, so it must be taken off
    // the list first.
    state.removeChangeListener (&counter);
}

TEST (DownloadsState, ACopyWorksOnTheSameFileAndTreeAfterTheOriginalIsGone)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    auto products = productsOf ({ productRow ("a", "1.0") });
    auto original = std::make_unique<DownloadsState> (file, products);
    DownloadsState copy (*original);
    // From here on the copy has to manage without anything the original owned, as it does when the
    // question window outlives the list that opened it.
    original.reset();

    // The stub answers that the browser started, so only the answer to the question decides
    // whether something is recorded.
    BrowserStub browser (true);
    DownloadUtils::browserQuestionAnswered (2, copy, products.getChild (0));  // Cancel
    EXPECT_FALSE (juce::parseXML (file)->hasAttribute ("downloaded"));

    DownloadUtils::browserQuestionAnswered (1, copy, products.getChild (0));  // Download in Browser
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("downloaded"), "a|1.0 ");
    // The copy fills the same rows as the original did, because both refer to one shared tree.
    EXPECT_EQ (products.getChild (0)["downloadedVersion"].toString(), "1.0");
}
