/*
 * Runs plain and filtered file browsers over a real temporary library and checks what they list,
 * select, report and remember. Folders are scanned in the background, so most tests change
 * something, run the message loop until a list has settled and then compare names. Plain browsers
 * with the same library text share one list owned by the handler, and a call of
 * updateComponentFromParameter makes that list scan again. Components belong to the fixture's
 * owned array; emptying it plays the closing of an editor, after which scan threads have to stop
 * while lists, recent searches and picked files stay available to the next one.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include "gui/builder/FileTreeTypeHandler.h"
#include "gui/components/CorvantFileBrowserComponent.h"
#include "gui/components/FilteredFileTreeComponent.h"
#include "gui/components/LibraryFileFilter.h"
#include "utilities/LibraryRegistry.h"

namespace
{
using namespace vantor_test;
using corvant::CorvantFileBrowserComponent;
using corvant::FilteredFileTreeComponent;

/** A library folder registered under a name of its own:
    Piano/C3.wav, Piano/readme.txt, Strings/Violin.aif, Drum.wav. */
struct FileTreeTest : ElementTest
{
    FileTreeTest()
    {
        folder = makeTempFolder ("library");
        name = "test samples " + juce::String::toHexString (juce::Random().nextInt64());
        bracketed = "[" + name + "]";
        brackvane_utilities::getLibraryRegistry().add (name, folder, "Sample", "wav", "*.wav;*.aif");

        // Creating a file also creates its parent folder. The readme is the one file that the
        // library's patterns leave out.
        for (auto* path : { "Piano/C3.wav", "Piano/readme.txt", "Strings/Violin.aif", "Drum.wav" })
            folder.getChildFile (path).create();
    }

    // Sorted, so that the expectations do not depend on the order in which a list keeps files and
    // folders.
    static juce::StringArray names (const juce::DirectoryContentsList& list)
    {
        juce::StringArray result;

        for (int i = 0; i < list.getNumFiles(); ++i)
            result.add (list.getFile (i).getFileName());

        result.sort (false);
        return result;
    }

    // The message loop has to run while waiting. The result is false if the list is still loading
    // when the wait ends, so callers assert on it.
    static bool scanned (const juce::DirectoryContentsList& list)
    {
        return runMessageLoopUntil ([&] { return ! list.isStillLoading(); });
    }

    corvant::FileTreeTypeHandler& fileTrees() { return handlerFor<corvant::FileTreeTypeHandler> ("filetree"); }

    juce::File folder;
    juce::String name, bracketed;
};

TEST_F (FileTreeTest, BrowsersOfOneLibraryTextShareOneListThatEitherRefreshes)
{
    auto* a = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    auto* b = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    ASSERT_NE (a, nullptr);
    // Comparing addresses shows that it is one list and not two with equal content.
    ASSERT_EQ (&a->directoryContentsList, &b->directoryContentsList);
    EXPECT_EQ (a->getProperties()["library"].toString(), bracketed);

    auto& list = a->directoryContentsList;
    EXPECT_EQ (list.getDirectory(), folder);
    ASSERT_TRUE (scanned (list));
    // A list covers one folder level: the two subfolders appear by name, but the files in them do
    // not.
    EXPECT_EQ (names (list), juce::StringArray ("Drum.wav", "Piano", "Strings"));

    // The bare name is another key: the same patterns, but not the library's folder.
    auto& bare = fileTrees().getDirectoryContentsList (name);
    EXPECT_NE (&bare, &list);
    EXPECT_NE (bare.getDirectory(), folder);
    EXPECT_TRUE (bare.getFilter()->isFileSuitable (folder.getChildFile ("Drum.wav")));

    folder.getChildFile ("Bass.wav").create();
    // The refresh is requested through b and its result is read through a, which works because the
    // list is shared.
    fileTrees().updateComponentFromParameter (b, &controller, 0, 0.0f);
    // The old list may still be in place just after the request, so the wait is for the fourth
    // entry as well as for the end of loading. Its result is not needed, as the comparison below
    // fails if the file did not arrive.
    runMessageLoopUntil ([&] { return ! list.isStillLoading() && list.getNumFiles() == 4; });
    EXPECT_EQ (names (a->directoryContentsList), juce::StringArray ("Bass.wav", "Drum.wav", "Piano", "Strings"));
}

