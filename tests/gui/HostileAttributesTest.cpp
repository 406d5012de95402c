/*
 * Feeds out-of-range, non-finite and overflowing numbers into description attributes, checks that
 * what the components keep stays bounded, and paints them. One table of bad values serves the
 * element, font and display geometry tests; the stage count and numbering tests use integers of
 * their own. The HostileAttributes tests build single elements through the fixture's make, while
 * the font test writes a description file and lets an EditorCache build it whole. Where a value
 * let through could make building or painting hang, the checks are fatal and come first.
 */
#include "GuiTestKit.h"

#include "gui/builder/FontManager.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/builder/GeometricAttribute.h"
#include "gui/builder/GranularTypeHandler.h"
#include "gui/builder/MPEKeyboard2.h"
#include "gui/builder/MidiKeyboard2.h"
#include "gui/components/GraphComponent.h"
#include "gui/components/GraphicDisplayComponent.h"
#include "gui/layout/LayoutDescription.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvant;
using vantor_test::FakeController;

namespace
{
// Text and number forms are both here because a juce::var can hold either, and the conversion to a
// number differs. "-5" is finite and small, so neither a check for finite values nor an upper
// limit alone would stop it.
const juce::var hostileValues[] { "1e9", "-1e30", "nan", "inf", "-inf", "-5", 1.0e9, -1.0e30,
                                  std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

/** Paints the component at the size it was built with, as the editor would. */
void paint (juce::Component& component)
{
    // An element may end up with no width or height, while an image needs at least one pixel each
    // way. paintEntireComponent below takes the children along, so nested parts are painted too.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

/** A stored length property: absent, or a finite length that can be painted. */
bool isPaintableLength (const juce::var& value)
{
    return value.isVoid() || GeometricAttribute::isWithin ((double) value, 0.0, GeometricAttribute::maxLength);
}

struct HostileAttributes : vantor_test::ElementTest
{
    // the product's controller registers the granular display's handler
    HostileAttributes() { cache->getBuilder().registerTypeHandler (new GranularTypeHandler()); }
};

/** The elements built on the common graphic display. */
const char* const displayElements[] { "lfodisplay", "sinedisplay", "pulsedisplay", "triangledisplay", "sawdowndisplay", "supersaw",
                                      "vantorfilter", "vantoreq", "compressor", "oscilloscope", "granular", "xypath", "graph" };

bool isLength (float value)
{
    return GeometricAttribute::isWithin (value, 0.0, GeometricAttribute::maxLength);
}

bool isLengthPair (juce::Point<float> p)
{
    return isLength (p.x) && isLength (p.y);
}
} // namespace

// Every geometric attribute takes every hostile value (huge, tiny, not a number, endless, below
// zero, as text and as numbers); each element is built and painted, and what it keeps is bounded.
TEST_F (HostileAttributes, BuildAndPaintWithBoundedValues)
{
    for (const auto& value : hostileValues)
    {
        SCOPED_TRACE (value.toString());

        // One attribute at a time, so that a value let through is traced to its name. The other
        // three are checked as well, in case one attribute affects another.
        for (auto* attribute : { "keyWidth", "blackKeyLength", "blackKeyWidth", "scrollButtonWidth" })
        {
            SCOPED_TRACE (attribute);
            auto* keyboard = make<MidiKeyboard2> ("keyboard", { { "bounds", "0, 0, 400, 60" }, { attribute, value } });
            auto* mpe = make<MPEKeyboard2> ("mpekeyboard", { { "bounds", "0, 0, 400, 60" }, { attribute, value } });

            // The keyboards are different types, so both are cast to their shared base for one set
            // of checks. The same defaults are expected for every bad value.
            for (juce::KeyboardComponentBase* k : { (juce::KeyboardComponentBase*) keyboard, (juce::KeyboardComponentBase*) mpe })
            {
                EXPECT_EQ (k->getKeyWidth(), 16.0f);
                EXPECT_EQ (k->getBlackNoteLengthProportion(), 0.7f);
                EXPECT_EQ (k->getBlackNoteWidthProportion(), 0.7f);
                EXPECT_EQ (k->getScrollButtonWidth(), 12);
                paint (*k);
            }
        }

        auto* slider = make<juce::Slider> ("slider", { { "style", "rotary" }, { "startAngle", value }, { "endAngle", value },
                                                       { "thumbRadius", value }, { "indent", value }, { "roundRadius", value } });
        // The default sweep runs from 225 to 495 degrees, 270 in all, or about 3.93 to 8.64
        // radians.
        EXPECT_NEAR (slider->getRotaryParameters().startAngleRadians, 225.0f * juce::MathConstants<float>::pi / 180.0f, 1.0e-5f);
        EXPECT_NEAR (slider->getRotaryParameters().endAngleRadians, 495.0f * juce::MathConstants<float>::pi / 180.0f, 1.0e-5f);

        // A refused value leaves no property at all rather than a stored default, so code that
        // reads these has to cope with their absence.
        for (auto* id : { &IDs::thumbRadius, &IDs::indent, &IDs::roundRadius })
            EXPECT_FALSE (slider->getProperties().contains (*id)) << id->toString();

        paint (*slider);

        auto* button = make<juce::TextButton> ("textbutton", { { "text", "Play" }, { "inset", value }, { "outlineWidth", value } });
        EXPECT_FALSE (button->getProperties().contains (IDs::inset));
        EXPECT_FALSE (button->getProperties().contains (IDs::outlineWidth));
        paint (*button);

        auto* drawable = make<juce::DrawableButton> ("drawablebutton", { { "normalImage", "cog" }, { "imageStrokeWidth", value },
                                                                        { "indent", value } });
        EXPECT_EQ (drawable->getEdgeIndent(), 3);
        paint (*drawable);

        // outlineColour is given so that there is an outline for the bad stroke width to act on.
        // Nothing is read back here; painting is the check.
        auto* shape = make<juce::ShapeButton> ("shapebutton", { { "shape", "cog" }, { "outlineColour", "ff000000" },
                                                                { "outlineStrokeWidth", value } });
        paint (*shape);

        auto* group = make<juce::GroupComponent> ("group", { { "text", "Group" }, { "roundRadius", value } });
        EXPECT_TRUE (isPaintableLength (group->getProperties()[IDs::roundRadius]));
        paint (*group);

        auto* view = make<juce::Viewport> ("scrollview", { { "scrollbarWidth", value } });
        EXPECT_GE (view->getScrollBarThickness(), 0);
        EXPECT_LE (view->getScrollBarThickness(), (int) GeometricAttribute::maxLength);
        paint (*view);

        const auto text = value.toString();
        // The bad value takes a turn as x, y, width and height while the other three stay plain.
        // Limits are checked rather than exact results, since text such as "1e9" may be read only
        // as far as its leading digit.
        for (const auto& bounds : { text + ", 0, 100, 100", "0, " + text + ", 100, 100", "0, 0, " + text + ", 100", "0, 0, 100, " + text })
        {
            auto* component = make ("component", { { "bounds", bounds } });
            EXPECT_LE (std::abs (component->getX()), (int) GeometricAttribute::maxPosition) << bounds;
            EXPECT_LE (std::abs (component->getY()), (int) GeometricAttribute::maxPosition) << bounds;
            EXPECT_GE (component->getWidth(), 0) << bounds;
            EXPECT_LE (component->getWidth(), (int) GeometricAttribute::maxLength) << bounds;
            EXPECT_GE (component->getHeight(), 0) << bounds;
            EXPECT_LE (component->getHeight(), (int) GeometricAttribute::maxLength) << bounds;
        }
    }

    // Gradient points that cannot be painted keep the default; stops outside 0..1 are left out.
    const auto gradient = ComponentTypeHandlerBase::parseGradient ("linear nan 0 1e30 1, nan red, 2 blue, 0.5 green, inf red");
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 1.0f));
    // Four stops were given; nan, 2 and inf are dropped, which leaves green at 0.5. The check is
    // fatal because the next line reads the first stop.
    ASSERT_EQ (gradient.getNumColours(), 1);
    EXPECT_EQ (gradient.getColourPosition (0), 0.5);

