/*
 * Runs the content library commands of a real controller while fakes stand in for its dialogs and
 * its folder access, so no box, file chooser or password prompt opens. Both fakes write into one
 * shared Shown record: a command leaves its texts and its callback there and returns, and the test
 * continues it by calling the callback. Commands are started by writing 1 to their Global rows, as
 * a button would, or by opening the installer through the controller. The installer is shared by
 * the process and the library folders lie outside the fixture, so tests that move a library or add
 * files put things back.
 */
#include "ControllerTestKit.h"

#include "content/installer/SharedContentInstaller.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "tests/content/installer/PackFiles.h"

#include <gtest/gtest.h>

using namespace controller_test;
using brackvane_utilities::ElevatedFolderAccess;
using brackvane_utilities::SharedContentInstaller;

namespace
{
/** What the commands showed; the test answers the open box or dialog. */
struct Shown
{
    // Each entry reads "title / message". Entries are only ever added, so the tests compare
    // running totals, not the latest text.
    juce::StringArray questions, warnings;
    // Empty while no box is open. closeBox may be called only while it is set, because calling an
    // empty std::function throws.
    std::function<void (int)> answer;
    juce::String chooserTitle, chooserPatterns;
    juce::File chooserStart;
    bool chooserFolders = false;
    // Stays set after use, unlike the answer, so one opening of the chooser can be answered
    // several times with different files.
    std::function<void (const juce::File&)> choice;
    juce::Array<juce::File> grantedFolders;
    // Read at the moment access is requested, so a test must set it before it closes the box with
    // OK.
    ElevatedFolderAccess::Result grantResult = ElevatedFolderAccess::succeeded;

    /** Closes the open box with the result; its callback object goes with it. */
    void closeBox (int result)
    {
        // The callback is taken out before it runs. If it opens another box, that box stores its
        // own answer here, and clearing the member afterwards would lose it. The explicit nullptr
        // is needed because a moved-from std::function has no specified state.
        auto callback = std::move (answer);
        answer = nullptr;
        callback (result);
    }
};

// Nothing here blocks: asking and choosing return at once, and the command goes on when the test
// calls the stored callback.
struct FakeDialogs : ContentDialogs
{
    explicit FakeDialogs (std::shared_ptr<Shown> s) : shown (std::move (s)) {}

    void askOkCancel (const juce::String& title, const juce::String& message, std::function<void (int)> onClosed) override
    {
        shown->questions.add (title + " / " + message);
        shown->answer = std::move (onClosed);
    }

    void showWarning (const juce::String& title, const juce::String& message) override { shown->warnings.add (title + " / " + message); }

    void choose (const juce::String& title, const juce::File& start, const juce::String& patterns, bool folders,
                 juce::Component*, std::function<void (const juce::File&)> onChosen) override
    {
        shown->chooserTitle = title;
        shown->chooserStart = start;
        shown->chooserPatterns = patterns;
        shown->chooserFolders = folders;
        shown->choice = std::move (onChosen);
    }

    // Shared, because the fakes are handed over to the controller's commands. The fixture's own
    // pointer goes before its base class does, and the fakes must still have a valid record then.
    std::shared_ptr<Shown> shown;
};

struct FakeAccess : ElevatedFolderAccess
{
    explicit FakeAccess (std::shared_ptr<Shown> s) : shown (std::move (s)) {}

    // Only notes the list and reports the prepared result. No permission on disk changes, so a
    // folder that could not be written before still can't be afterwards.
    Result grant (const juce::Array<juce::File>& folders) override
    {
        shown->grantedFolders = folders;
        return shown->grantResult;
    }

    std::shared_ptr<Shown> shown;
};

struct ContentFixture : Fixture
{
    std::shared_ptr<Shown> shown = std::make_shared<Shown>();

    // The base fixture is complete by now, so the controller exists, and the fakes are in place
    // before a test can run its first command.
    ContentFixture()
    {
        commands().setDialogs (std::make_unique<FakeDialogs> (shown));
        commands().setFolderAccess (std::make_unique<FakeAccess> (shown));
    }

