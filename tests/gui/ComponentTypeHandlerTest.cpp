/*
 * Checks the attributes that elements have in common, using the handler of the plain component:
 * parameter binding, bounds, visibility, mouse clicks, colours and looks. Nodes are made in memory
 * and handed straight to the handler, so no description file is involved. The fixture's controller
 * supplies the parameter names, and the cache records which components are bound. Colours and
 * looks come from shared managers that the tests fill first. The last test covers the text
 * parsers, which need neither cache nor controller.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/LookAndFeelManager.h"
#include "support/LoggedLines.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
constexpr int unbound = ComponentTypeHandlerBase::unboundId;

/** A cache with the plain-component handler, and a node to build from. */
struct HandlerFixture : ::testing::Test
{
    HandlerFixture()
    {
        // Both names are registered before any component is built, because an index text is looked
        // up when its component is bound.
        controller.names["Sound Filter 1 Cutoff"] = FakeController::soundId (FakeController::soundPrototype, 10);
        controller.names["Global Editor Size"] = FakeController::globalId (8);
        cache = std::make_unique<EditorCache> (controller);
        // Expects the plain-component handler to be the first one registered. With another order
        // the cast gives null, which the first test asserts against.
        handler = dynamic_cast<ComponentTypeHandler*> (cache->getBuilder().getHandler (0));
    }

    // Passes no parent, so the caller is the sole owner of the component.
    std::unique_ptr<juce::Component> build (const juce::ValueTree& node)
    {
        return std::unique_ptr<juce::Component> (handler->addNewComponentFromState (node, nullptr));
    }

    FakeController controller;
    std::unique_ptr<EditorCache> cache;
    ComponentTypeHandler* handler = nullptr;
};

juce::ValueTree node (std::initializer_list<std::pair<const char*, juce::var>> attributes)
{
    juce::ValueTree tree ("component");

    for (auto& a : attributes)
        tree.setProperty (a.first, a.second, nullptr);

    return tree;
}
} // namespace

TEST_F (HandlerFixture, IndexTextsResolveToParameterIds)
{
    ASSERT_NE (handler, nullptr);
    const int cutoffPrototype = FakeController::soundId (FakeController::soundPrototype, 10);

    // A part of -1 stands for "no part given". A name then binds to the prototype, while a part of
    // 2 selects instance 2 of the same parameter.
    struct Case { const char* text; int part; int expected; };
    const Case cases[] {
        { "", -1, unbound },
        { "0", -1, 0 },
        { "1234", 2, 1234 },                                    // digits are an id, whatever the part
        { "-5", -1, unbound },                                  // a sign makes it a name, and no parameter has it
        { "Sound Filter 1 Cutoff", -1, cutoffPrototype },       // a name binds to the prototype instance
        { "Sound Filter 1 Cutoff", 2, FakeController::soundId (2, 10) },
        { "Unknown Name", 2, unbound },
        { "Global Editor Size", 0, FakeController::globalId (8) },
        // An instance the part does not have: Sound instance 4160 would be a Global parameter,
        // and Global has only instance 0.
        { "Sound Filter 1 Cutoff", 4160, unbound },
        { "Global Editor Size", 1, unbound },
        { "Sound Filter 1 Cutoff", -7, unbound },
        { "99999999999", -1, unbound },                         // beyond the id range
        { "2147483647", -1, unbound },
    };

    for (auto& c : cases)
    {
        // Names the failing row, since all rows share one EXPECT line. The last row still fits
        // into an int, so being unbound there is not a matter of overflow alone.
        SCOPED_TRACE (std::string (c.text) + " part " + std::to_string (c.part));
        EXPECT_EQ (handler->parseParameterIndex (c.text, c.part), c.expected);
    }
}

TEST_F (HandlerFixture, BoundComponentsKeepTheirIdAndAreRegistered)
{
    // The part attribute picks the instance: the name alone would give the prototype's id, with
    // part 3 it is the id of instance 3. The cache then counts one binding under that id.
    auto bound = build (node ({ { "index", "Sound Filter 1 Cutoff" }, { "part", 3 } }));
    EXPECT_EQ (ComponentTypeHandlerBase::getComponentParameterIndex (*bound), FakeController::soundId (3, 10));
    EXPECT_EQ (cache->getNumBindings (FakeController::soundId (3, 10)), 1);

    auto unknown = build (node ({ { "index", "Unknown Name" } }));
    // No property is stored for an unknown name, and reading the index back from such a component
    // gives the unbound id.
    EXPECT_FALSE (unknown->getProperties().contains (IDs::index));
    EXPECT_EQ (ComponentTypeHandlerBase::getComponentParameterIndex (*unknown), unbound);

    // A further binding attribute: stored under its own name and registered as well.
    auto second = build (node ({ { "index", "1" }, { "index2", "Sound Filter 1 Cutoff" } }));
    EXPECT_EQ (handler->bindIndexProperty (*second, node ({ { "index2", "Sound Filter 1 Cutoff" } }), IDs::index2),
               FakeController::soundId (FakeController::soundPrototype, 10));
    EXPECT_EQ ((int) second->getProperties()[IDs::index2], FakeController::soundId (FakeController::soundPrototype, 10));
    // An absent attribute gives the unbound id and must leave no property behind, so that a
    // missing binding cannot be taken for an id.
    EXPECT_EQ (handler->bindIndexProperty (*second, node ({}), IDs::index3), unbound);
    EXPECT_FALSE (second->getProperties().contains (IDs::index3));
}

