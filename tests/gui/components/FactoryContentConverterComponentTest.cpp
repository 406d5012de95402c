/*
 * Drives the converter panel through its path selectors, editors and run methods, then checks the
 * files left on disk, the texts in its tabs and its layout. The fixture gives the panel a
 * controller that hands out one converter, so the panel and the test look at the same object. An
 * action returns whether it started and reports its end later through onTaskFinished, so a test
 * sets the paths, starts the action, runs the message loop until the fixture's count rises, and
 * then reads the results. Expected backup folders carry a time stamp, so they are found by
 * wildcard or prepared for several seconds ahead.
 */
#include "gui/components/FactoryContentConverterComponent.h"

#include "gui/builder/EditorCache.h"
#include "gui/components/GUIHelpers.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "gui/lookandfeel/Vantor2LookAndFeel.h"
#include "tests/content/converter/ConverterLibrary.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace converter_test;
using corvant::FactoryContentConverterComponent;

namespace
{

// Controller that hands out the converter a test has put in. It does not own it and returns null
// until one is set.
struct ConverterController : vantor_test::FakeController
{
    corvant::FactoryContentConverter* converter = nullptr;
    corvant::FactoryContentConverter* getFactoryContentConverter() override { return converter; }
};

struct FactoryContentConverterComponentTest : ::testing::Test
{
    // The members below build on one another: converter takes library.registry and the panel keeps
    // to the controller. Destruction runs in reverse, so the panel goes before the objects it
    // works with.
    ConverterLibrary library;
    corvant::CorvantFactoryContentConverter converter { library.registry };
    ConverterController controller;
    std::unique_ptr<FactoryContentConverterComponent> panel;
    int finished = 0;

    // The controller gets its converter before the panel is built, so a panel asking for it during
    // construction does not see null.
    FactoryContentConverterComponentTest()
    {
        controller.converter = &converter;
        panel = std::make_unique<FactoryContentConverterComponent> (&controller);
        panel->setSize (900, 560);
        panel->onTaskFinished = [this] { ++finished; };
    }

    /** Waits until the started action has finished and shown its results. */
    void waitForTask (bool started = true)
    {
        // A refused action never raises finished, so a false start fails here instead of waiting
        // out the whole limit. The ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE (started);
        // The caller's action has already been started when this line runs, as it is evaluated as
        // the argument. The count therefore has to rise later, from the message loop; an end
        // reported inside the start call would already be counted and the wait would fail.
        const int target = finished + 1;
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return finished >= target; }, 20000));
        EXPECT_FALSE (converter.isBusy());
    }
};

TEST_F (FactoryContentConverterComponentTest, PerformPageIsAGridOfLabelsFieldsAndButtons)
{
    // Page 900 wide: R = min (P, 750), label column P - R, button column min (R, 150), field column the rest.
    const auto page = panel->performPage.getBounds();
    // The lowest row checked starts at 360: a 6 pixel margin, a control 28 high and another margin
    // end it at 400, so a shorter page could not hold it.
    ASSERT_GT (page.getHeight(), 400);
    // For a page of 900 this gives r = 750, labels = 150 and buttons = 150, which leaves 600 for
    // the fields. The help text is then at x 156 and 588 wide, the button beside it at x 756 and
    // 138 wide.
    const int r = juce::jmin (page.getWidth(), 750), labels = page.getWidth() - r, buttons = juce::jmin (r, 150);

    EXPECT_EQ (panel->encryptHelp.getBounds(), juce::Rectangle<int> (labels + 6, 6, r - buttons - 12, 68));
    // The help row is 80 high (68 plus two margins of 6) and the rows after it 40, so controls sit
    // at 80 + 40 * k + 6: 86 for the author, 246 for the instruments (k = 4) and 366 for the
    // payload (k = 7).
    EXPECT_EQ (panel->authorLabel.getBounds(), juce::Rectangle<int> (6, 86, labels - 12, 28));
    EXPECT_EQ (panel->instrumentsSelector.getBounds(), juce::Rectangle<int> (labels + 6, 246, r - buttons - 12, 28));
    EXPECT_EQ (panel->encryptButton.getBounds(), juce::Rectangle<int> (labels + r - buttons + 6, 6, buttons - 12, 28));
    EXPECT_EQ (panel->dryRunButton.getBounds().getY(), 246);
    EXPECT_EQ (panel->convertButton.getBounds().getY(), 286);
    EXPECT_EQ (panel->copyPayloadButton.getBounds().getY(), 366);
    EXPECT_EQ (panel->payloadSelector.getBounds().getY(), 366);
    EXPECT_EQ (panel->logEditor.getBounds().getWidth(), page.getWidth());

    // The scramble is named for what it is.
    EXPECT_EQ (panel->encryptButton.getButtonText(), "Obfuscate Samples");
    EXPECT_FALSE (panel->encryptHelp.getText().containsIgnoreCase ("encrypted"));
    EXPECT_EQ (panel->tabs.getNumTabs(), 3);
    EXPECT_EQ (panel->tabs.getTabNames(), juce::StringArray ({ "Perform", "Log", "Used Samples" }));
}

