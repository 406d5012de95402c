/*
 * Checks the XY pad, a component whose dot sets two values at once. The pad is first tested alone:
 * its drawing area, the mapping from mouse position to values, its listener calls and the search
 * for a look-and-feel that can draw it. The fixture tests then build it from an element, where a
 * drag becomes gestures on two controller parameters and parameter changes move the dot back.
 * Mouse input is made by hand, so the held buttons have to be set separately from the events.
 */
#include "GuiTestKit.h"

#include "gui/builder/XYPadTypeHandler.h"
#include "gui/components/XYPad.h"
#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "gui/lookandfeel/VrekLookAndFeel.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
using XYPadFixture = vantor_test::ElementTest;

// Builds an event at a position relative to the component. Its modifiers are empty, so a handler
// that asks for the held buttons depends on HeldButtons and not on this event.
juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), { x, y }, juce::Time::getCurrentTime(), 1, false);
}

// Logs callbacks as text with three decimals, so one comparison covers their order and their
// values.
struct RecordingListener : XYPad::Listener
{
    void xyPadValueChanged (XYPad*, float x, float y) override { calls.push_back ("value " + juce::String (x, 3).toStdString() + " " + juce::String (y, 3).toStdString()); }
    void xyPadDragStarted (XYPad*) override { calls.push_back ("start"); }
    void xyPadDragEnded (XYPad*) override { calls.push_back ("end"); }
    std::vector<std::string> calls;
};

// Records the arguments and paints nothing. A pad drawn through it leaves the image transparent,
// which shows that the pad adds no drawing of its own.
struct PadLook : juce::LookAndFeel_V4, brackvane_utilities::XYComponent::LookAndFeelMethods
{
    void drawXYComponent (juce::Graphics&, brackvane_utilities::XYComponent&, juce::Rectangle<float> area, float x, float y) override
    {
        drawn.push_back ({ area, x, y });
    }
    struct Call { juce::Rectangle<float> area; float x, y; };
    std::vector<Call> drawn;
};

/** Sets the mouse buttons that the handler sees as held, and restores them. */
struct HeldButtons
{
    // The state is global to the process, so the old value is kept and put back when the scope
    // ends, even if an assertion leaves the test early.
    explicit HeldButtons (int flags) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }
    ~HeldButtons() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};
} // namespace

TEST (XYPad, ThePadAreaIsInsetByHalfTheDotRadius)
{
    struct Case { juce::var radius; int width, height; juce::Rectangle<float> area; };
    // The inset is half the radius on each side. With no property the radius is 10, so 100 x 50
    // becomes 90 x 40 at (5, 5). A radius of 60 would leave a height of -10, which is limited to
    // 0. The text "4" is read as a number and gives an inset of 2.
    for (const auto& c : { Case { {}, 100, 50, { 5, 5, 90, 40 } }, Case { 0.0, 100, 50, { 0, 0, 100, 50 } },
                           Case { 20.0, 100, 50, { 10, 10, 80, 30 } }, Case { 60.0, 100, 50, { 30, 30, 40, 0 } },
                           Case { "4", 10, 10, { 2, 2, 6, 6 } } })
    {
        XYPad pad (1, 2);
        pad.setSize (c.width, c.height);
        if (! c.radius.isVoid())
            pad.getProperties().set (XYPad::dotRadiusProperty, c.radius);
        EXPECT_EQ (pad.getPadArea(), c.area) << c.radius.toString();
    }
}