    ContentLibraryCommands& commands() { return controller().getContentCommands(); }
    int global (int row) { return globalId (globalPart, 0, row); }
    // Writing 1 again runs the command again, with no return to 0 needed in between; the pack test
    // does this with the file row.
    void runCommand (int row) { controller().setParameterValue (global (row), 1.0f); }
    // The real value, not the normalised one that setParameterValue takes.
    float inProgress() { return controller().getParameterRealValue (global (ContentLibraryCommands::installInProgressRow)); }
};

/** Points a library elsewhere for the test, and back afterwards. */
struct MovedLibrary
{
    // The former folder is read in the initialiser list, before the body changes it.
    MovedLibrary (const juce::String& n, const juce::File& folder) : name (n), before (library (n))
    {
        brackvane_utilities::setNamedFolder (name, folder);
    }

    // A destructor restores the folder even when a failed ASSERT leaves the test early; otherwise
    // later tests would work in the moved place.
    ~MovedLibrary() { brackvane_utilities::setNamedFolder (name, before); }

    juce::String name;
    juce::File before;
};

const juce::String askedText = "Allow Content Pack Installs? / If asked, please enter your computer username and password to allow "
                               "content packs to be installed by the plugin.";
const juce::String refusedText = "Error installing content / Please enter your username and password at the prompt to enable content installs";
} // namespace

TEST (ContentCommands, WritableFoldersGiveOneInstallerPerProcessWithoutAsking)
{
    ContentFixture f, g;
    f.controller().initializeContentInstaller();
    auto* installer = SharedContentInstaller::getInstaller();

    ASSERT_NE (installer, nullptr);
    EXPECT_TRUE (f.commands().hasInstaller());
    EXPECT_TRUE (f.shown->questions.isEmpty());
    EXPECT_EQ (f.controller().getContentProductNames(), juce::StringArray ({ "Vantor 2" }));

    // Later openings keep it; another instance shares it.
    f.controller().initializeContentInstaller();
    g.controller().initializeContentInstaller();
    EXPECT_EQ (SharedContentInstaller::getInstaller(), installer);
    // Three openings give two members: the second one from the same controller is not counted
    // again.
    EXPECT_EQ (SharedContentInstaller::getNumMembers(), 2);
}

TEST (ContentCommands, UnwritableFoldersAskOnceAndCreateTheInstallerOnlyAfterAccessWasGiven)
{
    ContentFixture f;

    // The maker folder is taken by a file: nothing below it can be created.
    const auto root = vantor_test::makeTempFolder();
    const auto maker = root.getChildFile ("Maker");
    // A file in the place of a folder makes creation fail whatever rights the user running the
    // test has.
    maker.replaceWithText ("a file");
    const auto instruments = maker.getChildFile ("Product/Instruments");
    // Must come before the first opening, which checks the folders as they are registered at that
    // time.
    MovedLibrary moved ("public instruments", instruments);

    f.controller().initializeContentInstaller();
    f.controller().initializeContentInstaller(); // the box is open: no second one
    EXPECT_EQ (f.shown->questions, juce::StringArray ({ askedText }));
    EXPECT_FALSE (f.commands().hasInstaller());

    // Result 0 is Cancel and 1 is OK. Cancel warns at once and never gets as far as asking for
    // access.
    f.shown->closeBox (0);
    EXPECT_EQ (f.shown->warnings, juce::StringArray ({ refusedText }));
    EXPECT_TRUE (f.shown->grantedFolders.isEmpty());
    EXPECT_FALSE (f.commands().hasInstaller());

    // Asked again; the elevation declined.
    f.controller().initializeContentInstaller();
    // A refusal is not remembered, so the next opening asks again. This has to be an ASSERT
    // because closeBox needs an open box.
    ASSERT_EQ (f.shown->questions.size(), 2);
    f.shown->grantResult = ElevatedFolderAccess::declined;
    f.shown->closeBox (1);
    EXPECT_EQ (f.shown->warnings.size(), 2);
    // Parents come before their children: Maker, Maker/Product, then the instruments folder,
    // followed by the samples folder of the other library.
    EXPECT_EQ (f.shown->grantedFolders, juce::Array<juce::File> ({ maker, maker.getChildFile ("Product"), instruments, library ("public samples") }));
    EXPECT_FALSE (f.commands().hasInstaller());

    f.controller().initializeContentInstaller();
    f.shown->grantResult = ElevatedFolderAccess::succeeded;
    f.shown->closeBox (1);
    // Still the two warnings from the cancelled and the declined round. Success adds none, and the
    // installer is made on the reported result alone.
    EXPECT_EQ (f.shown->warnings.size(), 2);
    EXPECT_TRUE (f.commands().hasInstaller());
}

