/*
 * Checks group boxes, groups that switch their look-and-feel, and combo boxes, all made from
 * description attributes. Groups store their drawing hints as component properties. Combo boxes
 * list the values of a stepped parameter, and changes run both ways: selecting an item reaches
 * FakeController as begin, value and end, and the cache's parameterChanged moves the selection.
 * Item ids start at 1, since 0 means that nothing is selected in a juce::ComboBox. Named colours
 * and fonts come from shared managers, so they are added before the element that names them is
 * made.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/ComboBoxTypeHandler.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/FontManager.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/LookAndFeelManager.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
struct GroupFixture : vantor_test::ElementTest
{
    ComboBoxTypeHandler& comboHandler() { return handlerFor<ComboBoxTypeHandler> ("combobox"); }

    // Joins id and text, so that a comparison catches a shifted id as well as a wrong text.
    static juce::StringArray itemTexts (const juce::ComboBox& box)
    {
        juce::StringArray texts;

        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (juce::String (box.getItemId (i)) + ":" + box.getItemText (i));

        return texts;
    }
};
} // namespace

TEST_F (GroupFixture, GroupsKeepTheirDrawingHintsAsProperties)
{
    ColourManager::getInstance()->addColour ("orange", juce::Colour (0xffff8000));
    FontManager::getInstance()->addFont ("heading", "Sans", "Bold", 18.0f, 0.0f);

    auto* plain = make<juce::GroupComponent> ("group", {});
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getTextLabelPosition().getFlags(), juce::Justification::centredLeft);
    EXPECT_DOUBLE_EQ ((double) plain->getProperties()[IDs::backgroundAlpha], 0.5);
    EXPECT_FALSE ((bool) plain->getProperties()[IDs::flat]);
    EXPECT_FALSE (plain->getProperties().contains (IDs::accentColour));
    // Both start at the opposite of what is expected, so the checks fail if the call writes
    // nothing.
    bool self = true, children = false;
    plain->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);

    auto* styled = make<juce::GroupComponent> ("group", { { "text", "Filter" }, { "justification", "right" }, { "accentColour", "orange" },
                                                          { "connectedEdges", "TopLeft" }, { "font", "heading" }, { "flat", "true" } });
    EXPECT_EQ (styled->getText(), "Filter");
    EXPECT_EQ (styled->getTextLabelPosition().getFlags(), juce::Justification::centredRight);
    EXPECT_EQ (styled->getProperties()[IDs::accentColour].toString(), "ffff8000");
    // In juce's connected edge flags left is 1 and top is 4.
    EXPECT_EQ ((int) styled->getProperties()[IDs::connectedEdges], 5);
    EXPECT_EQ (juce::Font::fromString (styled->getProperties()[IDs::font].toString()).getHeight(), 18.0f);
    EXPECT_TRUE ((bool) styled->getProperties()[IDs::flat]);

    // An unknown name still leaves a property, the transparent colour written as "0", whereas a
    // missing attribute leaves none.
    EXPECT_EQ (make<juce::GroupComponent> ("group", { { "accentColour", "unknown" } })->getProperties()[IDs::accentColour].toString(), "0");
}

TEST_F (GroupFixture, ALookAndFeelGroupFollowsItsTextParameter)
{
    // The manager is shared, so a random suffix keeps this name from meeting another registration.
    const juce::String name = "GroupLook-" + juce::String::toHexString (juce::Random().nextInt64());
    auto* look = LookAndFeelManager::getInstance()->registerLookAndFeel (name, std::make_unique<juce::LookAndFeel_V3>());

    auto* group = make<juce::Component> ("lafgroup", { { "index", "40" } });
    ASSERT_NE (group, nullptr);
    juce::Component child;
    group->addAndMakeVisible (child);

    // The parameter's text picks the look, not its value: both calls pass 0. The child has no look
    // of its own and takes the group's.
    controller.texts[40] = name;
    cache->parameterChanged (40, 0.0f);
    EXPECT_EQ (&child.getLookAndFeel(), look);

    controller.texts[40] = "not registered";
    cache->parameterChanged (40, 0.0f);
    EXPECT_EQ (&child.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    // The child is local while the fixture keeps the group, so both ties are undone before the
    // test ends.
    group->removeAllChildren();
    group->setLookAndFeel (nullptr);
}

TEST_F (GroupFixture, AComboBoxListsTheValuesOfItsParameter)
{
    controller.steps[50] = 3;
    auto* box = make<MyComboBox> ("combobox", { { "index", "50" } });
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (itemTexts (*box), juce::StringArray ({ "1:item 0", "2:item 1", "3:item 2", "4:item 3" }));

    // Id 3 is value index 2 of 0..3, sent as 2 / 3 = 0.667.
    box->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 50", "value 50 0.667", "end 50" }));

    cache->parameterChanged (50, 1.0f);
    EXPECT_EQ (box->getSelectedId(), 4);

    // Items are made again when the popup is about to open, with the current value selected;
    // an empty text leaves its item out.
    controller.emptyTextValue[50] = 1;
    controller.values[50] = 0.0f;
    comboHandler().popupAboutToShow (*box);
    // The remaining items keep their ids: value 2 is still id 3, so the gap doesn't shift the
    // mapping from ids to values.
    EXPECT_EQ (itemTexts (*box), juce::StringArray ({ "1:item 0", "3:item 2", "4:item 3" }));
    EXPECT_EQ (box->getSelectedId(), 1);

    // Nothing selected (typed text) sends nothing.
    controller.calls.clear();
    box->setSelectedId (0, juce::sendNotificationSync);
    EXPECT_TRUE (controller.calls.empty());
}

TEST_F (GroupFixture, IndexValuesPickAndOrderTheItems)
{
    controller.steps[50] = 8;

    auto* commas = make<MyComboBox> ("combobox", { { "index", "50" }, { "indexValues", "0,4,8" } });
    EXPECT_EQ (itemTexts (*commas), juce::StringArray ({ "1:item 0", "2:item 4", "3:item 8" }));

    // A comma and a blank are two separators with an empty item, read as value index 0.
    auto* blanks = make<MyComboBox> ("combobox", { { "index", "50" }, { "indexValues", "0, 4, 8" } });
    EXPECT_EQ (blanks->indexValues, juce::Array<int> ({ 0, 0, 4, 0, 8 }));
    EXPECT_EQ (blanks->getNumItems(), 5);

    // With a list, an id is a position in it plus 1: id 2 is value index 4, sent as 4 / 8 = 0.5.
    // The other way, 1.0 is index 8, the third entry.
    commas->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 50", "value 50 0.500", "end 50" }));

    cache->parameterChanged (50, 1.0f);
    EXPECT_EQ (commas->getSelectedId(), 3);
    cache->parameterChanged (50, 2.0f / 8.0f);
    EXPECT_EQ (commas->getSelectedId(), 0) << "a value index that is not in the list selects nothing";
}

TEST_F (GroupFixture, AParameterWithHugeStepCountsListsABoundedNumberOfItems)
{
    // One item per value would need this count plus 1, which an int of this size can't hold.
    controller.steps[50] = std::numeric_limits<int>::max();
    auto* box = make<MyComboBox> ("combobox", { { "index", "50" } });
    EXPECT_EQ (box->getNumItems(), ComboBoxTypeHandler::maxItems);
}
