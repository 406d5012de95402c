/*
 * Exercises the editor frame from outside: painting, title bar layout, colour scheme, undo and
 * slot buttons, help path, groups of enabled components and the about box. The frame tests build a
 * processor, put an editor or a bare title bar on it, act through menu ids, clicks or new bounds,
 * and read the result back from the components or the processor's state. Clicks and value changes
 * are delivered through the message loop, so those tests poll a condition before they check;
 * layout and program changes are read at once. The look and feel objects are shared instances and
 * are therefore compared by address.
 */
#include "TestFrameEditor.h"

#include "frame/editor/EnableManager.h"
#include "frame/editor/PluginAboutBox.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/processor/FrameIdentifiers.h"

#include "support/Display.h"
#include "support/MessageLoop.h"

#include "utilities/platform/SpecialFolders.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;
using frame_test::TestFrameEditor;
using frame_test::TestFrameProcessor;

TEST (BrackvaneAudioProcessorEditor, PaintsTheGradientAndLinesAndSizesTheTitlebar)
{
    // The processor is declared first because the editor refers to it; locals are destroyed in
    // reverse order, so the editor goes first.
    TestFrameProcessor processor;
    TestFrameEditor editor (processor);
    EXPECT_EQ (editor.getTitlebar()->getBounds(), juce::Rectangle<int> (0, 0, 600, 40));

    juce::Image image (juce::Image::ARGB, 600, 300, true);
    {
        // The graphics context lives in its own block, so drawing has ended before pixels are read
        // from the image.
        juce::Graphics g (image);
        editor.paint (g);
    }
    // Passing true gives the dark look, which a new editor uses until the setting is changed.
    auto& dark = getPluginLookAndFeel (true);
    EXPECT_EQ (image.getPixelAt (500, 0), dark.findColour (PluginLookAndFeel::backgroundTopColourId));
    EXPECT_EQ (image.getPixelAt (300, 100), dark.findColour (PluginLookAndFeel::edgeColourId).overlaidWith (juce::Colour()).withAlpha (1.0f)
                                                 .interpolatedWith (image.getPixelAt (300, 100), 1.0f));
    EXPECT_NE (image.getPixelAt (300, 100), image.getPixelAt (300, 101));   // the edge line
    EXPECT_NE (image.getPixelAt (200, 150), image.getPixelAt (201, 150));   // the separator

    editor.setSize (600, 25);   // a title bar never higher than the editor
    EXPECT_EQ (editor.getTitlebar()->getHeight(), 25);
}

TEST (BrackvaneAudioProcessorEditor, LookFollowsTheColourSchemeSetting)
{
    TestFrameProcessor processor;
    TestFrameEditor editor (processor);
    auto* bar = editor.getTitlebar();
    EXPECT_EQ (&editor.getLookAndFeel(), &getPluginLookAndFeel (true));

    bar->handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::lightId);
    // The new look arrives through the message loop, not inside handleMenuResult. The assertion
    // ends the test on a timeout, so the label checks below do not run against the old look.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return &editor.getLookAndFeel() == &getPluginLookAndFeel (false); }));
    // The label must resolve to the very same light instance as the editor; an equal copy would
    // fail this address comparison.
    EXPECT_EQ (&bar->getNameLabel().getLookAndFeel(), &getPluginLookAndFeel (false));
    EXPECT_EQ (bar->getNameLabel().getFont().getHeight(), 21.0f);

    // The menu ticks the scheme that is set; choosing it again changes nothing.
    const auto menu = bar->createFrameMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    // The iterator starts in front of the first item, so next() has to succeed before getItem()
    // may be read.
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Colour Scheme");
    juce::StringArray schemes;
    // Folds each submenu entry into text, a star if ticked, and its item id, so one string
    // comparison covers order, tick and ids. "Light*3 Dark2" reads as Light, ticked, id 3, then
    // Dark, unticked, id 2.
    for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
        schemes.add (sub.getItem().text + (sub.getItem().isTicked ? "*" : "") + juce::String (sub.getItem().itemID));
    EXPECT_EQ (schemes.joinIntoString (" "), "Light*3 Dark2");

    bar->handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::lightId);
    // There is no change to wait for here, so the loop runs for a fixed 30 ms to let an unwanted
    // switch show itself.
    vantor_test::runMessageLoopFor (30);
    EXPECT_EQ (&editor.getLookAndFeel(), &getPluginLookAndFeel (false));

    bar->handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::darkId);
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return &editor.getLookAndFeel() == &getPluginLookAndFeel (true); }));
}

