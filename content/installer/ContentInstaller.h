#pragma once

#include "ZipCentralDirectory.h"
#include "utilities/ProcessForegroundStateWatcher.h"
#include "utilities/platform/NamedInterProcessLock.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace brackvane_utilities
{

/** Installs content packs ("*.content" zip archives) into library folders, on a worker thread of
    its own.

    A pass takes the packs waiting in the content folder, then the files queued with
    addFileToInstall. Only files whose names begin with one of the product names (ignoring case)
    are installed. A pack in the content folder is deleted once it has installed completely; a
    queued pack is never deleted. A pack that can't be read, is cut short, holds an entry whose
    bytes don't match their checksum or whose name is not valid UTF-8, or whose files can't all
    be written counts as failed and stays where it is for a later pass. A pack that fails or is
    cancelled leaves every file as it was: the files it wrote are removed again and the files
    they replaced are put back (they wait beside them, hidden, until the pack is complete).
    Files in the content folder that are still growing (written in the last settle time and
    changing) are left for a pass that follows soon after.

    Packs come in two layouts. Key layout: each entry names its destination by a key at its start
    ("$Vantor 2$/Samples/Piano/C3.wav"), and goes below the key's folder. Manifest layout: a
    "manifest.txt" at the archive's root (UTF-8 or marked UTF-16, at most 1 MiB) holds lines
    "key: item, item ..."; each item is a folder of the archive that is extracted, with its own
    folder level, into the key's folder. Names
    are read with "\" taken as "/", and each is a name ("~" is no home folder); no entry reaches
    a file outside its folder, also not through a link, and the bytes one pack may write are
    capped.

    Set up (destinations, callbacks, limits) on the message thread before the first startWorker;
    from then on the worker reads them without a lock. Callbacks run on the message thread and
    are dropped when the installer is gone by then. Passes of every installer of every process
    that shares the content folder run one at a time (an inter-process lock is held per pass).
*/
class ContentInstaller : public juce::Thread,
                         public juce::ChangeBroadcaster,
                         public juce::AsyncUpdater
{
public:
    /** Does not start the worker: startWorker does. */
    explicit ContentInstaller (const juce::StringArray& productNames,
                               const juce::File& contentFolder = getDefaultContentFolder());

    /** Stops the worker (waiting up to 10 s), then drops callbacks still on their way. */
    ~ContentInstaller() override;

    /** The folder packs are downloaded into: "Brackvane/Content" in the user's application data. */
    static juce::File getDefaultContentFolder();

    //==============================================================================
    std::function<void()> installStartedCallback;   // before a pass's first pack
    std::function<void()> installEndedCallback;     // at the end of every pass
    std::function<void()> contentInstalledCallback; // after a pass that installed a pack
    std::function<void (const juce::File&)> onInstallFileStarted, onInstallFileEnded;

    /** Creates the folder and maps the key (a path prefix inside packs) to it. Set-up only. */
    void addDestination (const juce::String& key, const juce::File& folder);

    /** The most bytes one pack may write (declared sizes and bytes really written). Set-up only. */
    void setMaxBytesPerPack (juce::int64 bytes) noexcept { maxBytesPerPack = bytes; }

    /** How long a file in the content folder must keep its size to count as complete. Set-up only. */
    void setSettleTimeMs (int ms) noexcept { settleTimeMs = ms; }

    /** Whether the host coming to the foreground starts a pass (on unless turned off). Set-up only. */
    void setPassesOnForeground (bool shouldPass) noexcept { passesOnForeground = shouldPass; }

    static constexpr juce::int64 defaultMaxBytesPerPack = (juce::int64) 64 << 30;

    //==============================================================================
    /** Starts the worker if it is not running and asks it for a pass; a pass running now is
        followed by another. The first call also starts watching for the host coming to the
        foreground (each time it does, a pass runs). */
    void startWorker();

    /** Queues a file and asks for a pass; it is installed by the next pass that starts. */
    void addFileToInstall (const juce::File& file);

    /** Stops the running pass at its next entry; the pack it was installing is kept, and files
        queued for that pass are dropped. The next pass runs normally. */
    void cancel();

    enum class Outcome { installed, failed, cancelled };

    /** Installs one pack on the calling thread. */
    Outcome installContentFile (const juce::File& pack);

    /** The lock a pass holds; shared with every installer of the content folder. */
    NamedInterProcessLock& getPassLock() noexcept { return passLock; }

    /** Whether the file's name begins with one of the product names, ignoring case. */
    bool isAcceptedName (const juce::File& file) const;

    //==============================================================================
    void run() override;
    void handleAsyncUpdate() override;

protected:
    /** Whether the running pass stops: cancelled, or the worker asked to exit. Asked before each
        entry of a pack (virtual so that a test can stop a pack between two entries). */
    virtual bool shouldStop() const { return threadShouldExit() || cancelRequested.load(); }

private:
    struct PlannedEntry { int index; juce::File target, folder; }; // folder: the destination it stays in
    using Plan = std::vector<PlannedEntry>;
    using Directory = std::vector<ZipCentralDirectory::Entry>; // entry i of the pack's juce::ZipFile

    /** Writes the planned entries, capped, each checked against its checksum; on a failure or a
        stop every file is put back as it was before. */
    Outcome writePlan (juce::ZipFile& zip, const Directory& directory, const Plan& plan);

    /** One pass; true when a file was left because it was still growing. */
    bool runPass();

    /** The files that kept their size and time over the settle time (files last written
        longer ago than that count at once); growing is set when one did not. */
    juce::Array<juce::File> completeFiles (const juce::Array<juce::File>& files, bool& growing);

    void deletePack (const juce::File& pack);

    Outcome installFromKeys (juce::ZipFile& zip, const Directory& directory);
    Outcome installFromManifest (juce::ZipFile& zip, const Directory& directory, int manifestIndex);

    void post (std::function<void()> ContentInstaller::* callback);
    void postFile (std::function<void (const juce::File&)> ContentInstaller::* callback, const juce::File& pack);

    const juce::StringArray productNames;
    const juce::File contentFolder;
    std::map<juce::String, juce::File> destinations;
    juce::int64 maxBytesPerPack = defaultMaxBytesPerPack;
    int settleTimeMs = 1000;
    bool passesOnForeground = true, watchingForeground = false;

    NamedInterProcessLock passLock;

    juce::CriticalSection filesToInstallLock; // guards filesToInstall and passRequested
    std::vector<juce::File> filesToInstall;
    bool passRequested = false;
    std::atomic<bool> cancelRequested { false };

    ProcessForegroundStateWatcher foregroundWatcher;

    juce::WeakReference<ContentInstaller>::Master masterReference;
    friend class juce::WeakReference<ContentInstaller>;
    const juce::WeakReference<ContentInstaller> self;

    JUCE_DECLARE_NON_COPYABLE (ContentInstaller)
};

} // namespace brackvane_utilities
