/*
 * Makes frame, scrollview, image and drawable elements through their type handlers and checks the
 * resulting JUCE components. Properties are applied when a component is made; later changes arrive
 * through updateComponentFromParameter or updateComponentFromState. Scrolling also runs the other
 * way, from a view to the controller, and those writes are awaited by running the message loop.
 * Built components go into the fixture's owned list, while colours, looks and library folders are
 * registered in shared managers before the elements that name them are made.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/Frame.h"
#include "gui/builder/ImageComponentTypeHandler.h"
#include "gui/builder/LookAndFeelManager.h"
#include "gui/builder/ScrollView.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"
#include "utilities/LibraryRegistry.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
// Gives the controller one parameter name, so that an index property written as a name can be
// turned into an id.
struct ElementFixture : vantor_test::ElementTest
{
    ElementFixture() { controller.names["Sound Filter 1 Cutoff"] = FakeController::soundId (FakeController::soundPrototype, 10); }
};

using vantor_test::element;

// Encodes a picture of one colour as PNG in memory. The image is created without being cleared, so
// the clear call is what gives its pixels a defined value. Tests use the unusual width of 5 to
// recognise this picture after loading.
juce::MemoryBlock pngBytes (int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, width, height, false);
    picture.clear (picture.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (ElementFixture, AFrameSizesItsParentAndGivesItItsLook)
{
    // The look manager is shared, so a random name keeps this entry apart from looks registered
    // elsewhere.
    const juce::String lookName = "FrameLook-" + juce::String::toHexString (juce::Random().nextInt64());
    auto* look = LookAndFeelManager::getInstance()->registerLookAndFeel (lookName, std::make_unique<juce::LookAndFeel_V4>());

    juce::Component content;
    // The starting position differs from the frame's 0, 0 so that the check can tell resizing from
    // moving: only the size is taken over, and 30, 40 stays.
    content.setBounds (30, 40, 10, 10);
    make<Frame> (element ("frame", { { "bounds", "0, 0, 1024, 768" }, { "look", lookName } }), &content);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (30, 40, 1024, 768));
    // The content has no parent to inherit from, so finding the registered look here means that it
    // was set on the content itself.
    EXPECT_EQ (&content.getLookAndFeel(), look);

    make<Frame> (element ("frame", { { "bounds", "0, 0, 800, 480" } }), &content);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (30, 40, 800, 480)) << "a later frame resizes it again";

    // The look was handed to the manager and the components only refer to it, so they let go of it
    // first. The frames are also detached, because content is a local and goes before the
    // fixture's owned list does.
    for (auto* c : owned)
        c->setLookAndFeel (nullptr);
    content.removeAllChildren();
    content.setLookAndFeel (nullptr);
}

TEST_F (ElementFixture, AFramePaintsItsBackgroundAtEveryScale)
{
    ColourManager::getInstance()->addColour ("panel", juce::Colour (0xff336699));

    struct Case { const char* colour; juce::Colour expected; };
    // No property gives opaque black, a registered name gives its colour, and a name that is not
    // registered gives white.
    const Case cases[] { { nullptr, juce::Colour (0xff000000) }, { "panel", juce::Colour (0xff336699) }, { "unknown", juce::Colour (0xffffffff) } };

    for (auto& c : cases)
    {
        auto node = element ("frame", { { "bounds", "0, 0, 40, 30" } });

        // The property is left out altogether in the first case, since an absent colour and an
        // unknown one have different results.
        if (c.colour != nullptr)
            node.setProperty ("backgroundColour", c.colour, nullptr);

        auto* frame = make<Frame> (node);
        ASSERT_NE (frame, nullptr);

        for (float scale : { 1.0f, 2.0f })
        {
            // At scale 2 the 40 by 30 frame gives a picture 80 pixels wide, and the pixel tested
            // is its centre, at 40, 30.
            const auto picture = frame->createComponentSnapshot (frame->getLocalBounds(), true, scale);
            EXPECT_EQ (picture.getWidth(), (int) (40 * scale));
            EXPECT_EQ (picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2), c.expected) << (c.colour ? c.colour : "none");
        }
    }
}

TEST_F (ElementFixture, AScrollViewAdoptsItsChildAndFollowsItsParameters)
{
    // One index is given as digits and the other as a parameter name, so both ways of writing an
    // index are covered. The vertical scrollbar is not mentioned and has to stay hidden.
    auto node = element ("scrollview", { { "bounds", "0, 0, 100, 50" }, { "index", "7" }, { "indexVertical", "Sound Filter 1 Cutoff" },
                                         { "showHorizontalScrollbar", "true" }, { "scrollbarWidth", "10" } });

    auto* view = make<ScrollView> (node);
    ASSERT_NE (view, nullptr);
    auto* content = new juce::Component();
    content->setBounds (0, 0, 400, 200);
    // Adding a child makes it the viewed component. It is also put in the owned list, like the
    // components that make builds.
    view->addChildComponent (content);
    owned.add (content);

    EXPECT_EQ (view->getViewedComponent(), content);
    EXPECT_TRUE (view->isHorizontalScrollBarShown());
    EXPECT_FALSE (view->isVerticalScrollBarShown());
    EXPECT_EQ (view->getScrollBarThickness(), 10);
    // The name is resolved when the view is made, and the id is kept in the component's
    // properties.
    EXPECT_EQ ((int) view->getProperties()["indexVertical"], FakeController::soundId (FakeController::soundPrototype, 10));

    // A value of 2 moves the view two visible widths to the right.
    auto* handler = &handlerFor<ComponentTypeHandlerBase> ("scrollview");
    const int width = view->getViewWidth();
    handler->updateComponentFromParameter (view, &controller, 7, 2.0f);
    // The value counts visible widths from the left edge. With a width of 100, a value of 2 means
    // x = 200, which is within the 300 that content 400 wide allows, so no clamping affects the
    // result.
    EXPECT_EQ (view->getViewPositionX(), 2 * width);
    handler->updateComponentFromParameter (view, &controller, 7, 1.0f);
    // Going from 2 to 1 moves the view back, which shows that the value is a position and not a
    // step.
    EXPECT_EQ (view->getViewPositionX(), width);

    auto* plain = make<ScrollView> (element ("scrollview", { { "indexVertical", "12" } }));
    EXPECT_FALSE (plain->isHorizontalScrollBarShown());
    EXPECT_FALSE (plain->isVerticalScrollBarShown());
    EXPECT_EQ ((int) plain->getProperties()["indexVertical"], 12) << "digits need no controller";
    // Without the property the view holds the unbound id, not 0.
    EXPECT_EQ ((int) make<ScrollView> (element ("scrollview", {}))->getProperties()["indexVertical"], ComponentTypeHandlerBase::unboundId);
}

TEST_F (ElementFixture, OnlyTheViewTheUserScrolledLastWritesItsParameters)
{
    // Makes a view with only a horizontal index. The content is as high as the view and four times
    // as wide, so it scrolls sideways only.
    auto makeView = [this] (const char* index)
    {
        auto* view = make<ScrollView> (element ("scrollview", { { "bounds", "0, 0, 100, 50" }, { "index", index } }));
        auto* content = new juce::Component();
        content->setBounds (0, 0, 400, 50);
        view->addChildComponent (content);
        owned.add (content);
        return view;
    };

    auto* a = makeView ("1");
    auto* b = makeView ("2");

    // A wheel event on A makes it the view the user scrolled last.
    juce::MouseWheelDetails wheel { -0.5f, 0.0f, false, false, false };
    // The view is both the component receiving the event and the one it started on, as when the
    // pointer is directly over it.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  a, a, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false);
    a->mouseWheelMove (event, wheel);
    EXPECT_EQ (ScrollView::getLastUserScrolledView(), a);

    // Lets the writes caused by the wheel arrive before the record is cleared, so that they are
    // not mistaken for writes from the next step.
    vantor_test::runMessageLoopFor (50);
    controller.calls.clear();

    // This is the same kind of call as the one made on the other view below. The difference in
    // outcome comes only from which view was scrolled last by the user.
    b->setViewPosition (100, 0);
    vantor_test::runMessageLoopFor (50);
    EXPECT_TRUE (controller.calls.empty()) << "B was moved by the program";

    a->setViewPosition (200, 0);
    vantor_test::runMessageLoopFor (50);
    // Position 200 divided by the visible width of 100 gives 2.000, sent as one complete gesture
    // on parameter 1.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 1", "value 1 2.000", "end 1" }));

    // A view with no visible width reports 0, not a division by zero.
    a->setSize (0, 0);
    EXPECT_EQ (a->getScrollPosition(), juce::Point<float>());

    // removeObject also deletes the view, so the remembered pointer has to be null afterwards and
    // not point to a deleted component.
    owned.removeObject (a);
    EXPECT_EQ (ScrollView::getLastUserScrolledView(), nullptr) << "forgotten when the view goes";
}

TEST_F (ElementFixture, ImagesFromResourcesLibrariesAndFileRegions)
{
    auto publicImages = vantor_test::makeTempFolder ("public"), privateImages = vantor_test::makeTempFolder ("private");
    auto& registry = brackvane_utilities::getLibraryRegistry();
    // Each folder is registered as a library and as a named folder under the same name. The region
    // texts below start with that name in square brackets.
    registry.add ("public images", publicImages, "Image", {}, "*.png");
    registry.add ("private images", privateImages, "Image", {}, "*.png");
    registry.setNamedFolder ("public images", publicImages);
    registry.setNamedFolder ("private images", privateImages);

    const auto small = pngBytes (5, 4, juce::Colours::red);
    privateImages.getChildFile ("only-private.png").replaceWithData (small.getData(), small.getSize());

    // A region of a larger file: 1024 bytes before the picture, padding after it.
    juce::MemoryBlock packed;
    packed.setSize (1024, true);
    packed.append (small.getData(), small.getSize());
    // The file ends up 3172 bytes long: 1024 zeros, the PNG, then zeros. The region from 1024 to
    // 3072 therefore holds the picture with padding behind it, and decoding has to cope with those
    // extra bytes.
    packed.setSize (1024 + 2048 + 100, true);
    privateImages.getChildFile ("packed.bin").replaceWithData (packed.getData(), packed.getSize());

    // Neither library folder holds this file, so the picture has to come from the embedded
    // resources.
    auto* embedded = make<juce::ImageComponent> (element ("image", { { "image", "Algorithms.png" } }));
    ASSERT_NE (embedded, nullptr);
    EXPECT_TRUE (embedded->getImage().isValid());

    auto* fromLibrary = make<juce::ImageComponent> (element ("image", { { "image", "only-private.png" } }));
    EXPECT_EQ (fromLibrary->getImage().getWidth(), 5) << "not embedded, not public: the private library";

    // The text is a path, a byte offset and a length, separated by commas.
    auto* region = make<juce::ImageComponent> (element ("image", { { "image", "[private images]/packed.bin, 1024, 2048" } }));
    EXPECT_EQ (region->getImage().getWidth(), 5);

    auto* handler = &handlerFor<ImageComponentTypeHandler> ("image");
    ASSERT_NE (handler, nullptr);

    // A region of no length decodes nothing and clears the picture; a negative one is no length.
    EXPECT_FALSE (handler->loadImageFromFileText (*region, "[private images]/packed.bin, 1024, -1"));
    // Both failures return false, so the return value does not tell them apart. The picture does:
    // an empty region clears it, a missing file keeps it.
    EXPECT_FALSE (region->getImage().isValid());

    // A file that is not there leaves the picture alone.
    EXPECT_FALSE (handler->loadImageFromFileText (*fromLibrary, "[private images]/missing.png"));
    EXPECT_EQ (fromLibrary->getImage().getWidth(), 5);

    // Bound to a text parameter: follows its text; an empty text clears the picture.
    auto* bound = make<juce::ImageComponent> (element ("image", { { "index", "40" } }));
    controller.texts[40] = "[private images]/only-private.png";
    // The number passed is 0 in each of these calls. The picture depends on the text that the
    // controller holds for parameter 40.
    handler->updateComponentFromParameter (bound, &controller, 40, 0.0f);
    EXPECT_EQ (bound->getImage().getWidth(), 5);
    handler->updateComponentFromParameter (bound, &controller, 41, 0.0f);
    EXPECT_EQ (bound->getImage().getWidth(), 5) << "another parameter's change";
    controller.texts[40] = {};
    handler->updateComponentFromParameter (bound, &controller, 40, 0.0f);
    EXPECT_FALSE (bound->getImage().isValid());
}

TEST_F (ElementFixture, DrawablesComeFromEmbeddedResourcesFittedIntoTheirBounds)
{
    juce::Component parent;
    juce::ValueTree node ("drawable");
    node.setProperty ("image", "IconBass_svg", nullptr);
    auto* handler = cache->getBuilder().getHandlerForState (node);

    // The test owns the drawable although the parent shows it. The parent is declared first, so
    // the drawable is destroyed before it.
    std::unique_ptr<juce::Component> drawable (handler->addNewComponentFromState (node, &parent));
    ASSERT_NE (dynamic_cast<juce::Drawable*> (drawable.get()), nullptr);
    auto fitted = drawable->getBoundsInParent();
    // Without a bounds property the fit is into 100 by 100. Only the longer side reaches that, and
    // whole-pixel bounds need a small tolerance.
    EXPECT_NEAR (juce::jmax (fitted.getWidth(), fitted.getHeight()), 100, 2) << "fitted into 100 by 100, proportions kept";
    EXPECT_TRUE (juce::Rectangle<int> (-1, -1, 102, 102).contains (fitted));

    // Applied again with bounds of its own: fitted into them, where they are.
    node.setProperty ("bounds", "20, 30, 40, 40", nullptr);
    handler->updateComponentFromState (drawable.get(), node);
    fitted = drawable->getBoundsInParent();
    EXPECT_NEAR (juce::jmax (fitted.getWidth(), fitted.getHeight()), 40, 2);
    // This is the requested area, 20 to 60 across and 30 to 70 down, with one pixel more on each
    // side.
    EXPECT_TRUE (juce::Rectangle<int> (19, 29, 42, 42).contains (fitted)) << fitted.toString();

    // `shape` wins over `image`; a name that is no resource makes no component.
    node.setProperty ("shape", "no such resource", nullptr);
    EXPECT_EQ (handler->addNewComponentFromState (node, &parent), nullptr);
    // The failed attempt added nothing: the one child is the drawable made earlier.
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}