// Captions keep the look's font where they fit and shrink to fit a narrow button column.
TEST_F (FactoryContentConverterComponentTest, ButtonCaptionsFitTheirButtons)
{
    Vantor2LookAndFeel look;
    panel->setLookAndFeel (&look);

    for (const int width : { 1400, 640 })
    {
        panel->setSize (width, 560);

        for (auto* button : { &panel->encryptButton, &panel->dryRunButton, &panel->convertButton, &panel->copyPayloadButton })
        {
            const auto font = look.getTextButtonFont (*button, button->getHeight());
            // The room for the caption is the button's width less the indents on both sides,
            // measured with the same font the look would draw with.
            const auto indents = corvant::lookandfeel::getButtonTextIndents (*button, font, 0);
            EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) (button->getWidth() - indents.left - indents.right))
                << button->getButtonText() << " at " << width;

            if (width == 1400)
            {
                EXPECT_FLOAT_EQ (font.getHeight(), 13.0f) << button->getButtonText();
            }
        }
    }

    // The loop ends with the panel 640 wide, so these two lines describe the narrow layout: one
    // caption has shrunk below the look's 13 while the other still has its full height.
    EXPECT_LT (look.getTextButtonFont (panel->encryptButton, panel->encryptButton.getHeight()).getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (panel->convertButton, panel->convertButton.getHeight()).getHeight(), 13.0f);
    // look dies at the end of this body but the panel lives on in the fixture. JUCE asserts when a
    // LookAndFeel is destroyed while a component still uses it, so the panel has to let go first.
    panel->setLookAndFeel (nullptr);
}

TEST_F (FactoryContentConverterComponentTest, BackupPathsReplaceWholeComponentsAndNeverEqualTheFolder)
{
    struct Case
    {
        const char *path, *expected;
    };

    // The cases cover a match in the middle, a trailing separator that is dropped, backslashes
    // that are kept, and several matches that are all replaced. In the fourth, "instruments"
    // differs in case and "My Instruments" is merely part of a component, so the path comes back
    // unchanged.
    for (const auto& c : { Case { "/a/Instruments/Pads", "/a/X/Pads" }, Case { "/a/Instruments/", "/a/X" },
                           Case { "C:\\Lib\\Instruments\\Pads", "C:\\Lib\\X\\Pads" }, Case { "/a/instruments/My Instruments", "/a/instruments/My Instruments" },
                           Case { "/Instruments/b/Instruments", "/X/b/X" } })
        EXPECT_EQ (FactoryContentConverterComponent::replacePathComponent (c.path, "Instruments", "X"), c.expected) << c.path;

    // Replacing a component would return this path as it is, and the backup would be the folder
    // itself. The name is therefore built from the last component and put beside it. The path with
    // an Instruments component keeps its tail instead, so Pads ends up below the renamed folder.
    const juce::File outside ("/data/Presets/Pads");
    EXPECT_EQ (FactoryContentConverterComponent::getInstrumentsBackupFolder (outside, "T"), juce::File ("/data/Presets/Original Pads T"));
    EXPECT_EQ (FactoryContentConverterComponent::getInstrumentsBackupFolder (juce::File ("/data/Instruments/Pads"), "T"),
               juce::File ("/data/Original Instruments T/Pads"));
}

