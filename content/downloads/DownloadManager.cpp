/*
 * Switches one component between a sign-in page and a downloads list. The login page hands its
 * product list to createDownloadsList, which cleans it and posts showDownloadsList; that builds
 * the state, drops the page and builds the list on the state. Logging out goes the other way
 * through createAndShowLoginPage. Both ends call resized, which decides from the parts that exist
 * which buttons show. Posted work holds a SafePointer, so it does nothing once the manager is
 * deleted.
 */
#include "DownloadManager.h"
#include "AuthorisationState.h"
#include "DownloadUtils.h"
#include "DownloadsList.h"
#include "DownloadsState.h"
#include "LoginPage.h"
#include "WebApiClient.h"

#include "utilities/BackgroundTasks.h"

namespace brackvane_utilities
{

namespace
{
// ColourScheme assigns the colours to their roles by position, so their order matters.
juce::LookAndFeel_V4::ColourScheme darkScheme()
{
    return { 0xff2f2f3a, 0xff191926, 0xffd0d0d0, 0xff66667c, 0xc8ffffff, 0xffd8d8d8, 0xffffffff, 0xff606073, 0xff000000 };
}
} // namespace

DownloadManager::DownloadManager (const juce::File& file, const juce::String& email,
                                  std::function<void()> stateChanged, const juce::String& message)
    : settingsFile (file),
      defaultEmail (email),
      signInMessage (message),
      lookAndFeel (darkScheme()),
      onStateChanged (std::move (stateChanged)),
      logoutButton (juce::translate ("Logout")),
      closeButton (juce::translate ("Close")),
      notifyToggle (juce::translate ("Notify of minor updates"))
{
    onDownload = [] (DownloadsState& state, const juce::ValueTree& product)
    {
        DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (state, product);
    };

    addAndMakeVisible (logoutButton);
    logoutButton.onClick = [this] { logout(); };
    addChildComponent (notifyToggle);

    createAndShowLoginPage (signInMessage);
    notifyToggle.setLookAndFeel (&lookAndFeel);
}

DownloadManager::~DownloadManager()
{
    // Detaches the toggle from the look before the members go. The list is reset ahead of the
    // state because it was built on a reference to it.
    notifyToggle.setLookAndFeel (nullptr);
    downloadsList.reset();
    downloadsState.reset();
    loginPage.reset();
}

void DownloadManager::createAndShowLoginPage (const juce::String& message)
{
    if (loginPage != nullptr)
        return;

    downloadsList.reset();
    downloadsState.reset();
    // Refers the toggle to a fresh value, as it would otherwise stay tied to the settings of the
    // state just dropped.
    notifyToggle.getToggleStateValue().referTo (juce::Value());

    loginPage = std::make_unique<LoginPage> (settingsFile,
                                             [this] (std::unique_ptr<juce::XmlElement> list) { createDownloadsList (std::move (list)); },
                                             defaultEmail, message, onStateChanged);
    addAndMakeVisible (*loginPage);
    resized();
    // The constructor comes through here too; posting lets it finish before the owner is called.
    postStateChanged();
}

void DownloadManager::createDownloadsList (std::unique_ptr<juce::XmlElement> productList)
{
    if (productList == nullptr)
        return;

    auto products = juce::ValueTree::fromXml (*productList);
    productList.reset();

    // An id the version lists can't hold (white space, quotes, "|") goes with the products
    // that have none.
    for (int i = products.getNumChildren(); --i >= 0;)
    {
        const auto product = products.getChild (i);

        // Counting down means that a removal shifts only children already visited.
        if (! DownloadUtils::isValidProductId (product["id"].toString()) || DownloadsState::getDownloadURL (product).isEmpty())
            products.removeChild (i, nullptr);
    }

    // Of several products with one id, the last one in the reply stays.
    for (int i = products.getNumChildren(); --i >= 0;)
    {
        const auto id = products.getChild (i)["id"].toString();

        for (int k = i - 1; k >= 0; --k)
        {
            if (products.getChild (k)["id"].toString() == id)
            {
                products.removeChild (k, nullptr);
                // Removing an earlier child moves the kept one down a place, and i follows it.
                // With ids A, B, A, i is 2 when the A at 0 goes; the kept A is then at 1, and the
                // outer loop goes on with B at 0.
                --i;
            }
        }
    }

    // Runs after the duplicates are gone, so only the last product of an id is judged; if it is
    // refused, no earlier one takes its place.
    if (productFilter)
        for (int i = products.getNumChildren(); --i >= 0;)
            if (! productFilter (products.getChild (i)))
                products.removeChild (i, nullptr);

    // The login page's callback leads here, and showDownloadsList deletes that page. Posting lets
    // the call return first.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<DownloadManager> (this), products]
    {
        if (safe != nullptr)
            safe->showDownloadsList (products);
    });
}

void DownloadManager::showDownloadsList (juce::ValueTree products)
{
    // The list goes before the state it watches.
    downloadsList.reset();
    downloadsState = std::make_unique<DownloadsState> (settingsFile, products);
    notifyToggle.getToggleStateValue().referTo (downloadsState->getSettingsTree().getPropertyAsValue ("notifyRevisions", nullptr));

    // The owner gets the new state before the list is built on it.
    if (downloadsStateCallback)
        downloadsStateCallback (*downloadsState);

    loginPage.reset();
    downloadsList = std::make_unique<DownloadsList> (*this, *downloadsState);
    addAndMakeVisible (*downloadsList);
    resized();

    if (onStateChanged)
        onStateChanged();
}

void DownloadManager::setProductFilter (std::function<bool (const juce::ValueTree&)> filter)
{
    productFilter = std::move (filter);
}

