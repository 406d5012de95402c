/*
 * Checks elements that show, hide, enable or disable something according to a parameter's value. A
 * visibler or enabler acts on the component it is placed in, so the tests watch the page and not
 * the switch itself. Normalised values enter through the cache, are scaled to real values by the
 * controller's step count, and are then compared with the element's range. Further tests cover a
 * button that depends on the parameter's text, a converter panel, a parameter of the selected
 * sound, and a change made on another thread.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"

#include "gui/builder/FactoryContentConverterTypeHandler.h"
#include "gui/builder/VisiblerTypeHandler.h"
#include "gui/components/Enabler.h"
#include "gui/components/Visibler.h"

#include <thread>

using namespace vantor_test;
using corvant::Enabler;
using corvant::Visibler;

namespace
{
struct SwitchElementTest : ElementTest
{
    SwitchElementTest()
    {
        controller.names["Global Page"] = FakeController::globalId (40);
        controller.steps[FakeController::globalId (40)] = 4; // pages 0 .. 4
        // The page starts visible, so a later hidden state can only come from a switch.
        page.setVisible (true);
    }

    /** Delivers a normalised value of the page parameter the way the editor cache does. */
    void sendPage (float normalised)
    {
        // The stored value is set before the notification, so code that reads the controller
        // during the callback finds the new value.
        controller.values[pageId] = normalised;
        cache->parameterChanged (pageId, normalised);
    }

    // Initialised before the constructor body runs, and equal to the id registered there under the
    // name "Global Page".
    const int pageId = FakeController::globalId (40);
    juce::Component page;
};
} // namespace

TEST_F (SwitchElementTest, ASwitchComparesTheRealValueWithItsRange)
{
    // A lone onValue of 2 becomes a narrow range around 2. With four steps, 0.5 is the real value
    // 2 and matches, while 0.25 is 1 and hides the page.
    auto* visibler = make<Visibler> ("visibler", { { "index", "Global Page" }, { "onValue", 2 } }, &page);
    ASSERT_NE (visibler, nullptr);
    EXPECT_EQ (visibler->getParentComponent(), &page);
    // The switch itself stays visible, since it acts on its parent.
    EXPECT_TRUE (visibler->isVisible());
    EXPECT_EQ (cache->getNumBindings (pageId), 1);

    sendPage (0.5f); // real value 2
    EXPECT_TRUE (page.isVisible());
    EXPECT_FLOAT_EQ (visibler->getValue(), 2.0f);

    sendPage (0.25f);
    EXPECT_FALSE (page.isVisible());

    // With normal set to false the effect is inverted: a value inside 1 to 3 disables the page,
    // and 1.0, which is the real value 4, enables it.
    auto* enabler = make<Enabler> ("enabler", { { "index", "Global Page" }, { "onMinValue", 1 }, { "onMaxValue", 3 }, { "normal", false } }, &page);
    ASSERT_NE (enabler, nullptr);
    sendPage (0.25f); // 1: inside, so not normal disables
    EXPECT_FALSE (page.isEnabled());
    sendPage (1.0f);
    EXPECT_TRUE (page.isEnabled());
}

TEST_F (SwitchElementTest, RangeAttributesFallBackInOrderAndBrokenNumbersCountAsAbsent)
{
    // A complete pair of onMinValue and onMaxValue wins over onValue. If one of the two is absent
    // or not finite, onValue is used with 0.0001 on either side, so 7 gives 6.9999 to 7.0001. If
    // that is unusable as well, the range is 0 to 0.0001. The text 1e999 is too large for a double
    // and counts as absent, like nan and inf.
    const struct
    {
        Attributes attributes;
        float minimum, maximum;
    } cases[] = {
        { { { "onMinValue", 1 }, { "onMaxValue", 3 }, { "onValue", 7 } }, 1.0f, 3.0f },
        { { { "onMinValue", 1 }, { "onValue", 7 } }, 6.9999f, 7.0001f },
        { { { "onMinValue", "nan" }, { "onMaxValue", 3 }, { "onValue", "2" } }, 1.9999f, 2.0001f },
        { { { "onValue", "1e999" } }, 0.0f, 0.0001f },
        { { { "onValue", "inf" }, { "onMaxValue", 5 } }, 0.0f, 0.0001f },
        { {}, 0.0f, 0.0001f },
    };

    for (const auto& c : cases)
    {
        auto node = element ("visibler", c.attributes);
        // The index is the same in each case, so it is added here and not repeated in the table.
        node.setProperty ("index", "Global Page", nullptr);
        auto* visibler = make<Visibler> (node, &page);
        ASSERT_NE (visibler, nullptr);
        EXPECT_NEAR (visibler->getRange().minimum, c.minimum, 1e-6f) << node.toXmlString();
        EXPECT_NEAR (visibler->getRange().maximum, c.maximum, 1e-6f) << node.toXmlString();
    }
}

