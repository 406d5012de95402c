/*
 * Checks how description elements become line and group panel components, and what an absent or
 * unknown attribute means. An element is built through its handler, then the component's getters
 * are read back. The panel tests also apply a second element to an existing component, which shows
 * which settings return to their defaults and which stay.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/CustomGroupTypeHandler.h"
#include "gui/builder/LineTypeHandler.h"
#include "gui/components/CustomGroupComponent.h"
#include "gui/components/LineComponent.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
using DecorationFixture = vantor_test::ElementTest;
} // namespace

TEST (DecorationTypeHandlers, WithoutAControllerNoLineIsBuiltButPanelsAre)
{
    LineTypeHandler lines;
    CustomGroupTypeHandler groups;
    EXPECT_EQ (lines.addNewComponentFromState (vantor_test::element ("line", {}), nullptr), nullptr);

    // The panel is made without a parent, so nothing else deletes it and the unique_ptr takes it
    // over.
    std::unique_ptr<juce::Component> panel (groups.addNewComponentFromState (vantor_test::element ("customgroup", {}), nullptr));
    EXPECT_NE (dynamic_cast<CustomGroupComponent*> (panel.get()), nullptr);
}

TEST_F (DecorationFixture, LineAttributesAndTheirDefaults)
{
    struct Case { const char* direction; int expected; };

    // The words are matched by exact case. Anything else, such as "Left", "UP" or an empty text,
    // falls back to 1, the value of "right".
    for (auto c : { Case { "left", 0 }, Case { "right", 1 }, Case { "up", 2 }, Case { "down", 3 }, Case { "Left", 1 }, Case { "UP", 1 }, Case { "", 1 } })
    {
        auto* line = make<LineComponent> ("line", { { "direction", c.direction } });
        ASSERT_NE (line, nullptr);
        EXPECT_EQ (line->getDirection(), c.expected) << c.direction;
        EXPECT_EQ (line->getLineWidth(), 2.0f) << "absent lineWidth draws 2 pixels thick";
    }

    auto* arrow = make<LineComponent> ("line", { { "lineWidth", "3.5" }, { "arrowWidth", "8" }, { "arrowLength", "6" },
                                                 { "lineStart", "4, 5" }, { "lineEnd", "7" } });
    EXPECT_EQ (arrow->getLineWidth(), 3.5f);
    EXPECT_EQ (arrow->getArrowWidth(), 8.0f);
    EXPECT_EQ (arrow->getArrowLength(), 6.0f);
    EXPECT_EQ (arrow->getLineStart(), juce::Point<float> (4, 5));
    EXPECT_EQ (arrow->getLineEnd(), juce::Point<float> (7, 0)) << "a missing second number reads as 0";
}

TEST_F (DecorationFixture, CustomGroupAttributesApplyAndAbsentOnesReset)
{
    // The gradients below refer to this colour by name, so it has to be registered before the
    // element is built.
    ColourManager::getInstance()->addColour ("panelTop", juce::Colour (0xff102030));
    // The fill gradient reads as a kind, two points and then pairs of position and colour: from
    // (0, 0) to (1, 0), with panelTop at 0 and again at 1. That makes the two colours and the end
    // point (1, 0) checked below.
    auto node = vantor_test::element ("customgroup", { { "text", "OSC" }, { "roundRadius", "4" }, { "lineWidth", "3" },
                                                       { "fillGradient", "linear 0 0 1 0 0 panelTop 1 panelTop" },
                                                       { "lineGradient", "0 panelTop" }, { "connectedEdges", "left right" },
                                                       { "titleInset", "9" }, { "font", "no such font" } });
    auto* group = make<CustomGroupComponent> (node);
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getText(), "OSC");
    EXPECT_EQ (group->getRoundRadius(), 4.0f);
    EXPECT_EQ (group->getLineWidth(), 3.0f);
    // The edges are bit flags, so two words in the text combine into one value.
    EXPECT_EQ (group->getConnectedEdges(), CustomGroupComponent::leftEdge | CustomGroupComponent::rightEdge);
    EXPECT_EQ (group->getTitleInset(), juce::Point<int> (9, 0));
    // An unknown font name is not an error: the panel gets whatever getNamedFont() returns for
    // that name.
    EXPECT_EQ (group->getFont(), ComponentTypeHandlerBase::getNamedFont ("no such font"));
    ASSERT_EQ (group->getFillGradient().getNumColours(), 2);
    EXPECT_EQ (group->getFillGradient().point2, juce::Point<float> (1, 0)) << "points stay proportions";
    EXPECT_EQ (group->getFillGradient().getColour (0), juce::Colour (0xff102030));

    auto& handler = handlerFor<CustomGroupTypeHandler> ("customgroup");
    // The second element names a single attribute, with a word that is no edge. The edges go to 0,
    // and the absent radius, line width and fill gradient go back to 0, 1 and no colours, so
    // nothing from the first element shows through. The title inset is the exception.
    handler.updateComponentFromState (group, vantor_test::element ("customgroup", { { "connectedEdges", "middle" } }));
    EXPECT_EQ (group->getRoundRadius(), 0.0f);
    EXPECT_EQ (group->getLineWidth(), 1.0f);
    EXPECT_EQ (group->getConnectedEdges(), 0);
    EXPECT_EQ (group->getFillGradient().getNumColours(), 0);
    EXPECT_EQ (group->getTitleInset(), juce::Point<int> (9, 0)) << "an absent titleInset leaves it";
}

TEST_F (DecorationFixture, APlainCustomGroupShowsItsTitleInTheDefaultFont)
{
    auto* group = make<CustomGroupComponent> ("customgroup", { { "text", "Title" } });
    // These defaults hold while no element has named an inset or a font. The inset (5, 4) also
    // differs from the (9, 0) that a lone "9" gives above.
    EXPECT_EQ (group->getTitleInset(), juce::Point<int> (5, 4));
    EXPECT_EQ (group->getFont().getHeight(), 14.0f);
}
