/*
 * Keeps a settings tree and its XML file in step while several processes may write the file.
 * Setters change the tree, whose listener callbacks run save(): it reads the file, merges what
 * others changed and writes the whole tree back. fileChanged() and modifyProperty() first bring
 * the file's root properties into the tree. syncedProperties, the root properties last seen in the
 * file, tells outside changes from own ones, and `loading` stops a merge from saving itself. The
 * lock is entered again when a setter leads to save(), so it has to be re-entrant.
 */
#include "GlobalSettings.h"
#include "DamagedFile.h"
#include "XmlText.h"
#include "platform/AtomicFileWriter.h"

namespace brackvane_utilities
{

namespace
{
juce::NamedValueSet rootProperties (const juce::ValueTree& tree)
{
    juce::NamedValueSet result;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        result.set (name, tree.getProperty (name));
    }

    return result;
}

/** The file holds every value as text, so values are compared in that form: an int 5 in memory
    and "5" read back are the same value. */
bool sameValue (const juce::var* a, const juce::var* b)
{
    // A missing property equals only another missing one; a property that exists with an empty
    // text still differs from it.
    if (a == nullptr || b == nullptr)
        return a == b;

    return a->toString() == b->toString();
}

/** Every lone "\n" becomes "\r\n"; an existing "\r\n" stays. */
juce::String withCrLf (const juce::String& text)
{
    // Going through "\n" first keeps existing pairs whole: "a\r\nb\n" becomes "a\nb\n" and then
    // "a\r\nb\r\n", where a direct replacement would make "\r\r\n" of the first pair.
    return text.replace ("\r\n", "\n").replace ("\n", "\r\n");
}
} // namespace

GlobalSettings::GlobalSettings (const juce::File& settingsFile)
    : file (settingsFile),
      watcher (settingsFile),
      tree ("SETTINGS"),
      lock (lockNameFor (settingsFile), lockFileFor (settingsFile))
{
    const NamedInterProcessLock::ScopedLockType sl (lock);

    if (file.getFullPathName().isEmpty() || ! file.exists())
        file.getParentDirectory().createDirectory();

    std::unique_ptr<juce::XmlElement> xml;
    juce::String reason;
    const auto outcome = readFile (xml, reason);

    if (outcome == ReadOutcome::parsed)
        tree = juce::ValueTree::fromXml (*xml);
    else if (outcome == ReadOutcome::damaged)
        handleDamagedFile (reason);

    if (! tree.isValid())
        tree = juce::ValueTree ("SETTINGS");

    syncedProperties = rootProperties (tree);
    writeFile(); // from now on the file exists in its normal form

    // Listening starts only now, so the set-up above triggers no save().
    tree.addListener (this);
    watcher.addListener (this);
}

GlobalSettings::~GlobalSettings()
{
    tree.removeListener (this);
}

juce::var GlobalSettings::getProperty (const juce::Identifier& name)
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    return tree.getProperty (name);
}

void GlobalSettings::setProperty (const juce::Identifier& name, const juce::var& value)
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    tree.setProperty (name, value, nullptr); // a real change saves from the listener, still locked
}

void GlobalSettings::removeProperty (const juce::Identifier& name)
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    tree.removeProperty (name, nullptr);
}

juce::String GlobalSettings::getLastError() const
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    return lastError;
}

juce::String GlobalSettings::lockNameFor (const juce::File& settingsFile)
{
    juce::uint64 h = 0;

    for (auto p = settingsFile.getFullPathName().getCharPointer(); ! p.isEmpty(); ++p)
        h = h * 101 + (juce::uint64) *p;

    if (h == 0)
        return "0";

    juce::String name;

    // Each pass puts the lowest four bits in front of the text, so the highest digit ends up
    // first. For "/a" the hash is 47 * 101 + 97 = 4844, which gives "12ec".
    for (; h != 0; h >>= 4)
        name = juce::String::charToString ("0123456789abcdef"[h & 15]) + name;

    return name;
}

juce::File GlobalSettings::lockFileFor (const juce::File& settingsFile)
{
    if (settingsFile == juce::File())
        return {};

    return settingsFile.getSiblingFile ("." + settingsFile.getFileName() + ".lock");
}

void GlobalSettings::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A change in a child tree passes null: its property may share a name with a root property,
    // which must still take part in the merge.
    save (changedTree == tree ? &property : nullptr);
}

void GlobalSettings::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)           { save (nullptr); }
void GlobalSettings::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)    { save (nullptr); }
void GlobalSettings::valueTreeChildOrderChanged (juce::ValueTree&, int, int)            { save (nullptr); }
void GlobalSettings::valueTreeParentChanged (juce::ValueTree&)                          { save (nullptr); }
void GlobalSettings::valueTreeRedirected (juce::ValueTree&)                             { save (nullptr); }

juce::var GlobalSettings::modifyProperty (const juce::Identifier& name, const std::function<juce::var (const juce::var&)>& change)
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    loadRootPropertiesFromFile();

    const auto value = change (tree.getProperty (name));
    // `loading` is off again here, so a changed value is saved by the listener while the lock is
    // still held.
    tree.setProperty (name, value, nullptr);
    return value;
}

void GlobalSettings::fileChanged()
{
    const NamedInterProcessLock::ScopedLockType sl (lock);
    loadRootPropertiesFromFile();
}