TEST_F (FileTreeTest, LinksThatLeaveTheLibraryOrLeadBackUpItAreNotOffered)
{
    const auto outside = makeTempFolder ("outside");
    outside.getChildFile ("Elsewhere.wav").create();

    // A link to create below the library, what it points to, and whether a browser may show it.
    struct Link
    {
        const char* path;
        juce::File target;
        bool offered;
    };

    const Link links[] = { { "Out", outside, false },                                  // leaves the library
                           { "Up", folder, false },                                    // the library itself
                           { "Piano/Back", folder.getChildFile ("Piano"), false },     // the folder holding it
                           { "Piano/Root", folder, false },                            // a parent of that folder
                           { "Strings/ToPiano", folder.getChildFile ("Piano"), true }, // a sibling inside
                           { "Alias.wav", folder.getChildFile ("Drum.wav"), true },
                           { "Far.wav", outside.getChildFile ("Elsewhere.wav"), false },
                           { "Dangling.wav", folder.getChildFile ("Missing.wav"), false } };

    for (const auto& link : links)
    {
        const auto file = folder.getChildFile (link.path);
        // The target is the object and the link is the argument. The target need not exist, which
        // is how the dangling link is made.
        ASSERT_TRUE (link.target.createSymbolicLink (file, true)) << link.path;
        EXPECT_EQ (corvant::LibraryFileFilter::staysInsideLibrary (folder, file), link.offered) << link.path;
    }

    // An ordinary folder has to pass the same check that the links go through.
    EXPECT_TRUE (corvant::LibraryFileFilter::staysInsideLibrary (folder, folder.getChildFile ("Piano")));

    // What the browsers list of the library's top folder.
    auto& list = fileTrees().getDirectoryContentsList (bracketed);
    ASSERT_TRUE (scanned (list));
    // Of the links in the top folder only Alias.wav is left; Out, Up, Far.wav and Dangling.wav are
    // gone. The links below Piano and Strings are not part of this level and are covered by the
    // direct checks above.
    EXPECT_EQ (names (list), juce::StringArray ("Alias.wav", "Drum.wav", "Piano", "Strings"));

    auto* filtered = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed } });
    ASSERT_TRUE (scanned (filtered->getDirectoryContentsList()));
    EXPECT_EQ (names (filtered->getDirectoryContentsList()), names (list));
}

TEST_F (FileTreeTest, ItemSizesAndCornerRadiusOutOfRangeReadAsDefaults)
{
    // Attribute values with the numbers the components have to report. A void value stands for an
    // attribute that is left out.
    struct Case
    {
        juce::var itemHeight, indentSize, cornerRadius;
        int expectedHeight, expectedIndent, expectedRadius;
    };

    // A height has to be above zero, but an indent of 0 is valid, as the third case shows.
    // Negative and far too large values fall back to 22 for the sizes and 3 for the radius, the
    // same as when nothing is given; they are not clamped to the nearest limit.
    for (const auto& c : { Case { 0, -1, -2, 22, 22, 3 }, Case { -5, 5000, 5000, 22, 22, 3 }, Case { 30, 0, 6, 30, 0, 6 },
                           Case { {}, {}, {}, 22, 22, 3 } })
    {
        const auto node = [&] (const char* type)
        {
            auto n = element (type, { { "library", bracketed } });

            // Void values are skipped, so the element really lacks the attribute and does not hold
            // an empty one.
            for (const auto& [attribute, value] : { std::pair { "itemHeight", c.itemHeight }, std::pair { "indentSize", c.indentSize },
                                                    std::pair { "searchCornerRadius", c.cornerRadius } })
                if (! value.isVoid())
                    n.setProperty (attribute, value, nullptr);

            return n;
        };

        auto* tree = make<CorvantFileBrowserComponent> (node ("filetree"));
        EXPECT_EQ (tree->getItemHeight(), c.expectedHeight);
        EXPECT_EQ (tree->getIndentSize(), c.expectedIndent);

        auto* filtered = make<FilteredFileTreeComponent> (node ("filteredfiletree"));
        // The tree inside the filtered component has to read the two sizes by the same rules as
        // the plain browser.
        EXPECT_EQ (filtered->getTree().getItemHeight(), c.expectedHeight);
        EXPECT_EQ (filtered->getTree().getIndentSize(), c.expectedIndent);
        EXPECT_EQ (filtered->getSearchField().getCornerRadius(), c.expectedRadius);
    }
}