    // Positions past any int: the framework adds width to x.
    auto* far = make ("component", { { "bounds", "2147483647, -2147483648, 100, 100" } });
    // 2147483647 + 100 would overflow an int. The position falls back to 0, 0 while the good size
    // is kept.
    EXPECT_EQ (far->getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
}

// A description's fonts: a height, or a kerning, that cannot be painted refuses the font, so a
// label asking for it is painted in the default font; what is kept is bounded.
TEST (HostileFontAttributes, RefusedAndTheLabelsStillPaint)
{
    vantor_test::FileBesideModule file { "hostile-fonts" };
    juce::String fonts;

    // Two fonts for each value, one with a good size and bad kerning, one with only a bad size, so
    // that each ground for refusal is tested alone. The value is part of the name, by which the
    // labels and the later lookups find the font.
    for (const auto& value : hostileValues)
    {
        const auto text = value.toString();
        fonts << "<font name=\"kerning " << text << "\" typeface=\"Sans\" size=\"14\" kerning=\"" << text << "\"/>"
              << "<font name=\"size " << text << "\" typeface=\"Sans\" size=\"" << text << "\"/>";
    }

    // Negative kerning within bounds must still be accepted; without this font, a registry that
    // refused everything would pass.
    fonts << "<font name=\"tight\" typeface=\"Sans\" size=\"14\" kerning=\"-0.5\"/>";
    juce::String labels;

    for (const auto& value : hostileValues)
        labels << "<label name=\"k\" font=\"kerning " << value.toString() << "\" text=\"Cutoff\" bounds=\"0, 0, 200, 40\"/>"
               << "<label name=\"s\" font=\"size " << value.toString() << "\" text=\"Cutoff\" bounds=\"0, 0, 200, 40\"/>";

    file.file.replaceWithText ("<juce-ui><fonts>" + fonts + "</fonts><frames><component name=\"frame\" bounds=\"0, 0, 200, 40\">"
                               + labels + "</component></frames></juce-ui>");

    FakeController controller;
    controller.descriptionName = file.getFileName();
    EditorCache editor (controller);
    editor.buildFrames();
    // With no components the last loop would check and paint nothing, and the test would still
    // pass.
    ASSERT_GT (editor.getNumBuiltComponents(), 0);

    auto* registry = FontManager::getInstance();

    for (const auto& value : hostileValues)
    {
        EXPECT_FALSE (registry->contains ("kerning " + value.toString())) << value.toString();
        EXPECT_FALSE (registry->contains ("size " + value.toString())) << value.toString();
    }

    EXPECT_FLOAT_EQ (registry->getFont ("tight").getExtraKerningFactor(), -0.5f);

    for (int i = 0; i < editor.getNumBuiltComponents(); ++i)
    {
        auto* component = editor.getBuiltComponent (i);

        if (auto* label = dynamic_cast<juce::Label*> (component))
        {
            EXPECT_LE (std::abs (label->getFont().getExtraKerningFactor()), (float) GeometricAttribute::maxKerning);
            EXPECT_LE (label->getFont().getHeight(), (float) GeometricAttribute::maxFontHeight);
        }

        paint (*component);
    }
}

// A display holds at most maxStages stages however many the description asks for; the count is
// checked just above the limit first, so that a display without the limit fails here rather than
// trying to build the huge ones.
TEST_F (HostileAttributes, DisplayStageCountsAreHeldToTheMost)
{
    constexpr auto most = (size_t) GraphicDisplayComponent::maxStages;

    for (auto* type : displayElements)
    {
        SCOPED_TRACE (type);
        auto* justOver = make<GraphicDisplayComponent> (type, { { "bounds", "0, 0, 200, 100" }, { "stageCount", (int) most + 1 } });
        ASSERT_NE (justOver, nullptr);
        ASSERT_EQ (justOver->getNumStages(), most);
        auto* atMost = make<GraphicDisplayComponent> (type, { { "stageCount", (int) most } });
        EXPECT_EQ (atMost->getNumStages(), most);

        for (const auto& count : { juce::var ("2147483647"), juce::var (100000), juce::var (std::numeric_limits<int>::max()) })
            EXPECT_EQ (make<GraphicDisplayComponent> (type, { { "stageCount", count } })->getNumStages(), most) << count.toString();

        // A negative count must become 0. Turned into a size_t first, it would be huge and end up
        // at the limit instead.
        EXPECT_EQ (make<GraphicDisplayComponent> (type, { { "stageCount", -5 } })->getNumStages(), 0u);
    }
}

// Widths, radii, sizes and insets of every display (element-wide and per stage) that cannot be
// painted read as their defaults; only then is each painted, so a value that got through fails
// instead of hanging the paint.
TEST_F (HostileAttributes, DisplayGeometryIsBoundedBeforeItIsPainted)
{
    // These mix good with bad, numbers too large for an int and negative ones; the shared values
    // are then added with the same value on both sides.
    juce::StringArray pairs { "2147483647, 2147483647", "4, -2147483648", "-5, -5", "99999999999, 4" };

    for (const auto& value : hostileValues)
        pairs.add (value.toString() + ", " + value.toString());

    // There are 10 values and 14 pairs, so the loop runs 14 times and the modulo starts the
    // shorter list again: i = 10 uses value 0 with pair 10. Each entry is used at least once
    // without building every combination.
    for (int i = 0; i < juce::jmax (juce::numElementsInArray (hostileValues), pairs.size()); ++i)
    {
        const auto value = hostileValues[i % juce::numElementsInArray (hostileValues)];
        const auto pair = pairs[i % pairs.size()];
        SCOPED_TRACE (value.toString() + " / " + pair);

        for (auto* type : displayElements)
        {
            SCOPED_TRACE (type);
            // Every type gets the same attributes, including the marker and sub-division ones that
            // are checked only on the graph. Stage 0 has bad values of its own; stage 1 has none,
            // so it shows whether a bad value is carried on to the next stage.
            auto* display = make<GraphicDisplayComponent> (
                type, { { "bounds", "0, 0, 200, 100" }, { "stageCount", 2 }, { "xIndex00", "60" }, { "yIndex00", "61" },
                        { "lineWidth", value }, { "handleRadius", value }, { "handleRadius00", value }, { "handleLineWidth00", value },
                        { "slopeHandleRadius00", value }, { "slopeHandleLineWidth00", value }, { "handleSize", pair },
                        { "handleSize00", pair }, { "slopeHandleSize00", pair }, { "insetTopLeft", pair }, { "insetBottomRight", pair },
                        { "markerXCount", 4 }, { "markerXShape", "dot" }, { "markerXSize", value }, { "markerYCount", 4 },
                        { "markerYShape", "dot" }, { "markerYSize", value }, { "subDivXCount", 2 }, { "subDivXSize", value },
                        { "subDivXOffset", value }, { "subDivYCount", 2 }, { "subDivYSize", value }, { "subDivYOffset", value } });
            ASSERT_NE (display, nullptr);
            ASSERT_EQ (display->getLineWidth(), 2.0f);
            ASSERT_EQ (display->getHandleRadius(), 4.0f);
            // pairs are read as whole numbers, C-style ("1e9" is 1): either a paintable pair or the default
            ASSERT_TRUE (isLengthPair (display->getHandleSize()));
            ASSERT_TRUE (isLengthPair (display->getInsetTopLeft()));
            ASSERT_TRUE (isLengthPair (display->getInsetBottomRight()));

            for (size_t stage = 0; stage < display->getNumStages(); ++stage)
            {
                ASSERT_TRUE (isLength (display->getStageHandleRadius (stage)));
                ASSERT_TRUE (isLength (display->getStageHandleLineWidth (stage)));
                ASSERT_TRUE (isLength (display->getStageSlopeHandleRadius (stage)));
                ASSERT_TRUE (isLength (display->getStageSlopeHandleLineWidth (stage)));
                ASSERT_TRUE (isLengthPair (display->getStageHandleSize (stage)));
                ASSERT_TRUE (isLengthPair (display->getStageSlopeHandleSize (stage)));
            }

            if (auto* graph = dynamic_cast<GraphComponent*> (display))
            {
                // The marker size has to be the default 4, while an offset may be negative, so
                // only its magnitude is limited.
                ASSERT_EQ (graph->getMarkerXSize(), 4.0f);
                ASSERT_LE (std::abs (graph->getSubDivXOffset()), (float) GeometricAttribute::maxLength);
            }

            paint (*display);
        }
    }
}

// An editor number at the top of the int range leaves no room above it: the nodes without one
// then take the lowest free numbers instead of wrapping to negative ones.
TEST (LayoutDescriptionNumbers, NewNumbersNeverWrap)
{
    // The first entry is the root's number and the rest are its children's, in order; a void var
    // stands for a node without one.
    struct Case
    {
        std::vector<juce::var> given;
        std::vector<int> expected;
    };

    const juce::var none;
    // In the first case the highest number given is 7, so the new ones are 8 and 9. In the second
    // nothing is left above the highest, so counting starts at the bottom and passes over 1, which
    // is taken: 2, then 3. The third gives the highest number as text.
    const Case cases[] {
        { { 3, none, 7, none }, { 3, 8, 7, 9 } },
        { { std::numeric_limits<int>::max(), none, 1, none }, { std::numeric_limits<int>::max(), 2, 1, 3 } },
        { { "2147483647", none, none }, { std::numeric_limits<int>::max(), 1, 2 } },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree root ("juce-ui");

        for (size_t i = 1; i < c.given.size(); ++i)
            root.appendChild (juce::ValueTree ("component"), nullptr);

        // A juce::ValueTree is a handle to shared data, so setting the property on the temporary
        // this expression yields changes the node in the tree. Entry 1 is child 0, hence the - 1.
        for (size_t i = 0; i < c.given.size(); ++i)
            if (! c.given[i].isVoid())
                (i == 0 ? root : root.getChild ((int) i - 1)).setProperty ("internalID", c.given[i], nullptr);

        LayoutDescription::assignInternalIds (root);
        std::vector<int> ids { LayoutDescription::getInternalId (root) };

        for (const auto& child : root)
            ids.push_back (LayoutDescription::getInternalId (child));

        EXPECT_EQ (ids, c.expected);
    }
}
