/*
 * Exercises the library registry and the functions that turn bracketed texts such as "[public
 * samples]/Kit/Snare.wav" into paths and files, and files back into such texts. Most tests build a
 * Libraries fixture, whose registry maps eight names to folders below a temporary root, and create
 * real files there when a lookup depends on the disk. Tables of cases pair an input text with its
 * expected result. One test goes through the registry shared by the process, and the last one
 * moves a folder on one thread while another thread resolves it.
 */
#include "utilities/PlaceholderPaths.h"
#include "support/LoggedLines.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace brackvane_utilities;

namespace
{
const juce::String instrumentWildcard = "*.vantor2inst;*.vantorinstrument;*.tzrninst;*.corvantinstrument";
const juce::String soundWildcard = "*.vantor2sound;*.vantorsound;*.tzrnsound;*.corvantsound";
const juce::String sampleWildcard = "*.vantor2sample;*.corvantsample;*.tzrnsample;*.wav;*.aiff;*.aif;*.exs;*.sf2";

/** The product's eight libraries, public and private, in folders of their own. */
struct Libraries
{
    // Registers the same four kinds of library under each scope. The scope is both the prefix of
    // the name and a folder level, so "public samples" lies in root/public/Samples; the tests with
    // ".." and with sibling folders depend on this layout.
    Libraries()
    {
        root = vantor_test::makeTempFolder ("libraries");

        for (const auto* scope : { "public", "private" })
        {
            const auto base = root.getChildFile (scope);
            const juce::String prefix = juce::String (scope) + " ";
            registry.add (prefix + "instruments", base.getChildFile ("Instruments"), "Instrument", "vantor2inst", instrumentWildcard);
            registry.add (prefix + "sounds", base.getChildFile ("Sounds"), "Sound", "vantor2sound", soundWildcard);
            registry.add (prefix + "samples", base.getChildFile ("Samples"), "Sample", "vantor2sample", sampleWildcard);
            // The extension "*" names no particular type and reads back as an empty text, as the
            // case "[public images]" expects further down.
            registry.add (prefix + "images", base.getChildFile ("Images"), "Image", "*", "*.*");
        }
    }

    // The result of find is dereferenced without a check, so the name must be registered.
    juce::File folder (const juce::String& name) const { return registry.find (name)->folder; }

    // Creates the file on disk, with its parent folders, because lookups by name and of content
    // need a file that exists. A failed creation is recorded as a test failure, but the path is
    // still returned.
    juce::File makeFile (const juce::String& library, const juce::String& relative) const
    {
        auto file = folder (library).getChildFile (relative);
        EXPECT_TRUE (file.create().wasOk());
        return file;
    }

    juce::File root;
    LibraryRegistry registry;
};
} // namespace

TEST (LibraryRegistry, TheFirstRegistrationWinsAndMovingKeepsTheDefault)
{
    Libraries libs;
    const auto original = libs.folder ("public samples");

    // The name is taken, so this call must change neither the folder nor the type.
    libs.registry.add ("public samples", libs.root.getChildFile ("elsewhere"), "Image", "png", "*.png");
    EXPECT_EQ (libs.folder ("public samples"), original);
    EXPECT_EQ (libs.registry.find ("public samples")->type, "Sample");

    // Moving replaces the current folder alone; defaultFolder still holds the one given at
    // registration.
    libs.registry.setNamedFolder ("public samples", libs.root.getChildFile ("moved"));
    EXPECT_EQ (libs.folder ("public samples"), libs.root.getChildFile ("moved"));
    EXPECT_EQ (libs.registry.find ("public samples")->defaultFolder, original);

    // An unknown name must not gain an entry by being moved, so the count stays at the fixture's
    // eight.
    libs.registry.setNamedFolder ("public nothing", libs.root);
    EXPECT_FALSE (libs.registry.find ("public nothing").has_value());
    EXPECT_EQ (libs.registry.getLibraries().size(), 8u);
}

