#include "ContentInstaller.h"

#include "Crc32.h"
#include "utilities/GlobalSettings.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/AtomicFileWriter.h"
#include "utilities/platform/ChildFile.h"
#include "utilities/platform/FileStamp.h"
#include "utilities/platform/SpecialFolders.h"

#include <cstdio>
#include <map>
#include <unistd.h>
#include <utility>

namespace brackvane_utilities
{
namespace
{
constexpr int copyBufferBytes = 16384;

/** The largest manifest read (declared and inflated); a pack with a larger one fails. */
constexpr juce::int64 maxManifestBytes = 1 << 20;

juce::String normalisedName (const juce::ZipFile::ZipEntry& entry)
{
    return entry.filename.replaceCharacter ('\\', '/');
}

/** The path below a folder that a relative entry path names, or an empty text when it would
    leave the folder: absolute, a drive, or a ".." component. */
juce::String containedPath (const juce::String& path)
{
    if (path.isEmpty() || path.startsWithChar ('/') || (path.length() >= 2 && path[1] == ':'))
        return {};

    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        if (part == "..")
            return {};

    return path;
}

/** The target of a contained path inside the folder, or an empty file. */
juce::File targetInside (const juce::File& folder, const juce::String& path)
{
    const auto contained = containedPath (path);

    if (contained.isEmpty())
        return {};

    const auto target = childFile (folder, contained);
    return target.isAChildOf (folder) ? target : juce::File();
}

/** A zip archive without entries: nothing but its end record (with an optional comment). */
bool isEmptyArchive (const juce::File& file)
{
    juce::FileInputStream in (file);
    char signature[4] {};
    return in.openedOk() && in.read (signature, 4) == 4 && signature[0] == 'P' && signature[1] == 'K'
           && signature[2] == 5 && signature[3] == 6;
}

/** "a" -> a, 'a' -> a, "a -> a: an item loses a leading quote and then a trailing one. */
juce::String unquoted (juce::String item)
{
    const auto isQuote = [] (juce::juce_wchar c) { return c == '"' || c == '\''; };

    if (item.isNotEmpty() && isQuote (item[0]))
    {
        item = item.substring (1);

        if (item.isNotEmpty() && isQuote (item.getLastCharacter()))
            item = item.dropLastCharacters (1);
    }

    return item;
}

/** The files one pack has written so far, so that a pack that does not install whole leaves
    every file as it was. A file that a pack replaces is first kept under a hidden name beside
    it, and comes back when the pack fails; a file that a pack made is removed again. */
class PackChanges
{
public:
    /** Before a file is written: keeps the file it replaces (once per pack, the first time it
        is written). False when that fails, or a folder is in its place. */
    bool setAside (const juce::File& file)
    {
        if (formers.count (file) != 0)
            return true;

        if (file.isDirectory())
            return false;

        juce::File former;

        if (file.existsAsFile())
        {
            // Hidden and without the file's extension, so that a leftover (after a crash) is never taken for content.
            do
                former = childFile (file.getParentDirectory(), "." + file.getFileName() + ".former" + juce::String::toHexString (random.nextInt64()));
            while (former.exists());

            // A second name for the same bytes: the file stays in place until the new one replaces it.
            if (::link (file.getFullPathName().toRawUTF8(), former.getFullPathName().toRawUTF8()) != 0
                && std::rename (file.getFullPathName().toRawUTF8(), former.getFullPathName().toRawUTF8()) != 0)
                return false;
        }

        formers.emplace (file, former);
        return true;
    }