TEST (XYPad, DragsSetClampedValuesYGrowingUpwards)
{
    XYPad pad (1, 2);
    pad.setSize (110, 60); // area (5, 5, 100, 50)
    RecordingListener listener;
    pad.addListener (&listener);

    struct Case { float mx, my, x, y; };
    // x is (mx - 5) / 100 and y is 1 - (my - 5) / 50, both limited to 0..1. The point (55, 45)
    // gives 0.5 and 1 - 40 / 50 = 0.2, and (500, -3) gives 1 and 1.
    for (auto c : { Case { 5, 55, 0, 0 }, Case { 105, 5, 1, 1 }, Case { 30, 30, 0.25f, 0.5f }, Case { -40, 200, 0, 0 },
                    Case { 500, -3, 1, 1 }, Case { 55, 45, 0.5f, 0.2f } })
    {
        listener.calls.clear();
        pad.mouseDrag (mouseAt (pad, c.mx, c.my));
        EXPECT_FLOAT_EQ (pad.getXValue(), c.x) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ (pad.getYValue(), c.y) << c.mx << "," << c.my;
        // One drag event makes one callback that carries both values, not one for each axis.
        ASSERT_EQ (listener.calls.size(), 1u);
    }

    // A click without movement starts and ends a drag and changes nothing.
    listener.calls.clear();
    pad.mouseDown (mouseAt (pad, 80, 10));
    pad.mouseUp (mouseAt (pad, 80, 10));
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "start", "end" }));
    // x is still 0.5 from the last case in the table. A click that set the value would have given
    // (80 - 5) / 100 = 0.75.
    EXPECT_FLOAT_EQ (pad.getXValue(), 0.5f);

    // No room beside the dot: drags are ignored, start and end still reported.
    pad.setSize (10, 60);
    listener.calls.clear();
    pad.mouseDown (mouseAt (pad, 3, 3));
    pad.mouseDrag (mouseAt (pad, 3, 3));
    pad.mouseUp (mouseAt (pad, 3, 3));
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "start", "end" }));
    EXPECT_FLOAT_EQ (pad.getXValue(), 0.5f);
    // The listener is declared after the pad and so destroyed first, which is why it is removed
    // while both still exist.
    pad.removeListener (&listener);
}

TEST (XYPad, ALookAndFeelUpTheParentsDrawsItElseANoticeShows)
{
    juce::Component parent;
    XYPad pad (1, 2);
    parent.addAndMakeVisible (pad);
    pad.setBounds (0, 0, 100, 40);
    pad.setXValue (0.3f);
    pad.setYValue (0.7f);

    juce::Image image (juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g (image);
        pad.paintEntireComponent (g, false);
    }
    // No look-and-feel in reach can draw the pad yet, so the pad paints a notice in its place.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0x33) << "the translucent notice";

    PadLook look;
    // Set on the parent and not on the pad, so the pad has to search upwards to find it.
    parent.setLookAndFeel (&look);
    juce::Image drawn (juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g (drawn);
        pad.paintEntireComponent (g, false);
    }
    ASSERT_EQ (look.drawn.size(), 1u);
    // The drawing method gets the inset area, not the full bounds: 100 x 40 less 5 on each side.
    EXPECT_EQ (look.drawn[0].area, juce::Rectangle<float> (5, 5, 90, 30));
    EXPECT_FLOAT_EQ (look.drawn[0].x, 0.3f);
    EXPECT_FLOAT_EQ (look.drawn[0].y, 0.7f);
    EXPECT_EQ (drawn.getPixelAt (1, 1).getAlpha(), 0) << "nothing but the look-and-feel's drawing";
    // look is destroyed before parent, so the parent must let go of it first.
    parent.setLookAndFeel (nullptr);
}

TEST_F (XYPadFixture, DragsReachTheControllerAsGesturesXFirstAndValuesOnlyWhileAButtonIsHeld)
{
    controller.names["Macro X"] = 70;
    controller.names["Macro Y"] = 71;
    auto* pad = make<XYPad> ("xypad", { { "xIndex", "Macro X" }, { "yIndex", "Macro Y" }, { "bounds", "0, 0, 110, 60" } });
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->getXParameterIndex(), 70);
    EXPECT_EQ (pad->getYParameterIndex(), 71);

    {
        // The handler forwards values only while a button is held, and the hand-made events cannot
        // show that. The scope covers the whole gesture.
        HeldButtons held (juce::ModifierKeys::leftButtonModifier);
        pad->mouseDown (mouseAt (*pad, 30, 30));
        pad->mouseDrag (mouseAt (*pad, 30, 30));
        pad->mouseUp (mouseAt (*pad, 30, 30));
    }
    // (30, 30) maps to 0.25 and 0.5 in a 110 x 60 pad. Both gestures are opened before the first
    // value and closed after the last, with x ahead of y at each stage.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 70", "begin 71", "value 70 0.250", "value 71 0.500", "end 70", "end 71" }));

    controller.calls.clear();
    {
        HeldButtons none (0);
        pad->mouseDrag (mouseAt (*pad, 55, 5));
    }
    EXPECT_TRUE (controller.calls.empty()) << "no button down: no automation";

    // The parameters move the point; each axis follows its own.
    cache->parameterChanged (70, 0.9f);
    cache->parameterChanged (71, 0.1f);
    EXPECT_FLOAT_EQ (pad->getXValue(), 0.9f);
    EXPECT_FLOAT_EQ (pad->getYValue(), 0.1f);
}