TEST (LibraryRegistry, LibrariesAreVisitedInCodePointOrderOfTheirNames)
{
    Libraries libs;
    libs.registry.add ("Public upper", libs.root, "Image", "", "*.*"); // "P" sorts before "p"

    juce::StringArray names;
    // This order has effects elsewhere: it decides how wildcards are joined, which of two equal
    // folders names a file, and which library a search by file name reaches first.
    for (const auto& [name, library] : libs.registry.getLibraries())
        names.add (name);

    EXPECT_EQ (names.joinIntoString (","), "Public upper,private images,private instruments,private samples,private sounds,"
                                           "public images,public instruments,public samples,public sounds");
}

TEST (LibraryRegistry, WildcardsAndExtensionsByNameOrBracketedText)
{
    Libraries libs;
    struct Case { const char* text; const char* wildcard; const char* extension; };
    // A text is either a bare library name or starts with one in brackets, in which case what
    // follows the "]" plays no part. A name that is not found gives empty texts instead of an
    // error.
    const Case cases[] = {
        { "public instruments", "*.vantor2inst;*.vantorinstrument;*.tzrninst;*.corvantinstrument", "vantor2inst" },
        { "[private sounds]/Pads/Warm.vantor2sound", "*.vantor2sound;*.vantorsound;*.tzrnsound;*.corvantsound", "vantor2sound" },
        { "[public images]", "*.*", "" },
        { "[unknown]/x.wav", "", "" },
        { "[public samples/Piano/C3.wav", "", "" }, // no "]": the whole remainder is the name
        { "Public Instruments", "", "" },            // names are case-sensitive
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (libs.registry.getLibraryWildcard (c.text), c.wildcard) << c.text;
        EXPECT_EQ (libs.registry.getLibraryExtension (c.text), c.extension) << c.text;
    }

    // The extension is stripped of "*", "." and ";", so "*.a;b." leaves "ab".
    libs.registry.add ("odd", libs.root, "Odd", "*.a;b.", "x; .y;;X;");
    EXPECT_EQ (libs.registry.getLibraryExtension ("odd"), "ab");
}

TEST (LibraryRegistry, TypesJoinTheirWildcardsAndFolders)
{
    Libraries libs;
    // Both instrument libraries carry this same wildcard, so the equality also shows that each
    // pattern appears once in the joined text.
    EXPECT_EQ (libs.registry.joinFileTypeWildcards ("Instrument"), instrumentWildcard);
    EXPECT_EQ (libs.registry.joinFileTypeWildcards ("Image"), "*.*");
    EXPECT_EQ (libs.registry.joinFileTypeWildcards ("Nothing"), "");

    // Patterns are tidied when joined: "WAV; .flac;" contributes "*.WAV;*.flac", without the blank
    // or the empty last entry. The "*.wav" of the other two sample libraries then counts as a
    // duplicate of "*.WAV".
    libs.registry.add ("extra samples", libs.folder ("public samples"), "Sample", "wav", "WAV; .flac;");
    // "extra samples" comes first by name; later duplicates are dropped ignoring case.
    EXPECT_EQ (libs.registry.joinFileTypeWildcards ("Sample"),
               "*.WAV;*.flac;*.vantor2sample;*.corvantsample;*.tzrnsample;*.aiff;*.aif;*.exs;*.sf2");

    const auto folders = libs.registry.getFoldersForType ("Sample");
    ASSERT_EQ (folders.size(), 2); // "extra samples" shares the public folder
    // The public folder leads although "private samples" sorts before "public samples": it enters
    // through "extra samples", the first name in order, and is not listed again.
    EXPECT_EQ (folders[0], libs.folder ("public samples"));
    EXPECT_EQ (folders[1], libs.folder ("private samples"));
}