    /** The pack failed or stopped: every file it replaced comes back, every file it made goes. */
    void undo()
    {
        for (const auto& [file, former] : formers)
        {
            if (former != juce::File())
                std::rename (former.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
            else
                file.deleteFile();
        }

        formers.clear();
    }

    /** The pack is complete: the replaced files are dropped. */
    void keep()
    {
        for (const auto& [file, former] : formers)
            if (former != juce::File())
                former.deleteFile();

        formers.clear();
    }

private:
    std::map<juce::File, juce::File> formers; // written file -> the file it replaced, none when it is new
    juce::Random random;
};

/** Copies one entry into its target in one step; false when the entry can't be read whole, is
    longer than it says, doesn't match its checksum, overruns the budget, or the file can't be
    written inside the folder (links followed). */
bool writeEntry (juce::ZipFile& zip, int index, juce::uint32 crc, const juce::File& target, const juce::File& folder,
                 juce::int64& budget, PackChanges& changes)
{
    const auto* entry = zip.getEntry (index);
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

    if (entry == nullptr || in == nullptr)
        return false;

    AtomicFileWriter out (target, folder);
    juce::HeapBlock<char> buffer (copyBufferBytes);
    juce::int64 copied = 0;
    Crc32 checksum;

    for (;;)
    {
        const int n = in->read (buffer, copyBufferBytes);

        if (n <= 0)
            break;

        copied += n;

        if (copied > entry->uncompressedSize || copied > budget || ! out.write (buffer, (size_t) n))
            return false;

        checksum.update (buffer, (size_t) n);
    }

    budget -= copied;
    return copied == entry->uncompressedSize && checksum.get() == crc && changes.setAside (out.getDestination())
           && out.commit().wasOk();
}
} // namespace

//==============================================================================
ContentInstaller::ContentInstaller (const juce::StringArray& names, const juce::File& folder)
    : juce::Thread ("ContentInstaller"),
      productNames (names),
      contentFolder (folder),
      passLock ("content-" + GlobalSettings::lockNameFor (folder), folder.getChildFile (".install.lock")),
      self (this)
{
}

ContentInstaller::~ContentInstaller()
{
    foregroundWatcher.setFunction (nullptr);
    signalThreadShouldExit();
    notify();
    stopThread (10000);
    masterReference.clear();
}

juce::File ContentInstaller::getDefaultContentFolder()
{
    return SpecialFolders::userApplicationData().getChildFile ("Brackvane/Content");
}

void ContentInstaller::addDestination (const juce::String& key, const juce::File& folder)
{
    jassert (! isThreadRunning());
    folder.createDirectory();
    destinations[key] = folder;
}

bool ContentInstaller::isAcceptedName (const juce::File& file) const
{
    const auto name = file.getFileName();

    for (const auto& product : productNames)
        if (product.isNotEmpty() && name.startsWithIgnoreCase (product))
            return true;

    return false;
}

//==============================================================================
void ContentInstaller::startWorker()
{
    {
        const juce::ScopedLock sl (filesToInstallLock);
        passRequested = true;
    }

    if (isThreadRunning())
        notify();
    else
        startThread();

    if (passesOnForeground && ! watchingForeground && juce::MessageManager::existsAndIsCurrentThread())
    {
        watchingForeground = true;
        foregroundWatcher.setFunction ([this] (bool inFront)
                                       {
                                           if (inFront)
                                               startWorker();
                                       });
    }
}

void ContentInstaller::addFileToInstall (const juce::File& file)
{
    {
        const juce::ScopedLock sl (filesToInstallLock);
        filesToInstall.push_back (file);
    }

    startWorker();
}

void ContentInstaller::cancel()
{
    cancelRequested = true;
}

void ContentInstaller::run()
{
    while (! threadShouldExit())
    {
        bool pass = false;

        {
            const juce::ScopedLock sl (filesToInstallLock);
            pass = std::exchange (passRequested, false);
        }

        if (! pass)
        {
            wait (-1);
            continue;
        }

        cancelRequested = false;

        if (runPass() && ! threadShouldExit())
        {
            // A pack was still being written: look again once it had time to settle.
            wait (settleTimeMs);
            const juce::ScopedLock sl (filesToInstallLock);
            passRequested = true;
        }
    }
}

bool ContentInstaller::runPass()
{
    contentFolder.createDirectory();
    const NamedInterProcessLock::ScopedLockType held (passLock);

    int installed = 0;
    bool growing = false;

    const auto install = [this, &installed] (const juce::File& pack)
    {
        if (installed == 0)
            post (&ContentInstaller::installStartedCallback);

        return installContentFile (pack) == Outcome::installed;
    };

    juce::Array<juce::File> waiting;

    if (contentFolder.isDirectory())
        for (const auto& file : contentFolder.findChildFiles (juce::File::findFiles, false, "*.content"))
            if (isAcceptedName (file))
                waiting.add (file);

    for (const auto& pack : completeFiles (waiting, growing))
    {
        if (shouldStop())
            break;

        if (install (pack))
        {
            deletePack (pack);
            ++installed;
        }
    }

    std::vector<juce::File> queued;

    {
        const juce::ScopedLock sl (filesToInstallLock);
        queued.swap (filesToInstall);
    }

    for (const auto& file : queued)
    {
        if (shouldStop())
            break;

        if (isAcceptedName (file) && install (file))
            ++installed;
    }

    if (installed > 0)
        triggerAsyncUpdate();

    post (&ContentInstaller::installEndedCallback);
    return growing && ! shouldStop();
}

juce::Array<juce::File> ContentInstaller::completeFiles (const juce::Array<juce::File>& files, bool& growing)
{
    struct Seen { juce::File file; juce::int64 size; FileStamp stamp; };
    std::vector<Seen> recent;
    juce::Array<juce::File> complete;
    const auto now = juce::Time::currentTimeMillis();

    for (const auto& file : files)
    {
        const auto stamp = FileStamp::of (file);

        if (now - stamp.lastWriteMs >= settleTimeMs)
            complete.add (file);
        else
            recent.push_back ({ file, file.getSize(), stamp });
    }

    if (recent.empty())
        return complete;

    wait (settleTimeMs);

    for (const auto& seen : recent)
    {
        if (seen.file.getSize() == seen.size && FileStamp::of (seen.file) == seen.stamp)
            complete.add (seen.file);
        else
            growing = true;
    }

    return complete;
}

void ContentInstaller::deletePack (const juce::File& pack)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (! pack.exists() || pack.deleteFile())
            return;

