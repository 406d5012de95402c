#include "GuiTestKit.h"

#include "gui/builder/ButtonTypeHandler.h"
#include "gui/builder/ColourManager.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/GUIPropertyIds.h"
#include "support/LoggedLines.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "utilities/platform/ExternalOpener.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
struct ButtonFixture : vantor_test::ElementTest
{
    // Hides the template of the base class, which is why the call inside has to be qualified.
    juce::TextButton* make (vantor_test::Attributes attributes) { return ElementTest::make<juce::TextButton> ("textbutton", attributes); }
    ButtonTypeHandler& handler() { return handlerFor<ButtonTypeHandler> ("textbutton"); }

    /** A press of the button with the given clicks and mouse button, then its click. */
    void click (juce::Button& button, int clicks = 1, bool right = false)
    {
        const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &button, &button, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), clicks, false);
        // The press has to come first: triggerClick carries neither the click count nor the mouse
        // button, so the handler can learn them only from this event.
        handler().mouseDown (press);
        // The click is posted as a message and not run at once; without the message loop below,
        // the checks after it would find no calls.
        button.triggerClick();
        vantor_test::runMessageLoopFor (20);
    }

};
} // namespace

TEST_F (ButtonFixture, TheElementButtonMakesNothingAndAttributesBecomeProperties)
{
    juce::ValueTree plain ("button");
    EXPECT_EQ (cache->getBuilder().getHandlerForState (plain)->addNewComponentFromState (plain, nullptr), nullptr);

    ColourManager::getInstance()->addColour ("edge", juce::Colour (0xff112233));
    // Left is 1 and right is 2 in JUCE's edge flags, which makes the 3 expected below. The two
    // outline colours are stored as hex text, and the unknown name becomes opaque white.
    auto* button = make ({ { "text", "Play" }, { "connectedEdges", "left right" }, { "buttonOffOutlineColour", "edge" },
                           { "buttonOnOutlineColour", "unknown" }, { "url", "https://example.com" }, { "copy", "1" },
                           { "file", "a" }, { "fileWin", "b" }, { "outlineWidth", "2" } });
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Play");
    EXPECT_EQ (button->getConnectedEdgeFlags(), 3);
    EXPECT_EQ (button->getProperties()[IDs::buttonOffOutlineColour].toString(), "ff112233");
    EXPECT_EQ (button->getProperties()[IDs::buttonOnOutlineColour].toString(), "ffffffff");
    EXPECT_FALSE (button->getProperties().contains (IDs::url)) << "copy wins over url";
    EXPECT_EQ (button->getProperties()[IDs::file].toString(), "b") << "fileWin wins over file";
    EXPECT_EQ (button->getProperties()[IDs::outlineWidth].toString(), "2");
}

TEST_F (ButtonFixture, ToggleAndRadioButtonsFollowAndSetTheirParameter)
{
    // With 16 steps a parameter's value is its step divided by 16, so an onValue of 2 stands for
    // 0.125.
    controller.steps[90] = 16;
    auto* radio = make ({ { "index", "90" }, { "group", "true" }, { "onValue", "2" }, { "text", "Two" }, { "onText", "On" } });
    auto* toggle = make ({ { "index", "91" } });

    // The controller holds the value and the cache is told of the change separately; both are done
    // so that the two agree.
    controller.values[90] = 2.0f / 16.0f;
    cache->parameterChanged (90, 2.0f / 16.0f);
    EXPECT_TRUE (radio->getToggleState());
    EXPECT_EQ (radio->getButtonText(), "Two") << "a grouped button keeps its caption";
    // Step 3 is not this button's onValue, so it must switch off, as when another button of the
    // group is chosen.
    controller.values[90] = 3.0f / 16.0f;
    cache->parameterChanged (90, 3.0f / 16.0f);
    EXPECT_FALSE (radio->getToggleState());

    click (*radio);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 90", "value 90 0.125", "end 90" }));

    controller.calls.clear();
    // The first click switches on and sends 1, the second switches off and sends 0. Each value is
    // enclosed by its own begin and end.
    click (*toggle);
    click (*toggle);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 91", "value 91 1.000", "end 91", "begin 91", "value 91 0.000", "end 91" }));

    controller.values[91] = 1.0f;
    cache->parameterChanged (91, 1.0f);
    EXPECT_TRUE (toggle->getToggleState());
}