TEST_F (HandlerFixture, CommonAttributesAndTheirDefaults)
{
    auto plain = build (node ({}));
    // Without bounds a component is 100 by 100 at the origin, so it is visible even when the
    // attribute was forgotten.
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_TRUE (plain->isVisible());
    EXPECT_TRUE (plain->isEnabled());
    EXPECT_FALSE (plain->isOpaque());
    EXPECT_FLOAT_EQ (plain->getAlpha(), 1.0f);

    // The bounds give a position only. The missing width and height are read as 0 and do not fall
    // back to the default of 100.
    auto set = build (node ({ { "bounds", "10, 20" }, { "visible", "false" }, { "enabled", "false" }, { "opaque", "true" },
                             { "alpha", "0.5" }, { "name", "knob" } }));
    EXPECT_EQ (set->getBounds(), juce::Rectangle<int> (10, 20, 0, 0));
    EXPECT_FALSE (set->isVisible());
    EXPECT_FALSE (set->isEnabled());
    EXPECT_TRUE (set->isOpaque());
    // JUCE keeps a component's alpha in 8 bits, so 0.5 comes back slightly off and needs the
    // tolerance.
    EXPECT_NEAR (set->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (set->getName(), "knob");
    EXPECT_TRUE (build (node ({ { "wantKeyFocus", "true" } }))->getWantsKeyboardFocus());

    // Attribute names are case-sensitive.
    auto wrongCase = build (node ({ { "Bounds", "1, 2, 3, 4" }, { "tooltip", "ignored" } }));
    EXPECT_EQ (wrongCase->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));

    // Clicks: only with allowClicks; children may still get theirs.
    auto clicks = build (node ({ { "allowClicks", "false" }, { "allowClicksOnChildren", "true" } }));
    // Both start as the opposite of what is expected, so the checks cannot pass on values that
    // were left unchanged.
    bool self = true, children = false;
    clicks->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);

    // An untouched component supplies JUCE's own defaults, so the test does not have to assume
    // them.
    juce::Component reference;
    bool referenceSelf = false, referenceChildren = false;
    reference.getInterceptsMouseClicks (referenceSelf, referenceChildren);
    // Asks for the opposite of the default; if the attribute had an effect on its own, the
    // comparison below would show it.
    auto childrenAlone = build (node ({ { "allowClicksOnChildren", referenceChildren ? "false" : "true" } }));
    childrenAlone->getInterceptsMouseClicks (self, children);
    EXPECT_EQ (self, referenceSelf);
    EXPECT_EQ (children, referenceChildren) << "allowClicksOnChildren alone changes nothing";
}

