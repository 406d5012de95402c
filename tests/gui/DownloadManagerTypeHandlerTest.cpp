/*
 * Checks the wrapper that opens and closes the download manager from a bound parameter. Values of
 * at least one half open it, and both opening and closing are written back to the controller as a
 * full gesture, so parameter and visibility stay in step. The manager itself does not exist until
 * the wrapper is first opened.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"

#include "content/downloads/DownloadManager.h"
#include "gui/builder/DownloadManagerTypeHandler.h"

namespace
{
using namespace vantor_test;
using corvant::DownloadManagerWrapper;

struct DownloadManagerTypeHandlerTest : ElementTest
{
    DownloadManagerTypeHandlerTest()
    {
        // A wrapper painted once: the wrappers made below start no silent check of their own.
        first = make<DownloadManagerWrapper> ("downloadmanager", {});
        // Painting into an image needs no window on screen.
        juce::Image image (juce::Image::ARGB, 600, 400, true);
        juce::Graphics g (image);
        first->paint (g);
    }

    DownloadManagerWrapper* first = nullptr;
};

TEST_F (DownloadManagerTypeHandlerTest, TheBoundParameterOpensTheManagerAndFollowsItsVisibility)
{
    auto& handler = handlerFor<corvant::DownloadManagerTypeHandler> ("downloadmanager");
    auto* wrapper = make<DownloadManagerWrapper> ("downloadmanager", { { "index", "7" }, { "bounds", "0 0 900 700" } });
    ASSERT_NE (wrapper, nullptr);
    EXPECT_EQ (wrapper->getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    EXPECT_FALSE (wrapper->isVisible());
    EXPECT_EQ (wrapper->getManager(), nullptr);
    // Drops whatever building the element recorded, so the checks below see only the effect of the
    // updates.
    controller.calls.clear();

    handler.updateComponentFromParameter (wrapper, &controller, 7, 0.49f);
    handler.updateComponentFromParameter (wrapper, &controller, 8, 1.0f); // not its parameter
    EXPECT_EQ (wrapper->getManager(), nullptr);
    EXPECT_TRUE (controller.calls.empty());

    handler.updateComponentFromParameter (wrapper, &controller, 7, 0.5f);
    EXPECT_TRUE (wrapper->isVisible());
    ASSERT_NE (wrapper->getManager(), nullptr);
    // The value came in as 0.5 but goes back as 1.000: the parameter is set to the state it
    // selected, between begin and end.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 7", "value 7 1.000", "end 7" }));

    controller.calls.clear();
    wrapper->getManager()->getCloseButton().triggerClick();
    // triggerClick() posts its click as a message, so the loop has to run before the wrapper can
    // hide.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! wrapper->isVisible(); }, 2000));
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 7", "value 7 0.000", "end 7" }));
}

TEST_F (DownloadManagerTypeHandlerTest, AnUnboundManagerWritesNoParameter)
{
    controller.calls.clear();
    auto* wrapper = make<DownloadManagerWrapper> ("downloadmanager", {});
    wrapper->show (false);
    EXPECT_TRUE (wrapper->isVisible());
    // With no index there is no parameter to keep in step, so showing the manager stays silent.
    EXPECT_TRUE (controller.calls.empty());
}

} // namespace
