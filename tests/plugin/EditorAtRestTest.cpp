// The product editor at rest: with no value changing, its timers (the shared 50 ms timer of the
// sliders, the meter and LED updaters, the processor's own) repaint nothing on any page.

#include "ControllerTestKit.h"

#include "../gui/components/ControlTestKit.h"
#include "../support/MessageLoop.h"

#include "plugin/CorvantEditor.h"

#include <gtest/gtest.h>

using namespace controller_test;

TEST (EditorAtRest, AnOpenEditorWithNoValueChangingRepaintsNothingOverManyTicks)
{
    Fixture f;
    auto editor = std::make_unique<CorvantEditor> (*f.processor);
    editor->setVisible (true);
    editor->createComponentSnapshot (editor->getLocalBounds());

    // Some blocks, then silence: meters fall back and the engine's reports settle.
    f.renderAndDeliver();
    vantor_test::runMessageLoopFor (1500);

    vantor_test::RepaintCounter paints (*editor);

    // Every page at rest, once it has shown itself.
    auto& controller = f.controller();
    const int page = controller.getParameterIndexForName ("Global Page");
    for (int shown : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 0 })
    {
        controller.setParameterValueWithGesture (page, controller.toNormalisedValue (page, (float) shown));
        vantor_test::runMessageLoopFor (300);
        paints.count = 0;
        vantor_test::runMessageLoopFor (600);
        EXPECT_EQ (paints.count, 0) << "page " << shown;
    }

    // The counter sees a change: a bound control moved by the host repaints.
    f.document()->setValue (globalId (soundPart, 0, 196), 0.123f);
    f.controller().refreshAfterChange();
    vantor_test::runMessageLoopFor (200);
    EXPECT_GT (paints.count, 0);
}