void DownloadManager::setCloseButton (const juce::String& text, std::function<void()> onClick)
{
    closeButton.setButtonText (text);
    closeButton.onClick = std::move (onClick);

    // Added as a child on the first call only; later calls just change the text and the handler.
    // It starts hidden, and resized shows it.
    if (closeButton.getParentComponent() != this)
        addChildComponent (closeButton);

    resized();
}

void DownloadManager::markProductDownloaded (const juce::String& productId, const juce::String& version)
{
    // With no state yet, a temporary one with an empty product tree records the version in the
    // same settings file.
    if (downloadsState != nullptr)
        downloadsState->setDownloadedVersion (productId, version);
    else
        DownloadsState (settingsFile, juce::ValueTree ("DOWNLOADS")).setDownloadedVersion (productId, version);
}

void DownloadManager::retrySignIn()
{
    if (loginPage != nullptr)
        loginPage->attemptLoginAsync();
}

void DownloadManager::logout()
{
    AuthorisationState (settingsFile).removeAuthToken();
    createAndShowLoginPage (signInMessage);
}

// The order of the tests sets the priority: updates win over everything, even without a
// connection, then comes the sign-in page's own state. internetAvailable counts only in the last
// cases, and statusNeedsConnectivity must name the same ones, so change the two together.
DownloadManager::Status DownloadManager::getStatus (bool internetAvailable) const
{
    auto candidate = Status::offline;

    if (downloadsState != nullptr)
    {
        if (downloadsState->hasUpdates (! downloadsState->getNotifyRevisions()))
            return Status::updatesAvailable;

        candidate = Status::upToDate;
    }

    if (loginPage == nullptr)
        return internetAvailable ? candidate : Status::offline;

    if (loginPage->isSigningIn())
        return Status::signingIn;

    // Signed in with the page still there means that the list hasn't been shown yet.
    if (loginPage->isOverlayVisible() || loginPage->isSignedIn())
        return Status::busy;

    return internetAvailable ? Status::needsSignIn : Status::offline;
}

bool DownloadManager::statusNeedsConnectivity() const
{
    if (downloadsState != nullptr && downloadsState->hasUpdates (! downloadsState->getNotifyRevisions()))
        return false;

    if (loginPage == nullptr)
        return true;

    return ! (loginPage->isSigningIn() || loginPage->isOverlayVisible() || loginPage->isSignedIn());
}

void DownloadManager::checkStatusAsync (std::function<void (Status)> done)
{
    const juce::Component::SafePointer<DownloadManager> safe (this);

    auto answer = [safe, done = std::move (done)] (bool internetAvailable)
    {
        juce::MessageManager::callAsync ([safe, done, internetAvailable]
        {
            if (safe != nullptr && done)
                done (safe->getStatus (internetAvailable));
        });
    };

    // The false is only a filler, since getStatus doesn't look at it in the states that need no
    // probe. This path is posted as well, so done doesn't run inside this call.
    if (! statusNeedsConnectivity())
        answer (false);
    else
        callFunctionOnThread ([answer] { answer (isInternetAvailable()); });
}

void DownloadManager::postStateChanged()
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<DownloadManager> (this)]
    {
        if (safe != nullptr && safe->onStateChanged)
            safe->onStateChanged();
    });
}

void DownloadManager::lookAndFeelChanged()
{
    // Puts the toggle back on the manager's own look if it has been given another.
    if (&notifyToggle.getLookAndFeel() != &lookAndFeel)
        notifyToggle.setLookAndFeel (&lookAndFeel);
}

// Also updates which buttons show, so it must be called after the page, the list or the close
// handler changes, not only for a new size.
void DownloadManager::resized()
{
    logoutButton.setVisible (downloadsList != nullptr);
    closeButton.setVisible (closeButton.onClick != nullptr);
    notifyToggle.setVisible (downloadsState != nullptr && downloadsList != nullptr);

    if (closeButton.isVisible())
        closeButton.toFront (false);

    const int w = getWidth(), h = getHeight();
    // At 600 by 400 the inner area is 584 by 384, the bar takes 32 and the list gets 352. The
    // buttons start at y 368 and are 24 high, which leaves 8 above and below them. The jmax calls
    // keep sizes from going negative in a tiny window.
    const int innerW = juce::jmax (w - 16, 0), innerH = juce::jmax (h - 16, 0);

    if (loginPage != nullptr)
        loginPage->setBounds (8, 8, innerW, innerH);

    const int barH = juce::jmin (innerH, 32);
    const int buttonY = (innerH - barH) + 16;
    const int buttonH = juce::jmax (barH - 8, 0);
    int remaining = innerW;

    if (closeButton.isVisible())
    {
        // Close takes its width first and Logout gets at most what remains, so in a narrow window
        // Logout shrinks before Close does.
        const int closeW = juce::jmin (innerW, 100);
        closeButton.setBounds (8 + innerW - closeW, buttonY, closeW, buttonH);
        remaining -= closeW;
    }

    int nextX = 8;

    if (downloadsList != nullptr)
    {
        downloadsList->setBounds (8, 8, innerW, innerH - barH);
        const int logoutW = juce::jmin (remaining, 100);
        logoutButton.setBounds (8, buttonY, logoutW, buttonH);
        remaining -= logoutW;
        nextX += logoutW;
    }

    // At a width of 600 with both buttons shown, 384 remain and nextX is 108: the toggle runs from
    // 116 to 484, 8 clear of each button.
    if (notifyToggle.isVisible())
        notifyToggle.setBounds (nextX + 8, buttonY - 4, juce::jmax (remaining - 16, 0), buttonH + 8);
}

} // namespace brackvane_utilities