TEST_F (XYPadFixture, AnUnboundPadStillWorksAndTheElementsSettingsReachItsProperties)
{
    auto node = vantor_test::element ("xypad", { { "bounds", "0, 0, 110, 60" } });
    auto* pad = make<XYPad> (node);
    ASSERT_NE (pad, nullptr);
    // INT_MAX marks an axis without a parameter.
    EXPECT_EQ (pad->getXParameterIndex(), INT_MAX);
    EXPECT_DOUBLE_EQ ((double) pad->getProperties()["dotRadius"], 10.0);
    EXPECT_EQ ((int) pad->getProperties()["xDivisions"], 10);
    EXPECT_EQ ((int) pad->getProperties()["yDivisions"], 10);
    EXPECT_FALSE (pad->getProperties().contains ("xIndex"));

    {
        // The right button counts as held too, not just the left one.
        HeldButtons held (juce::ModifierKeys::rightButtonModifier);
        pad->mouseDown (mouseAt (*pad, 30, 30));
        pad->mouseDrag (mouseAt (*pad, 30, 30));
        pad->mouseUp (mouseAt (*pad, 30, 30));
    }
    const std::string unbound = std::to_string (INT_MAX);
    // Nothing is filtered out for an unbound axis: the controller gets the full gesture with
    // INT_MAX as the id, for both axes.
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin " + unbound, "begin " + unbound, "value " + unbound + " 0.250",
                                                              "value " + unbound + " 0.500", "end " + unbound, "end " + unbound }));

    // A re-applied element with an index updates the property and the registration, not the axis.
    node.setProperty ("xIndex", "72", nullptr);
    node.setProperty ("animationIndex", "73", nullptr);
    node.setProperty ("dotRadius", "6", nullptr);
    cache->getBuilder().getHandlerForState (node)->updateComponentFromState (pad, node);
    EXPECT_EQ ((int) pad->getProperties()["xIndex"], 72);
    EXPECT_EQ ((int) pad->getProperties()["animationIndex"], 73);
    EXPECT_EQ (pad->getXParameterIndex(), INT_MAX);
    // A radius of 6 gives an inset of 3, so 110 x 60 becomes 104 x 54. The new property takes
    // effect without building a new pad.
    EXPECT_EQ (pad->getPadArea(), juce::Rectangle<float> (3, 3, 104, 54));
    cache->parameterChanged (72, 0.6f);
    cache->parameterChanged (73, 0.6f);
    // 0.25 is left over from the drag above. The axis ids are still INT_MAX, so 72 and 73 match
    // neither axis.
    EXPECT_FLOAT_EQ (pad->getXValue(), 0.25f) << "neither moves the point";
}

TEST (XYPadTypeHandler, WithoutAControllerNoPadIsBuilt)
{
    XYPadTypeHandler handler;
    juce::Component parent;
    // The parent is passed in so the next check can show that no half-built pad was attached to
    // it.
    EXPECT_EQ (handler.addNewComponentFromState (vantor_test::element ("xypad", { { "xIndex", "60" } }), &parent), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (XYPad, OnlyTheVrekLookAndFeelDrawsPads)
{
    CorvantLookAndFeel inHouse;
    brackvane_utilities::VrekLookAndFeel vrek;
    juce::Component parent;
    XYPad pad (1, 2);
    parent.addAndMakeVisible (pad);

    // The pad has no look-and-feel of its own yet, so the search reaches the parent's, which
    // cannot draw pads, and ends with null.
    parent.setLookAndFeel (&inHouse);
    EXPECT_EQ (brackvane_utilities::findXYComponentLookAndFeelMethods (&pad), nullptr);

    // Set on the pad itself, it is found although the parent still has the other one.
    pad.setLookAndFeel (&vrek);
    EXPECT_EQ (brackvane_utilities::findXYComponentLookAndFeelMethods (&pad), &vrek);

    pad.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}