TEST (LibraryRegistry, FilesAreFoundAtAnyDepthThroughLinksAndIgnoringCase)
{
    auto folder = vantor_test::makeTempFolder ("search");
    ASSERT_TRUE (folder.getChildFile ("a/b/c/deep.WAV").create().wasOk());
    ASSERT_TRUE (folder.getChildFile ("a/other.sf2").create().wasOk());
    // Matches neither pattern, so it must be absent from the result.
    ASSERT_TRUE (folder.getChildFile ("a/skip.txt").create().wasOk());

    auto outside = vantor_test::makeTempFolder ("outside");
    ASSERT_TRUE (outside.getChildFile ("linked.wav").create().wasOk());
    // The receiver is the target and the argument is the link to create, so "link" inside the
    // searched folder leads to the outside one.
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link"), true));
    // This link leads from a subfolder back to the start of the search. Following it without
    // noticing the repeat would list the same files again, or not come to an end.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("a/loop"), true)); // a cycle

    juce::StringArray names;
    for (const auto& f : findFilesRecursively (folder, "*.wav; *.sf2"))
        names.add (f.getFileName());
    // Sorting makes the comparison independent of the order in which the folders are read. It
    // respects case, but the three names already differ in their first letters.
    names.sort (false);

    EXPECT_EQ (names.joinIntoString (","), "deep.WAV,linked.wav,other.sf2");
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (findFilesRecursively (folder.getChildFile ("missing"), "*").isEmpty());
}