TEST_F (FileTreeTest, RefreshKeepsTheSelectedFileAndOpensItsFolder)
{
    auto* tree = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed }, { "bounds", "0, 0, 200, 300" } });
    const auto piano = folder.getChildFile ("Piano/C3.wav");

    // Each try opens the next folder once it is listed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { tree->setSelectedFile (piano); return tree->getSelectedFile() == piano; }));

    // The rescan rebuilds every item once the list has been scanned again: the folder comes back
    // closed and the file unselected, unless it is selected again.
    struct Rescans : juce::ChangeListener
    {
        explicit Rescans (juce::DirectoryContentsList& l) : list (l) { list.addChangeListener (this); }
        ~Rescans() override { list.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { shown += list.isStillLoading() ? 0 : 1; }

        juce::DirectoryContentsList& list;
        int shown = 0;
    } rescans (tree->directoryContentsList);

    fileTrees().updateComponentFromParameter (tree, &controller, 0, 0.0f);
    // Without this wait the next one could end at once on the selection from before the rescan,
    // and nothing would be shown about restoring it.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rescans.shown > 0; }));
    // The result is dropped on purpose, because the expectation below reports a failure with both
    // file names.
    runMessageLoopUntil ([&] { return tree->getSelectedFile() == piano; }, 2000);

    EXPECT_EQ (tree->getSelectedFile(), piano);
    auto* selected = tree->getSelectedItem (0);
    ASSERT_NE (selected, nullptr);
    EXPECT_TRUE (selected->getParentItem()->isOpen());

    // With nothing selected a refresh only rescans.
    tree->deselectAllFiles();
    fileTrees().updateComponentFromParameter (tree, &controller, 0, 0.0f);
    // No selection may be waiting to be restored, or a later scan would select a file the user had
    // let go.
    EXPECT_FALSE (tree->getSelection().isPending());
    ASSERT_TRUE (scanned (tree->directoryContentsList));
    EXPECT_EQ (tree->getNumSelectedFiles(), 0);
}

TEST_F (FileTreeTest, FilteredTreeListsTheLibrarysFilesMatchingTheSearch)
{
    auto* filtered = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed } });
    auto& list = filtered->getDirectoryContentsList();
    // The patterns come from the library's "*.wav;*.aif", as the element names none itself.
    EXPECT_EQ (filtered->getPatterns(), juce::StringArray ("*.wav", "*.aif"));
    ASSERT_TRUE (scanned (list));
    EXPECT_EQ (names (list), juce::StringArray ("Drum.wav", "Piano", "Strings"));

    // Upper case finds Drum.wav, so the search ignores case. Piano and Strings do not contain the
    // text and stay all the same: the search narrows files, not folders.
    filtered->getSearchField().setText ("DRU");
    runMessageLoopUntil ([&] { return ! list.isStillLoading() && list.getNumFiles() == 3; });
    EXPECT_EQ (names (list), juce::StringArray ("Drum.wav", "Piano", "Strings"));

    // No file in the top folder has "wav" in its name before the dot, so Drum.wav drops out and
    // the two folders remain.
    filtered->getSearchField().setText ("wav"); // the extension is not searched
    runMessageLoopUntil ([&] { return ! list.isStillLoading() && list.getNumFiles() == 2; });
    EXPECT_EQ (names (list), juce::StringArray ("Piano", "Strings"));

    auto* empty = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", "" } });
    EXPECT_TRUE (empty->getPatterns().isEmpty());
    EXPECT_EQ (empty->getDirectoryContentsList().getNumFiles(), 0);
}