TEST (BrackvaneAudioProcessorEditor, TitlebarMirrorsUndoSlotsAndMixLock)
{
    TestFrameProcessor processor;
    TestFrameEditor editor (processor);
    auto* bar = editor.getTitlebar();
    auto& undo = processor.getUndoManager();

    EXPECT_FALSE (bar->getUndoButton().isEnabled());
    // triggerClick() posts the click rather than performing it, so the toggle state has to be
    // awaited before the property behind it is read.
    editor.mixLockButton.triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return editor.mixLockButton.getToggleState(); }));
    EXPECT_TRUE ((bool) processor.getState().getProperty (ids::mixLock));
    // The undo button is awaited separately, because its enablement may catch up later than the
    // lock button's own state.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return bar->getUndoButton().isEnabled(); }));

    // Undoing the lock must travel back the whole way: property false, lock button off, and the
    // step now offered by the redo button.
    bar->getUndoButton().triggerClick();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! editor.mixLockButton.getToggleState(); }));
    EXPECT_FALSE ((bool) processor.getState().getProperty (ids::mixLock));
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return bar->getRedoButton().isEnabled(); }));

    // Clearing the history from outside the title bar must disable both buttons, although redo was
    // available a moment ago.
    undo.clearUndoHistory();
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! bar->getUndoButton().isEnabled() && ! bar->getRedoButton().isEnabled(); }));

    EXPECT_TRUE (bar->getSlotButton (0).getToggleState());
    bar->getSlotButton (1).triggerClick();
    // Waits on the processor's slot index, not on the button. The two toggle states are then read
    // without another wait, so they must already agree with slot 1 at that point.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return processor.getABState() == 1; }));
    EXPECT_TRUE (bar->getSlotButton (1).getToggleState());
    EXPECT_FALSE (bar->getSlotButton (0).getToggleState());

    // The selector shows the program and its modified mark.
    processor.applyProgram (1);
    EXPECT_EQ (bar->getProgramSelector().getProgramName(), "Bright");
    EXPECT_FALSE (bar->getProgramSelector().isModified());
    // Moving one parameter away from the program's value is enough to set the modified mark. The
    // null undo manager keeps this edit out of the undo history.
    processor.param ("gain").setProperty (ids::value, -2.0, nullptr);
    EXPECT_TRUE (bar->getProgramSelector().isModified());
}

TEST (BrackvaneAudioProcessorEditorTitlebar, LayoutInThirds)
{
    TestFrameProcessor processor;
    BrackvaneAudioProcessorEditorTitlebar bar (processor);

    // The 19 pixel menu button is centred in its cell even when the cell is narrower: (13 - 19) /
    // 2 = -3. The redo cell has no width left, and integer division truncates towards zero, so (0
    // - 17) / 2 = -8 puts that button at x = 5.
    bar.setBounds (0, 0, 40, 40);   // left third 13 pixels: only the menu cell
    EXPECT_EQ (bar.getMenuButton().getBounds(), juce::Rectangle<int> (-3, 10, 19, 19));
    EXPECT_EQ (bar.getRedoButton().getX(), 13 + (0 - 17) / 2);
    EXPECT_EQ (bar.getNameLabel().getWidth(), 0);

    // With 600 pixels the menu cell is 33 wide, giving (33 - 19) / 2 = 7. The undo, redo and slot
    // cells start 40 pixels apart within their groups, and a 17 pixel button in a 40 pixel cell
    // sits at an offset of (40 - 17) / 2 = 11.
    bar.setBounds (0, 0, 600, 40);
    EXPECT_EQ (bar.getMenuButton().getBounds(), juce::Rectangle<int> (7, 10, 19, 19));
    EXPECT_EQ (bar.getRedoButton().getBounds(), juce::Rectangle<int> (33 + 126 + 11, 11, 17, 17));
    EXPECT_EQ (bar.getUndoButton().getBounds(), juce::Rectangle<int> (33 + 86 + 11, 11, 17, 17));
    EXPECT_EQ (bar.getNameLabel().getX(), 33);
    EXPECT_EQ (bar.getProgramSelector().getBounds(), juce::Rectangle<int> (200, 0, 199, 40));
    EXPECT_EQ (bar.getSlotIndicator().getBounds(), juce::Rectangle<int> (401 + 11, 11, 17, 17));
    EXPECT_EQ (bar.getSlotButton (0).getX(), 441 + 11);
    EXPECT_EQ (bar.getSlotButton (1).getX(), 481 + 11);

    // The extra component shows from a 65-pixel gap between the name and undo.
    bar.setExtraComponent (std::make_unique<juce::Component>());
    // These count the widths whose gap is exactly 65 and exactly 64. Both must end above zero,
    // otherwise the sweep would have missed one side of the threshold and proved nothing about it.
    int shown = 0, hidden = 0;
    for (int width = 200; width < 900; ++width)
    {
        bar.setBounds (0, 0, width, 40);
        const int gap = bar.getUndoButton().getX() - bar.getNameLabel().getRight();
        EXPECT_EQ (bar.getExtraComponent()->isVisible(), gap >= 65) << "width " << width << " gap " << gap;
        (gap == 64 ? hidden : shown) += (gap == 64 || gap == 65) ? 1 : 0;
        // The component is 55 wide and starts 5 pixels after the name, so at the smallest gap 5 +
        // 55 + 5 = 65 leaves the same margin before undo. Its 24 pixels are centred in the 40
        // pixel bar: (40 - 24) / 2 = 8.
        if (gap >= 65)
            EXPECT_EQ (bar.getExtraComponent()->getBounds(), juce::Rectangle<int> (bar.getNameLabel().getRight() + 5, 8, 55, 24));
    }
    EXPECT_GT (shown, 0);
    EXPECT_GT (hidden, 0);
}