TEST_F (FactoryContentConverterComponentTest, ConvertBacksUpTheWholeFolderBeforeRewritingAnyInstrument)
{
    const auto pads = library.folder ("public instruments").getChildFile ("Pads");
    // The callback alters one string of the instrument, and the check that the file differs
    // afterwards needs the conversion to have something to rewrite.
    const auto file = library.addInstrument (pads.getChildFile ("Sub/Warm.vantor2inst"), [] (auto& d, auto&)
                                             { d.setStringValue (d.getGlobalParameterID (instrumentPart, 0, 0) + Rows::instrumentStyle, {}); });
    // Not an instrument, so finding it in the backup shows that the folder is copied as a whole.
    pads.getChildFile ("notes.txt").replaceWithText ("kept");
    // Read before the run, because the conversion rewrites the file in place.
    const auto original = file.loadFileAsString();

    panel->instrumentsSelector.setPath (pads.getFullPathName());
    waitForTask (panel->runConversion (true));

    juce::Array<juce::File> backups;
    // The backup stands beside the instruments folder, not in it, so its parent is searched
    // without descending. The stamp depends on the clock, hence the wildcard.
    library.folder ("public instruments").getParentDirectory().findChildFiles (backups, juce::File::findDirectories, false,
                                                                                "Original Instruments *");
    ASSERT_EQ (backups.size(), 1);
    // Equal to the text from before the run, which holds only if the copy was made before the
    // rewrite.
    EXPECT_EQ (backups[0].getChildFile ("Pads/Sub/Warm.vantor2inst").loadFileAsString(), original);
    EXPECT_EQ (backups[0].getChildFile ("Pads/notes.txt").loadFileAsString(), "kept");
    EXPECT_NE (file.loadFileAsString(), original) << "converted after the backup";
    EXPECT_TRUE (panel->logEditor.getText().contains ("Warm.vantor2inst saved"));
    EXPECT_TRUE (panel->usedSamplesEditor.getText().startsWith ("Used Samples"));
}

TEST_F (FactoryContentConverterComponentTest, ABackupNeverGoesIntoTheFolderOfAnEarlierBackup)
{
    const auto pads = library.folder ("public instruments").getChildFile ("Pads");
    const auto file = library.addInstrument (pads.getChildFile ("Warm.vantor2inst"), [] (auto& d, auto&)
                                             { d.setStringValue (d.getGlobalParameterID (instrumentPart, 0, 0) + Rows::instrumentStyle, {}); });
    const auto original = file.loadFileAsString();

    // Earlier conversions' backups (for this second and the next few), as a Convert in the same
    // second left them.
    juce::Array<juce::File> earlier;

    // Five stamps, from now to four seconds ahead, because the conversion takes its own stamp
    // after this loop. Were it to start later than that, its folder name would be free and the
    // search for "-2" below would find nothing.
    for (int s = 0; s < 5; ++s)
    {
        earlier.add (FactoryContentConverterComponent::getInstrumentsBackupFolder (
            pads, corvant::formatTimestamp (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (s))));
        ASSERT_TRUE (earlier.getLast().createDirectory());
        // The same name as the instrument about to be backed up, so a backup merged into this
        // folder would replace the text.
        ASSERT_TRUE (earlier.getLast().getChildFile ("Warm.vantor2inst").replaceWithText ("the earlier original"));
    }

    panel->instrumentsSelector.setPath (pads.getFullPathName());
    waitForTask (panel->runConversion (true));
    EXPECT_NE (file.loadFileAsString(), original) << "converted";

    for (const auto& folder : earlier)
    {
        // The text shows that nothing was overwritten, the count of 1 that nothing was added.
        EXPECT_EQ (folder.getChildFile ("Warm.vantor2inst").loadFileAsString(), "the earlier original") << folder.getFullPathName();
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << folder.getFullPathName();
    }

    juce::Array<juce::File> numbered;
    // The number goes on the stamped folder, not on Pads, giving "Original Instruments
    // <stamp>-2/Pads".
    library.folder ("public instruments").getParentDirectory().findChildFiles (numbered, juce::File::findDirectories, false,
                                                                                "Original Instruments *-2");
    ASSERT_EQ (numbered.size(), 1);
    EXPECT_EQ (numbered[0].getChildFile ("Pads/Warm.vantor2inst").loadFileAsString(), original);
}