TEST_F (FileTreeTest, WildcardsAreParsedIntoLowerCasePatterns)
{
    struct Case
    {
        const char* text;
        juce::StringArray patterns;
    };

    // In order: patterns are trimmed and put in lower case; a "*.*" among them matches everything,
    // so the whole list becomes "*"; a semicolon inside quotes does not split, and the quotes are
    // kept; separators alone give no pattern.
    for (const auto& c : { Case { "*.WAV; *.aif", { "*.wav", "*.aif" } }, Case { "*.wav,*.*", { "*" } },
                           Case { "\"a;b\" , c", { "\"a;b\"", "c" } }, Case { " ;; ,", {} } })
    {
        // The old entry shows that the function replaces the array's content instead of adding to
        // it.
        juce::StringArray patterns { "stale" };
        FilteredFileTreeComponent::parseWildcards (c.text, patterns);
        EXPECT_EQ (patterns, c.patterns) << c.text;
    }
}

TEST_F (FileTreeTest, BrowsersTellTheControllerWithTheirLoadIndex)
{
    // The element gives the load index by name, and the name leads to the prototype's id 8192 +
    // 4093 * 4096 + 40 = 16773160.
    controller.names["Sound Osc 1 Sample List"] = FakeController::soundId (FakeController::soundPrototype, 40);
    const Attributes attributes { { "library", bracketed }, { "loadIndex", "Sound Osc 1 Sample List" } };
    auto* tree = make<CorvantFileBrowserComponent> ("filetree", attributes);
    auto* filtered = make<FilteredFileTreeComponent> ("filteredfiletree", attributes);
    auto* unbound = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });

    // Applying an element again adds the controller once.
    handlerFor<corvant::ComponentTypeHandler> ("filetree").updateComponentFromState (tree, element ("filetree", attributes));
    // A second entry for the controller would log each double click twice.
    EXPECT_EQ (tree->getBrowserListeners().size(), 1);

    const auto drum = folder.getChildFile ("Drum.wav");
    controller.calls.clear();
    tree->sendDoubleClickMessage (drum);
    filtered->getTree().sendDoubleClickMessage (drum);
    unbound->sendDoubleClickMessage (drum);

    const auto id = std::to_string (FakeController::soundId (FakeController::soundPrototype, 40));
    // The tree inside the filtered browser reports with the index of its own element. A browser
    // without loadIndex still reports, with 2147483647, which is INT_MAX.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "double " + id + " Drum.wav", "double " + id + " Drum.wav",
                                                            "double 2147483647 Drum.wav" }));
}