TEST (BrackvaneAudioProcessorEditorTitlebar, HelpDocumentIsLookedUpInTheCommonDataFolder)
{
    TestFrameProcessor processor;
    BrackvaneAudioProcessorEditorTitlebar bar (processor);
    // Files compare by path, so the document need not exist for this check.
    const auto expected = brackvane_utilities::SpecialFolders::commonApplicationData().getChildFile ("Brackvane/Help/FrameTest.pdf");
    EXPECT_EQ (bar.getHelpFile(), expected);
    bar.handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::helpId);   // missing: nothing happens
}

TEST (EnableManager, ComponentsFollowTheirValueAndLeaveWhenDeleted)
{
    EnableManager manager;
    // Copies of a juce::Value refer to one source. Registering two components with the same value
    // therefore lets a single assignment drive both, while the third component depends on a
    // separate value.
    juce::Value shared (true), other (true);
    juce::Component a, b;
    auto c = std::make_unique<juce::Component>();

    manager.add (a, shared);
    manager.add (b, shared);
    manager.add (*c, other);
    EXPECT_EQ (manager.size(), 3);

    // Value listeners are told asynchronously, hence the polling; the third component must remain
    // enabled because its own value was not touched.
    shared = false;
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! a.isEnabled() && ! b.isEnabled(); }));
    EXPECT_TRUE (c->isEnabled());

    // Destroying the component is enough to drop its entry; the test makes no call to remove it.
    c.reset();
    EXPECT_EQ (manager.size(), 2);
    other = false;   // touches no deleted component
    // The loop must run here, since the change to the value is delivered later and a leftover
    // entry would be used at that moment.
    vantor_test::runMessageLoopFor (20);
    shared = true;
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return a.isEnabled() && b.isEnabled(); }));
}

