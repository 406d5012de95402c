// The controller's choice menu on a display: asynchronous, closed with its button, and an
// answer that arrives after the button went sets nothing.

#include "../ControllerTestKit.h"

#include "support/Display.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace controller_test;

namespace
{
int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

// Only a display that never gets there waits this long.
constexpr int stateLimitMs = 60000;
} // namespace

TEST (ChoiceMenu, ChosenValuesAreSetAndAMenuGoesWithItsButton)
{
    VANTOR_REQUIRE_DISPLAY();
    Fixture f;
    auto& c = f.controller();
    const int id = manager().findGlobalIdByName ("Sound FX1 Type");
    ASSERT_NE (id, INT_MAX);
    const int steps = c.getParameterNumSteps (id);
    ASSERT_GT (steps, 2);

    struct Case
    {
        const char* name;
        int answer;            // menu result, -1 for none before the button goes
        bool deleteButton;
        float expectedReal;    // the parameter afterwards
    };

    const Case cases[] = {
        { "item 3 chosen", 3, false, 2.0f },
        { "dismissed", 0, false, 2.0f },
        { "button deleted while open", -1, true, 2.0f },
        { "item 5 chosen just before the button went", 5, true, 2.0f },
        { "item 5 chosen", 5, false, 4.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        auto button = std::make_unique<juce::TextButton> ("type");
        button->setBounds (10, 10, 80, 20);
        button->addToDesktop (0);
        button->setVisible (true);

        EXPECT_EQ (c.showParameterChoiceMenu (*button, id), -1) << "the answer comes later";
        ASSERT_TRUE (vantor_test::runMessageLoopUntil ([] { return modalCount() == 1; }, stateLimitMs));
        EXPECT_TRUE (button->getToggleState());

        if (k.answer >= 0)
            juce::Component::getCurrentlyModalComponent()->exitModalState (k.answer);

        if (k.deleteButton)
            button.reset();

        EXPECT_TRUE (vantor_test::runMessageLoopUntil ([] { return modalCount() == 0; }, stateLimitMs));
        // The menu's answer arrives asynchronously and clears the button's highlight; with the
        // button gone nothing must arrive.
        if (button != nullptr)
            EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! button->getToggleState(); }, stateLimitMs));
        vantor_test::dispatchPendingMessages();
        f.renderAndDeliver();
        f.renderAndDeliver();
        EXPECT_FLOAT_EQ (c.getParameterRealValue (id), k.expectedReal);

        if (button != nullptr)
        {
            EXPECT_FALSE (button->getToggleState());
        }
    }
}
