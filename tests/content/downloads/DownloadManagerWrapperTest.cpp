/*
 * Opens a DownloadManagerWrapper against a local HTTP service and checks whether its silent check
 * ends in a visible wrapper or in a manager that is closed unseen. The check starts while the
 * wrapper is constructed, so a test must set the token, the product list and the settings before
 * it calls open(). After that it waits for the outcome on the message loop and looks at the
 * manager, the settings file and the recorded visibility changes. The settings file and the "has
 * been painted" flag are shared between wrappers, so the fixture clears them before each test.
 */
#include "WebServiceFixture.h"

#include "content/downloads/DownloadManagerWrapper.h"
#include "content/downloads/DownloadsList.h"
#include "content/downloads/DownloadsState.h"
#include "content/downloads/LoginPage.h"

#include "support/MessageLoop.h"

#include <atomic>

using namespace brackvane_utilities;
using corvant::DownloadManagerWrapper;
using vantor_test::LoopbackHttpServer;

namespace
{
const juce::String identifier = "BKCVantor2";

// Keeps the visibility seen at each callback, in order. The last entry is the latest change, and
// an entry of true proves that the wrapper was shown at some time, even if only briefly.
struct VisibilityRecorder : DownloadManagerWrapper::Listener
{
    void downloadManagerVisibilityChanged (DownloadManagerWrapper& w) override { shown.add (w.isVisible()); }
    juce::Array<bool> shown;
};

/** The wrapper's own settings file (in the test root), its product list and token. */
struct WrapperTest : vantor_test::DownloadServiceFixture
{
    // Declared before the wrapper, which is given a pointer to it, so that it is destroyed after
    // it.
    VisibilityRecorder recorder;
    std::unique_ptr<DownloadManagerWrapper> wrapper;

    void SetUp() override
    {
        DownloadServiceFixture::SetUp();
        // Replaces the path the base class chose with the one the wrapper itself uses; otherwise
        // the tests would write settings the wrapper never reads.
        settingsFile = DownloadManagerWrapper::downloadSettingsFile();
        settingsFile.deleteFile();
        AuthorisationState::writeTokenFile (AuthorisationState::tokenFileFor (settingsFile), {});
        // The flag belongs to the class, not to an object. Left set by an earlier test, it would
        // keep the next wrapper from starting its check.
        DownloadManagerWrapper::resetHasBeenPaintedForTests();
    }

    void TearDown() override
    {
        // The wrapper goes before the base class undoes its own set-up.
        wrapper.reset();
        DownloadServiceFixture::TearDown();
    }

    void open()
    {
        // On a second call the new wrapper is complete before the old one is deleted, so both
        // exist for a moment.
        wrapper = std::make_unique<DownloadManagerWrapper> (&recorder, identifier, "2.4.0");
        wrapper->setBounds (0, 0, 800, 600);
    }

    /** Until the silent check has ended: closed, or shown. */
    bool waitForOutcome()
    {
        return vantor_test::runMessageLoopUntil ([this] { return wrapper->getManager() == nullptr || wrapper->isVisible(); }, 15000);
    }

    // The manager must exist. While the sign-in page is showing there is no state, and the result
    // is empty.
    juce::StringArray listedIds() const
    {
        juce::StringArray ids;

        if (auto* state = wrapper->getManager()->getDownloadsState())
            for (const auto& p : state->getProducts())
                ids.add (p["id"].toString() + " " + p["downloadedVersion"].toString());

        return ids;
    }
};
} // namespace

TEST_F (WrapperTest, OfflineFirstEditorIsNeverShownAndClosesItsManager)
{
    const auto dead = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort()) + "/";
    vantor_test::writeWebServiceConfig (dead, dead);
    // With a token stored, a missing sign-in can't be the reason for the outcome.
    storeToken ("whatever");

    open();
    ASSERT_NE (wrapper->getManager(), nullptr); // a silent check started at once
    EXPECT_FALSE (wrapper->isVisible());

    // waitForOutcome() would also accept a wrapper that was shown, so this waits for the closed
    // manager alone.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return wrapper->getManager() == nullptr; }, 15000));
    EXPECT_FALSE (wrapper->isVisible());
    EXPECT_FALSE (recorder.shown.contains (true));
}

TEST_F (WrapperTest, SilentCheckShowsOnlyWhenAnUpdateIsPending)
{
    storeToken (service.acceptedToken);
    {
        // Only the pack needs an entry: the plug-in's own version, 2.4.0, is passed to the wrapper
        // in open().
        GlobalSettings (settingsFile).setProperty ("downloaded", "BKCVantor2Pack|1.0 ");
    }

    // Everything up to date: nothing is shown and the manager goes.
    service.productList = "<DOWNLOADS>" + product ("BKCVantor2", "2.4.0") + product ("BKCVantor2Pack", "1.0") + "</DOWNLOADS>";
    open();
    ASSERT_TRUE (waitForOutcome());
    EXPECT_FALSE (wrapper->isVisible());
    EXPECT_EQ (wrapper->getManager(), nullptr);

    // One product behind: the veil and the list appear.
    service.productList = "<DOWNLOADS>" + product ("BKCVantor2", "2.4.0") + product ("BKCVantor2Pack", "1.1") + "</DOWNLOADS>";
    // Cleared again so that the second wrapper starts a check, whatever became of the first one.
    DownloadManagerWrapper::resetHasBeenPaintedForTests();
    open();
    ASSERT_TRUE (waitForOutcome());
    EXPECT_TRUE (wrapper->isVisible());
    ASSERT_NE (wrapper->getManager(), nullptr);
    EXPECT_NE (wrapper->getManager()->getDownloadsList(), nullptr);
    EXPECT_EQ (recorder.shown.getLast(), true);
}