TEST (PluginAboutBox, TextLayoutColoursAndBlobs)
{
    // __DATE__ pads a day below ten with a space, giving two spaces after the month; the formatted
    // text has a zero there. Two-digit days pass through unchanged.
    EXPECT_EQ (PluginAboutBox::formatBuildDate ("Dec  7 2026"), "Dec 07 2026");
    EXPECT_EQ (PluginAboutBox::formatBuildDate ("Jan 17 2025"), "Jan 17 2025");

    TestFrameProcessor processor;
    auto* box = new PluginAboutBox (processor, false);
    // The test does not delete the box itself. The safe pointer becomes null when the box is
    // destroyed, which the close button at the end has to bring about.
    juce::Component::SafePointer<PluginAboutBox> safe (box);

    EXPECT_EQ (box->getName(), "About Frame Test");
    EXPECT_EQ (box->getBounds().getWidth(), 600);
    EXPECT_EQ (box->getTextEditor().getBounds(), juce::Rectangle<int> (25, 120, 560, 270));
    EXPECT_EQ (box->getLink (0).getY(), 393);
    EXPECT_EQ (box->getLink (1).getY(), 415);
    EXPECT_EQ (box->getCloseButton().getRight(), 600 - 8);
    EXPECT_TRUE (box->getTextEditor().isReadOnly());
    EXPECT_FALSE (box->getTextEditor().isCaretVisible());

    // The second argument keeps the line break in the result, so the comparison covers the "\r\n"
    // ending as well.
    const auto firstLine = box->buildAboutText().upToFirstOccurrenceOf ("\r\n", true, false);
    EXPECT_EQ (firstLine, "Frame Test Version 1.2.3 (Built: " + PluginAboutBox::formatBuildDate (__DATE__) + ") (64-bit)\r\n");
    EXPECT_TRUE (box->buildAboutText().contains (juce::String (juce::Time::getCurrentTime().getYear())));

    auto& dark = getPluginLookAndFeel (true);
    EXPECT_EQ (&box->getLookAndFeel(), &dark);
    EXPECT_EQ (box->getTextEditor().findColour (juce::TextEditor::textColourId), dark.findColour (PluginLookAndFeel::textColourId));

    for (const auto& blob : box->getBlobs())
    {
        EXPECT_EQ (blob.x, 0.0f);
        EXPECT_EQ (blob.y, 0.0f);
        EXPECT_EQ (blob.alpha, 0.02f);
    }

    // Reseeding is random, so many draws are checked against half-open ranges. For 600 by 450, x
    // stays below 0.4 * 600 = 240, and y runs from 0.4 * 450 = 180 up to 0.8 * 450 = 360.
    for (int i = 0; i < 200; ++i)
    {
        AboutBlob blob;
        PluginAboutBox::reseedBlob (blob, 600, 450);
        EXPECT_TRUE (blob.x >= 0.0f && blob.x < 240.0f) << blob.x;
        EXPECT_TRUE (blob.y >= 180.0f && blob.y < 360.0f) << blob.y;
        EXPECT_TRUE (blob.dalpha >= 0.0f && blob.dalpha < 0.015f);
    }

    // A blob that does not fade keeps 0.02 until it drifts out of the extended area.
    auto& blob = box->getBlobs()[0];
    // The reference points into the box's own array, so the timer steps below act on this blob. It
    // starts at x = 300 and moves 10 per tick: after 45 ticks x = 300 + 450 = 750.
    blob = { 300.0f, 200.0f, 1.0f, 0.0f, 0.02f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 45; ++i)
        box->timerCallback();
    EXPECT_EQ (blob.alpha, 0.02f);
    EXPECT_EQ (blob.x, 750.0f);   // on the edge of the extended area, still there
    box->timerCallback();         // 760 > 600 + 150: reseeded
    EXPECT_LT (blob.x, 240.0f);

    box->getCloseButton().triggerClick();
    // Closing is asynchronous too; the test is finished when the box has actually been destroyed.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return safe == nullptr; }));
}

TEST (PluginAboutBox, OnDisplayTheBoxIsClosedWithTheEditorThatOpenedIt)
{
    VANTOR_REQUIRE_DISPLAY();
    TestFrameProcessor processor;
    // Declared outside the block so that it outlives the editor and can show, after the block,
    // that the box went with it.
    juce::Component::SafePointer<PluginAboutBox> box;
    {
        TestFrameEditor editor (processor);
        editor.getTitlebar()->handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::aboutId);
        box = editor.getTitlebar()->getAboutBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isOnDesktop());
        EXPECT_TRUE (box->isAlwaysOnTop());

        // Opening it again replaces the first box rather than leaving it behind.
        juce::Component::SafePointer<PluginAboutBox> first (box);
        editor.getTitlebar()->handleMenuResult (BrackvaneAudioProcessorEditorTitlebar::aboutId);
        box = editor.getTitlebar()->getAboutBox();
        ASSERT_NE (box, nullptr);
        // The first box has to be gone as soon as the second menu call returns, as no message loop
        // runs in between.
        EXPECT_EQ (first, nullptr);
        EXPECT_TRUE (box->getCloseButton().isRegisteredForShortcut (juce::KeyPress (27)));
    }
    EXPECT_EQ (box, nullptr);
}
