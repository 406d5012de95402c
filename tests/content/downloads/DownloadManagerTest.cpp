/*
 * Drives a DownloadManager component through its sign-in page, product list, log-out and status,
 * without a real server answer for the lists. A test calls makeManager() first, then showList(),
 * which hands over XML and runs the message loop until the new list is in place. The manager and
 * the tests' own settings objects work on the same settings file, so stored values can be checked
 * or changed from outside. Much of the manager's work arrives through messages, which is why the
 * tests wait instead of checking at once.
 */
#include "WebServiceFixture.h"

#include "content/downloads/DownloadManager.h"
#include "content/downloads/DownloadsList.h"
#include "content/downloads/DownloadsState.h"
#include "content/downloads/LoginPage.h"

#include "support/MessageLoop.h"

using namespace brackvane_utilities;
using Status = DownloadManager::Status;

namespace
{
struct DownloadManagerTest : vantor_test::DownloadServiceFixture
{
    // Declared before the manager, so it is still there while the manager, whose callback counts
    // it up, is destroyed.
    int stateChanges = 0;
    std::unique_ptr<DownloadManager> manager;

    void makeManager()
    {
        manager = std::make_unique<DownloadManager> (settingsFile, "default@example.com", [this] { ++stateChanges; }, "Sign in, please");
        // The bounds expected in the layout tests are worked out from this size.
        manager->setSize (600, 400);
    }

    void showList (const juce::String& xml)
    {
        // When a list is already showing, "not null" would be true at once. Comparing with the
        // earlier state makes the wait last until another one has taken its place.
        const auto* previous = manager->getDownloadsState();
        manager->createDownloadsList (juce::parseXML (xml));
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return manager->getDownloadsList() != nullptr && manager->getDownloadsState() != previous; }, 5000));
    }

    // Gives "id@version" in the order of the tree. A list must be showing, because the state is
    // used without a check for null.
    juce::StringArray productIds() const
    {
        juce::StringArray ids;

        for (const auto& p : manager->getDownloadsState()->getProducts())
            ids.add (p["id"].toString() + "@" + p["version"].toString());

        return ids;
    }
};
} // namespace

TEST_F (DownloadManagerTest, ListLayoutWithAndWithoutCloseButton)
{
    makeManager();
    showList ("<DOWNLOADS/>");
    manager->setCloseButton ("Close", [] {});

    // A margin of 8 leaves 584 by 384 of the 600 by 400. The list ends at 8 + 352 = 360, and after
    // a gap of 8 the buttons start at 368. The toggle starts at 8 + 100 + 8 = 116 and ends at 484,
    // 8 before the close button. It is 32 high, so it stands out 4 above and below the 24 of the
    // buttons.
    EXPECT_EQ (manager->getDownloadsList()->getBounds(), juce::Rectangle<int> (8, 8, 584, 352));
    EXPECT_EQ (manager->getCloseButton().getBounds(), juce::Rectangle<int> (492, 368, 100, 24));
    EXPECT_EQ (manager->getLogoutButton().getBounds(), juce::Rectangle<int> (8, 368, 100, 24));
    EXPECT_EQ (manager->getNotifyToggle().getBounds(), juce::Rectangle<int> (116, 364, 368, 32));
    EXPECT_TRUE (manager->getCloseButton().isVisible() && manager->getNotifyToggle().isVisible());

    // A null callback takes the button away even though a text is given. The toggle gains the
    // button's 100 pixels: 368 + 100 = 468.
    manager->setCloseButton ("Close", nullptr);
    EXPECT_FALSE (manager->getCloseButton().isVisible());
    EXPECT_EQ (manager->getNotifyToggle().getWidth(), 468);

    manager->setSize (12, 5); // below 16 pixels: everything gets zero size in that direction
    EXPECT_EQ (manager->getDownloadsList()->getBounds(), juce::Rectangle<int> (8, 8, 0, 0));
    // The list now ends at 8 + 0, so the same gap of 8 puts the button row at 16.
    EXPECT_EQ (manager->getLogoutButton().getBounds(), juce::Rectangle<int> (8, 16, 0, 0));
}

TEST_F (DownloadManagerTest, SignInPageFillsTheInnerAreaAndHidesTheListButtons)
{
    makeManager();

    ASSERT_NE (manager->getLoginPage(), nullptr);
    // With no button row below it, the page gets the whole inner area: 600 - 16 by 400 - 16.
    EXPECT_EQ (manager->getLoginPage()->getBounds(), juce::Rectangle<int> (8, 8, 584, 384));
    EXPECT_EQ (manager->getLoginPage()->getMessageLabel().getText(), "Sign in, please");
    EXPECT_FALSE (manager->getLogoutButton().isVisible() || manager->getNotifyToggle().isVisible());
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return stateChanges > 0; }, 2000));
}

