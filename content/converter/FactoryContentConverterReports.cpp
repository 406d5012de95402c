// The reports and the copy script of FactoryContentConverter.

#include "FactoryContentConverter.h"

#include "ReportFiles.h"
#include "model/CorvantParameterManager.h"
#include "samples/MultiSampleManager.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/TextHelpers.h"
#include "utilities/platform/ChildFile.h"

namespace corvant
{

namespace
{
    const juce::String sectionSeparator = "\n\n" + juce::String::repeatedString ("=", 80) + "\n";

    juce::String sectionHeading (const juce::String& title)
    {
        return sectionSeparator + brackvane_utilities::underlineHeading (title) + "\n";
    }
} // namespace

// Each section is appended, so the order of the calls is the order in the file, and what the file
// already held stays above. An entry of usedBy with empty names counts as an unused sample.
void FactoryContentConverter::writeSampleReports()
{
    juce::String used;
    bool anyUnused = false;

    // This pass writes the used lines, such as "Kits/Kick.wav : Init, Pad", and only notes that
    // some sample is unused. Those get a pass of their own, so that they follow the missing ones.
    for (const auto& [key, names] : usedBy)
    {
        if (names.isEmpty())
            anyUnused = true;
        else
            used << key << " : " << names << "\n";
    }

    ReportFiles::appendText (usedSamplesFile, used);

    if (! missingBy.empty())
    {
        auto missing = sectionHeading ("Missing Samples");

        for (const auto& [key, names] : missingBy)
            if (names.isNotEmpty())
                missing << key << " : " << names << "\n";

        ReportFiles::appendText (usedSamplesFile, missing);
    }

    if (anyUnused)
    {
        auto unused = sectionHeading ("Unused Samples");

        for (const auto& [key, names] : usedBy)
            if (names.isEmpty())
                unused << key << "\n";

        ReportFiles::appendText (usedSamplesFile, unused);
    }
}

void FactoryContentConverter::writeParameterHashReport()
{
    if (auto* manager = Morvex::CorvantParameterManager::getInstance())
        ReportFiles::replaceWithText (reportFileWithPrefix ("Parameter Hashes "), manager->reportDuplicateHashes(),
                                      ReportFiles::LineEnds::lf);
}

// Builds the script in memory and writes it in one step at the end, so a failure before that
// leaves an earlier script of the same name untouched. Keys that match no payload library don't
// fail the script; they are gathered and logged once it is written.
juce::Result FactoryContentConverter::writeCopySamplesScript()
{
    using ReportFiles::quoteForShell;

    const auto script = reportFileWithPrefix ("copy-samples-");

    if (script == juce::File())
        return juce::Result::fail ("There is no conversion log to write the copy script beside");

    const auto folder = script.getParentDirectory().getFullPathName();

    // The folder goes into the script's cd line. The LF conversion below drops every "\r", so a
    // path holding one would come out as a different path.
    if (ReportFiles::containsControlCharacters (folder))
        return juce::Result::fail ("The report folder's path holds a control character: " + folder);

    // The script changes to the report folder first, so relative arguments count from there.
    // realpath -m also resolves a destination that doesn't exist yet. IFS=/ splits the result into
    // its folders, while set -f keeps the shell from expanding wildcards in them; "/home" counts 1
    // part and is refused, "/home/copies" counts 2 and passes. A result without a leading "/", as
    // when realpath fails, is refused too. ls -A counts hidden files, so a folder with only those
    // also needs --clear.
    juce::StringArray lines { "#!/bin/bash",
                              "",
                              "# Copies the used samples to a fresh directory keeping the structure intact",
                              "cd " + quoteForShell (folder) + " || exit 1",
                              "",
                              "SRC_FOLDER=\"$1\"",
                              "DEST_FOLDER=\"$2\"",
                              "",
                              "if [ -z \"$SRC_FOLDER\" ] || [ -z \"$DEST_FOLDER\" ]; then",
                              "    echo Usage:",
                              "    echo copysamples path_to_source_samples path_to_dest_samples",
                              "    echo Caution: the path_to_dest_samples directory will be cleared",
                              "    echo          before the samples are copied into it",
                              "    exit 1",
                              "fi",
                              "",
                              // The destination is used by its resolved path (links followed, "." and
                              // ".." applied, repeated slashes joined); the root and folders directly
                              // below it are refused, however they are spelled.
                              "DEST_REAL=\"$(realpath -m -- \"$DEST_FOLDER\")\"",
                              "DEST_PARTS=0",
                              "set -f",
                              "IFS=/",
                              "for DEST_PART in $DEST_REAL; do",
                              "    if [ -n \"$DEST_PART\" ]; then DEST_PARTS=$((DEST_PARTS + 1)); fi",
                              "done",
                              "unset IFS",
                              "set +f",
                              "if [ \"${DEST_REAL#/}\" = \"$DEST_REAL\" ] || [ \"$DEST_PARTS\" -lt 2 ]; then",
                              "    echo Refusing to use the root directory or a directory directly below it as the destination",
                              "    exit 1",
                              "fi",
                              "DEST_FOLDER=\"$DEST_REAL\"",
                              "",
                              // A folder that holds anything is cleared only when the third argument confirms it.
                              "if [ -d \"$DEST_FOLDER\" ] && [ -n \"$(ls -A \"$DEST_FOLDER\")\" ] && [ \"$3\" != \"--clear\" ]; then",
                              "    echo The destination directory is not empty: add --clear as the third argument to clear it",
                              "    exit 1",
                              "fi",
                              "",
                              "echo Deleting existing files in destination directory",
                              "",
                              "rm -f -d -- \"$DEST_FOLDER\"/*",
                              "",
                              "echo Copying samples to destination directory",
                              "" };

    juce::StringArray skipped;

    for (const auto& [key, names] : usedBy)
    {
        if (names.isEmpty())
            continue;

        if (ReportFiles::containsControlCharacters (key))
            return juce::Result::fail ("A sample path holds a control character: " + key.replaceCharacters ("\r\n\t", "   "));

        // Only what copyPayload accepts: the line is built from the checked parts, so nothing in
        // it climbs out of the two folders. Other libraries keep their placeholder in the path.
        juce::String inside;
        const auto* library = findPayloadLibrary (key, inside);

        if (library == nullptr)
        {
            skipped.add (skippedKeyMessage + key);
            continue;
        }

        const juce::String placeholder (library->placeholder);
        // With "[public samples]" and an inside of "Kits/Kick.wav", relative is "/Kits/Kick.wav"
        // and folderPart "/Kits". For "Kick.wav" alone folderPart is empty, and mkdir gets just
        // the destination folder.
        const auto relative = (placeholder == "[public samples]" ? juce::String() : placeholder) + "/" + inside;
        const auto folderPart = relative.upToLastOccurrenceOf ("/", false, false);

        // mkdir -p accepts a folder that exists, so samples can share one, and && skips the cp
        // when the folder can't be made. The variables stand in double quotes to be expanded, the
        // paths in single quotes to be taken literally; the shell joins the adjoining pieces into
        // one word.
        lines.add ("mkdir -p \"$DEST_FOLDER\"" + quoteForShell (folderPart) + " && cp \"$SRC_FOLDER\"" + quoteForShell (relative)
                   + " \"$DEST_FOLDER\"" + quoteForShell (relative));
    }

    lines.add ("echo Done");

    // LF on every platform: bash would take a "\r" at the end of a line as part of the command.
    if (! ReportFiles::replaceWithText (script, lines.joinIntoString ("\n") + "\n", ReportFiles::LineEnds::lf))
        return juce::Result::fail ("The copy script could not be written: " + script.getFullPathName());

    logProblems (skipped);
    return juce::Result::ok();
}

//==============================================================================
void FactoryContentConverter::checkMultiSampleFile (const juce::File& file)
{
    auto* manager = Morvex::MultiSampleManager::getInstance();

    if (manager == nullptr)
        return;

    int result = 0;
    const auto sets = manager->loadMultiSamples (file.getFullPathName(), result, false);
    juce::String report;

    for (size_t i = 0; i < sets.size(); ++i)
    {
        // An empty answer means there is nothing to report. Sets are numbered from 0 in the
        // report.
        const auto check = sets[i]->validate();

        if (check.isNotEmpty())
            report << "Set #" << (int) i << " of Multisample " << check << "\n";

        // Drops a reference on each set, with or without a problem. It comes last because the set
        // may be deleted by it.
        sets[i]->decReferenceCount();
    }

    if (report.isEmpty())
        return;

    auto target = brackvane_utilities::childFile (file.getParentDirectory(), file.getFileNameWithoutExtension() + ".txt");

    // For a report that doesn't exist yet, hasWriteAccess asks its folder. When writing isn't
    // possible, the path goes into placeholder form, has "[public samples]" swapped for "[private
    // samples]" and is resolved again, which moves the report to the matching place in the private
    // samples.
    if (! target.hasWriteAccess())
    {
        const auto placeholder = brackvane_utilities::makePlaceholderPath (registry, target)
                                     .replace ("[public samples]", "[private samples]");
        const auto path = brackvane_utilities::resolvePlaceholderPath (registry, placeholder);

        // Without an absolute path there is no place to write to, so the report is dropped.
        if (! juce::File::isAbsolutePath (path))
            return;

        target = juce::File (path);
    }

    ReportFiles::replaceWithUtf16Text (target, report);
}

void FactoryContentConverter::checkMultiSampleFolder (const juce::File& folder)
{
    for (const auto& file : brackvane_utilities::findFilesRecursively (folder, "*"))
        checkMultiSampleFile (file);
}

} // namespace corvant
