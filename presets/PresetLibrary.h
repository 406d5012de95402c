#pragma once

#include "TaggedLibrary.h"
#include "TaskRunner.h"

#include <memory>
#include <set>

namespace corvant
{

/** The process-wide model of the instrument presets: one "PRESET" record per instrument file of
    the search folders, as children of a "PRESETS" tree, with the tag index of TaggedLibrary.

    reload() rescans on one background job at a time; records reach the tree in batches on the
    message thread. Every operation but readPresetInfo belongs to the message thread.
*/
class PresetLibrary : public TaggedLibrary
{
public:
    /** Bytes read from the start of a file to find the metadata on its outer element; when the
        outer element's start tag runs past them, the file is read on up to wholeFileLimit. */
    static constexpr juce::int64 metaDataHeadBytes = 64 * 1024;

    /** Largest file loaded whole when its outer element carries no metadata. */
    static constexpr juce::int64 wholeFileLimit = 16 * 1024 * 1024;

    PresetLibrary();

    /** Stops a running scan (waiting for the file under way), then frees everything. */
    ~PresetLibrary() override;

    /** Stores the folders and the ";"-separated file patterns of the next scan. */
    virtual void setSearchFolders (const juce::Array<juce::File>& folders, const juce::String& wildcard);

    /** Reads the file's metadata into the record; false (record untouched) for anything that is
        not a regular file holding an XML document whose outer element parses. Any thread. */
    virtual bool readPresetInfo (const juce::File& file, juce::ValueTree& preset);

    virtual juce::String getWildcard() const { return wildcard; }

    /** Stops a running scan, removes every record and starts a new scan (no job without folders). */
    virtual void reload();

    bool isTagsProperty (const juce::ValueTree& tree, const juce::Identifier& property) override;
    bool hasTags (const juce::ValueTree& child) override;

    /** True while a scan job has not returned. */
    bool isScanning() const;

    /** The tag text of the metadata values (author, pack, category, style, character). */
    static juce::String makeTagString (const juce::ValueTree& metaData);

    /** The file name without its extension ("Pad.old" for "Pad.old.xml"). */
    static juce::String nameForFile (const juce::File& file);

    class PresetLoadTask;

protected:
    /** Stops and deletes the load task; a subclass whose readPresetInfo the job calls does this
        in its own destructor. */
    void cancelScan();

private:
    juce::String wildcard;
    juce::Array<juce::File> searchFolders;
    std::unique_ptr<PresetLoadTask> loadTask;

    friend class PresetLoadTask;

    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};

/** One scan: its job walks copies of the folders and wildcard on a background thread and hands
    finished records over under a lock; the message thread appends them. */
class PresetLibrary::PresetLoadTask : public TaskRunner,
                                      public juce::AsyncUpdater
{
public:
    explicit PresetLoadTask (PresetLibrary& owner);

    /** Delivers what is queued, asks the job to stop and waits for it. */
    ~PresetLoadTask() override;

    /** A detached record for the file, or an invalid tree when the file has no metadata. */
    virtual juce::ValueTree createPresetTree (const juce::File& file);

    void taskFinished() override;
    void handleAsyncUpdate() override;

    bool isRunning() const noexcept { return started && ! finished; }

private:
    void run();
    void scanFolder (const juce::File& root, juce::Array<juce::File>& files, std::set<juce::String>& visited);

    PresetLibrary& owner;
    const juce::Array<juce::File> folders;
    const juce::String patterns;
    juce::StringArray wildcards;
    bool started = false;

    juce::Array<juce::ValueTree> pending;
    juce::CriticalSection pendingLock;
};

} // namespace corvant