TEST_F (DownloadManagerTest, OnlyUsableUniqueFilteredProductsAreListed)
{
    makeManager();
    manager->setProductFilter ([] (const juce::ValueTree& p) { return p["id"].toString().startsWith ("BKC"); });

    // The root's name differs from the other tests' on purpose: the rows are expected whatever the
    // root is called.
    showList ("<ANYROOT>"
              + product ("BKCa", "1.0") + product ("BKCb", "1.0") + product ("BKCa", "2.0")  // the later "BKCa" stays
              + "<DOWNLOAD id=\"\" version=\"1\" windowsURL=\"https://example.com/x.zip\"/>"  // no id
              + "<DOWNLOAD id=\"BKCnourl\" version=\"1\" macURL=\"https://example.com/x.dmg\"/>"
              + "<DOWNLOAD id=\"BKCold\" version=\"1\" windowsURL=\"https://example.com/old.zip\"/>"
              + product ("OTHERx", "1.0")
              + product ("BKC c", "1.0") + product ("BKCq&quot;", "1.0") + product ("BKC|d", "1.0")  // ids no list can hold
              + "</ANYROOT>");

    // "BKCa" comes after "BKCb" because the later duplicate keeps its own place and the first is
    // dropped. "BKCold" shows that a plain windowsURL is enough, while "BKCnourl" has only a
    // macURL and goes.
    EXPECT_EQ (productIds(), juce::StringArray ({ "BKCb@1.0", "BKCa@2.0", "BKCold@1" }));
    EXPECT_EQ (manager->getLoginPage(), nullptr);
    EXPECT_TRUE (manager->getLogoutButton().isVisible());

    manager->createDownloadsList (nullptr); // nothing happens
    // Gives a list that was wrongly started time to arrive before the count is checked.
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (productIds().size(), 3);
}

TEST_F (DownloadManagerTest, LogoutForgetsTheTokenButKeepsTheAddress)
{
    storeToken (service.acceptedToken);
    AuthorisationState (settingsFile).setEmail ("me@example.com");
    makeManager();
    showList ("<DOWNLOADS>" + product ("p", "1") + "</DOWNLOADS>");

    // triggerClick() only posts the click, so the page changes later, from the message loop.
    manager->getLogoutButton().triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return manager->getLoginPage() != nullptr; }, 2000));

    // A new AuthorisationState is used so that the stored token is checked, not one the manager
    // holds in memory.
    EXPECT_EQ (AuthorisationState (settingsFile).getAuthToken(), "");
    EXPECT_EQ (manager->getLoginPage()->getEmailField().getText(), "me@example.com");
    EXPECT_EQ (manager->getLoginPage()->getPasswordField().getText(), "");
    EXPECT_EQ (manager->getDownloadsState(), nullptr);
    EXPECT_EQ (manager->getDownloadsList(), nullptr);
    EXPECT_FALSE (manager->getLogoutButton().isVisible());
}

TEST_F (DownloadManagerTest, StatusFollowsPageListAndConnectivity)
{
    makeManager();
    vantor_test::runMessageLoopFor (50);

    // An idle sign-in page.
    EXPECT_EQ (manager->getStatus (true), Status::needsSignIn);
    // The argument is the result of a connectivity probe. The same idle page counts as offline
    // when the probe failed.
    EXPECT_EQ (manager->getStatus (false), Status::offline);
    EXPECT_TRUE (manager->statusNeedsConnectivity());

    // A list where everything is up to date.
    manager->markProductDownloaded ("p", "1.0");
    showList ("<DOWNLOADS>" + product ("p", "1.0") + "</DOWNLOADS>");
    EXPECT_EQ (manager->getStatus (true), Status::upToDate);
    EXPECT_EQ (manager->getStatus (false), Status::offline);

    // A pending update needs no probe.
    showList ("<DOWNLOADS>" + product ("p", "1.1") + "</DOWNLOADS>");
    // 1.1 against the recorded 1.0 is an update, and it outranks a failed probe.
    EXPECT_EQ (manager->getStatus (false), Status::updatesAvailable);
    EXPECT_FALSE (manager->statusNeedsConnectivity());

    // The probe runs off this thread and answers here.
    std::optional<Status> answer;
    manager->checkStatusAsync ([&] (Status s) { answer = s; });
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return answer.has_value(); }, 5000));
    EXPECT_EQ (*answer, Status::updatesAvailable);
}

TEST_F (DownloadManagerTest, NotifyToggleIsBoundToTheSharedSetting)
{
    makeManager();
    showList ("<DOWNLOADS/>");

    // The synchronous notification runs the toggle's listeners before the call returns, so the
    // file can be read on the next line.
    manager->getNotifyToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (juce::parseXML (settingsFile)->getBoolAttribute ("notifyRevisions"));

    // Written through a separate settings object, the change reaches the toggle only by way of the
    // message loop.
    GlobalSettings (settingsFile).setProperty ("notifyRevisions", false);
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return ! manager->getNotifyToggle().getToggleState(); }, 5000));
}