        if (attempt < 4)
            wait (500);
    }
}

//==============================================================================
ContentInstaller::Outcome ContentInstaller::installContentFile (const juce::File& pack)
{
    postFile (&ContentInstaller::onInstallFileStarted, pack);

    const auto outcome = [this, &pack]
    {
        if (! pack.existsAsFile())
            return Outcome::failed;

        // Names are checked before the archive reader makes texts of them.
        const auto directory = ZipCentralDirectory::read (pack);

        for (const auto& entry : directory)
            if (! isStrictUtf8 (entry.name.data(), entry.name.size()))
                return Outcome::failed;

        juce::ZipFile zip (new juce::FileInputSource (pack));

        // No entries: an empty archive, or a file that is no readable archive at all.
        if (zip.getNumEntries() == 0)
            return isEmptyArchive (pack) ? Outcome::installed : Outcome::failed;

        // The file changed between the two readings.
        if ((size_t) zip.getNumEntries() != directory.size())
            return Outcome::failed;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (zip.getEntry (i)->filename == "manifest.txt")
                return installFromManifest (zip, directory, i);

        return installFromKeys (zip, directory);
    }();

    postFile (&ContentInstaller::onInstallFileEnded, pack);
    return outcome;
}

ContentInstaller::Outcome ContentInstaller::installFromKeys (juce::ZipFile& zip, const Directory& directory)
{
    Plan plan;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = normalisedName (*zip.getEntry (i));

        if (name.endsWithChar ('/') || ! name.startsWithChar ('$'))
            continue;

        juce::File target, folder;
        const auto key = name.upToLastOccurrenceOf ("$", true, false);

        if (auto exact = destinations.find (key); exact != destinations.end())
        {
            auto rest = name.fromLastOccurrenceOf ("$", false, false);

            if (rest.startsWithChar ('/'))
                rest = rest.substring (1);

            target = targetInside (exact->second, rest);
            folder = exact->second;
        }
        else
        {
            for (const auto& [prefix, prefixFolder] : destinations)
            {
                if (name.startsWith (prefix))
                {
                    target = targetInside (prefixFolder, name.substring (prefix.length()).trimCharactersAtStart ("/"));
                    folder = prefixFolder;
                    break;
                }
            }
        }

        if (target != juce::File())
            plan.push_back ({ i, target, folder });
    }

    return writePlan (zip, directory, plan);
}