TEST_F (FactoryContentConverterComponentTest, ConvertRefusesWhenTheBackupCannotBeMade)
{
    // A folder outside every "Instruments" folder is backed up beside itself: a file standing
    // where the backup would go (for this second and the next few) blocks it.
    const auto folder = library.root.getChildFile ("Loose");
    const auto file = library.addInstrument (folder.getChildFile ("A.vantor2inst"), [] (auto& d, auto&)
                                             { d.setStringValue (d.getGlobalParameterID (instrumentPart, 0, 0) + Rows::instrumentStyle, {}); });
    const auto original = file.loadFileAsString();

    for (int s = 0; s < 5; ++s)
        FactoryContentConverterComponent::getInstrumentsBackupFolder (
            folder, corvant::formatTimestamp (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (s)))
            .replaceWithText ("in the way");

    // Text from before the run, so that startsWith below also proves the log was replaced and not
    // appended to.
    panel->logEditor.setText ("earlier");
    panel->instrumentsSelector.setPath (folder.getFullPathName());
    waitForTask (panel->runConversion (true));

    EXPECT_EQ (file.loadFileAsString(), original);
    EXPECT_TRUE (panel->logEditor.getText().startsWith ("Nothing was converted")) << panel->logEditor.getText();

    // A folder that does not exist: nothing starts and the tabs keep their texts; a dry run
    // of it still shows a log with only its heading.
    panel->instrumentsSelector.setPath (library.root.getChildFile ("Nowhere").getFullPathName());
    // No wait follows, since an action that did not start reports no end.
    EXPECT_FALSE (panel->runConversion (true));
    waitForTask (panel->runConversion (false));
    // Carriage returns are removed so that the comparison does not depend on the editor's line
    // endings.
    EXPECT_EQ (panel->logEditor.getText().removeCharacters ("\r"), "Conversions\n===========\n\n");
}

TEST_F (FactoryContentConverterComponentTest, OneActionAtATimeAndPackImagesNeedAPackName)
{
    library.addInstrument (library.folder ("public instruments").getChildFile ("A.vantor2inst"));
    panel->instrumentsSelector.setPath (library.folder ("public instruments").getFullPathName());
    panel->setPackImagesToggle.setToggleState (true, juce::dontSendNotification);

    // The result is kept for later instead of being passed straight to waitForTask: the checks in
    // between need the action unfinished, and finishing enables the button again.
    const bool started = panel->runConversion (false);
    EXPECT_FALSE (panel->dryRunButton.isEnabled());
    EXPECT_FALSE (panel->runConversion (false)) << "a second action waits for the first";

    // This panel has started nothing itself, yet it shares the controller and so the busy
    // converter.
    FactoryContentConverterComponent other (&controller);
    other.instrumentsSelector.setPath (library.folder ("public instruments").getFullPathName());
    EXPECT_FALSE (other.runConversion (false)) << "the converter is shared by the process";

    waitForTask (started);
    EXPECT_TRUE (panel->dryRunButton.isEnabled());
    // The toggle was on, but no pack name was entered, so the run left the converter's pack images
    // off.
    EXPECT_FALSE (converter.packImagesEnabled);
}