TEST_F (FileTreeTest, ScanThreadsStopWhenTheLastBrowserGoes)
{
    // Two browsers of each kind, so that removing one of a pair can be told from removing the
    // last.
    auto* a = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    auto* b = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    auto* f = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed } });
    auto* g = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed } });
    EXPECT_TRUE (fileTrees().isScanning());
    EXPECT_TRUE (FilteredFileTreeComponent::isScanThreadRunning());
    EXPECT_EQ (&f->getDirectoryContentsList().getTimeSliceThread(), &g->getDirectoryContentsList().getTimeSliceThread())
        << "filtered trees share one thread";

    // Removing an object from the array also deletes it. One browser of each kind is left, so both
    // threads have to go on.
    owned.removeObject (a);
    owned.removeObject (f);
    EXPECT_TRUE (fileTrees().isScanning());
    EXPECT_TRUE (FilteredFileTreeComponent::isScanThreadRunning());

    // The editor closes.
    owned.removeObject (b);
    owned.removeObject (g);
    // Both checks follow directly with no message loop in between, so the threads have to be
    // stopped by the time the last browser is deleted.
    EXPECT_FALSE (fileTrees().isScanning());
    EXPECT_FALSE (FilteredFileTreeComponent::isScanThreadRunning());

    // The next editor scans again, with the list kept from before.
    auto* again = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    // Making a browser is enough to start the thread again; the refresh below then proves that it
    // works, since the new Bass.wav brings the list to four entries.
    EXPECT_TRUE (fileTrees().isScanning());
    folder.getChildFile ("Bass.wav").create();
    fileTrees().updateComponentFromParameter (again, &controller, 0, 0.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! again->directoryContentsList.isStillLoading()
                                                   && again->directoryContentsList.getNumFiles() == 4; }));

    // Without a browser the handler's thread goes with the handler.
    owned.clear();
    EXPECT_FALSE (fileTrees().isScanning());
}

/** A plain click on the component. */
juce::MouseEvent clickOn (juce::Component& c)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}

// Searches and picks are made in one set of components, all of those are deleted, and a second set
// made from the same library text has to show them again.
TEST_F (FileTreeTest, RecentSearchesAndThePickedFileComeBackInTheNextEditor)
{
    const auto violin = folder.getChildFile ("Strings/Violin.aif");
    const auto drum = folder.getChildFile ("Drum.wav");

    auto* filtered = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed } });
    auto* tree = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed } });
    filtered->getSearchField().addRecentSearch ("vio");
    filtered->getSearchField().addRecentSearch ("dru");
    // The two browsers pick different files, one by a click and one by a double click, so a pick
    // restored to the wrong kind of browser would be noticed.
    filtered->getTree().sendMouseClickMessage (violin, clickOn (*filtered));
    tree->sendMouseClickMessage (folder.getChildFile ("Piano"), clickOn (*tree)); // a folder is not a picked file
    tree->sendDoubleClickMessage (drum);

    // Another library keeps its own.
    const auto otherFolder = makeTempFolder ("other");
    const auto other = "[" + name + " other]";
    brackvane_utilities::getLibraryRegistry().add (name + " other", otherFolder, "Sample", "wav", "*.wav");
    make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", other } })->getSearchField().addRecentSearch ("x");

    // Whatever is to come back has to be kept outside the components, as none of them is left
    // after this.
    owned.clear(); // the editor closes

    auto* filteredAgain = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", bracketed }, { "bounds", "0, 0, 200, 300" } });
    auto* treeAgain = make<CorvantFileBrowserComponent> ("filetree", { { "library", bracketed }, { "bounds", "0, 0, 200, 300" } });
    // The newest search comes first: "vio" was added before "dru".
    EXPECT_EQ (filteredAgain->getSearchField().getRecentSearches(), juce::StringArray ("dru", "vio"));
    EXPECT_TRUE (filteredAgain->getSearchField().getText().isEmpty()) << "the terms come back, not the search";

    // The picks come back with a delay: Violin.aif lies in a subfolder, which has to be listed
    // before the file can be selected. Both browsers are waited for together.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return filteredAgain->getTree().getSelectedFile() == violin
                                                   && treeAgain->getSelectedFile() == drum; }));
    EXPECT_TRUE (filteredAgain->getTree().getSelectedItem (0)->getParentItem()->isOpen()) << "its folder is opened";

    // The other library has its own single term, so neither "vio" nor "dru" has spread to it.
    auto* otherAgain = make<FilteredFileTreeComponent> ("filteredfiletree", { { "library", other } });
    EXPECT_EQ (otherAgain->getSearchField().getRecentSearches(), juce::StringArray ("x"));
}

} // namespace