TEST (PlaceholderPaths, ResolvingATextToAPath)
{
    Libraries libs;
    const auto samples = libs.folder ("public samples").getFullPathName();

    struct Case { juce::String text, expected; };
    // No files are created here, so this is purely a matter of text. A known name in brackets is
    // replaced by its folder; an unknown or unclosed one stays as written, but backslashes become
    // slashes in either case.
    const Case cases[] = {
        { "", "" },
        { "[public samples]", samples },
        { "[public samples]/", samples + "/" },
        { "[public samples]Piano", "[public samples]Piano" }, // a sibling of the folder: outside the library
        { "[public samples]/Piano/C3.wav", samples + "/Piano/C3.wav" },
        { "[public samples]\\Piano\\C3.wav", samples + "/Piano/C3.wav" }, // written on Windows
        { "[unknown]\\x.wav", "[unknown]/x.wav" },
        { "[public samples/Piano/C3.wav", "[public samples/Piano/C3.wav" },
        { "/data/Samples/a.wav", "/data/Samples/a.wav" },
        { "Kit\\Snare.wav", "Kit/Snare.wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolvePlaceholderPath (libs.registry, c.text), c.expected) << c.text;

    // An empty File has an empty path, so the bracket is replaced by nothing and "/a.wav" remains.
    libs.registry.add ("nowhere", juce::File(), "Sample", "", "*.wav");
    EXPECT_EQ (resolvePlaceholderPath (libs.registry, "[nowhere]/a.wav"), "/a.wav");
}

TEST (PlaceholderPaths, FilesBecomeBracketedPathsOfTheClosestLibrary)
{
    Libraries libs;
    const auto sample = libs.folder ("private samples").getChildFile ("Piano/C3.wav");
    EXPECT_EQ (makePlaceholderPath (libs.registry, sample), "[private samples]/Piano/C3.wav");

    // A library inside another: the shorter relative path wins.
    libs.registry.add ("piano library", libs.folder ("private samples").getChildFile ("Piano"), "Sample", "", "*.wav");
    // Both libraries contain the file, and "C3.wav" is shorter than "Piano/C3.wav".
    EXPECT_EQ (makePlaceholderPath (libs.registry, sample), "[piano library]/C3.wav");

    // The same folder twice: the first name in order wins.
    libs.registry.add ("another piano", libs.folder ("private samples").getChildFile ("Piano"), "Sample", "", "*.wav");
    EXPECT_EQ (makePlaceholderPath (libs.registry, sample), "[another piano]/C3.wav");

    // A file that lies in no library keeps its full path.
    const juce::File outside ("/opt/elsewhere/a.wav");
    EXPECT_EQ (makePlaceholderPath (libs.registry, outside), "/opt/elsewhere/a.wav");

    // Conversion applies to absolute paths alone; bracketed and relative texts come back as they
    // were.
    EXPECT_EQ (toPlaceholderPathIfAbsolute (libs.registry, sample.getFullPathName()), "[another piano]/C3.wav");
    EXPECT_EQ (toPlaceholderPathIfAbsolute (libs.registry, "[x]/y.wav"), "[x]/y.wav");
    EXPECT_EQ (toPlaceholderPathIfAbsolute (libs.registry, "relative.wav"), "relative.wav");
}

TEST (PlaceholderPaths, ResolvingFilesAndFolders)
{
    Libraries libs;
    const auto publicC3 = libs.makeFile ("public samples", "Piano/C3.wav");
    // A second C3.wav, in a library that comes earlier in name order, makes a search by name give
    // a different file from the public path.
    const auto privateC3 = libs.makeFile ("private samples", "Other/C3.wav");
    const auto pianoFolder = publicC3.getParentDirectory();

    struct Case { juce::String text; juce::File expected; };
    // The cases show three steps. An existing file or folder at the resolved path wins; otherwise
    // a file of the same name is searched for in the libraries; otherwise the resolved path is
    // returned if it is absolute, even though nothing is there. "[unknown]/zz.wav" fails all three
    // and gives an empty File.
    const Case cases[] = {
        { "", {} },
        { pianoFolder.getFullPathName(), pianoFolder },
        { "[public samples]", libs.folder ("public samples") },
        { "[public samples]\\Piano", pianoFolder },
        { "[public samples]/Piano/C3.wav", publicC3 },      // the named file, not a namesake
        { "C3.wav", privateC3 },                            // by name: private before public
        { "c3.WAV", privateC3 },
        { "C:\\Old Machine\\Samples\\C3.wav", privateC3 },
        { "[public samples]/Missing/zz.wav", libs.folder ("public samples").getChildFile ("Missing/zz.wav") },
        { "/nowhere/zz.wav", juce::File ("/nowhere/zz.wav") },
        { "[unknown]/zz.wav", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolvePlaceholderFile (libs.registry, c.text), c.expected) << c.text;
}

TEST (PlaceholderPaths, ContentFilesAndSamples)
{
    Libraries libs;
    const auto snare = libs.makeFile ("public samples", "Kit/Snare.wav");

    struct Case { juce::String text; juce::File content, sample; };
    // Content must be an existing file at the very place the text names. A sample may also be
    // found by its file name, so "[unknown]/Kit/Snare.wav" gives no content but still leads to the
    // snare. When the name is not found either, as with Kick.wav, both results are empty.
    const Case cases[] = {
        { "", {}, {} },
        { snare.getFullPathName(), snare, snare },
        { "[public samples]/Kit/Snare.wav", snare, snare },
        { "[public samples]\\Kit\\Snare.wav", snare, snare },
        { "[public samples]/Kit", {}, {} },                     // a folder is no content
        { "[public samples]", {}, {} },
        { "[unknown]/Kit/Snare.wav", {}, snare },                // found by name
        { "C:\\Samples\\Kit\\Snare.wav", {}, snare },
        { "\\\\?\\C:\\Samples\\Snare.wav", {}, snare },
        { "/gone/Kick.wav", {}, {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (resolvePlaceholderFileForContent (libs.registry, c.text), c.content) << c.text;
        EXPECT_EQ (resolveSamplePath (libs.registry, c.text), c.sample) << c.text;
    }
}

TEST (PlaceholderPaths, BracketedPathsNeverLeaveTheirLibrary)
{
    Libraries libs;
    const auto snare = libs.makeFile ("public samples", "Kit/Snare.wav");
    // The file really exists, so an empty result below cannot be explained by a missing file: from
    // root/public/Samples, "../../secret.wav" leads exactly here.
    ASSERT_TRUE (libs.root.getChildFile ("secret.wav").create().wasOk());
    // "SamplesOld" begins with the library's folder name. Comparing paths as plain text, without
    // regard to the separator, would take this file for one inside "Samples".
    ASSERT_TRUE (libs.root.getChildFile ("public/SamplesOld/old.wav").create().wasOk());

    // The steps are counted from the library folder. In the fourth text, Kit goes down one level,
    // "." stays, the first ".." returns to Samples and the second ends in its parent, outside the
    // library.
    const char* escaping[] = {
        "[public samples]/../../secret.wav",
        "[public samples]\\..\\..\\secret.wav",
        "[public samples]/Kit/../../../secret.wav",
        "[public samples]/Kit/./../..",
        "[public samples]Old/old.wav", // a sibling folder whose name starts like the library's
    };

    for (const auto* text : escaping)
    {
        // Made anew for each text, so that the line checked at the end of the loop belongs to this
        // text.
        vantor_test::LoggedLines log;
        // A refused text keeps its bracket; the separators are the one thing changed, so the
        // backslash form comes back with slashes.
        EXPECT_EQ (resolvePlaceholderPath (libs.registry, text), normalisePathSeparators (text)) << text;
        EXPECT_EQ (resolvePlaceholderFileForContent (libs.registry, text), juce::File()) << text;
        EXPECT_EQ (resolvePlaceholderFile (libs.registry, text), juce::File()) << text;
        EXPECT_EQ (resolveSamplePath (libs.registry, text), juce::File()) << text;
        ASSERT_FALSE (log.lines.isEmpty()) << text;
        EXPECT_TRUE (log.lines[0].contains ("refused")) << log.lines[0];
    }

    // Inside the library, ".." is only a way round.
    const juce::String roundabout ("[public samples]/Kit/../Kit/./Snare.wav");
    // Compared as a File and not as text, because what counts is the file reached, not the
    // spelling of the path.
    EXPECT_EQ (juce::File (resolvePlaceholderPath (libs.registry, roundabout)), snare);
    EXPECT_EQ (resolvePlaceholderFileForContent (libs.registry, roundabout), snare);
    // This text climbs out to the parent and comes back into Samples. It is accepted, so the end
    // of the path is judged and not the steps on the way.
    EXPECT_EQ (resolveSamplePath (libs.registry, "[public samples]/../Samples/Kit/Snare.wav"), snare);
}

TEST (PlaceholderPaths, TheProcessRegistryServesTheShortForms)
{
    auto folder = vantor_test::makeTempFolder ("process");
    // This registry is shared by the whole process, so the test registers a name that the other
    // tests here do not use.
    getLibraryRegistry().add ("test images", folder, "Image", "*", "*.*");
    setNamedFolder ("test images", folder.getChildFile ("moved"));

    // The short forms take no registry argument, so they rely on each call returning the same
    // object; otherwise the move above would be lost to the calls below.
    EXPECT_EQ (&getLibraryRegistry(), &getLibraryRegistry());
    EXPECT_EQ (resolvePlaceholderPath ("[test images]/a.png"), folder.getChildFile ("moved/a.png").getFullPathName());
    EXPECT_EQ (makePlaceholderPath (folder.getChildFile ("moved/x/a.png")), "[test images]/x/a.png");
    EXPECT_EQ (getLibraryWildcard ("[test images]"), "*.*");
    EXPECT_EQ (getLibraryExtension ("test images"), "");
}

TEST (LibraryRegistry, ReadersSeeWholeFoldersWhileOneIsMoved)
{
    Libraries libs;
    // Two paths of clearly different length, so that a reader catching a half-replaced folder
    // would get a text that equals neither.
    const auto a = libs.root.getChildFile ("folder a").getFullPathName();
    const auto b = libs.root.getChildFile ("folder b with a much longer name").getFullPathName();
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };

    std::thread writer ([&] {
        // Odd rounds set a and even rounds set b, so each call after the first really changes the
        // folder.
        for (int i = 0; i < 20000; ++i)
            libs.registry.setNamedFolder ("public samples", juce::File ((i & 1) ? a : b));
        // Set after the last move, which lets the reading loop overlap with the writes and then
        // end.
        done = true;
    });

    while (! done)
    {
        const auto path = resolvePlaceholderPath (libs.registry, "[public samples]");
        // The third accepted path is the fixture's original folder, which a read may still see
        // before the writer's first move.
        if (path != a && path != b && path != libs.root.getChildFile ("public/Samples").getFullPathName())
            ++torn;
    }

    // The thread uses libs, a, b and done by reference, so it must end before they do. Destroying
    // a std::thread that was not joined would also terminate the program.
    writer.join();
    EXPECT_EQ (torn.load(), 0);
}