// Makes the root properties match the file, so unlike takeOverOutsideChanges() it also replaces
// values this object has not managed to save.
void GlobalSettings::loadRootPropertiesFromFile()
{
    // The tree changes below tell the users' listeners but save nothing.
    const juce::ScopedValueSetter<bool> whileLoading (loading, true);

    std::unique_ptr<juce::XmlElement> xml;
    juce::String reason;

    if (readFile (xml, reason) != ReadOutcome::parsed)
        return; // a damaged file changes nothing; the next save sets it aside

    juce::NamedValueSet fromFile;
    fromFile.setFromXmlAttributes (*xml);

    // Backwards, because a removal shifts the later indices down.
    for (int i = tree.getNumProperties(); --i >= 0;)
        if (const auto name = tree.getPropertyName (i); ! fromFile.contains (name))
            tree.removeProperty (name, nullptr);

    for (const auto& property : fromFile)
        if (! sameValue (tree.getPropertyPointer (property.name), &property.value))
            tree.setProperty (property.name, property.value, nullptr);

    syncedProperties = fromFile;
}

GlobalSettings::ReadOutcome GlobalSettings::readFile (std::unique_ptr<juce::XmlElement>& xml, juce::String& reason)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return ReadOutcome::missing;

    if (file.existsAsFile() && file.getSize() == 0)
        return ReadOutcome::missing; // nothing in it to keep

    xml = parseXmlFile (file, &reason);
    return xml != nullptr ? ReadOutcome::parsed : ReadOutcome::damaged;
}

// Returns true when the file is out of the way and a new one may be written. Otherwise
// writesBlocked stays set for the life of this object and stops every later writeFile().
bool GlobalSettings::handleDamagedFile (const juce::String& reason)
{
    if (const auto aside = brackvane_utilities::setAsideDamagedFile (file); aside != juce::File())
    {
        reportProblem ("the settings file " + file.getFullPathName() + " could not be read (" + reason + "); it was moved to " + aside.getFullPathName());
        return true;
    }

    writesBlocked = true;
    reportProblem ("the settings file " + file.getFullPathName() + " could not be read (" + reason + ") nor moved aside; it is left as it is and no settings are saved");
    return false;
}

// Reads before it writes, because the whole tree replaces the file and a key that another process
// added would otherwise be lost. `changedRootProperty` names the one key whose value in the file
// is ignored.
void GlobalSettings::save (const juce::Identifier* changedRootProperty)
{
    // The change came from the file; saving here would start a nested save in the middle of a
    // merge.
    if (loading)
        return;

    const NamedInterProcessLock::ScopedLockType sl (lock);

    std::unique_ptr<juce::XmlElement> xml;
    juce::String reason;

    switch (readFile (xml, reason))
    {
        case ReadOutcome::parsed:
        {
            juce::NamedValueSet fromFile;
            fromFile.setFromXmlAttributes (*xml);
            takeOverOutsideChanges (fromFile, changedRootProperty);
            break;
        }

        case ReadOutcome::damaged:  handleDamagedFile (reason); break;
        case ReadOutcome::missing:  break;
    }

    writeFile();
}

// Compares the file, syncedProperties and the tree. With gain = 1 last synced and 5 in the tree, a
// file still holding 1 leaves the 5 alone; a file holding 2 puts 2 in the tree, unless gain is
// `except`.
void GlobalSettings::takeOverOutsideChanges (const juce::NamedValueSet& fromFile, const juce::Identifier* except)
{
    const juce::ScopedValueSetter<bool> whileLoading (loading, true);

    juce::Array<juce::Identifier> names;

    for (const auto& property : fromFile)
        names.addIfNotAlreadyThere (property.name);

    // Names found only here were removed from the file by someone else; without them the loop
    // below would miss those removals.
    for (const auto& property : syncedProperties)
        names.addIfNotAlreadyThere (property.name);

    for (const auto& name : names)
    {
        if (except != nullptr && name == *except)
            continue; // this object's own change wins

        const auto* inFile = fromFile.getVarPointer (name);

        // Only what the file changed since this object last saw it: own unsaved values stay.
        if (sameValue (inFile, syncedProperties.getVarPointer (name)))
            continue;

        if (inFile != nullptr)
            tree.setProperty (name, *inFile, nullptr);
        else
            tree.removeProperty (name, nullptr);
    }
}

// Callers hold the lock and have read the file first. A failure leaves syncedProperties as it was,
// so values not yet written still count as own changes in the next merge.
bool GlobalSettings::writeFile()
{
    if (writesBlocked)
        return false;

    if (file.getFullPathName().isEmpty())
    {
        reportProblem ("no settings file was given; settings are kept in memory only");
        return false;
    }

    if (! lock.isLockedAcrossProcesses())
    {
        // Another process could be writing at the same time.
        reportProblem ("could not write the settings file " + file.getFullPathName() + ": " + lock.getLastError());
        return false;
    }

    juce::String text;

    if (auto xml = tree.createXml())
        text = withCrLf (xml->toString());

    const auto written = AtomicFileWriter::replaceFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (written.failed())
    {
        reportProblem ("could not write the settings file " + file.getFullPathName() + ": " + written.getErrorMessage());
        return false;
    }

    file.setReadOnly (false);
    syncedProperties = rootProperties (tree);
    // Still under the lock, so no other process that takes it can have changed the file since the
    // write.
    watcher.markCurrentStateKnown();
    return true;
}

// lastError keeps the newest problem; a later successful write does not clear it.
void GlobalSettings::reportProblem (const juce::String& problem)
{
    lastError = problem;
    juce::Logger::writeToLog ("GlobalSettings: " + problem);
}

} // namespace brackvane_utilities
