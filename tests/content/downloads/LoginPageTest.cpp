/*
 * Runs the login page against a settings file and a fake web service on this machine. A test puts
 * its token and the service's replies in place first, then builds the page, since the page is
 * given the settings file when it is made. An attempt runs asynchronously, so the tests pump the
 * message loop until the page is idle before they look at results. A product list comes back
 * through the page's callback into the fixture, and failures come back as recorded messages. The
 * server's request log and the settings file show what was sent and what was kept.
 */
#include "WebServiceFixture.h"

#include "content/downloads/LoginPage.h"
#include "content/downloads/WebApiClient.h"

#include "support/MessageLoop.h"

using namespace brackvane_utilities;
using vantor_test::FakeService;
using LoginPage = DownloadManager::LoginPage;

namespace
{
struct LoginPageTest : vantor_test::DownloadServiceFixture
{
    // While the first page is being constructed the pointer is still null, so a call from the
    // constructor records false instead of dereferencing it.
    std::function<void()> stateChanged = [this] { overlayStates.add (page != nullptr && page->isOverlayVisible()); };
    juce::Array<bool> overlayStates;
    std::unique_ptr<juce::XmlElement> received;
    juce::StringArray messages;
    // Declared last so that it is destroyed first: its callbacks write to the members above, which
    // must outlive it.
    std::unique_ptr<LoginPage> page;

    // A second call builds the new page before the old one is destroyed. It leaves received and
    // messages alone, so a test with several rounds has to clear messages itself.
    void makePage (const juce::String& defaultEmail = {})
    {
        page = std::make_unique<LoginPage> (settingsFile, [this] (std::unique_ptr<juce::XmlElement> xml) { received = std::move (xml); },
                                            defaultEmail, juce::String(), stateChanged);
        page->setSize (600, 400);
        // Replaces the page's way of showing a message, so the text can be compared as "title:
        // text".
        page->showMessage = [this] (const juce::String& title, const juce::String& text) { messages.add (title + ": " + text); };
        // Drops the states reported during construction and sizing, so that a test sees just the
        // changes of its own attempts.
        overlayStates.clear();
    }

    // Pumps the loop for 50 ms before reading the flags, so that callbacks already queued run
    // first and a short gap between two steps is less likely to pass for the end.
    bool settled()
    {
        vantor_test::runMessageLoopFor (50);
        return ! page->isSigningIn() && ! page->isOverlayVisible();
    }

    // A failed ASSERT here leaves this helper only, and the calling test goes on to its own
    // checks.
    void attemptAndSettle()
    {
        page->attemptLoginAsync();
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return settled(); }, 10000));
    }
};
} // namespace

TEST_F (LoginPageTest, LaysOutAsASixHundredByFourHundredPage)
{
    makePage();
    page->resized();

    // A margin of 4 on each side gives 600 - 8 = 592 by 400 - 8 = 392. The fields take three
    // quarters of the width, 450, centred at (600 - 450) / 2 = 75, and the button ends where they
    // end, at 445 + 80 = 525.
    EXPECT_EQ (page->getOverlay().getBounds(), juce::Rectangle<int> (4, 4, 592, 392));
    EXPECT_EQ (page->getMessageLabel().getBounds(), juce::Rectangle<int> (4, 4, 592, 162));
    EXPECT_EQ (page->getEmailField().getBounds(), juce::Rectangle<int> (75, 170, 450, 24));
    EXPECT_EQ (page->getPasswordField().getBounds(), juce::Rectangle<int> (75, 198, 450, 24));
    EXPECT_EQ (page->getLoginButton().getBounds(), juce::Rectangle<int> (445, 226, 80, 24));

    page->setSize (10, 6); // too small for anything: nothing goes negative
    EXPECT_GE (page->getMessageLabel().getHeight(), 0);
    // 10 - 8 leaves a width of 2, while 6 - 8 would be -2 and is held at 0.
    EXPECT_EQ (page->getOverlay().getBounds(), juce::Rectangle<int> (4, 4, 2, 0));
}