TEST_F (SwitchElementTest, ReapplyingAnElementWithoutARangeKeepsTheEarlierOne)
{
    auto* visibler = make<Visibler> ("visibler", { { "index", "Global Page" }, { "onMinValue", 2 }, { "onMaxValue", 4 } }, &page);
    ASSERT_NE (visibler, nullptr);

    auto& handler = handlerFor<corvant::VisiblerTypeHandler> ("visibler");
    // The second element carries no range attributes. The old limits 2 and 4 must survive while
    // normal, which it does carry, is updated.
    handler.updateComponentFromState (visibler, element ("visibler", { { "index", "Global Page" }, { "normal", false } }));
    EXPECT_FLOAT_EQ (visibler->getRange().minimum, 2.0f);
    EXPECT_FLOAT_EQ (visibler->getRange().maximum, 4.0f);
    EXPECT_FALSE (visibler->getRange().normal);

    // A value for another parameter, or a component of another kind, changes nothing.
    handler.updateComponentFromParameter (visibler, &controller, pageId + 1, 1.0f);
    EXPECT_FLOAT_EQ (visibler->getValue(), 0.0f);
    // The index property matches the parameter, so the component's type is the one thing that
    // tells the handler to leave it alone. There is no value to compare afterwards: the call just
    // has to return normally.
    juce::Component plain;
    plain.getProperties().set ("index", pageId);
    handler.updateComponentFromParameter (&plain, &controller, pageId, 1.0f);
}

TEST_F (SwitchElementTest, ASoundSourceButtonIsEnabledWhileItsParameterHasAText)
{
    const int id = FakeController::globalId (41);
    controller.names["Global Source"] = id;
    // Makes the controller's text for the value 0 empty. Building still leaves the button enabled,
    // and the notification further down is what disables it.
    controller.emptyTextValue[id] = 0;

    auto* button = make<juce::DrawableButton> ("soundsource", { { "index", "Global Source" }, { "normalImage", "play" } });
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->isEnabled());

    cache->parameterChanged (id, 0.7f);
    EXPECT_FALSE (button->isEnabled()) << "the text for 0 is empty, whatever the value";

    // With the empty text gone, the same parameter enables the button again, even at the value 0.
    controller.emptyTextValue.clear();
    cache->parameterChanged (id, 0.0f);
    EXPECT_TRUE (button->isEnabled());
}

TEST_F (SwitchElementTest, TheConverterElementIsRegisteredWithItsColoursAndBuildsThePanel)
{
    auto& handler = handlerFor<corvant::FactoryContentConverterTypeHandler> ("factorycontentconverter");
    ASSERT_EQ (handler.getColourIds().size(), 8u);
    EXPECT_EQ (handler.getColourIds().front().colourId, 0x7654300);
    EXPECT_EQ (handler.getColourIds().back().idName, "FactoryContentConverterComponent::emptyTextColourId");
    // The panel is a child of the page but owned by this pointer. It is destroyed at the end of
    // the test body, before the page, and a JUCE component detaches itself from its parent when it
    // is destroyed.
    std::unique_ptr<juce::Component> panel (handler.addNewComponentFromState (element ("factorycontentconverter", {}), &page));
    EXPECT_NE (dynamic_cast<corvant::FactoryContentConverterComponent*> (panel.get()), nullptr);
    EXPECT_EQ (page.getNumChildComponents(), 1);
}

TEST_F (SwitchElementTest, ASwitchBoundToTheSoundPrototypeFollowsTheSelectedSound)
{
    // The element is bound to the prototype's id, while the values arrive under the id of a
    // concrete sound. Sound 2 is active, so its changes count and those of sound 1 do not.
    const int prototypeId = FakeController::soundId (FakeController::soundPrototype, 7);
    controller.names["Sound Type"] = prototypeId;
    controller.steps[prototypeId] = 3;
    // Both ids get three steps, so a normalised 1.0 is the real value 3 whichever id is used for
    // scaling.
    controller.steps[FakeController::soundId (2, 7)] = 3;
    controller.activeSound = 2;

    auto* visibler = make<Visibler> ("visibler", { { "index", "Sound Type" }, { "onValue", 3 } }, &page);
    ASSERT_NE (visibler, nullptr);

    cache->parameterChanged (FakeController::soundId (2, 7), 1.0f);
    EXPECT_TRUE (page.isVisible());
    cache->parameterChanged (FakeController::soundId (1, 7), 0.0f); // a sound the editor does not show
    EXPECT_TRUE (page.isVisible());
    // The real value 0 is outside the range around 3. The same value from sound 1 had no effect
    // just before.
    cache->parameterChanged (FakeController::soundId (2, 7), 0.0f);
    EXPECT_FALSE (page.isVisible());
}

TEST_F (SwitchElementTest, AutomationFromAnotherThreadSwitchesWithinTheUpdaterInterval)
{
    auto* visibler = make<Visibler> ("visibler", { { "index", "Global Page" }, { "onValue", 3 } }, &page);
    ASSERT_NE (visibler, nullptr);
    // On the message thread the change takes effect at once, which gives a known hidden state
    // before the other thread starts.
    sendPage (0.0f);
    ASSERT_FALSE (page.isVisible());

    // 0.75 of four steps is 3, the switch's onValue. Joining first means the notification has
    // already been made when the page is checked, so a page that is still hidden shows the change
    // is waiting for the message loop.
    std::thread automation ([this] { cache->parameterChanged (pageId, 0.75f); });
    automation.join();
    EXPECT_FALSE (page.isVisible()) << "delivered on the message thread, not on the caller's";
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return page.isVisible(); }, 1000));
}
