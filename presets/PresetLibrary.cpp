#include "PresetLibrary.h"

#include "PresetIds.h"

#include "model/CorvantParameterManager.h"
#include "model/VantorInstrumentDocument.h"
#include "utilities/platform/CanonicalFile.h"
#include "utilities/platform/FileKind.h"

#include <cstring>
#include <set>
#include <string_view>

namespace corvant
{

namespace
{
// Metadata keys of an instrument file and the record properties they fill, in record order.
struct MetaKey
{
    const char* key;
    const juce::Identifier& property;
};

const MetaKey metaKeys[] = {
    { "author", PresetIds::manufacturer },
    { "pack", PresetIds::pack },
    { "category", PresetIds::category },
    { "style", PresetIds::style },
    { "character", PresetIds::character },
    { "comment", PresetIds::description },
    { "icon", PresetIds::icon },
};

/** Up to `limit` bytes from the start of the file; false when it can't be opened. */
bool readHead (const juce::File& file, juce::int64 limit, juce::MemoryBlock& bytes)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    bytes.reset();
    in.readIntoMemoryBlock (bytes, (ssize_t) limit);
    return true;
}

/** True when the bytes stop inside the start tag of their outer element: after the declaration,
    comments and processing instructions, the element's "<" has no ">" after it outside quoted
    attribute values. A base-64 icon can make that tag longer than any head. */
bool endsInsideOuterStartTag (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    auto start = text.find ('<');

    for (; start != std::string_view::npos; start = text.find ('<', start))
    {
        const auto markup = text.substr (start);
        const char* close = markup.rfind ("<!--", 0) == 0 ? "-->" : markup.rfind ("<?", 0) == 0 ? "?>" : nullptr;

        if (close == nullptr)
            break;

        const auto end = text.find (close, start + 2);

        if (end == std::string_view::npos)
            return false;

        start = end + std::strlen (close);
    }

    if (start == std::string_view::npos || text.compare (start, 2, "<!") == 0)
        return false;

    char quote = 0;

    for (auto i = start + 1; i < text.size(); ++i)
    {
        const char c = text[i];

        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return false;
    }

    return true;
}

// A scan job reads every file through one document of its own: making a document costs more
// than reading a file's metadata.
thread_local Morvex::VantorInstrumentDocument* scanDocument = nullptr;

/** The metadata tree of the bytes through an instrument document; `found` tells whether the
    outer element carried any metadata attribute. */
juce::ValueTree readMetaData (const juce::MemoryBlock& bytes, bool& found)
{
    std::unique_ptr<Morvex::VantorInstrumentDocument> own;
    auto* document = scanDocument;

    if (document == nullptr)
    {
        own = std::make_unique<Morvex::VantorInstrumentDocument> (Morvex::CorvantParameterManager::getInstance());
        document = own.get();
    }

    juce::MemoryInputStream stream (bytes, false);
    auto meta = document->readMetaData (stream);
    found = document->wasMetaDataFound();
    return meta;
}
} // namespace

//==============================================================================
PresetLibrary::PresetLibrary()
    : TaggedLibrary (PresetIds::PRESETS)
{
}

PresetLibrary::~PresetLibrary()
{
    cancelScan();
}

void PresetLibrary::cancelScan()
{
    loadTask.reset();
}

void PresetLibrary::setSearchFolders (const juce::Array<juce::File>& folders, const juce::String& newWildcard)
{
    searchFolders = folders;
    wildcard = newWildcard;
}

bool PresetLibrary::isScanning() const
{
    return loadTask != nullptr && loadTask->isRunning();
}

void PresetLibrary::reload()
{
    cancelScan();
    library.removeAllChildren (nullptr);
    loadTask = std::make_unique<PresetLoadTask> (*this);
}

