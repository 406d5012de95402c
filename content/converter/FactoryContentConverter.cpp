#include "FactoryContentConverter.h"

#include "ReportFiles.h"
#include "samples/SampleFileTypeRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/ChildFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace corvant
{

namespace
{
    juce::String makeTimestamp() { return juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"); }

    juce::File fileOfPath (const juce::String& path)
    {
        // juce::File expects an absolute path, so an empty or relative one becomes the empty file,
        // which callers can test for.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    /** Moves or copies every sample file below `from` to the same place below `to`. */
    template <typename Action>
    void forEachSampleFile (const juce::File& from, const juce::File& to, Action&& action)
    {
        // The path relative to `from` is rebuilt below `to`, so from/Kit/kick.wav is paired with
        // to/Kit/kick.wav. Creating the target's folder is left to the action.
        for (const auto& file : brackvane_utilities::findFilesRecursively (from, FactoryContentConverter::sampleWildcard))
            action (file, brackvane_utilities::childFile (to, file.getRelativePathFrom (from)));
    }
} // namespace

const FactoryContentConverter::PayloadLibrary* FactoryContentConverter::findPayloadLibrary (const juce::String& key,
                                                                                          juce::String& relativePath)
{
    static constexpr PayloadLibrary libraries[] = {
        { "[public samples]", "Samples" },   { "[private samples]", "Samples" },
        { "[public images]", "Images" },     { "[private images]", "Images" },
        { "[public impulses]", "Impulse Responses" }, { "[private impulses]", "Impulse Responses" },
    };

    const auto normalised = brackvane_utilities::normalisePathSeparators (key);

    for (const auto& library : libraries)
    {
        const juce::String placeholder (library.placeholder);

        // The slash is part of the test, so text that merely begins with a placeholder, such as
        // "[public samples]x/a.wav", doesn't match.
        if (! normalised.startsWith (placeholder + "/"))
            continue;

        relativePath = normalised.substring (placeholder.length() + 1);
        const auto parts = juce::StringArray::fromTokens (relativePath, "/", {});

        // Keeps the result inside the library folder. ".." is compared with whole path parts:
        // "Kit/../a.wav" is refused, "a..b.wav" is accepted. relativePath has already been written
        // by now, so callers must go by the returned pointer.
        if (relativePath.isEmpty() || relativePath.startsWith ("/") || parts.contains (".."))
            return nullptr;

        return &library;
    }

    return nullptr;
}

void FactoryContentConverter::logProblems (const juce::StringArray& problems) const
{
    // logFile is empty until the first run has started; the problems then reach the caller only
    // through copyPayload's result.
    if (! problems.isEmpty() && logFile != juce::File())
        ReportFiles::appendText (logFile, "\n" + problems.joinIntoString ("\n") + "\n");
}

FactoryContentConverter::FactoryContentConverter (brackvane_utilities::LibraryRegistry& registryToUse)
    : registry (registryToUse)
{
}

FactoryContentConverter::~FactoryContentConverter() = default;

bool FactoryContentConverter::tryStartTask() noexcept
{
    bool expected = false;
    // Test and set happen in one atomic step, so of several threads calling at once just one gets
    // true. That caller must call finishTask, and a caller that got false must not, because the
    // flag doesn't know its holder.
    return busy.compare_exchange_strong (expected, true);
}

void FactoryContentConverter::finishTask() noexcept { busy = false; }

//==============================================================================
void FactoryContentConverter::convertFolder (const juce::File& folder, const ProgressCallback& progress)
{
    // Has to come first: it sets instrumentWildcard, which the search below uses. For a folder
    // that doesn't exist the tallies are still emptied and the reports started, and
    // conversionFinished gets an empty list.
    prepareConversion();

    juce::Array<juce::File> files;

    if (folder.isDirectory())
        files = brackvane_utilities::findFilesRecursively (folder, instrumentWildcard);

    for (int i = 0; i < files.size(); ++i)
    {
        // The result is not used, so files that are not instruments count towards progress too:
        // with four files it reports 0.25, 0.5, 0.75 and 1.
        convertInstrumentFile (files.getReference (i));

        if (progress)
            progress ((double) (i + 1) / (double) files.size());
    }

    conversionFinished (files);
}

bool FactoryContentConverter::convertInstrumentFile (const juce::File&) { return false; }

void FactoryContentConverter::prepareConversion()
{
    useCount.clear();
    usedBy.clear();
    missingCount.clear();
    missingBy.clear();
    // logFile still names the previous run's log here, so an override should only reset its own
    // state and not write to the log.
    runStarting();

    if (const auto samples = registry.find ("public samples"))
    {
        for (const auto& file : brackvane_utilities::findFilesRecursively (samples->folder, "*"))
        {
            // Names starting with a dot are hidden files, which would otherwise be listed as
            // unused samples.
            if (file.getFileName().startsWith ("."))
                continue;

            // The key must have the form that instruments store, so that notePayloadFile finds
            // this entry. The empty usedBy text marks the sample as unused until then.
            const auto key = brackvane_utilities::makePlaceholderPath (registry, file);
            useCount[key] = 0;
            usedBy[key] = {};
        }
    }

    instrumentWildcard = registry.joinFileTypeWildcards ("Instrument");

    // Two runs within one second get files of their own: the second takes a numbered name.
    const auto folder = getReportFolder();
    const auto timestamp = makeTimestamp();
    logFile = folder.getChildFile ("Converted " + timestamp + ".txt");

    for (int n = 2; logFile.exists(); ++n)
        logFile = folder.getChildFile ("Converted " + timestamp + "-" + juce::String (n) + ".txt");

    // Must follow the search for a free log name: a log ending in "-2.txt" gives a used-samples
    // report ending in "-2.txt".
    usedSamplesFile = reportFileWithPrefix ("Used Samples ");

    ReportFiles::replaceWithText (logFile, brackvane_utilities::underlineHeading ("Conversions") + "\n", ReportFiles::LineEnds::crlf);
    ReportFiles::replaceWithText (usedSamplesFile, brackvane_utilities::underlineHeading ("Used Samples") + "\n",
                                  ReportFiles::LineEnds::crlf);
}

juce::File FactoryContentConverter::getReportFolder() const
{
    for (const auto& folder : registry.getFoldersForType ("Instrument"))
        if (folder.isDirectory() && folder.hasWriteAccess())
            return folder;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File FactoryContentConverter::reportFileWithPrefix (const juce::String& prefix) const
{
    // Before the first run the log's path is empty, and so is the file returned.
    return fileOfPath (logFile.getFullPathName().replace ("Converted ", prefix));
}

//==============================================================================
void FactoryContentConverter::notePayloadFile (const juce::String& path, const juce::File& instrument)
{
    // An empty reference means no file is set, so it is neither used nor missing.
    if (path.isEmpty())
        return;

    const auto name = instrument.getFileName();
    const auto resolved = brackvane_utilities::resolveSamplePath (registry, path);
    const bool exists = resolved != juce::File() && resolved.exists();

    auto& counts = exists ? useCount : missingCount;
    auto& names = exists ? usedBy : missingBy;

    // Every reference counts, but the instrument is named once: three references from one
    // instrument add 3 here and one name below.
    ++counts[path];
    const auto entry = names.find (path);

    if (entry == names.end() || ! entry->second.contains (name))
        names[path] += name + ", ";
}

juce::StringArray FactoryContentConverter::copyPayload (const juce::String& destinationRoot)
{
    juce::StringArray problems;

    for (const auto& [key, names] : usedBy)
    {
        // No names means a public sample entered by prepareConversion that no instrument referred
        // to, so it is not part of the payload.
        if (names.isEmpty())
            continue;

        juce::String relativePath;
        const auto* library = findPayloadLibrary (key, relativePath);

        if (library == nullptr)
        {
            problems.add (skippedKeyMessage + key);
            continue;
        }

        auto source = fileOfPath (brackvane_utilities::resolvePlaceholderPath (registry, key));

        if (! source.existsAsFile())
        {
            // A file may have been moved between the public and private libraries since the
            // instrument was saved, so the same path is tried in the other one. Both share a
            // payload folder, so `library` stays valid.
            const auto other = key.startsWith ("[public") ? key.replace ("[public", "[private") : key.replace ("[private", "[public");
            source = fileOfPath (brackvane_utilities::resolvePlaceholderPath (registry, other));

            if (! source.existsAsFile())
            {
                problems.add ("Skipped payload file (not found in either library): " + key);
                continue;
            }
        }

        // Placed after the checks, so a dry run reports the same skipped keys as a real one but
        // copies nothing.
        if (! perform)
            continue;

        // "[private images]/Kit/a.png" ends up as Images/Kit/a.png below the destination root.
        const auto destination = brackvane_utilities::childFile (juce::File (destinationRoot).getChildFile (library->folder), relativePath);

        if (! destination.getParentDirectory().createDirectory() || ! source.copyFileTo (destination))
            problems.add ("Error: copying " + source.getFullPathName() + " to " + destination.getFullPathName() + " failed");
    }

    logProblems (problems);
    return problems;
}

//==============================================================================
bool FactoryContentConverter::encryptSampleFolder (const juce::File& source, const juce::File& destination,
                                                   juce::StringArray& failures)
{
    const auto& types = Morvex::SampleFileTypeRegistry::getInstance();
    const auto extension = types.getDefaultExtension();
    bool allWritten = true;

    forEachSampleFile (source, destination, [&] (const juce::File& file, const juce::File& target)
                       {
                           auto copy = file;

                           if (! target.getParentDirectory().createDirectory()
                               || ! types.scrambleFile (copy, target.getParentDirectory(), extension))
                           {
                               // A failure is recorded and the loop goes on, so one bad file
                               // doesn't stop the rest. With no matching files at all the result
                               // is true.
                               failures.add (file.getFullPathName());
                               allWritten = false;
                           }
                       });

    return allWritten;
}

juce::File FactoryContentConverter::createBackupFolder (const std::function<juce::File (const juce::String& suffix)>& candidate)
{
    for (int n = 1; n <= 1000; ++n)
    {
        const auto folder = candidate (n == 1 ? juce::String() : "-" + juce::String (n));

        // mkdir makes only the last level of a path, so the parents must exist first.
        if (! folder.getParentDirectory().createDirectory())
            return {};

        // mkdir fails on anything already there: two backups never share a folder.
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
            return folder;

        // Only an existing folder leads on to the next suffix; a file in the way or another error,
        // such as missing permission, ends the search. errno is tested first because the
        // isDirectory call could change it.
        if (errno != EEXIST || ! folder.isDirectory())
            return {};
    }

    return {};
}

bool FactoryContentConverter::moveSampleFiles (const juce::String& from, const juce::String& to)
{
    const auto fromFolder = fileOfPath (from), toFolder = fileOfPath (to);

    // Refuses empty and relative paths before any file is touched.
    if (fromFolder == juce::File() || toFolder == juce::File())
        return false;

    bool moved = false;

    forEachSampleFile (fromFolder, toFolder, [&moved] (const juce::File& file, const juce::File& target)
                       {
                           if (! target.getParentDirectory().createDirectory())
                               return;

                           // A file already in its place counts as moved and is left alone. A
                           // failed move is passed over, so true doesn't mean that every file
                           // arrived.
                           if (target == file || file.moveFileTo (target))
                               moved = true;
                       });

    return moved;
}

} // namespace corvant
