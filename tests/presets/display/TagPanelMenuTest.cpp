// The tag panel's menu and confirmation on a display: both asynchronous, both closed with the
// panel, and an answer that arrives after the panel went does nothing.

#include "../PresetFixtures.h"

#include "presets/PresetLibrary.h"
#include "presets/TagComponent.h"
#include "presets/TagManager.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace corvant;
using namespace vantor_test;

namespace
{
int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

// Only a display that never gets there waits this long.
constexpr int stateLimitMs = 60000;

struct TagPanelOnScreen : ::testing::Test
{
    void SetUp() override
    {
        VANTOR_REQUIRE_DISPLAY();
        library.getTree().appendChild (makePreset ({ { PresetIds::tags, "Bass|Lead" } }), nullptr);
        manager.addLibrary (&library);
        panel = std::make_unique<TagComponent<TagManager>> (manager);
        panel->setBounds (0, 0, 200, 80);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    // The panel goes first, while the manager it uses still has its library. Messages left over
    // are delivered here, before the next test can receive them.
    void TearDown() override
    {
        panel.reset();
        manager.removeLibrary (&library);
        dispatchPendingMessages();
    }

    /** Right-click "Lead", then the menu's item 1 chosen (or the menu left open). */
    void openMenu()
    {
        // Calls what a right-click leads to, so no mouse is needed. The menu opens later, from the
        // message loop, hence the wait. A failed wait leaves this helper, not the calling test.
        panel->offerRemoval ("Lead");
        ASSERT_TRUE (runMessageLoopUntil ([] { return modalCount() == 1; }, stateLimitMs)) << "menu shown";
    }

    // Needs an open menu, since it answers whichever component is modal at the moment. The answer
    // is handled later, when the message loop runs.
    void chooseRemove()
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState (1);
    }

    juce::String tags() { return library.getTree().getChild (0)[PresetIds::tags].toString(); }

    PresetLibrary library;
    TagManager manager;
    std::unique_ptr<TagComponent<TagManager>> panel;
};
} // namespace

TEST_F (TagPanelOnScreen, ConfirmedRemovalRemovesTheTag)
{
    openMenu();
    chooseRemove();
    // The menu and the confirmation are both modal. A count of one together with an existing
    // confirmation means that the menu has closed.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel->getConfirmation() != nullptr && modalCount() == 1; }, stateLimitMs));

    panel->getConfirmation()->exitModalState (1);
    ASSERT_TRUE (runMessageLoopUntil ([this] { return tags() == "Bass"; }, stateLimitMs));
    EXPECT_EQ (panel->getConfirmation(), nullptr);
    EXPECT_EQ (modalCount(), 0);
}

TEST_F (TagPanelOnScreen, CancelledConfirmationChangesNothing)
{
    openMenu();
    chooseRemove();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return panel->getConfirmation() != nullptr; }, stateLimitMs));
    // The result 0 cancels, where 1 confirms.
    panel->getConfirmation()->exitModalState (0);
    ASSERT_TRUE (runMessageLoopUntil ([] { return modalCount() == 0; }, stateLimitMs));
    // The tag is checked after the remaining messages have been delivered, so a removal that came
    // late would be seen.
    dispatchPendingMessages();
    EXPECT_EQ (tags(), "Bass|Lead");
    EXPECT_EQ (modalCount(), 0);
}

// Deleting the panel closes whichever is open; answers given just before do nothing.
TEST_F (TagPanelOnScreen, DeletingThePanelClosesTheMenuAndTheConfirmation)
{
    struct Case
    {
        const char* name;
        bool confirmationOpen;
        int answerBeforeDeletion; // -1: none
    };

    const Case cases[] = {
        { "menu open", false, -1 },
        { "menu answered", false, 1 },
        { "confirmation open", true, -1 },
        { "confirmation answered", true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The first case uses the panel from SetUp. Each case deletes its panel, so the later ones
        // have to make their own.
        if (panel == nullptr)
        {
            panel = std::make_unique<TagComponent<TagManager>> (manager);
            panel->setBounds (0, 0, 200, 80);
            panel->addToDesktop (0);
            panel->setVisible (true);
        }

        openMenu();

        if (c.confirmationOpen)
        {
            chooseRemove();
            ASSERT_TRUE (runMessageLoopUntil ([this] { return panel->getConfirmation() != nullptr && modalCount() == 1; }, stateLimitMs));

            // Ending the modal state queues the answer. The message loop doesn't run again before
            // the panel is deleted, so the answer arrives with the panel already gone.
            if (c.answerBeforeDeletion >= 0)
                panel->getConfirmation()->exitModalState (c.answerBeforeDeletion);
        }
        else if (c.answerBeforeDeletion >= 0)
        {
            chooseRemove();
        }

        // In the two cases without an answer, this deletion alone has to close the open window, or
        // the wait below would time out.
        panel.reset();
        EXPECT_TRUE (runMessageLoopUntil ([] { return modalCount() == 0; }, stateLimitMs));
        dispatchPendingMessages();

        EXPECT_EQ (modalCount(), 0);
        // The library outlives the panel, so an answer that still took effect would show here as a
        // missing "Lead", and the next case would start without its tag.
        EXPECT_EQ (tags(), "Bass|Lead");
    }
}
