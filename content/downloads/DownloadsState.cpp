/*
 * Joins a product tree to the version lists in a settings file and answers whether updates are
 * pending. Reading goes from list text through parseVersionList into the matching product rows;
 * writing goes through setVersion, which edits the list in the settings and leaves the rows alone.
 * The rows catch up in valueTreePropertyChanged, which then notifies listeners. hasUpdates
 * therefore looks at the rows only and never parses the lists itself.
 */
#include "DownloadsState.h"
#include "DownloadUtils.h"

#include "utilities/VersionNumber.h"

namespace brackvane_utilities
{

namespace
{
const juce::Identifier downloadedKey ("downloaded");
const juce::Identifier ignoredKey ("ignored");
const juce::Identifier notifyRevisionsKey ("notifyRevisions");
const juce::Identifier downloadManagerPathKey ("downloadManagerPath");
// Properties of a product row. applyVersionList writes the downloaded and ignored versions; "id"
// and "version" are only read here.
const juce::Identifier idProperty ("id");
const juce::Identifier versionProperty ("version");
const juce::Identifier downloadedVersionProperty ("downloadedVersion");
const juce::Identifier ignoredVersionProperty ("ignoredVersion");

std::int64_t versionOf (const juce::ValueTree& product, const juce::Identifier& property, int numParts)
{
    // A missing property reads as an empty string, so rows without history need no separate check
    // by the caller.
    return versionStringToComparable (product[property].toString(), numParts);
}

const char* const listBreaks = " \n\r\t";

/** Whether an entry reads back as written: no double quote anywhere and no "|" in the id (a
    token with white space is written in quotes). */
bool readsBack (const juce::String& id, const juce::String& version)
{
    // A "|" is harmless in the version because parsing splits at the first one: "a|1|2" gives id
    // "a" and version "1|2".
    return ! id.containsAnyOf ("\"|") && ! version.containsChar ('"');
}
} // namespace

DownloadsState::DownloadsState (const juce::File& settingsFile, juce::ValueTree productTree)
    : settings (settingsFile),
      products (std::move (productTree)),
      settingsTree (settings.getValueTree())
{
    // The rows are filled before the listener is added, so a new state starts complete without
    // sending itself a change.
    applyVersionLists();
    settingsTree.addListener (this);
}

// Delegating gives the copy its own settings object and its own listener registration. The
// ValueTree handle still refers to the same product rows, so both states write to them. Change
// listeners of the other state are not carried over.
DownloadsState::DownloadsState (const DownloadsState& other)
    : DownloadsState (other.getSettingsFile(), other.products)
{
}

DownloadsState::~DownloadsState()
{
    settingsTree.removeListener (this);
}

std::map<juce::String, juce::String> DownloadsState::parseVersionList (const juce::String& text)
{
    juce::StringArray tokens;
    // Quote characters keep white space inside a token and stay part of it until unquoted()
    // removes them. For example, amp|1.2 "eq|2.0 beta" yields amp with 1.2 and eq with "2.0 beta".
    tokens.addTokens (text, listBreaks, "\"");

    std::map<juce::String, juce::String> list;

    for (const auto& token : tokens)
    {
        const auto entry = token.unquoted();

        if (entry.isEmpty())
            continue;

        list[entry.upToFirstOccurrenceOf ("|", false, false)] = entry.fromFirstOccurrenceOf ("|", false, false);
    }

    return list;
}

juce::String DownloadsState::formatVersionList (const std::map<juce::String, juce::String>& list)
{
    juce::String text;

    for (const auto& [id, version] : list)
    {
        // Skipping the entry protects its neighbours: a stray quote would change how the rest of
        // the text is split.
        if (! readsBack (id, version))
            continue;

        if (id.containsAnyOf (listBreaks) || version.containsAnyOf (listBreaks))
            text << "\"" << id << "|" << version << "\" ";
        else
            text << id << "|" << version << " ";
    }

    return text;
}

void DownloadsState::setVersion (const juce::Identifier& list, const juce::String& productId, const juce::String& version)
{
    // Ids come from the service and from callers: only a product id is recorded.
    if (! DownloadUtils::isValidProductId (productId) || ! readsBack (productId, version))
        return;

    // One hold of the file's lock from the read to the write: no other process can slip in.
    settings.modifyProperty (list, [&] (const juce::var& current)
    {
        auto entries = parseVersionList (current.toString());
        entries[productId] = version;
        return juce::var (formatVersionList (entries));
    });
}

void DownloadsState::setDownloadedVersion (const juce::String& productId, const juce::String& version)
{
    setVersion (downloadedKey, productId, version);
}

void DownloadsState::setIgnoredVersion (const juce::String& productId, const juce::String& version)
{
    setVersion (ignoredKey, productId, version);
}

void DownloadsState::ignoreProduct (const juce::ValueTree& product)
{
    setIgnoredVersion (product[idProperty].toString(), product[versionProperty].toString());
}

bool DownloadsState::downloadInBrowser (const juce::ValueTree& product)
{
    // The result reports only whether the browser was started. A failed start leaves the history
    // alone, so the product still counts as an update.
    if (! DownloadUtils::openInBrowser (getDownloadURL (product)))
        return false;

    setDownloadedVersion (product[idProperty].toString(), product[versionProperty].toString());
    return true;
}

juce::URL DownloadsState::getDownloadURL (const juce::ValueTree& product)
{
    // The choice depends on the property being present, not on its content.
    const auto address = product.hasProperty ("windowsURL64") ? product["windowsURL64"].toString()
                                                              : product["windowsURL"].toString();
    return juce::URL (address.replace (" ", "%20"));
}

bool DownloadsState::hasUpdates (bool ignoreRevisions) const
{
    const int numParts = ignoreRevisions ? 2 : 4;

    for (const auto& product : products)
    {
        const auto ignored = versionOf (product, ignoredVersionProperty, 4);

        if (ignored != 0 && ignored >= versionOf (product, versionProperty, 4))
            continue;

        if (versionOf (product, downloadedVersionProperty, numParts) < versionOf (product, versionProperty, numParts))
            return true;
    }

    return false;
}

bool DownloadsState::getNotifyRevisions()
{
    return (bool) settings.getProperty (notifyRevisionsKey);
}

juce::File DownloadsState::getDownloadManagerPath()
{
    const auto path = settings.getProperty (downloadManagerPathKey).toString();
    // juce::File expects an absolute path, so an empty or relative setting becomes an empty File
    // instead.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void DownloadsState::applyVersionLists()
{
    applyVersionList (downloadedKey, downloadedVersionProperty);
    applyVersionList (ignoredKey, ignoredVersionProperty);
}

void DownloadsState::applyVersionList (const juce::Identifier& list, const juce::Identifier& property)
{
    for (const auto& [id, version] : parseVersionList (settings.getProperty (list).toString()))
    {
        // Ids without a matching row are passed over here but remain in the settings, ready for a
        // tree that has them.
        auto product = products.getChildWithProperty (idProperty, id);

        if (product.isValid())
            product.setProperty (property, version, nullptr);
    }
}

void DownloadsState::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // ValueTree listeners also hear about changes in child nodes; only properties of the settings
    // root matter here.
    if (tree != settingsTree)
        return;

    if (property == downloadedKey || property == ignoredKey)
        applyVersionLists();

    // Sent after the rows are updated, so a listener that calls hasUpdates sees the new versions.
    // ChangeBroadcaster delivers it asynchronously and may merge several changes into one message.
    sendChangeMessage();
}

} // namespace brackvane_utilities
