#pragma once

#include "FileWatcher.h"
#include "platform/NamedInterProcessLock.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace brackvane_utilities
{

/** A value tree kept in an XML file that every instance on the machine shares, in this process
    or in others.

    Every change of the tree is written to the file at once (through AtomicFileWriter: a temporary
    file, every write checked, then a rename; a failed write leaves the old file and is reported
    through getLastError()) while an inter-process lock named after the file's path is held. Its
    lock file lies beside the settings file; when it can't be locked, nothing is written and that
    is reported. Before writing, the root properties that another process changed in the file since this
    object last read or wrote it are taken over, so that two processes writing different keys
    never lose each other's values. A change written by another process is noticed by a file
    watcher within about a second and the file's root properties are merged into the tree, which
    tells the tree's listeners. Child trees are kept but not merged.

    A file that exists but cannot be read as XML is never overwritten: it is moved aside (to
    "<name>.damaged", or a numbered variant) and reported through getLastError() and the logger,
    and a new tree starts. When it cannot even be moved aside, this object writes nothing.
*/
class GlobalSettings : public juce::ValueTree::Listener,
                       public FileWatcher::Listener
{
public:
    /** Opens (or creates) the settings file; see the class comment for damaged files. */
    explicit GlobalSettings (const juce::File& settingsFile);

    /** Writes nothing: every change is already on disk. */
    ~GlobalSettings() override;

    /** The root property, or a void value when there is none. */
    juce::var getProperty (const juce::Identifier& name);

    /** Sets a root property; when the value really changed, listeners are told and the file is
        written before this returns. */
    void setProperty (const juce::Identifier& name, const juce::var& value);

    /** Removes a root property; when it existed, listeners are told and the file is written. */
    void removeProperty (const juce::Identifier& name);

    /** Read-modify-write of one root property under one hold of the inter-process lock: the
        file is read first (so a value another process wrote a moment ago is the one changed),
        then `change` gets the current value (void when absent) and its result is set as with
        setProperty. No other writer can come in between. Returns the value set. */
    juce::var modifyProperty (const juce::Identifier& name, const std::function<juce::var (const juce::var&)>& change);

    /** The shared tree, for listening to it. Changes made through it are saved too, but only
        calls made while holding getLock() are safe from other threads. */
    juce::ValueTree getValueTree() { return tree; }

    /** The inter-process lock of the file, for callers that need several steps under one hold. */
    NamedInterProcessLock& getLock() noexcept { return lock; }

    const juce::File& getFile() const noexcept { return file; }

    /** The last problem with the file (a damaged file moved aside, a write that failed), or an
        empty text. */
    juce::String getLastError() const;

    /** The lock name for a path: h = h * 101 + each code point (64-bit, wrapping), as lowercase
        hexadecimal without leading zeros ("0" for 0). */
    static juce::String lockNameFor (const juce::File& file);

    /** The lock file of a settings file: hidden, beside it ("." + name + ".lock"). */
    static juce::File lockFileFor (const juce::File& file);

    // juce::ValueTree::Listener: every change saves.
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree& changedTree) override;
    void valueTreeRedirected (juce::ValueTree& changedTree) override;

    // FileWatcher::Listener: another process wrote the file.
    void fileChanged() override;

private:
    enum class ReadOutcome { parsed, missing, damaged };

    ReadOutcome readFile (std::unique_ptr<juce::XmlElement>& xml, juce::String& reason);
    void loadRootPropertiesFromFile();
    bool handleDamagedFile (const juce::String& reason);
    void save (const juce::Identifier* changedRootProperty);
    void takeOverOutsideChanges (const juce::NamedValueSet& fromFile, const juce::Identifier* except);
    bool writeFile();
    void reportProblem (const juce::String& problem);

    const juce::File file;
    FileWatcher watcher;
    juce::ValueTree tree;
    NamedInterProcessLock lock;
    bool loading = false;

    juce::NamedValueSet syncedProperties; // root properties as last read from or written to the file
    bool writesBlocked = false;           // a damaged file could not be moved aside
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (GlobalSettings)
};

} // namespace brackvane_utilities