TEST_F (FactoryContentConverterComponentTest, CopyPayloadBeforeAnyRunCopiesTheInstrumentsOnly)
{
    const auto instruments = library.folder ("public instruments").getChildFile ("Pads");
    library.addInstrument (instruments.getChildFile ("A.vantor2inst"));
    const auto payload = library.root.getChildFile ("Payload");

    panel->instrumentsSelector.setPath (instruments.getFullPathName());
    panel->payloadSelector.setPath (payload.getFullPathName());
    EXPECT_FALSE (panel->copyPayloadClicked()) << "no pack name";

    // The pack name becomes a folder below the payload folder, so a name that climbs out of it is
    // refused.
    panel->packEditor.setText ("../Escape");
    EXPECT_FALSE (panel->copyPayloadClicked());

    panel->packEditor.setText ("Nightfall");
    waitForTask (panel->copyPayloadClicked());

    // The payload is laid out as pack name, then the plugin name between dollar signs, then the
    // path from Instruments on.
    const auto root = payload.getChildFile ("Nightfall/$" + controller.getPluginName() + "$");
    EXPECT_TRUE (root.getChildFile ("Instruments/Pads/A.vantor2inst").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Samples").exists());
}

TEST_F (FactoryContentConverterComponentTest, ObfuscatingASampleFolderKeepsThePlainFilesInTheBackup)
{
    const auto drums = library.folder ("public samples").getChildFile ("Drums");
    library.addSample ("public samples", "Drums/kick.wav");
    // Not a sample, so it has to stay where it is while kick.wav is replaced by its scrambled
    // form.
    drums.getChildFile ("read me.txt").replaceWithText ("stays");

    EXPECT_FALSE (panel->obfuscateSampleFolder (library.root)) << "outside every Samples folder";
    waitForTask (panel->obfuscateSampleFolder (drums));

    juce::Array<juce::File> backups;
    library.folder ("public samples").getParentDirectory().findChildFiles (backups, juce::File::findDirectories, false, "Original Samples *");
    ASSERT_EQ (backups.size(), 1);
    // The plain file now exists in the backup alone; its place in the library is taken by
    // kick.vantor2sample.
    EXPECT_TRUE (backups[0].getChildFile ("Drums/kick.wav").existsAsFile());
    EXPECT_TRUE (drums.getChildFile ("kick.vantor2sample").existsAsFile());
    EXPECT_FALSE (drums.getChildFile ("kick.wav").exists());
    EXPECT_TRUE (drums.getChildFile ("read me.txt").existsAsFile());
}

TEST (FactoryContentConverterTypeHandler, BuildsThePanelForTheBuildersController)
{
    ConverterLibrary library;
    corvant::CorvantFactoryContentConverter converter { library.registry };
    ConverterController controller;
    controller.converter = &converter;
    EditorCache cache (controller);

    juce::Component parent;
    const auto node = vantor_test::element ("factorycontentconverter", { { "bounds", "10, 20, 700, 500" } });
    // A JUCE parent does not own its children, so the unique_ptr deletes the panel. It is declared
    // after parent and goes first, taking itself off the parent's list.
    std::unique_ptr<juce::Component> built (cache.getBuilder().getHandlerForState (node)->addNewComponentFromState (node, &parent));
    auto* panel = dynamic_cast<FactoryContentConverterComponent*> (built.get());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &parent);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (10, 20, 700, 500));
    // A colour set on the panel has to reach the editors inside it.
    panel->setColour (FactoryContentConverterComponent::textColourId, juce::Colours::red);
    EXPECT_EQ (panel->logEditor.findColour (juce::TextEditor::textColourId), juce::Colours::red);

    // It works on the controller's converter.
    bool done = false;
    panel->onTaskFinished = [&done] { done = true; };
    panel->instrumentsSelector.setPath (library.root.getFullPathName());
    // Without a start the callback would never come, so the test stops here.
    ASSERT_TRUE (panel->runConversion (false));
    // Checked before the message loop runs, while the action is still open; it shows that the
    // panel found this converter through the builder's controller.
    EXPECT_TRUE (converter.isBusy());
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&done] { return done; }, 20000));
}

} // namespace