// Each line of the message keeps to one line of the label; a short one keeps the full size.
TEST_F (LoginPageTest, EachLineOfTheMessageFitsTheLabelWidth)
{
    const struct
    {
        const char* message;
        int width;
        bool fullSize;
    } cases[] = {
        { "Login with your Brackvane account details to see available content downloads and updates.\n"
          "You must do this to download presets and sound content", 600, false },
        { "Sign in.\nThen download.", 600, true },
        { "Login with your Brackvane store account details to see the available downloads.", 400, false },
    };

    for (const auto& c : cases)
    {
        // Built directly because makePage() passes no message text of its own choosing. No attempt
        // is made here, so the product callback can be empty.
        page = std::make_unique<LoginPage> (settingsFile, [] (std::unique_ptr<juce::XmlElement>) {}, juce::String(), c.message, stateChanged);
        page->setSize (c.width, 400);

        auto& label = page->getMessageLabel();
        // The text has only the space inside the label's border, so the border is taken off before
        // line widths are compared.
        const auto room = label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();

        for (const auto& line : juce::StringArray::fromLines (c.message))
            EXPECT_LE (label.getFont().getStringWidthFloat (line), (float) room) << line;

        // Compares two truth values: the height is exactly 15 when the message fits unshrunk, and
        // anything else when a line had to be made smaller.
        EXPECT_EQ (label.getFont().getHeight() == 15.0f, c.fullSize) << c.message;
    }
}

