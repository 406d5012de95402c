/*
 * Launches downloads through DownloadUtils and checks what reaches the configured program, the
 * browser and the settings file. The fixture holds a temporary folder with the settings and a
 * product tree. A test first stores a program path there, then builds a DownloadsState over the
 * same file and launches a row. A shell script takes the program's place and leaves its arguments
 * in a record file, which the tests wait for on the message loop. Where the program is missing,
 * the test answers the question window itself and reads the outcome from disk.
 */
#include "ProductRows.h"

#include "content/downloads/DownloadUtils.h"
#include "content/downloads/DownloadsState.h"

#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>


using namespace brackvane_utilities;

namespace
{
/** A stand-in for the maker's download-manager program: writes its arguments, one a line. */
juce::File makeStubProgram (const juce::File& folder, const juce::File& record)
{
    const auto program = folder.getChildFile ("download-manager");
    // The script writes to a ".part" file and renames it, so the record appears under its own name
    // only when complete. The tests wait for its existence and read it at once, which could
    // otherwise give half a text.
    program.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.getFullPathName() + ".part'\nmv '"
                             + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                             false, false, "\n");
    program.setExecutePermission (true);
    return program;
}

struct Launcher : ::testing::Test
{
    // The folder must stay the first member, because the next two are initialised from it in order
    // of declaration.
    juce::File folder = vantor_test::makeTempFolder();
    juce::File settingsFile = folder.getChildFile ("BrackvaneDownloads.xml");
    juce::File record = folder.getChildFile ("arguments.txt");
    juce::ValueTree products { "DOWNLOADS" };

    void setProgram (const juce::String& path)
    {
        GlobalSettings (settingsFile).setProperty ("downloadManagerPath", path);
    }
};
} // namespace

TEST_F (Launcher, ProgramGetsTheSingleProductArgumentAndNothingIsRecorded)
{
    setProgram (makeStubProgram (folder, record).getFullPathName());
    products.appendChild (vantor_test::productRow ("BKCVantor2.Pack_1-a", "1.0"), nullptr);
    DownloadsState state (settingsFile, products);

    DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (state, products.getChild (0));

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return record.existsAsFile(); }, 5000));
    // The script prints one line for each argument, so a single line proves that the id and its
    // option arrived as one argument.
    EXPECT_EQ (record.loadFileAsString(), "--productID=BKCVantor2.Pack_1-a\n");
    EXPECT_FALSE (juce::parseXML (settingsFile)->hasAttribute ("downloaded"));
    EXPECT_TRUE (juce::TopLevelWindow::getNumTopLevelWindows() == 0);
}

TEST_F (Launcher, UnsafeProductIdsNeverReachTheProgram)
{
    setProgram (makeStubProgram (folder, record).getFullPathName());
    DownloadsState state (settingsFile, products);

    // CharPointer_UTF8 is needed for the last id: the plain char constructor of juce::String
    // expects ASCII.
    for (const auto* id : { "", "a b", "a;rm -rf x", "a/b", "x\ny", "$(id)", "é" })
    {
        EXPECT_FALSE (DownloadUtils::isValidProductId (juce::CharPointer_UTF8 (id))) << id;
        DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (state, vantor_test::productRow (juce::CharPointer_UTF8 (id), "1.0"));
    }

    // Something that must not happen can't be waited for, so a wrongly started script gets 300 ms
    // to leave its record.
    vantor_test::runMessageLoopFor (300);
    EXPECT_FALSE (record.exists());
}

TEST_F (Launcher, OnDisplayMissingProgramAsksAndTheAnswerOutlivesTheState)
{
    VANTOR_REQUIRE_DISPLAY();

    setProgram (folder.getChildFile ("gone").getFullPathName());
    products.appendChild (vantor_test::productRow ("p", "1.0"), nullptr);
    juce::StringArray opened;
    // Returning true stands for a browser that started, which is what lets the second answer be
    // recorded.
    DownloadUtils::setBrowserOpener ([&] (const juce::String& a) { opened.add (a); return true; });

    auto findAlert = []
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;

        // Both returns need the type AlertWindow*, or the lambda's return type could not be
        // deduced; hence the cast.
        return static_cast<juce::AlertWindow*> (nullptr);
    };

    // Cancel has to come first. After the other answer the file holds "p|1.0 ", and an empty list
    // could no longer be expected.
    for (const int choice : { 0, 1 }) // Cancel (the second button), then Download in Browser
    {
        auto state = std::make_unique<DownloadsState> (settingsFile, products);
        DownloadUtils::launchDownloadInManagerOrAskToLaunchInBrowser (*state, products.getChild (0));
        state.reset(); // the download manager closes while the question is open

        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return findAlert() != nullptr; }, 5000));
        auto* alert = findAlert();
        EXPECT_EQ (alert->getName(), "Unable to Find Download Manager");
        alert->exitModalState (choice);
        vantor_test::runMessageLoopUntil ([&] { return findAlert() == nullptr; }, 5000);

        const auto downloaded = juce::parseXML (settingsFile)->getStringAttribute ("downloaded");
        EXPECT_EQ (downloaded, choice == 1 ? "p|1.0 " : "");
    }

    // One address after two rounds: the cancelled one opened nothing.
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.com/p.zip" }));
    DownloadUtils::setBrowserOpener ({});
}

TEST (DownloadLauncherMessage, NamesTheProgramAndTheConfiguredWebSite)
{
    EXPECT_EQ (DownloadUtils::missingProgramMessage(),
               "Please re-install the Brackvane Download Manager from www.brackvane.com or click below to download the item using a web browser.");
}
