/*
 * Checks two editor controls through their public calls: the program selector and a header of
 * selectable buttons. Menus are built with createMenu, flattened to text by describe and answered
 * by passing an item id straight to handleMenuResult, so no popup has to be shown. Clicks on
 * arrows and header buttons travel through the message loop, which must run before their callbacks
 * can be counted. Layout is compared in exact pixels.
 */
#include "frame/editor/ParameterHeader.h"
#include "frame/editor/PluginEditorProgramSelector.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

/** "id:text:enabled" per item, "-" per separator. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + ":" + item.text + ":" + (item.isEnabled ? "on" : "off"));
    }
    return items.joinIntoString (" ");
}

} // namespace

TEST (PluginEditorProgramSelector, MenuListsProgramsAndGuardsTheFirst)
{
    frame_test::TestFrameProcessor processor;
    // An item id is the program index plus one, and a program keeps its id when a neighbour drops
    // out: with program 1 named "----" there is no item 2, yet Dark at index 2 is still item 3.
    processor.getProgramList().getChild (1).setProperty (ids::name, "----", nullptr);
    PluginEditorProgramSelector selector (processor);

    // Nothing has been chosen yet, so Save and Delete are off; after program 2 is chosen below,
    // both are on. Save as is on either way.
    EXPECT_EQ (describe (selector.createMenu()),
               "1:Factory Default:on 3:Dark:on - - 50001:Save:off 50002:Save as...:on 50003:Delete:off");

    selector.handleMenuResult (3);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (selector.getProgramName(), "Dark");
    EXPECT_EQ (describe (selector.createMenu()),
               "1:Factory Default:on 3:Dark:on - - 50001:Save:on 50002:Save as...:on 50003:Delete:on");

    int saves = 0, deletes = 0, extra = 0;
    selector.onSave = [&] { ++saves; };
    selector.onDelete = [&] { ++deletes; };
    selector.onMenu = [&] (juce::PopupMenu& menu) { menu.addItem (60000, "Extra"); ++extra; };
    // onMenu runs inside createMenu and gets the menu by reference once the standard items are in,
    // so what it adds comes last.
    EXPECT_TRUE (describe (selector.createMenu()).endsWith ("60000:Extra:on"));

    selector.handleMenuResult (PluginEditorProgramSelector::saveId);
    selector.handleMenuResult (PluginEditorProgramSelector::deleteId);
    selector.handleMenuResult (PluginEditorProgramSelector::saveAsId);   // unset: nothing
    selector.handleMenuResult (0);                                       // dismissed
    selector.handleMenuResult (17);                                      // beyond the programs
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (deletes, 1);
    // None of the five results above selects a program, so the choice made with id 3 still stands.
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

TEST (PluginEditorProgramSelector, MenuOfAProcessorWithoutPrograms)
{
    frame_test::TestFrameProcessor processor;
    processor.getProgramList().removeAllChildren (nullptr);
    PluginEditorProgramSelector selector (processor);
    EXPECT_EQ (describe (selector.createMenu()), "- 50001:Save:off 50002:Save as...:on 50003:Delete:off");
}

TEST (PluginEditorProgramSelector, ArrowsLayoutAndModifiedMark)
{
    frame_test::TestFrameProcessor processor;
    PluginEditorProgramSelector selector (processor);
    selector.setLookAndFeel (&getPluginLookAndFeel (true));
    selector.setBounds (0, 0, 200, 25);

    // Each arrow is 15 pixels square, 20 from its own edge and centred in height: 200 - 20 - 15 =
    // 165 and (25 - 15) / 2 = 5.
    EXPECT_EQ (selector.getLeftArrow().getBounds(), juce::Rectangle<int> (20, 5, 15, 15));
    EXPECT_EQ (selector.getRightArrow().getBounds(), juce::Rectangle<int> (165, 5, 15, 15));

    int previous = 0, next = 0;
    selector.onPrevious = [&] { ++previous; };
    selector.onNext = [&] { ++next; processor.applyProgram (1); };
    selector.getRightArrow().triggerClick();
    selector.getLeftArrow().triggerClick();
    // triggerClick only posts a message, so neither callback has run until the loop is given time.
    vantor_test::runMessageLoopFor (50);
    EXPECT_EQ (next, 1);
    EXPECT_EQ (previous, 1);
    EXPECT_EQ (selector.getProgramName(), "Bright");

    // An empty name with the modified mark draws just " *": some ink in the middle.
    processor.getProgramList().getChild (1).setProperty (ids::name, "", nullptr);
    selector.updateProgramName();
    selector.setModified (true);
    juce::Image image (juce::Image::ARGB, 200, 25, true);
    {
        juce::Graphics g (image);
        // Calling paint directly leaves out child components, and the image starts transparent, so
        // a pixel with alpha above 0 comes from the selector's own drawing.
        selector.paint (g);
    }
    int inkColumns = 0;
    // The break counts a column once, however many of its pixels are inked.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 25; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0) { ++inkColumns; break; }
    EXPECT_GT (inkColumns, 0);
    EXPECT_LT (inkColumns, 12);

    selector.setLookAndFeel (nullptr);
}

TEST (ParameterHeader, SelectionAndLayoutForEachJustification)
{
    ParameterHeader header ({ "One", "Two", "Three" }, {}, false, 13.0f);
    header.setButtonSize (50, 20);
    header.setBounds (0, 0, 216, 30);   // 200 available

    std::vector<int> told;
    header.onChange = [&] (int index) { told.push_back (index); };
    header.getButton (2)->triggerClick();
    vantor_test::runMessageLoopFor (20);
    header.setSelected (2);
    header.setSelected (7);
    // The click reports 2, selecting 2 again reports it again, and 7 is reported although there is
    // no such button; it leaves button 2 switched off.
    EXPECT_EQ (told, (std::vector<int> { 2, 2, 7 }));
    EXPECT_FALSE (header.getButton (2)->getToggleState());

    header.setSelected (1);
    EXPECT_TRUE (header.getButton (1)->getToggleState());
    EXPECT_FALSE (header.getButton (0)->getToggleState());

    auto xs = [&] { return std::vector<int> { header.getButton (0)->getX(), header.getButton (1)->getX(), header.getButton (2)->getX() }; };

    header.setJustification (juce::Justification::centredLeft);
    // Buttons start 8 pixels in and stand 8 apart, so the step is 50 + 8 = 58 and the row is 3 *
    // 50 + 2 * 8 = 166 wide.
    EXPECT_EQ (xs(), (std::vector<int> { 8, 66, 124 }));
    EXPECT_EQ (header.getButton (0)->getY(), 5);

    header.setJustification (juce::Justification::centredRight);
    // The 200 - 166 = 34 spare pixels all go to the left: 8 + 34 = 42.
    EXPECT_EQ (xs(), (std::vector<int> { 42, 100, 158 }));

    header.setJustification (juce::Justification::centred);   // total 166: offset 17
    EXPECT_EQ (xs(), (std::vector<int> { 25, 83, 141 }));

    header.setButtonSize (90, 20);                             // total 286: offset -43
    // A row wider than the space is still centred, not clamped: (200 - 286) / 2 = -43, plus the
    // margin of 8.
    EXPECT_EQ (header.getButton (0)->getX(), -35);
}
