/*
 * Hosts a download manager component in a dimmed overlay and decides from its status when the
 * overlay is seen. `show` creates the manager, and the manager's state callback then asks for a
 * status asynchronously and passes the answer to `reactToStatus`. Depending on `checkOnly`, that
 * answer shows the overlay, hides it or schedules a close. Closing takes two steps: the overlay
 * hides at once, and a timer destroys the manager shortly afterwards. A null `manager` means
 * nothing is open, and the callbacks test for it because they can arrive before or after the
 * manager's lifetime.
 */
#include "DownloadManagerWrapper.h"
#include "DownloadUtils.h"
#include "DownloadsList.h"

#include "utilities/platform/SpecialFolders.h"

#include <atomic>

namespace corvant
{

namespace
{
// Shared by the whole process, so one painted wrapper stops later constructors from starting a
// silent check. A check that ends without the wrapper being painted leaves this false, and the
// next wrapper checks again.
std::atomic<bool> anyWrapperPainted { false };

constexpr int managerWidth = 600;
constexpr int managerHeight = 400;
} // namespace

DownloadManagerWrapper::DownloadManagerWrapper (Listener* l, const juce::String& identifier, const juce::String& version)
    : listener (l), productIdentifier (identifier), pluginVersion (version)
{
    setSize (managerWidth, managerHeight);

    if (! hasBeenPainted())
        show (true);

    setVisible (false);
}

DownloadManagerWrapper::~DownloadManagerWrapper()
{
    manager.reset(); // before its look-and-feel (this) goes
    stopTimer();
}

bool DownloadManagerWrapper::hasBeenPainted()
{
    return anyWrapperPainted;
}

void DownloadManagerWrapper::resetHasBeenPaintedForTests()
{
    anyWrapperPainted = false;
}

juce::File DownloadManagerWrapper::downloadSettingsFile()
{
    return brackvane_utilities::SpecialFolders::userApplicationData().getChildFile ("Brackvane").getChildFile ("BrackvaneDownloads.xml");
}

void DownloadManagerWrapper::show (bool onlyCheck)
{
    // An open manager is kept along with its mode: `checkOnly` is not changed by a second call.
    if (manager != nullptr)
        return;

    checkOnly = onlyCheck;

    if (checkOnly)
        setVisible (false);
    else
        setShown (true);

    const auto message = juce::translate ("Login with your Brackvane account details to see available content downloads and updates.")
                         + "\n" + juce::translate ("You must do this to download presets and sound content");

    manager = std::make_unique<brackvane_utilities::DownloadManager> (downloadSettingsFile(), juce::String(),
                                                                       [this] { downloadManagerStateChanged(); }, message);

    // The manager has no parent yet and so inherits no look-and-feel from this wrapper. It is set
    // here, before the manager is added and laid out.
    if (&manager->getLookAndFeel() != this)
        manager->setLookAndFeel (this);

    addAndMakeVisible (*manager);

    // The lambda holds its own copy of the identifier and does not depend on the wrapper. With the
    // identifier "synth", the ids "synth" and "synth.presets" pass and "my.synth" does not.
    manager->setProductFilter ([identifier = productIdentifier] (const juce::ValueTree& product)
    {
        return product["id"].toString().startsWith (identifier);
    });

    manager->setCloseButton (juce::translate ("Close"), [this]
    {
        setShown (false);
        closeLater();
    });

    if (brackvane_utilities::DownloadUtils::isValidProductId (productIdentifier))
        manager->markProductDownloaded (productIdentifier, pluginVersion);

    if (manager->getLoginPage() != nullptr)
        manager->retrySignIn();

    // The class qualifier is needed because `Component` and `LookAndFeel` both have a `setColour`,
    // and an unqualified call would be ambiguous.
    juce::LookAndFeel::setColour (juce::Label::textColourId, juce::Colours::white);
    // The wrapper's own size has not changed, so no layout would follow by itself. This call gives
    // the new manager its bounds.
    resized();
}

void DownloadManagerWrapper::downloadManagerStateChanged()
{
    // `manager` is assigned after the constructor has returned, so a callback made during
    // construction finds null here and is dropped.
    if (manager == nullptr)
        return;

    manager->setVisible (true);

    if (manager->getParentComponent() != this)
        addAndMakeVisible (*manager);

    // The answer may come after the wrapper has been deleted, in which case the safe pointer is
    // null and the status is ignored.
    manager->checkStatusAsync ([safe = juce::Component::SafePointer<DownloadManagerWrapper> (this)] (Status status)
    {
        if (safe != nullptr)
            safe->reactToStatus (status);
    });
}

void DownloadManagerWrapper::reactToStatus (Status status)
{
    // The timer may have closed the manager between the status request and its answer.
    if (manager == nullptr)
        return;

    switch (status)
    {
        case Status::offline:
        case Status::upToDate:
            // `checkOnly` stays true even after the wrapper has shown itself for a sign-in or an
            // update. Once a later status is `upToDate`, such a wrapper therefore closes by
            // itself, while one opened with `show (false)` stays.
            if (checkOnly)
            {
                setShown (false);
                closeLater();
            }
            break;

        case Status::signingIn:
            if (checkOnly)
                setShown (false);
            break;

        case Status::needsSignIn:
        case Status::updatesAvailable:
            setShown (true);
            break;

        case Status::busy:
            break;
    }

    manager->setVisible (true);

    if (manager->getParentComponent() != this)
        addAndMakeVisible (*manager);
}

// Notifies the listener on each call, even if the visibility was already the same. The constructor
// and `timerCallback` call `setVisible` directly and so do not notify it.
void DownloadManagerWrapper::setShown (bool shouldBeVisible)
{
    setVisible (shouldBeVisible);

    if (listener != nullptr)
        listener->downloadManagerVisibilityChanged (*this);
}

void DownloadManagerWrapper::closeLater()
{
    // Never inside the manager's own button handler or state callback.
    startTimer (500);
}

void DownloadManagerWrapper::paint (juce::Graphics& g)
{
    anyWrapperPainted = true;
    g.fillAll (juce::Colour (0xbb000000));
    g.setColour (juce::Colour (0xff606678));
    // The panel is centred with the same arithmetic as in `resized`, so it lies exactly behind the
    // manager. In an 800 x 600 wrapper both offsets are 100; in one 500 wide the x offset is -50
    // and the sides are cut off.
    g.fillRect ((getWidth() - managerWidth) / 2, (getHeight() - managerHeight) / 2, managerWidth, managerHeight);
}

void DownloadManagerWrapper::resized()
{
    if (manager != nullptr)
        manager->setBounds ((getWidth() - managerWidth) / 2, (getHeight() - managerHeight) / 2, managerWidth, managerHeight);
}

void DownloadManagerWrapper::timerCallback()
{
    // JUCE timers repeat, so stopping first makes this a single close.
    stopTimer();

    if (manager != nullptr)
    {
        removeChildComponent (manager.get());
        manager.reset();
    }

    setVisible (false);
}

void DownloadManagerWrapper::setUpDownloadsListBox (juce::Component& listBox)
{
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff182130));
    listBox.setColour (juce::ListBox::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
}

void DownloadManagerWrapper::setUpDownloadButton (juce::TextButton& button, const juce::ValueTree& product)
{
    brackvane_utilities::setUpDefaultDownloadButton (button, product);
}

void DownloadManagerWrapper::setUpIgnoreButton (juce::TextButton& button, const juce::ValueTree& product)
{
    brackvane_utilities::setUpDefaultIgnoreButton (button, product);
}

void DownloadManagerWrapper::drawDownloadsListRow (juce::Component& listBox, const juce::ValueTree& products, int productIndex,
                                                   juce::Graphics& g, int width, int height, bool)
{
    brackvane_utilities::drawDefaultDownloadsListRow (listBox, products, productIndex, g, width, height, false);
}

} // namespace corvant
