#pragma once

#include "utilities/GlobalSettings.h"
#include "utilities/ValueTreePropertyChangeListener.h"

#include <juce_events/juce_events.h>

#include <map>

namespace brackvane_utilities
{

/** The account's products (one child of `products` per product) paired with the download
    history of the shared download settings file.

    Each product row carries "downloadedVersion" and "ignoredVersion" from the version lists
    "downloaded" and "ignored" of the settings file (texts of `id|version` tokens separated by
    white space). The rows follow the file at all times, also when another process rewrites it,
    and every change of the settings ends in a change message. Message thread.
*/
class DownloadsState : public juce::ChangeBroadcaster,
                       public ValueTreePropertyChangeListener
{
public:
    DownloadsState (const juce::File& settingsFile, juce::ValueTree products);

    /** A new state on the same settings file and the same product tree. */
    DownloadsState (const DownloadsState& other);

    ~DownloadsState() override;

    /** Records an entry of a version list; an id that is not a product id (DownloadUtils::isValidProductId)
        or a version holding a double quote is refused: the list could not hold it. */
    void setDownloadedVersion (const juce::String& productId, const juce::String& version);
    void setIgnoredVersion (const juce::String& productId, const juce::String& version);

    /** Ignores the product's current "version". */
    void ignoreProduct (const juce::ValueTree& product);

    /** Opens the product's download address in the browser; only when the browser was started,
        its current version is recorded as downloaded. */
    bool downloadInBrowser (const juce::ValueTree& product);

    /** "windowsURL64", else "windowsURL", every space written as "%20". */
    static juce::URL getDownloadURL (const juce::ValueTree& product);

    /** Whether a product that is not ignored at its version (or later) is newer than its
        download; `ignoreRevisions` compares 2 parts instead of 4. */
    bool hasUpdates (bool ignoreRevisions) const;

    bool getNotifyRevisions();
    juce::File getDownloadManagerPath();

    juce::ValueTree getProducts() const { return products; }
    GlobalSettings& getSettings() noexcept { return settings; }
    juce::ValueTree getSettingsTree() const { return settingsTree; }
    const juce::File& getSettingsFile() const noexcept { return settings.getFile(); }

    /** A version list as id -> version; later tokens win, a token without "|" has an empty
        version, and a token in double quotes (which may hold white space) loses its quotes. */
    static std::map<juce::String, juce::String> parseVersionList (const juce::String& text);

    /** Each entry as id "|" version and one space; an entry holding white space is written in
        double quotes. An entry that could not be read back (a double quote anywhere, a "|" in
        the id) is left out. */
    static juce::String formatVersionList (const std::map<juce::String, juce::String>& list);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void setVersion (const juce::Identifier& list, const juce::String& productId, const juce::String& version);
    void applyVersionLists();
    void applyVersionList (const juce::Identifier& list, const juce::Identifier& property);

    GlobalSettings settings;
    juce::ValueTree products;
    juce::ValueTree settingsTree;

    DownloadsState& operator= (const DownloadsState&) = delete;
};

} // namespace brackvane_utilities