juce::String PresetLibrary::nameForFile (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::String PresetLibrary::makeTagString (const juce::ValueTree& metaData)
{
    juce::StringArray parts;

    for (auto* key : { "author", "pack", "category", "style", "character" })
    {
        const auto text = metaData[key].toString();

        if (! text.containsOnly (" \t\r\n"))
            parts.add (text);
    }

    auto tags = parts.joinIntoString ("|");

    for (auto* separator : { ", ", ",", "; ", ";", " / ", "/ ", " /" })
        tags = tags.replace (separator, "|");

    return tags;
}

bool PresetLibrary::readPresetInfo (const juce::File& file, juce::ValueTree& preset)
{
    juce::int64 size = 0;

    // Never open anything but a regular file: a FIFO or device would block or never end.
    if (brackvane_utilities::getFileKind (file, &size) != brackvane_utilities::FileKind::regular)
        return false;

    juce::MemoryBlock bytes;

    if (! readHead (file, metaDataHeadBytes, bytes))
        return false;

    if (size > (juce::int64) bytes.getSize() && endsInsideOuterStartTag (bytes) && ! readHead (file, wholeFileLimit, bytes))
        return false;

    bool found = false;
    auto meta = readMetaData (bytes, found);

    if (! meta.isValid())
        return false;

    // No metadata attributes: older files keep it in their rows, which needs the whole document.
    if (! found && size > (juce::int64) bytes.getSize() && size <= wholeFileLimit
        && readHead (file, wholeFileLimit, bytes))
    {
        auto whole = readMetaData (bytes, found);

        if (whole.isValid())
            meta = whole;
    }

    preset.setProperty (PresetIds::name, nameForFile (file), nullptr);
    preset.setProperty (PresetIds::path, file.getFullPathName(), nullptr);

    for (const auto& entry : metaKeys)
        preset.setProperty (entry.property, meta[entry.key], nullptr);

    preset.setProperty (PresetIds::tags, makeTagString (meta), nullptr);
    return true;
}

bool PresetLibrary::isTagsProperty (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return tree.isValid() && tree.hasType (PresetIds::PRESET) && property == PresetIds::tags;
}

bool PresetLibrary::hasTags (const juce::ValueTree& child)
{
    return child.isValid() && child.hasType (PresetIds::PRESET) && child[PresetIds::tags].toString().isNotEmpty();
}

//==============================================================================
PresetLibrary::PresetLoadTask::PresetLoadTask (PresetLibrary& o)
    : owner (o), folders (o.searchFolders), patterns (o.wildcard)
{
    wildcards.addTokens (patterns, ";,", "\"'");
    wildcards.trim();
    wildcards.removeEmptyStrings();

    if (folders.isEmpty())
    {
        finished = true;
        return;
    }

    started = true;
    startTask ([this] { run(); });
}

PresetLibrary::PresetLoadTask::~PresetLoadTask()
{
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }

    finished = true;
    waitForTask();

    const juce::ScopedLock sl (pendingLock);
    pending.clear();
}

void PresetLibrary::PresetLoadTask::scanFolder (const juce::File& root, juce::Array<juce::File>& files,
                                               std::set<juce::String>& visited)
{
    // Links are followed, but nothing is visited twice: not a folder already seen (a link back up
    // the tree, or into another search folder), nor a file already listed under another path.
    const auto firstVisit = [&visited] (const juce::File& file)
    {
        const auto real = brackvane_utilities::getCanonicalFile (file);
        return real != juce::File() && visited.insert (real.getFullPathName()).second;
    };

    std::function<void (const juce::File&)> walk = [&] (const juce::File& folder)
    {
        if (! firstVisit (folder))
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            if (finished)
                return;

            const auto& file = entry.getFile();

            if (entry.isDirectory())
                walk (file);
            else if (wildcards.size() > 0)
                for (const auto& w : wildcards)
                    if (file.getFileName().matchesWildcard (w, ! juce::File::areFileNamesCaseSensitive()))
                    {
                        if (firstVisit (file))
                            files.add (file);

                        break;
                    }
        }
    };

    walk (root);
}

void PresetLibrary::PresetLoadTask::run()
{
    Morvex::VantorInstrumentDocument document (Morvex::CorvantParameterManager::getInstance());
    const juce::ScopedValueSetter<Morvex::VantorInstrumentDocument*> useDocument (scanDocument, &document);
    juce::Array<juce::File> files;
    std::set<juce::String> visited; // canonical paths, shared by every search folder

    for (const auto& folder : folders)
    {
        if (finished)
            return;

        if (folder.isDirectory())
            scanFolder (folder, files, visited);
    }

    for (const auto& file : files)
    {
        if (finished)
            return;

        auto record = createPresetTree (file);

        if (record.isValid())
        {
            const juce::ScopedLock sl (pendingLock);
            pending.add (record);
            triggerAsyncUpdate();
        }
    }

    finished = true;
}

juce::ValueTree PresetLibrary::PresetLoadTask::createPresetTree (const juce::File& file)
{
    juce::ValueTree record (PresetIds::PRESET);
    record.setProperty (PresetIds::name, nameForFile (file), nullptr);
    record.setProperty (PresetIds::path, file.getFullPathName(), nullptr);

    return owner.readPresetInfo (file, record) ? record : juce::ValueTree();
}

void PresetLibrary::PresetLoadTask::handleAsyncUpdate()
{
    juce::Array<juce::ValueTree> batch;
    {
        const juce::ScopedLock sl (pendingLock);
        batch.swapWith (pending);
    }

    for (auto& record : batch)
        owner.library.appendChild (record, nullptr);
}

void PresetLibrary::PresetLoadTask::taskFinished()
{
    stopTimer();
    handleUpdateNowIfNeeded();

    // Deletes this task.
    owner.loadTask.reset();
}

} // namespace corvant