ContentInstaller::Outcome ContentInstaller::installFromManifest (juce::ZipFile& zip, const Directory& directory, int manifestIndex)
{
    // Read whole, so capped before reading: as declared, and as it really inflates.
    if (zip.getEntry (manifestIndex)->uncompressedSize > maxManifestBytes)
        return Outcome::failed;

    std::unique_ptr<juce::InputStream> manifest (zip.createStreamForEntry (manifestIndex));

    if (manifest == nullptr)
        return Outcome::failed;

    juce::MemoryBlock bytes;
    manifest->readIntoMemoryBlock (bytes, (ssize_t) maxManifestBytes + 1);
    Crc32 checksum;
    checksum.update (bytes.getData(), bytes.getSize());

    if ((juce::int64) bytes.getSize() > maxManifestBytes || checksum.get() != directory[(size_t) manifestIndex].crc)
        return Outcome::failed;

    // UTF-16 text is taken as marked; anything else must be UTF-8 to become a text.
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const bool utf16 = bytes.getSize() >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));

    if (! utf16 && ! isStrictUtf8 (bytes.getData(), bytes.getSize()))
        return Outcome::failed;

    Plan plan;

    for (const auto& line : juce::StringArray::fromLines (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize())))
    {
        auto key = line.upToLastOccurrenceOf (":", false, false).trim();
        const auto items = line.fromLastOccurrenceOf (":", false, false).trim();
        const auto destination = destinations.find (key);

        for (const auto& token : juce::StringArray::fromTokens (items, ", ", "\""))
        {
            if (shouldStop())
                return Outcome::cancelled;

            if (destination == destinations.end())
                continue;

            // The item's folder with everything below it, keeping the item's own level.
            const auto prefix = unquoted (token).replaceCharacter ('\\', '/') + "/";

            for (int i = 0; i < zip.getNumEntries(); ++i)
            {
                const auto name = normalisedName (*zip.getEntry (i));

                if (name.length() > prefix.length() && name.startsWith (prefix) && ! name.endsWithChar ('/'))
                    if (const auto target = targetInside (destination->second, name); target != juce::File())
                        plan.push_back ({ i, target, destination->second });
            }
        }
    }

    return writePlan (zip, directory, plan);
}

ContentInstaller::Outcome ContentInstaller::writePlan (juce::ZipFile& zip, const Directory& directory, const Plan& plan)
{
    juce::int64 declared = 0;

    for (const auto& entry : plan)
        declared += juce::jmax ((juce::int64) 0, zip.getEntry (entry.index)->uncompressedSize);

    if (declared > maxBytesPerPack)
        return Outcome::failed;

    auto budget = maxBytesPerPack;
    PackChanges changes;

    for (const auto& entry : plan)
    {
        // A cancelled, damaged or cut pack leaves every file as it was; it is tried again later.
        if (shouldStop())
        {
            changes.undo();
            return Outcome::cancelled;
        }

        if (! writeEntry (zip, entry.index, directory[(size_t) entry.index].crc, entry.target, entry.folder, budget, changes))
        {
            changes.undo();
            return Outcome::failed;
        }
    }

    changes.keep();
    return Outcome::installed;
}

//==============================================================================
void ContentInstaller::handleAsyncUpdate()
{
    sendChangeMessage();

    if (contentInstalledCallback != nullptr)
        contentInstalledCallback();
}

void ContentInstaller::post (std::function<void()> ContentInstaller::* callback)
{
    if (this->*callback == nullptr)
        return;

    juce::MessageManager::callAsync ([weak = self, callback]
                                     {
                                         if (auto* installer = weak.get())
                                             if (installer->*callback != nullptr)
                                                 (installer->*callback)();
                                     });
}

void ContentInstaller::postFile (std::function<void (const juce::File&)> ContentInstaller::* callback, const juce::File& pack)
{
    if (this->*callback == nullptr)
        return;

    juce::MessageManager::callAsync ([weak = self, callback, pack]
                                     {
                                         if (auto* installer = weak.get())
                                             if (installer->*callback != nullptr)
                                                 (installer->*callback) (pack);
                                     });
}

} // namespace brackvane_utilities
