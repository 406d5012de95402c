#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace brackvane_utilities
{

class DownloadsState;

/** Hands a product to the maker's download-manager program, or to the browser. */
namespace DownloadUtils
{
    /** Starts the download-manager program named by "downloadManagerPath" with the single
        argument "--productID=" + id. Without a program, asks the user (asynchronously) whether
        to download in the browser instead; the question keeps its own copy of the state, so
        it outlives the download manager. Message thread; never blocks. */
    void launchDownloadInManagerOrAskToLaunchInBrowser (DownloadsState& state, const juce::ValueTree& product);

    /** What the user chose in that question: 1 ("Download in Browser") opens the product in
        the browser and records it; anything else does nothing. */
    void browserQuestionAnswered (int result, DownloadsState& state, const juce::ValueTree& product);

    /** The question's text, with the configured program name and web site. */
    juce::String missingProgramMessage();

    /** A product id that may be handed to a program: ^[A-Za-z0-9._-]+$. */
    bool isValidProductId (const juce::String& id);

    /** Opens an https address (loopback http too) in the browser; false when the address is
        not allowed or the browser could not be started. */
    bool openInBrowser (const juce::URL& url);

    /** Replaces the browser (tests); an empty function restores the desktop's. */
    void setBrowserOpener (std::function<bool (const juce::String& address)> opener);
} // namespace DownloadUtils

} // namespace brackvane_utilities