TEST (ContentCommands, APickedPackInstallsAndStaysAndProgressFollowsThePass)
{
    ContentFixture f;
    // No installer exists yet, so the command warns and opens no chooser.
    f.runCommand (ContentLibraryCommands::selectContentFileRow);
    EXPECT_EQ (f.shown->warnings, juce::StringArray ({ "Error installing content / There is a permissions problem installing the content, "
                                                       "please contact Brackvane support for assistance" }));
    EXPECT_EQ (f.shown->choice, nullptr);

    f.controller().initializeContentInstaller();
    f.runCommand (ContentLibraryCommands::selectContentFileRow);
    EXPECT_EQ (f.shown->chooserTitle, "Select Content File");
    EXPECT_EQ (f.shown->chooserPatterns, "*.content;");
    EXPECT_FALSE (f.shown->chooserFolders);
    ASSERT_NE (f.shown->choice, nullptr);

    // A random folder name keeps files left by an earlier run from passing as this installation.
    const auto unique = "Picked" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    // The entry's path below Samples is kept, so the file is expected at the same relative path in
    // the public samples library.
    const auto pack = content_test::writePack (vantor_test::makeTempFolder().getChildFile ("vantor 2 picked.content"),
                                               { { "$Vantor 2$/Samples/" + unique + "/p.wav", "p" } });
    const auto installed = library ("public samples").getChildFile (unique + "/p.wav");

    // The open editor sees the progress go on and off again.
    struct Editor : TestEditor
    {
        Editor (AudioProcessor2& p, int id) : TestEditor (p), progressId (id) {}
        void parameterChanged (void* source, int id, float value) override
        {
            // Passing the call on keeps the base class's own record of changes working.
            TestEditor::parameterChanged (source, id, value);
            if (id == progressId)
                progress.add (value);
        }
        int progressId;
        juce::Array<float> progress;
    };

    Editor editor (*f.processor, f.global (ContentLibraryCommands::installInProgressRow));
    f.shown->choice (pack);
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&]
                                                   {
                                                       // Waits for the file and for at least two more
                                                       // values after the first 1. With the values 1, 0.5,
                                                       // 0 the index is 0 and 3 - 0 = 3, which is enough;
                                                       // after 1, 0.5 it keeps waiting.
                                                       const int on = editor.progress.indexOf (1.0f);
                                                       return installed.existsAsFile() && on >= 0 && editor.progress.size() - on >= 3;
                                                   }));
    // Leaves time for late messages, so that the last value recorded is really the final one.
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (editor.progress.getLast(), 0.0f);
    EXPECT_EQ (f.inProgress(), 0.0f);
    EXPECT_TRUE (pack.existsAsFile());
    // Removes only the randomly named folder from the real samples library.
    installed.getParentDirectory().deleteRecursively();
}

