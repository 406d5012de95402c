/*
 * Builds image, shape, drawable and text buttons from element nodes and checks what they paint by
 * counting the pixels near a given colour. The fixture tests ask the handler for a single
 * component and own it themselves. The last test instead builds a whole description file through
 * the editor cache and follows a click to the controller. Colours and images are registered by
 * name in shared managers first, because the elements refer to them by name.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/EditorCache.h"
#include "gui/builder/ImageManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
// Builds a node as the parsed description would hold it, with attribute values given as text. The
// null argument means that no undo manager records the changes.
juce::ValueTree element (const char* type, std::initializer_list<std::pair<const char*, juce::var>> attributes)
{
    juce::ValueTree tree (type);

    for (auto& a : attributes)
        tree.setProperty (a.first, a.second, nullptr);

    return tree;
}

/** Pixels of the snapshot within a small distance of the colour. */
int countPixels (juce::Component& component, juce::Colour colour)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = pixels.getPixelColour (x, y);

            // Each channel may differ by up to 11, which allows for rounding while blending.
            // Pixels with an alpha of 200 or less, such as soft edges and the empty surroundings,
            // are not counted.
            if (p.getAlpha() > 200 && std::abs (p.getRed() - colour.getRed()) < 12 && std::abs (p.getGreen() - colour.getGreen()) < 12
                && std::abs (p.getBlue() - colour.getBlue()) < 12)
                ++count;
        }

    return count;
}

// Members are destroyed in reverse order: first the components, then the cache that built them,
// then the controller the cache was given. Keep this order of declaration.
struct ButtonKindsFixture : ::testing::Test
{
    ButtonKindsFixture()
    {
        cache = std::make_unique<EditorCache> (controller);
        // The colour manager is one shared instance, so these entries are visible outside the
        // fixture; the "kinds" prefix keeps them apart from plain names such as "red".
        ColourManager::getInstance()->addColour ("kinds red", juce::Colour (0xffe02020));
        ColourManager::getInstance()->addColour ("kinds blue", juce::Colour (0xff2040e0));
    }

    // The component goes to the owned array before the cast, so one of an unexpected type is still
    // deleted. The caller gets a pointer it must not delete, or null when nothing was built or the
    // type does not match.
    template <typename ComponentType>
    ComponentType* make (const juce::ValueTree& node)
    {
        auto* component = cache->getBuilder().getHandlerForState (node)->addNewComponentFromState (node, nullptr);

        if (component != nullptr)
            owned.add (component);

        return dynamic_cast<ComponentType*> (component);
    }

    FakeController controller;
    std::unique_ptr<EditorCache> cache;
    juce::OwnedArray<juce::Component> owned;
};
} // namespace

TEST_F (ButtonKindsFixture, AnImageButtonShowsItsImagePerStateWithItsOverlay)
{
    juce::Image green (juce::Image::ARGB, 20, 20, true);
    green.clear (green.getBounds(), juce::Colour (0xff20c040));
    // Clearing replaces pixels instead of blending over them, so the corner becomes fully
    // transparent. That leaves 20 * 20 - 5 * 5 = 375 green pixels, the number expected below.
    green.clear ({ 0, 0, 5, 5 }, juce::Colours::transparentBlack);
    const auto file = vantor_test::makeTempFolder ("images").getChildFile ("green.png");
    {
        // The inner scope closes the stream, so the whole file is on disk before the image manager
        // is given its path.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (green, out));
    }
    ASSERT_TRUE (ImageManager::getInstance()->addImage ("kinds green", file.getFullPathName()));

    auto* button = make<juce::ImageButton> (element ("imagebutton", { { "bounds", "0, 0, 20, 20" }, { "normalImage", "kinds green" },
                                                                      { "overImage", "kinds green" }, { "overImageColourOverlay", "kinds red" } }));
    ASSERT_NE (button, nullptr);
    // The point 1, 1 lies in the transparent corner. The call goes through the base class, where
    // hitTest is public, and still reaches the button's override.
    EXPECT_TRUE (static_cast<juce::Component*> (button)->hitTest (1, 1)) << "threshold 0 hits transparent pixels too";
    EXPECT_EQ (countPixels (*button, juce::Colour (0xff20c040)), 375) << "full opacity, no overlay";

    button->setState (juce::Button::buttonOver);
    EXPECT_EQ (countPixels (*button, juce::Colour (0xff20c040)), 0) << "the over image is tinted";
    // The opaque overlay recolours just the visible pixels; the transparent corner stays empty, so
    // the count is 375 again.
    EXPECT_EQ (countPixels (*button, juce::Colour (0xffe02020)), 375);
}

