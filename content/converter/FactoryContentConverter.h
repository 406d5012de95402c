#pragma once

#include "utilities/LibraryRegistry.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>

namespace corvant
{

/** Turns a folder of user instruments into factory content: the product-independent part.

    A run (convertFolder) starts a conversion log and a used-samples report in the report folder,
    hands every instrument file of a folder to convertInstrumentFile (the product's rules, which
    report the files each instrument refers to through notePayloadFile) and ends with
    conversionFinished. The run's tallies (which referred files exist, which are missing, which
    public samples nobody uses) stay until the next run, for the sample reports and the payload
    copy.

    A file key is a reference exactly as an instrument stores it, normally a library placeholder
    path ("[public samples]/Kit/kick.wav"); the maps are ordered by the keys' character codes.

    One converter serves the process. Its long operations (a run, a payload copy, sample
    obfuscation) run on a background task, one at a time: the caller claims the converter with
    tryStartTask and releases it with finishTask. The tallies are read and written only by the
    task that holds it.
*/
class FactoryContentConverter
{
public:
    /** Called after each instrument file of a run with the fraction done (0..1], on the run's thread. */
    using ProgressCallback = std::function<void (double)>;

    explicit FactoryContentConverter (brackvane_utilities::LibraryRegistry& registry = brackvane_utilities::getLibraryRegistry());
    virtual ~FactoryContentConverter();

    /** Writes a container copy of every sample file (see sampleWildcard) below source to the same
        place below destination, with the default container extension, so the copies are read
        back as containers. The samples are obfuscated, not encrypted. Every sample that could not
        be written is added to failures; true only when all were written. */
    virtual bool encryptSampleFolder (const juce::File& source, const juce::File& destination, juce::StringArray& failures);

    /** Writes a report of the multisample sets of the file that fail their check, UTF-16, beside
        the file with the extension "txt" (in the private samples library when the public one is
        read-only); nothing when every set passes or the file reads as none. */
    virtual void checkMultiSampleFile (const juce::File& file);

    /** checkMultiSampleFile for every file below the folder. */
    virtual void checkMultiSampleFolder (const juce::File& folder);

    virtual void setPackImagesEnabled (bool enabled) { juce::ignoreUnused (enabled); }
    virtual void setPackName (bool enabled, const juce::String& name) { juce::ignoreUnused (enabled, name); }
    virtual void setAuthorName (bool enabled, const juce::String& name) { juce::ignoreUnused (enabled, name); }

    virtual void setInstrumentWildcard (const juce::String& wildcard) { instrumentWildcard = wildcard; }
    virtual juce::String getInstrumentWildcard() const { return instrumentWildcard; }

    /** One run over every instrument file below the folder (none when it does not exist). */
    virtual void convertFolder (const juce::File& folder, const ProgressCallback& progress = {});

    /** Converts one instrument file; false when the file is not an instrument. Here: false. */
    virtual bool convertInstrumentFile (const juce::File& file);

    /** Writes the copy script "copy-samples-<timestamp>.txt" beside the log. Fails, writing
        nothing, when a path holds a control character. Keys that copyPayload would leave out are
        left out of the script too, and listed in the log. The script refuses a destination that
        resolves to the root or a folder directly below it. */
    virtual juce::Result writeCopySamplesScript();

    /** Writes the parameter names whose hashes clash into "Parameter Hashes <timestamp>.txt". */
    virtual void writeParameterHashReport();

    /** Appends the used, missing and unused samples of the last run to the used-samples report. */
    virtual void writeSampleReports();

    /** Copies every used file of the last run into destinationRoot's "Samples", "Images" and
        "Impulse Responses" folders (only while `perform` is set). Keys that are not a sample,
        image or impulse library placeholder followed by a relative path without "..", and
        copies that fail, are left out; each is listed in the result and in the log. */
    virtual juce::StringArray copyPayload (const juce::String& destinationRoot);

    /** The end of a run, with its instrument files in run order. Here: nothing. */
    virtual void conversionFinished (const juce::Array<juce::File>& files) { juce::ignoreUnused (files); }

    /** Records a file that an instrument refers to: counted as used when it resolves to an
        existing file or folder, else as missing; the instrument's file name is listed once. */
    void notePayloadFile (const juce::String& path, const juce::File& instrument);

    /** Starts a run: empties the tallies, lists every public sample as unused and writes the
        headings of a new log and used-samples report. */
    void prepareConversion();

    /** The first writable instrument library folder, else the home folder. */
    juce::File getReportFolder() const;

    /** Moves every sample file below `from` to the same place below `to`; true when at least one
        moved. */
    bool moveSampleFiles (const juce::String& from, const juce::String& to);

    /** Makes a new, empty folder for a backup: the first of candidate (""), candidate ("-2"),
        candidate ("-3") ... that is not a folder yet, so that a backup never goes into an
        earlier one. An empty file when none could be made (a file stands in the way, the parent
        can't be made). */
    static juce::File createBackupFolder (const std::function<juce::File (const juce::String& suffix)>& candidate);

    /** The libraries the converter resolves placeholders with. */
    brackvane_utilities::LibraryRegistry& getRegistry() const noexcept { return registry; }

    /** Claims the converter for one long operation; false while another holds it. Any thread. */
    bool tryStartTask() noexcept;
    void finishTask() noexcept;
    bool isBusy() const noexcept { return busy.load(); }

    /** The files moved and obfuscated by the sample folder operations. */
    static constexpr const char* sampleWildcard = "*.wav;*.aif;*.aiff;*.exs;*.sf2";

    /** True for a real conversion, false for a dry run; copyPayload copies only while set. */
    bool perform = false;

    juce::File logFile;
    juce::File usedSamplesFile;

    juce::String instrumentWildcard;

    std::map<juce::String, int> useCount;
    std::map<juce::String, juce::String> usedBy; // an empty text: a public sample nobody uses
    std::map<juce::String, int> missingCount;
    std::map<juce::String, juce::String> missingBy;

protected:
    /** Where a payload library's files go inside the payload root. */
    struct PayloadLibrary
    {
        const char* placeholder;
        const char* folder;
    };

    /** The payload library of a key and the path inside it ("\" read as "/"); none unless the
        key is a sample, image or impulse library placeholder, "/" and a relative path without
        "..". */
    static const PayloadLibrary* findPayloadLibrary (const juce::String& key, juce::String& relativePath);

    static constexpr const char* skippedKeyMessage = "Skipped payload file (not a relative path in a sample, image or impulse library): ";

    /** Appends the lines to the log, after an empty line; nothing when there are none. */
    void logProblems (const juce::StringArray& problems) const;

    /** Called at the start of every run, after the sample tallies were emptied: a product
        empties its own tallies here. */
    virtual void runStarting() {}

    /** A report beside the log: the log's path with "Converted " replaced by the prefix. */
    juce::File reportFileWithPrefix (const juce::String& prefix) const;

    brackvane_utilities::LibraryRegistry& registry;

private:
    std::atomic<bool> busy { false };

    JUCE_DECLARE_NON_COPYABLE (FactoryContentConverter)
};

} // namespace corvant
