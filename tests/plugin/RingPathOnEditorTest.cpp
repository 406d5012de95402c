// The ring's recorded path on the product editor: the description's "xypath" reads the current
// instrument's sequence through the real controller and engine.

#include "ControllerTestKit.h"

#include "gui/components/GraphComponent.h"
#include "gui/components/XYPathComponent.h"
#include "plugin/CorvantEditor.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSynthesizer.h"

#include <gtest/gtest.h>

using namespace controller_test;

namespace
{
template <typename T>
T* findFirst (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child))
            return typed;

        if (auto* found = findFirst<T> (*child))
            return found;
    }

    return nullptr;
}
} // namespace

TEST (RingPathOnEditor, TheRecordedMacroMovementIsDrawnFromTheCurrentInstrument)
{
    Fixture f;
    plugin_test::loadSaw (*f.processor);
    plugin_test::render (*f.processor, 64);

    auto* synthesizer = dynamic_cast<Morvex::CorvantSynthesizer*> (f.processor->getEngine());
    ASSERT_NE (synthesizer, nullptr);
    ASSERT_NE (synthesizer->getCurrentInstrument(), nullptr);

    // Macro 1 (x) from 0 to 1 and macro 2 (y) from 1 to 0, half a beat in.
    auto& automation = synthesizer->getCurrentInstrument()->getAutomation();
    automation.recordValue (0.5, Morvex::CorvantInstrument::macro001Row, 1.0f, 0.0f);
    automation.recordValue (0.5, Morvex::CorvantInstrument::macro002Row, 0.0f, 1.0f);

    auto editor = std::make_unique<CorvantEditor> (*f.processor);
    auto* path = findFirst<corvant::XYPathComponent> (*editor);
    ASSERT_NE (path, nullptr);
    EXPECT_NE (findFirst<corvant::GraphComponent> (*editor), nullptr) << "axes frame the path";

    path->markLayoutChanged();
    path->prepareLayout();
    ASSERT_FALSE (path->getFillPath().isEmpty());

    // The first dot, at beat 0: x = 0 on the left and y = 1 at the top of the inset area.
    const auto area = path->getDisplayArea().reduced (1).toFloat(); // less half the line width
    EXPECT_TRUE (path->getOutlinePath().contains (area.getTopLeft()));
    EXPECT_FALSE (path->getOutlinePath().contains (area.getBottomLeft()));
}