TEST_F (LoginPageTest, AStoredGoodTokenLeadsStraightToTheProductList)
{
    storeToken (service.acceptedToken);
    service.productList = "<DOWNLOADS>" + product ("p", "1.0") + "</DOWNLOADS>";
    makePage ("default@example.com");

    attemptAndSettle();

    ASSERT_NE (received, nullptr);
    EXPECT_EQ (received->getChildElement (0)->getStringAttribute ("id"), "p");
    EXPECT_TRUE (page->isSignedIn());
    EXPECT_EQ (page->getEmailField().getText(), "default@example.com");
    // No createAuthToken request means that the stored token was used and no password sign-in took
    // place.
    EXPECT_EQ (FakeService::count (server, "createAuthToken"), 0);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (LoginPageTest, WithoutTokenOrPasswordAnAttemptEndsQuietlyWithTheFields)
{
    makePage();
    page->getEmailField().setText ("me@example.com");

    attemptAndSettle();

    EXPECT_EQ (received, nullptr);
    EXPECT_TRUE (messages.isEmpty());
    // With neither token nor password there is nothing to send, so the attempt has to end before
    // it reaches the service.
    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_TRUE (page->getEmailField().isVisible() && page->getLoginButton().isVisible());
    EXPECT_FALSE (page->isSignedIn());
}

TEST_F (LoginPageTest, PasswordSignInStoresTheAddressAndTokenButNeverThePassword)
{
    makePage();
    page->getEmailField().setText ("me@example.com");
    page->getPasswordField().setText (service.password);

    attemptAndSettle();

    ASSERT_NE (received, nullptr);
    // Read through new AuthorisationState objects on the same file, not through the page, so the
    // check is on what was stored.
    EXPECT_EQ (AuthorisationState (settingsFile).getEmail(), "me@example.com");
    EXPECT_EQ (AuthorisationState (settingsFile).getAuthToken(), service.acceptedToken);
    // Searches the raw text of the file, so the password would be found under whatever name it had
    // been written.
    EXPECT_FALSE (settingsFile.loadFileAsString().contains (service.password));
    EXPECT_EQ (FakeService::count (server, "refreshAuthToken"), 1); // only once there is a token

    // The next page shows the stored address.
    makePage ("other@example.com");
    EXPECT_EQ (page->getEmailField().getText(), "me@example.com");
}

TEST_F (LoginPageTest, FailuresShowTheServiceMessageOrTheDefaultAdvice)
{
    struct Case { const char* password; const char* productList; const char* message; };
    // The first case fails at sign-in. The other two sign in and fail at the product list: text
    // after "ERROR=" is appended to the fixed sentence, and a reply that is neither an error text
    // nor readable XML gets the general advice.
    const Case cases[] = {
        { "wrong", "<DOWNLOADS/>", "Unable to Log In: Wrong password" },
        { "secret", "ERROR=Account locked", "Unable to Find Downloads: There was a problem finding available downloads. Account locked" },
        { "secret", "<html><p>broken", "Unable to Find Downloads: There was a problem finding available downloads. "
                                       "Please check your username, password and internet connection and try again." },
    };

    for (const auto& c : cases)
    {
        // A successful sign-in stores a token even when the product list then fails. Left in
        // place, it would let the next round skip the password.
        AuthorisationState (settingsFile).removeAuthToken();
        service.productList = c.productList;
        makePage();
        page->getEmailField().setText ("me@example.com");
        page->getPasswordField().setText (c.password);
        messages.clear();

        attemptAndSettle();

        // Comparing the whole array also proves that one attempt shows exactly one message.
        EXPECT_EQ (messages, juce::StringArray (c.message)) << c.productList;
        EXPECT_EQ (received, nullptr);
        EXPECT_EQ (page->getPasswordField().getText(), c.password); // the fields come back as they were
    }
}

TEST_F (LoginPageTest, ProductListsThatAreNotStrictBoundedXmlAreRefused)
{
    const std::string list = "<DOWNLOADS><DOWNLOAD id=\"p\" name=\"P\" version=\"1.0\" windowsURL64=\"https://example.com/p.zip\"/></DOWNLOADS>";

    struct Case { const char* what; std::string body; };
    // The bytes C0 AF and E0 80 AF are overlong spellings of "/". In the entity case substr (11)
    // cuts off the opening tag "<DOWNLOADS>", 11 characters, because the case writes its own. The
    // last case stays well formed, as spaces may follow the root element, so only its length can
    // be the reason for refusal.
    const Case cases[] = {
        { "overlong UTF-8 in a download address",
          "<DOWNLOADS><DOWNLOAD id=\"p\" version=\"1.0\" windowsURL64=\"https://example.com/\xc0\xaf\xe0\x80\xaf.zip\"/></DOWNLOADS>" },
        { "invalid UTF-8 in a name", "<DOWNLOADS><DOWNLOAD id=\"p\" name=\"\xff\xfe\" version=\"1.0\" windowsURL64=\"https://example.com/p.zip\"/></DOWNLOADS>" },
        { "an error text that is not UTF-8", "ERROR=\xc0\xaf\xff" },
        { "a document type with an entity", "<!DOCTYPE DOWNLOADS [<!ENTITY e \"x\">]><DOWNLOADS>&e;" + list.substr (11) },
        { "longer than a reply may be", list + std::string (maxReplyBytes, ' ') },
    };

    storeToken (service.acceptedToken);

    for (const auto& c : cases)
    {
        // Handed over as raw bytes, because a trip through juce::String could alter the invalid
        // UTF-8.
        service.productListBytes = juce::MemoryBlock (c.body.data(), c.body.size());
        makePage();
        messages.clear();

        attemptAndSettle();

        EXPECT_EQ (received, nullptr) << c.what;
        EXPECT_EQ (messages, juce::StringArray ("Unable to Find Downloads: There was a problem finding available downloads. "
                                                "Please check your username, password and internet connection and try again."))
            << c.what;
    }

    // The same list, well formed, arrives.
    service.productListBytes = juce::MemoryBlock (list.data(), list.size());
    makePage();
    attemptAndSettle();
    ASSERT_NE (received, nullptr);
    EXPECT_EQ (received->getChildElement (0)->getStringAttribute ("windowsURL64"), "https://example.com/p.zip");
}

TEST_F (LoginPageTest, ResultsOfAPageThatIsGoneAreDropped)
{
    storeToken (service.acceptedToken);
    service.productListStallMs = 500;
    makePage();
    page->attemptLoginAsync();

    // The server records a request before it stalls, so at this point the reply is still
    // outstanding when the page is destroyed.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return FakeService::count (server, "getDownloadableProducts") == 1; }, 10000));
    page.reset();
    // Runs well past the 500 ms stall, so that a late result would have had time to arrive.
    vantor_test::runMessageLoopFor (1200);

    EXPECT_EQ (received, nullptr);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (LoginPageTest, OverlappingAttemptsKeepTheOverlayUpUntilTheLastStepEnds)
{
    storeToken (service.acceptedToken);
    service.productListStallMs = 200;
    makePage();

    page->attemptLoginAsync();
    // The second attempt starts after 100 ms, while the first product list is still held back for
    // 200 ms.
    vantor_test::runMessageLoopFor (100);
    page->attemptLoginAsync();
    // The count is tested first, so settled() is not consulted until both product requests have
    // reached the server.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([this] { return FakeService::count (server, "getDownloadableProducts") == 2 && settled(); }, 10000));

    // Hidden once, at the end: no flicker between the two attempts.
    int hidings = 0;

    // Counts changes from shown to hidden: true, true, false gives 1, while true, false, true,
    // false gives 2.
    for (int i = 1; i < overlayStates.size(); ++i)
        hidings += overlayStates[i - 1] && ! overlayStates[i] ? 1 : 0;

    EXPECT_EQ (hidings, 1);
    EXPECT_FALSE (overlayStates.getLast());
}