TEST_F (HandlerFixture, ValuesThatCouldNotBeDrawnAreRefused)
{
    vantor_test::LoggedLines log;

    struct Case { const char* bounds; juce::Rectangle<int> expected; };
    // A size that is too large or negative discards the whole bounds, position included, and the
    // default applies. A side of 8192 is still accepted, and so is a negative position.
    const Case cases[] {
        { "0, 0, 100000, 100000", { 0, 0, 100, 100 } },
        { "5, 5, -10, 20", { 0, 0, 100, 100 } },
        { "5, 5, 8192, 20", { 5, 5, 8192, 20 } },
        { "-30, 7, 10, 10", { -30, 7, 10, 10 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.bounds);
        EXPECT_EQ (build (node ({ { "bounds", c.bounds } }))->getBounds(), c.expected);
    }

    // One line for each of the two refused bounds. The count is taken before the alpha check, so
    // it does not matter whether that one logs as well.
    EXPECT_EQ (log.lines.size(), 2);
    // NaN is refused and the component stays fully opaque.
    EXPECT_FLOAT_EQ (build (node ({ { "alpha", "nan" } }))->getAlpha(), 1.0f);
}

TEST_F (HandlerFixture, ColoursByNameWithWhiteForUnknownNames)
{
    ColourManager::getInstance()->addColour ("panel", juce::Colour (0xff223344));
    // The last argument is the attribute that sets the colour; the first is the id under which the
    // component stores it.
    handler->addColourId (0x1234, "Test::colourId", "Test Colour", "testColour");
    handler->addColourId (0x1235, "Test::otherId", "Other Colour", "otherColour");

    juce::Component component;
    // Set beforehand so that "left alone" can be told apart from "reset to a default".
    component.setColour (0x1235, juce::Colours::green);
    handler->applyColours (component, node ({ { "testColour", "panel" } }));
    EXPECT_EQ (component.findColour (0x1234), juce::Colour (0xff223344));
    EXPECT_EQ (component.findColour (0x1235), juce::Colours::green) << "an absent attribute leaves the colour alone";

    // Here the attribute is present but its colour is unknown, so white replaces the green set
    // above.
    handler->applyColours (component, node ({ { "otherColour", "no such colour" } }));
    EXPECT_EQ (component.findColour (0x1235), juce::Colour (0xffffffff));
}

TEST_F (HandlerFixture, LookByNameAndAnUnknownNameFollowsTheParent)
{
    // The manager is shared, so a random name avoids meeting an entry from an earlier repetition
    // in the same process.
    const juce::String name = "TestLook-" + juce::String::toHexString (juce::Random().nextInt64());
    // The manager takes ownership; the returned pointer is kept only for comparing.
    auto* look = LookAndFeelManager::getInstance()->registerLookAndFeel (name, std::make_unique<juce::LookAndFeel_V3>());

    // Declared before the child, so the child is destroyed first and removes itself from a parent
    // that still exists.
    juce::Component parent;
    auto child = build (node ({ { "look", name } }));
    parent.addAndMakeVisible (*child);
    EXPECT_EQ (&child->getLookAndFeel(), look);

    // An unknown name clears the component's own look, and JUCE then searches upwards through the
    // parents.
    handler->updateComponentFromState (child.get(), node ({ { "look", "No Such Look" } }));
    EXPECT_EQ (&child->getLookAndFeel(), &parent.getLookAndFeel());

    // The look is set again first, because the step before removed it; otherwise the empty node
    // would have nothing to keep.
    handler->updateComponentFromState (child.get(), node ({ { "look", name } }));
    handler->updateComponentFromState (child.get(), node ({}));
    EXPECT_EQ (&child->getLookAndFeel(), look) << "without `look` the component keeps its own";
    child->setLookAndFeel (nullptr);
}

TEST (ComponentTypeHandlerBase, Parsers)
{
    ColourManager::getInstance()->addColour ("red", juce::Colours::red);
    ColourManager::getInstance()->addColour ("blue", juce::Colours::blue);

    // The part before the first comma gives the kind and the two points; each later part is a
    // position and a colour name.
    auto radial = ComponentTypeHandlerBase::parseGradient ("radial 0 0 1 1, 0 red, 1 blue");
    EXPECT_TRUE (radial.isRadial);
    EXPECT_EQ (radial.point1, juce::Point<float> (0, 0));
    EXPECT_EQ (radial.point2, juce::Point<float> (1, 1));
    ASSERT_EQ (radial.getNumColours(), 2);
    EXPECT_EQ (radial.getColour (0), juce::Colours::red);
    EXPECT_EQ (radial.getColour (1), juce::Colours::blue);

    // Without a leading geometry part the gradient is linear and ends at 0, 1, so it runs
    // downwards. An unknown colour becomes cyan here, not the white that applyColours uses.
    auto pairs = ComponentTypeHandlerBase::parseGradient ("0 red; 1 unknown");
    EXPECT_FALSE (pairs.isRadial);
    EXPECT_EQ (pairs.point2, juce::Point<float> (0, 1));
    // Asserted because the lookup by index below needs the second colour to exist.
    ASSERT_EQ (pairs.getNumColours(), 2);
    EXPECT_EQ (pairs.getColour (1), juce::Colour (0xff00ffff));

    ComponentTypeHandler handler ("component");

    struct EdgeCase { const char* text; int flags; };
    // The flags add up: left 1, right 2, top 4, bottom 8, so "TopLeft" is 4 + 1 = 5. Case does not
    // matter, nor does a missing space. The type is written out in each entry because a plain
    // braced list could not be deduced.
    for (auto c : { EdgeCase { "left right", 3 }, EdgeCase { "LEFT RIGHT", 3 }, EdgeCase { "TopLeft", 5 }, EdgeCase { "bottom", 8 }, EdgeCase { "", 0 } })
        EXPECT_EQ (handler.parseEdgeFlags (c.text), c.flags) << c.text;

    using J = juce::Justification;
    struct JustCase { const char* text; int flags; };
    // A direction that is not named is centred: "RIGHT" becomes centred right, and an empty text
    // is centred both ways. The order of the words makes no difference. "bottom justified" keeps
    // the horizontal centring next to the justified flag.
    for (auto c : { JustCase { "center", J::centred }, JustCase { "", J::centred }, JustCase { "RIGHT", J::centredRight },
                    JustCase { "top left", J::topLeft }, JustCase { "left top", J::topLeft },
                    JustCase { "bottom justified", J::horizontallyCentred | J::bottom | J::horizontallyJustified } })
        EXPECT_EQ (ComponentTypeHandlerBase::parseJustification (c.text).getFlags(), c.flags) << c.text;

    // The first colour fills the icon and the second strokes it. An unknown stroke colour turns
    // black, a third fallback besides white and cyan.
    auto icon = handler.createIconDrawable ("stop", "red", "no such colour", { 0, 0, 10, 10 }, 1.0f);
    auto* path = dynamic_cast<juce::DrawablePath*> (icon.get());
    ASSERT_NE (path, nullptr);
    EXPECT_EQ (path->getFill().colour, juce::Colours::red);
    EXPECT_EQ (path->getStrokeFill().colour, juce::Colour (0xff000000));
}