TEST_F (ButtonFixture, RightAndDoubleClicksSetTheirOwnParameters)
{
    auto* button = make ({ { "index", "91" }, { "rightIndex", "92" }, { "rightOnValue", "0.5" }, { "doubleClickIndex", "93" } });
    auto* plain = make ({ { "index", "94" } });

    // Only parameter 92 may be touched, with its rightOnValue; a call for 91 would make the list
    // differ.
    click (*button, 1, true);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 92", "value 92 0.500", "end 92" })) << "toggled on by the click";

    controller.calls.clear();
    // The right-click before left the button on, so this click switches it off and parameter 93
    // receives 0. The expected value therefore depends on the order of these steps.
    click (*button, 2);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 93", "value 93 0.000", "end 93" }));

    controller.calls.clear();
    click (*button, 3);
    EXPECT_EQ (controller.calls.front(), "begin 91") << "a triple click is no double-click";

    controller.calls.clear();
    click (*plain, 1, true);
    EXPECT_EQ (controller.calls.front(), "begin 94") << "without rightIndex a right-click acts like a click";
}

TEST_F (ButtonFixture, MenuButtonsListTheStepsAndShowTheChosenText)
{
    controller.steps[95] = 4;
    controller.values[95] = 0.5f;
    auto* menuButton = make ({ { "index", "95" }, { "menu", "true" } });
    EXPECT_FALSE (menuButton->getClickingTogglesState());

    juce::PopupMenu menu;
    // Fills the menu without opening it, so the items can be inspected directly. The last argument
    // is the current step.
    ASSERT_TRUE (ButtonTypeHandler::fillParameterMenu (menu, controller, 95, 2));
    int items = 0, ticked = -1;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        ++items;

        if (it.getItem().isTicked)
            ticked = it.getItem().itemID;
    }

    // Four steps have five positions, 0 to 4. Item ids are the step plus one, since a popup menu
    // reserves 0 for "nothing chosen"; step 2 is thus the item with id 3.
    EXPECT_EQ (items, 5);
    EXPECT_EQ (ticked, 3);

    juce::PopupMenu none;
    // A parameter without steps has nothing to list, and the function reports this by returning
    // false.
    controller.steps[96] = 0;
    EXPECT_FALSE (ButtonTypeHandler::fillParameterMenu (none, controller, 96, 0));

    // The value 0.5 of 4 steps is step 2, hence the text "item 2".
    cache->parameterChanged (95, 0.5f);
    EXPECT_EQ (menuButton->getButtonText(), "item 2") << "the caption is the parameter's text";
}

TEST_F (ButtonFixture, WebAddressesAreCheckedBeforeTheyReachTheBrowser)
{
    vantor_test::LoggedLines log;
    auto* button = make ({ { "url", "http://example.com/" } });
    click (*button);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains ("refused"));
}

// A file action opens documents only: an executable script never reaches the desktop opener.
TEST_F (ButtonFixture, FileActionsNeverHandAnExecutableToTheOpener)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto marker = folder.getChildFile ("opened.txt");
    using brackvane_utilities::ExternalOpener;
    // The shell takes "opener" as $0, so the path added by the opener arrives as $1 and is written
    // to the marker file. printf adds no line break, which lets the content be compared with the
    // path exactly.
    ExternalOpener::setOpener ({ "sh", "-c", "printf '%s' \"$1\" > '" + marker.getFullPathName() + "'", "opener" },
                               std::chrono::seconds (5));
    // The opener is shared state. The destructor puts the default back even when an ASSERT leaves
    // the test early.
    struct Restore { ~Restore() { ExternalOpener::setOpener ({ "xdg-open" }, ExternalOpener::defaultTimeOut); } } restore;

    const auto script = folder.getChildFile ("run.sh");
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\necho run\n"));
    ASSERT_TRUE (script.setExecutePermission (true));
    const auto notes = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("notes"));

    {
        vantor_test::LoggedLines log;
        click (*make ({ { "file", script.getFullPathName() } }));
        // Gives an opener started by mistake time to write the marker; checking at once could miss
        // it.
        vantor_test::runMessageLoopFor (200);
        EXPECT_FALSE (marker.exists());
        ASSERT_EQ (log.lines.size(), 1);
        EXPECT_TRUE (log.lines[0].contains ("not opened")) << log.lines[0];
    }

    click (*make ({ { "file", notes.getFullPathName() } }));

    // Waits up to 250 * 20 ms = 5 s, the same as the opener's time-out. It looks for content and
    // not just for the file, because the shell creates the file before printf fills it.
    for (int i = 0; i < 250 && marker.loadFileAsString().isEmpty(); ++i)
        vantor_test::runMessageLoopFor (20);

    EXPECT_EQ (marker.loadFileAsString(), notes.getFullPathName());
}