TEST (ContentCommands, CancelWithoutAnInstallerOnlyClearsTheProgress)
{
    ContentFixture f;
    const int id = f.global (ContentLibraryCommands::installInProgressRow);
    // The row is set through its real value 1, so it must be converted first. The ASSERT below
    // makes sure that the later 0 is a change and not the starting value.
    f.controller().setParameterValue (id, f.controller().toNormalisedValue (id, 1.0f));
    ASSERT_EQ (f.inProgress(), 1.0f);

    f.runCommand (ContentLibraryCommands::cancelContentInstallRow);
    EXPECT_EQ (f.inProgress(), 0.0f);
    EXPECT_FALSE (f.commands().hasInstaller());
}

TEST (ContentCommands, ChoosingAndResettingALibraryLocation)
{
    ContentFixture f;
    // Offset 3 picks the same library in the path rows and in the refresh rows used further down.
    const int pathId = f.global (ContentLibraryCommands::firstPathRow + 3); // private sounds
    const auto defaultFolder = brackvane_utilities::getLibraryRegistry().find ("private sounds")->defaultFolder;
    const auto chosen = vantor_test::makeTempFolder();

    f.runCommand (248);
    EXPECT_EQ (f.shown->chooserTitle, "Select User Sound Location");
    EXPECT_EQ (f.shown->chooserStart, library ("private sounds"));
    EXPECT_TRUE (f.shown->chooserFolders);
    EXPECT_EQ (f.shown->chooserPatterns, "");

    f.shown->choice (chosen.getChildFile ("missing")); // not a folder: nothing changes
    EXPECT_EQ (library ("private sounds"), defaultFolder);

    // An installer must exist before the folder changes, or its absence afterwards would prove
    // nothing.
    f.controller().initializeContentInstaller();
    f.shown->choice (chosen);
    EXPECT_EQ (f.controller().getParameterStringValue (pathId), chosen.getFullPathName());
    EXPECT_EQ (library ("private sounds"), chosen);
    EXPECT_FALSE (f.commands().hasInstaller()); // made again for the new folders at the next opening

    // With an editor open, resetting tells it, so that it asks for the installer again.
    struct Editor : TestEditor
    {
        using TestEditor::TestEditor;
        void parentHierarchyChanged() override { ++told; }
        int told = 0;
    };

    Editor editor (*f.processor);
    const int refreshId = f.global (ContentLibraryCommands::firstRefreshRow + 3);
    // Raised first, so that the 0 after the reset shows that the reset lowered it.
    f.controller().setParameterValue (refreshId, 1.0f);
    f.runCommand (287);
    EXPECT_EQ (f.controller().getParameterStringValue (pathId), "");
    EXPECT_EQ (library ("private sounds"), defaultFolder);
    EXPECT_EQ (f.controller().getParameterValue (refreshId), 0.0f);
    EXPECT_EQ (editor.told, 1);

    EXPECT_FALSE (f.commands().selectContentPath (251));
}

TEST (ContentCommands, ArrivingContentReloadsOnlyADefaultInstrument)
{
    const int volume = globalId (instrumentPart, 0, 230);
    const int nameId = manager().findGlobalIdByName ("Instrument Name");
    ContentFixture f;
    const auto defaultFile = library ("public instruments").getChildFile ("Default.vantor2inst");
    // Guards a file that is already there from being overwritten and then deleted. The fixture was
    // built before the file is written, so it has not loaded it at start.
    ASSERT_FALSE (defaultFile.exists());
    f.writeInstrument (defaultFile, 0.45f);

    f.controller().setParameterText (nameId, "Mine");
    f.controller().setParameterValue (volume, 0.2f);
    // The default file exists by now, but the instrument is called "Mine", so the user's 0.2 must
    // survive.
    f.commands().contentInstalled();
    EXPECT_NEAR (f.controller().getParameterValue (volume), 0.2f, 1.0e-6f);

    // Only the name changes. The volume is still 0.2 before the next call, so 0.45 can come only
    // from the file.
    f.controller().setParameterText (nameId, "Default");
    f.commands().contentInstalled();
    EXPECT_NEAR (f.controller().getParameterValue (volume), 0.45f, 1.0e-6f);

    // A fixture built later would otherwise start from this instrument.
    defaultFile.deleteFile();
}