TEST_F (WrapperTest, RevisionOnlyUpdateDoesNotShowWhileMinorUpdatesAreOff)
{
    storeToken (service.acceptedToken);
    // 2.4.0 to 2.4.1 changes only the third part, which counts as a revision. The setting for
    // revisions is absent at first, so the update is held back.
    service.productList = "<DOWNLOADS>" + product ("BKCVantor2", "2.4.1") + "</DOWNLOADS>";

    open();
    ASSERT_TRUE (waitForOutcome());
    EXPECT_FALSE (wrapper->isVisible());

    GlobalSettings (settingsFile).setProperty ("notifyRevisions", true);
    DownloadManagerWrapper::resetHasBeenPaintedForTests();
    open();
    ASSERT_TRUE (waitForOutcome());
    EXPECT_TRUE (wrapper->isVisible());
}

TEST_F (WrapperTest, ListsOnlyThisPluginsProductsWithItsOwnVersionAsDownloaded)
{
    storeToken (service.acceptedToken);
    // 2.5.0 is more than a revision, so the list is shown without the revision setting. The third
    // id contains the identifier, but not at its start, and must be left out like the second.
    service.productList = "<DOWNLOADS>" + product ("BKCVantor2", "2.5.0") + product ("BKCOther", "1.0") + product ("XBKCVantor2", "1.0")
                          + "</DOWNLOADS>";

    open();
    ASSERT_TRUE (waitForOutcome());
    ASSERT_TRUE (wrapper->isVisible());
    // The 2.4.0 comes from the constructor argument, as the settings file was deleted in SetUp().
    EXPECT_EQ (listedIds(), juce::StringArray ({ "BKCVantor2 2.4.0" }));
    EXPECT_TRUE (juce::parseXML (settingsFile)->getStringAttribute ("downloaded").contains ("BKCVantor2|2.4.0"));
}

TEST_F (WrapperTest, WithoutASignInTheSignInPageIsShown)
{
    open();
    ASSERT_TRUE (waitForOutcome());
    EXPECT_TRUE (wrapper->isVisible());
    ASSERT_NE (wrapper->getManager(), nullptr);
    EXPECT_NE (wrapper->getManager()->getLoginPage(), nullptr);
    // The manager is centred in the 800 by 600 wrapper: (800 - 600) / 2 and (600 - 400) / 2 are
    // both 100.
    EXPECT_EQ (wrapper->getManager()->getBounds(), juce::Rectangle<int> (100, 100, 600, 400));
}

TEST_F (WrapperTest, CloseHidesThenDeletesAndShowingAgainBuildsANewManager)
{
    open();
    ASSERT_TRUE (waitForOutcome());
    ASSERT_TRUE (wrapper->isVisible());

    // Used only for the click. The manager is deleted soon after, so the pointer must not be
    // followed later.
    auto* first = wrapper->getManager();
    first->getCloseButton().triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return ! wrapper->isVisible(); }, 2000));
    EXPECT_EQ (recorder.shown.getLast(), false);
    // A second wait, because hiding comes first and the deletion follows separately.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return wrapper->getManager() == nullptr; }, 3000));

    // False asks for more than a silent check: the wrapper is visible at once, with no outcome to
    // wait for.
    wrapper->show (false);
    EXPECT_TRUE (wrapper->isVisible());
    EXPECT_FALSE (wrapper->isCheckOnly());
    EXPECT_NE (wrapper->getManager(), nullptr);
}

TEST_F (WrapperTest, OnceAnyWrapperWasPaintedNewOnesStartNoCheck)
{
    open();
    juce::Image image (juce::Image::ARGB, 800, 600, true);
    juce::Graphics g (image);
    // A direct call to paint() draws the wrapper but not its child components. The centre pixel
    // therefore shows the wrapper's own panel, and the one near the corner shows the
    // half-transparent veil.
    wrapper->paint (g);

    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xbb000000u);
    EXPECT_EQ (image.getPixelAt (400, 300).getARGB(), 0xff606678u);
    EXPECT_TRUE (DownloadManagerWrapper::hasBeenPainted());

    DownloadManagerWrapper second (&recorder, identifier, "2.4.0");
    EXPECT_EQ (second.getManager(), nullptr);
    EXPECT_FALSE (second.isVisible());
}

TEST_F (WrapperTest, AStalledProbeNeverHoldsUpTheMessageThread)
{
    std::atomic<bool> probeAnswered { false };
    LoopbackHttpServer stalling ([&] (const LoopbackHttpServer::Request&)
    {
        LoopbackHttpServer::Reply r;
        // Six times the 500 ms that a posted message is allowed below, so a message thread that
        // waited for this reply would fail the test.
        r.stallMs = 3000;
        return r;
    });
    const auto dead = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort()) + "/";
    vantor_test::writeWebServiceConfig (dead, stalling.address ("/probe"));

    open(); // no token, no service: the status needs the probe
    // Goes on only when the probe has reached the server, so that the message below is posted
    // while the probe is pending.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! stalling.getRequests().empty(); }, 10000));

    // While the probe hangs, messages posted now are still dispatched at once.
    bool dispatched = false;
    // The manager's absence at this moment would mean that the probe had already ended.
    juce::MessageManager::callAsync ([&] { dispatched = true; probeAnswered = wrapper->getManager() == nullptr; });
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return dispatched; }, 500));
    EXPECT_FALSE (probeAnswered);

    // The probe's time-out ends in "offline": the manager closes unseen.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return wrapper->getManager() == nullptr; }, 15000));
    EXPECT_FALSE (recorder.shown.contains (true));
}
