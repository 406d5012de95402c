/*
 * Builds components from element descriptions through their type handlers and checks that named
 * colours, bounds and text arrive in the result. Colours go into the shared ColourManager before
 * the element that names them is built. The last test does without the fixture and calls two
 * handlers on a bare builder, which shows which of them needs a controller.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/LAFTextEditorTypeHandler.h"
#include "gui/builder/SpinningWheelTypeHandler.h"
#include "gui/components/LAFDrawableButton.h"
#include "gui/components/LAFTextEditor.h"
#include "utilities/SpinningWaitComponent.h"

using namespace vantor_test;
using brackvane_utilities::SpinningWaitComponent;

TEST_F (ElementTest, SpinnersTakeTheirNamedColourOrGrey)
{
    corvant::ColourManager::getInstance()->addColour ("spinner test", juce::Colour (0xff336699));

    auto* named = make<SpinningWaitComponent> ("spinningwheel", { { "fillColour", "spinner test" }, { "bounds", "1, 2, 30, 30" } });
    ASSERT_NE (named, nullptr);
    EXPECT_EQ (named->getSpinnerColour(), juce::Colour (0xff336699));
    EXPECT_EQ (named->getBounds(), juce::Rectangle<int> (1, 2, 30, 30));

    // A name that was not registered and a missing attribute end in the same opaque grey, so a
    // misspelt colour name does not stop the spinner from being built.
    EXPECT_EQ (make<SpinningWaitComponent> ("spinningwheel", { { "fillColour", "no such colour" } })->getSpinnerColour(), juce::Colour (0xff808080));
    EXPECT_EQ (make<SpinningWaitComponent> ("spinningwheel", {})->getSpinnerColour(), juce::Colour (0xff808080));
}

TEST_F (ElementTest, TextEditorsAndDrawableButtonsOfTheLookAndFeelKind)
{
    auto* editor = make<LAFTextEditor> ("laftexteditor", { { "text", "Notes" } });
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Notes");

    corvant::ColourManager::getInstance()->addColour ("icon test", juce::Colour (0xff40c080));
    auto* button = make<LAFDrawableButton> ("lafdrawablebutton", { { "normalImage", "play" }, { "fillColour", "icon test" }, { "bounds", "0, 0, 24, 24" } });
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->findColour (LAFDrawableButton::fillColourId), juce::Colour (0xff40c080));

    // Counted because the loop would also pass if the button held no drawable shape; the "play"
    // image must give exactly one.
    int shapes = 0;

    for (auto* child : button->getChildren())
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (child))
        {
            EXPECT_EQ (shape->getFill().colour, juce::Colour (0xff40c080));
            ++shapes;
        }

    EXPECT_EQ (shapes, 1);
}

TEST (LAFTypeHandlers, WithoutAControllerOnlyTheTextEditorIsBuilt)
{
    corvant::GUIComponentBuilder builder;
    // The raw pointers serve the direct calls below. Registering hands the handlers to the
    // builder, so nothing here deletes them.
    auto* spinners = new corvant::SpinningWheelTypeHandler();
    auto* editors = new corvant::LAFTextEditorTypeHandler();
    builder.registerTypeHandler (spinners);
    builder.registerTypeHandler (editors);

    EXPECT_EQ (spinners->addNewComponentFromState (element ("spinningwheel", {}), nullptr), nullptr);
    // With no parent given, the new component belongs to the caller, hence the unique_ptr.
    std::unique_ptr<juce::Component> editor (editors->addNewComponentFromState (element ("laftexteditor", {}), nullptr));
    EXPECT_NE (dynamic_cast<LAFTextEditor*> (editor.get()), nullptr);
}
