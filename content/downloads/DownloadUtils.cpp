/*
 * Decides whether a product goes to the external download program or to a web browser. The program
 * is preferred when its file exists; otherwise the user is asked, and a positive answer goes to
 * the state's `downloadInBrowser`. `openInBrowser` checks the address and then uses a replaceable
 * opener, or `ExternalOpener` if none is set. That opener is shared by the whole process and
 * guarded by a mutex.
 */
#include "DownloadUtils.h"
#include "DownloadsState.h"
#include "WebServiceConfig.h"

#include "utilities/platform/ExternalOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace brackvane_utilities
{

namespace
{
struct BrowserOpener
{
    std::mutex lock;
    std::function<bool (const juce::String&)> open;
};

BrowserOpener& browserOpener()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe, so the lock exists before anyone can take it.
    static BrowserOpener instance;
    return instance;
}
} // namespace

juce::String DownloadUtils::missingProgramMessage()
{
    const auto config = WebServiceConfig::get();
    // The web site is put in after translation, so a translated text must keep the word WEBSITE
    // unchanged for the replacement to find it.
    return juce::translate ("Please re-install the") + " " + config.downloadManagerName + " "
           + juce::translate ("from WEBSITE or click below to download the item using a web browser.").replace ("WEBSITE", config.website);
}

bool DownloadUtils::isValidProductId (const juce::String& id)
{
    // The empty test is needed because `containsOnly` is true for an empty string. "pack-2.1"
    // passes, while "my pack" fails on its space, as would a slash or a quote.
    return id.isNotEmpty() && id.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-");
}

void DownloadUtils::setBrowserOpener (std::function<bool (const juce::String&)> opener)
{
    const std::lock_guard<std::mutex> guard (browserOpener().lock);
    browserOpener().open = std::move (opener);
}

bool DownloadUtils::openInBrowser (const juce::URL& url)
{
    const auto address = url.toString (true);

    // The check comes before either opener is chosen, so a replacement opener also receives
    // allowed addresses only.
    if (! ExternalOpener::isAllowedWebAddress (address))
        return false;

    // The function is copied under the lock and called after its release. An opener that itself
    // calls `setBrowserOpener` would otherwise deadlock, as `std::mutex` is not recursive.
    std::function<bool (const juce::String&)> open;

    {
        const std::lock_guard<std::mutex> guard (browserOpener().lock);
        open = browserOpener().open;
    }

    return open ? open (address) : ExternalOpener::openWebAddress (address);
}

void DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (DownloadsState& state, const juce::ValueTree& product)
{
    const auto program = state.getDownloadManagerPath();
    const auto id = product["id"].toString();

    if (program != juce::File() && program.existsAsFile())
    {
        // The program does the download and records it itself; a refused id starts nothing.
        if (isValidProductId (id))
            ExternalOpener::startProgram (program, { "--productID=" + id });

        return;
    }

    // The box returns at once and its callback runs later, when the caller's `state` may be gone.
    // The shared pointer keeps the copy alive for as long as the callback exists, and lets the
    // non-mutable lambda pass it on as a non-const reference.
    auto copy = std::make_shared<DownloadsState> (state);

    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                        juce::translate ("Unable to Find Download Manager"),
                                        missingProgramMessage(),
                                        juce::translate ("Download in Browser"),
                                        juce::translate ("Cancel"),
                                        nullptr,
                                        juce::ModalCallbackFunction::create ([copy, product] (int result)
                                        {
                                            browserQuestionAnswered (result, *copy, product);
                                        }));
}

void DownloadUtils::browserQuestionAnswered (int result, DownloadsState& state, const juce::ValueTree& product)
{
    if (result == 1)
        state.downloadInBrowser (product);
}

} // namespace brackvane_utilities