TEST_F (ButtonKindsFixture, AShapeButtonDrawsTheCogOnlyByItsExactName)
{
    const auto cog = element ("shapebutton", { { "bounds", "0, 0, 60, 60" }, { "shape", "cogShape" }, { "normalColour", "kinds blue" } });
    auto* button = make<juce::ShapeButton> (cog);
    ASSERT_NE (button, nullptr);

    // Only normalColour is given, so the over and down states have to fall back to it. The limit
    // of 600 out of 3600 pixels is loose and does not depend on the exact outline.
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button->setState (state);
        EXPECT_GT (countPixels (*button, juce::Colour (0xff2040e0)), 600) << state;
    }

    // The name differs from "cogShape" in one letter's case. The button itself is still built, but
    // it has nothing to draw.
    auto* other = make<juce::ShapeButton> (element ("shapebutton", { { "bounds", "0, 0, 60, 60" }, { "shape", "cogshape" }, { "normalColour", "kinds blue" } }));
    EXPECT_EQ (countPixels (*other, juce::Colour (0xff2040e0)), 0) << "not an embedded resource either: no shape";
}

TEST_F (ButtonKindsFixture, ADrawableButtonStrokesItsIconInTheColourOfItsState)
{
    auto* button = make<juce::DrawableButton> (element ("drawablebutton", { { "bounds", "0, 0, 48, 48" }, { "index", "20" },
                                                                            { "normalImage", "power" }, { "normalImageStrokeColour", "kinds red" },
                                                                            { "normalImageOn", "power" }, { "normalImageOnStrokeColour", "kinds blue" },
                                                                            { "imageStrokeWidth", "2.5" } }));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getEdgeIndent(), 3);
    EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted);

    // Thin strokes consist largely of soft edges that countPixels may reject, so a low limit is
    // enough to show that the colour is present.
    EXPECT_GT (countPixels (*button, juce::Colour (0xffe02020)), 20);
    EXPECT_EQ (countPixels (*button, juce::Colour (0xff2040e0)), 0);

    // Without a notification only the look changes and no click is reported. The "on" image then
    // replaces the normal one, so the red strokes must be gone completely.
    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (countPixels (*button, juce::Colour (0xffe02020)), 0);
    EXPECT_GT (countPixels (*button, juce::Colour (0xff2040e0)), 20);
}

TEST (ButtonDescription, EveryButtonKindIsBuiltFromADescriptionAndAClickReachesTheController)
{
    vantor_test::FileBesideModule file { "button-description" };
    file.file.replaceWithText (R"(<juce-ui>
  <frames>
    <component name="frame" bounds="0 0 200 100">
      <textbutton name="text" index="30" bounds="0 0 40 20"/>
      <imagebutton name="image"/>
      <shapebutton name="shape" shape="cogShape"/>
      <drawablebutton name="drawable button" normalImage="power"/>
      <drawable name="picture" image="IconBass_svg"/>
      <drawable name="no picture" image="NoSuchResource_svg"/>
      <button name="plain"><textbutton name="below plain"/></button>
    </component>
  </frames>
</juce-ui>)");

    FakeController controller;
    controller.descriptionName = file.getFileName();
    EditorCache cache (controller);
    cache.buildFrames();

    // Keyed by name, so each element of the description needs a name of its own; two equal names
    // would merge and lower the count.
    std::map<juce::String, juce::Component*> built;

    for (int i = 0; i < cache.getNumBuiltComponents(); ++i)
        built[cache.getBuiltComponent (i)->getName()] = cache.getBuiltComponent (i);

    // The six are the outer component, the text, image, shape and drawable buttons, and the
    // picture. The size is checked before the lookups because operator[] inserts a null entry for
    // a missing name.
    EXPECT_EQ (built.size(), 6u) << "a drawable without its resource and a plain button (with its children) build nothing";
    EXPECT_NE (dynamic_cast<juce::TextButton*> (built["text"]), nullptr);
    EXPECT_NE (dynamic_cast<juce::ImageButton*> (built["image"]), nullptr);
    EXPECT_NE (dynamic_cast<juce::ShapeButton*> (built["shape"]), nullptr);
    EXPECT_NE (dynamic_cast<juce::DrawableButton*> (built["drawable button"]), nullptr);
    EXPECT_NE (dynamic_cast<juce::Drawable*> (built["picture"]), nullptr);

    auto* text = dynamic_cast<juce::TextButton*> (built["text"]);
    ASSERT_NE (text, nullptr);
    // The synchronous notification reaches the listeners before the call returns, so the calls can
    // be compared without running the message loop.
    text->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 30", "value 30 1.000", "end 30" }));
}
