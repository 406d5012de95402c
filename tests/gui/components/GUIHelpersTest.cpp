/*
 * Checks the helpers that GUI components share: state-dependent colours, colour and font lookup,
 * arc and axis geometry, icon outlines, timestamps and saving a value tree as XML. Several tests
 * run a table of inputs against literal results; the lookup tests build a parent and child, change
 * one thing at a time and ask again from the child. Statements in a lookup test therefore depend
 * on their order, since an expectation rests on the properties and look-and-feels set above it.
 * Drawing is judged by path containment and pixel alpha, saving by reading the file back.
 */
#include "gui/builder/FontManager.h"
#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/GUIHelpers.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

using namespace corvant;

namespace
{
/** A look-and-feel whose typeface for any font is the embedded stand-in face. */
struct TypefaceLookAndFeel : juce::LookAndFeel_V4
{
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override { return face; }

    // A test compares a font's typeface with this pointer to tell that the look-and-feel supplied
    // it. It asserts first that the pointer is not null, since two null pointers would compare
    // equal too.
    juce::Typeface::Ptr face = FontManager::findEmbeddedTypeface ("Titillium Web", "Regular");
};

struct TemporaryFolder
{
    // Lifts the read-only state, recursively, so that leaving the test while the folder is locked
    // does not keep it that way.
    ~TemporaryFolder() { folder.setReadOnly (false, true); }

    juce::File folder = vantor_test::makeTempFolder ("gui-helpers");
};
} // namespace

TEST (ComponentState, EachStateScalesAlphaAndBrightnessByItsFactor)
{
    struct Case
    {
        ComponentState state;
        juce::uint8 alpha;  // of alpha 200
        float brightness;   // of brightness 0.5
    };

    // The alpha factors behind these numbers are 0.5, 1, 0.9 and 0.8, so a component at rest is
    // already slightly faded. Brightness has its own factors, 0.5, 1.2, 1.1 and 1: pressed gives
    // 0.5 x 1.2 = 0.6.
    const Case cases[] = { { ComponentState::disabled, 100, 0.25f },
                           { ComponentState::pressed, 200, 0.6f },
                           { ComponentState::hovered, 180, 0.55f },
                           { ComponentState::normal, 160, 0.5f } };

    const auto colour = juce::Colour::fromHSV (0.3f, 0.6f, 0.5f, 1.0f).withAlpha ((juce::uint8) 200);

    for (const auto& c : cases)
    {
        const auto faded = applyComponentStateAlpha (c.state, colour);
        EXPECT_EQ (faded.getAlpha(), c.alpha);
        EXPECT_EQ (faded.withAlpha ((juce::uint8) 200), colour) << "only the alpha changes";

        // Brightness and hue need a tolerance because the result is stored in 8-bit channels,
        // where one step is about 0.004.
        const auto lit = applyComponentStateBrightness (c.state, colour);
        EXPECT_NEAR (lit.getBrightness(), c.brightness, 0.01f);
        EXPECT_NEAR (lit.getHue(), colour.getHue(), 0.01f);
        EXPECT_EQ (lit.getAlpha(), colour.getAlpha());
    }

    EXPECT_FLOAT_EQ (applyComponentStateBrightness (ComponentState::pressed, juce::Colour::fromHSV (0.0f, 0.5f, 0.9f, 1.0f)).getBrightness(),
                     1.0f) << "brightness is capped at 1";
    // 255 x 1.5 is about 382 and has to be clamped; a plain cast to eight bits would wrap.
    EXPECT_EQ (multiplyAlpha (juce::Colour (0xff000000), 1.5f).getAlpha(), 255);
    EXPECT_EQ (multiplyAlpha (juce::Colour (0x05000000), 0.5f).getAlpha(), 2) << "2.5 rounds to even";
}

TEST (ComponentState, ADisabledParentDisablesItsChildWhateverTheMouseDoes)
{
    juce::Component parent, child;
    parent.addAndMakeVisible (child);

    EXPECT_EQ (getComponentState (&child), ComponentState::normal);
    EXPECT_EQ (getComponentState (nullptr), ComponentState::normal);

    // The child's own enabled flag stays set, so the state below has to come from the parent.
    parent.setEnabled (false);
    EXPECT_EQ (getComponentState (&child), ComponentState::disabled);
    // Half of 255 is 127.5, which rounds to the even 128, or 0x80.
    EXPECT_EQ (applyComponentStateAlpha (&child, juce::Colour (0xff102030)), juce::Colour (0x80102030));
}

TEST (ComponentColours, OwnColourThenNearestLookAndFeelThenDefaultWithTheStateAlpha)
{
    constexpr int id = juce::Label::textColourId;
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (id, juce::Colour (0xff445566));

    juce::Component parent, child;
    parent.addAndMakeVisible (child);

    const auto fallback = juce::LookAndFeel::getDefaultLookAndFeel().findColour (id);
    EXPECT_EQ (lookUpComponentColour (&child, id), fallback);
    EXPECT_EQ (lookUpComponentColour (nullptr, id), fallback);

    // The child has no look-and-feel of its own, so the lookup climbs to the parent's. This comes
    // before the child gets its own colour, which would hide the step.
    parent.setLookAndFeel (&lookAndFeel);
    EXPECT_EQ (lookUpComponentColour (&child, id), juce::Colour (0xff445566));

    child.setColour (id, juce::Colour (0xff112233));
    // The state alpha is added here, which lookUpComponentColour leaves out: 255 x 0.8 = 204 =
    // 0xcc.
    EXPECT_EQ (findColourForComponent (&child, id), juce::Colour (0xcc112233)) << "alpha x 0.8 at rest";

    // A colour the look-and-feel does not define comes from the default look-and-feel.
    constexpr int undefined = 0x7654321;
    EXPECT_EQ (lookUpComponentColour (&child, undefined), juce::LookAndFeel::getDefaultLookAndFeel().findColour (undefined));

    // The child's own text colour beats the red passed in, and the state alpha is applied once: a
    // second factor of 0.8 would give 0xa3.
    const auto labelText = findLabelTextColour (&child, juce::Colours::red);
    EXPECT_EQ (labelText, juce::Colour (0xcc112233)) << "the brightness factor at rest is 1";

    parent.setLookAndFeel (nullptr);
}

TEST (ComponentColours, HexadecimalTextsKeepTheirDigitsInOrder)
{
    // Characters that are not hex digits drop out, so x1yz2 reads as 0x12. Of more than eight
    // digits the last eight count, which also pushes out the 0 of the 0x prefix in front of eight
    // digits.
    const struct
    {
        const char* text;
        juce::uint32 argb;
    } cases[] = { { "ff102030", 0xff102030 },  { "#ff102030", 0xff102030 }, { "x1yz2", 0x12 },
                  { "0x80FFEEDD", 0x80ffeedd }, { "123456789", 0x23456789 }, { "", 0 } };

    for (const auto& c : cases)
    {
        juce::NamedValueSet properties;
        properties.set ("colour", c.text);
        EXPECT_EQ (getHexColourProperty (properties, "colour", juce::Colours::red).getARGB(), c.argb) << c.text;
    }

    EXPECT_EQ (getHexColourProperty ({}, "colour", juce::Colours::red), juce::Colours::red);
}

TEST (ComponentFonts, TheEditorRootsLookAndFeelAndTheFontProperty)
{
    TypefaceLookAndFeel lookAndFeel;
    ASSERT_NE (lookAndFeel.face, nullptr);

    juce::Component root, child;
    root.addAndMakeVisible (child);
    root.setLookAndFeel (&lookAndFeel);

    // The root already has the look-and-feel, yet it is ignored until the root carries the editor
    // property.
    auto font = getComponentFont (&child, 17.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << "no editor root: the default typeface";
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (getComponentFont (nullptr, 11.0f).getHeight(), 11.0f);

    // An empty var is enough: the presence of the property marks the root, not its value.
    root.getProperties().set (getPluginEditorIdentifier(), juce::var());
    font = getComponentFont (&child, 17.0f);
    EXPECT_EQ (font.getTypefacePtr(), lookAndFeel.face);
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);

    // A plain number replaces the requested height of 17 but keeps the look-and-feel's typeface.
    child.getProperties().set (IDs::font, "16");
    font = getComponentFont (&child, 17.0f);
    EXPECT_EQ (font.getTypefacePtr(), lookAndFeel.face);
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);

    // JUCE writes name, height and style into one text. Such a description replaces the whole
    // font, so neither the look-and-feel's face nor the requested 17 survives.
    const auto described = juce::Font ("Serif Face", 21.0f, juce::Font::bold).toString();
    child.getProperties().set (IDs::font, described);
    font = getComponentFont (&child, 17.0f);
    EXPECT_EQ (font.getTypefaceName(), "Serif Face");
    EXPECT_FLOAT_EQ (font.getHeight(), 21.0f);
    EXPECT_TRUE (font.isBold());

    // A height alone means nothing without a look-and-feel: the text is read as a description.
    root.getProperties().remove (getPluginEditorIdentifier());
    child.getProperties().set (IDs::font, "16");
    EXPECT_EQ (getComponentFont (&child, 17.0f).toString(), juce::Font::fromString ("16").toString());

    root.setLookAndFeel (nullptr);
}

TEST (ComponentFonts, Makers)
{
    EXPECT_FLOAT_EQ (makeDefaultSizeFont().getHeight(), 14.0f);
    EXPECT_TRUE (makeBoldFont (12.0f).isBold());
    EXPECT_FALSE (makeDefaultFont (12.0f).isBold());

    // The face need not be installed, as a juce::Font keeps the requested name and style and the
    // getters return those.
    const auto font = makeFont ("Some Face", "Italic", 9.0f);
    EXPECT_EQ (font.getTypefaceName(), "Some Face");
    EXPECT_EQ (font.getTypefaceStyle(), "Italic");
    EXPECT_FLOAT_EQ (font.getHeight(), 9.0f);
}

TEST (GuiPaths, ARoundedArcIsTheSameBandWithTheAnglesInEitherOrder)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The bounds give an outer radius of 50, so this thickness puts the inner edge at 40 and the
    // centre line at 45. Angles run clockwise from twelve o'clock, here from -135 to 45 degrees.
    const float a1 = -0.75f * pi, a2 = 0.25f * pi, thickness = 10.0f;

    const auto forwards = createRoundedArcPath (0.0f, 0.0f, 100.0f, 100.0f, a1, a2, thickness);
    const auto backwards = createRoundedArcPath (0.0f, 0.0f, 100.0f, 100.0f, a2, a1, thickness);
    // Path equality compares the stored elements in sequence, so the same shape traced the other
    // way round would fail.
    EXPECT_TRUE (forwards == backwards);

    // Turns a radius and a clock angle into a point. y grows downwards, hence the minus: at (45,
    // 0) is (50, 5).
    const auto at = [] (float radius, float angle) { return juce::Point<float> (50.0f + radius * std::sin (angle), 50.0f - radius * std::cos (angle)); };

    EXPECT_TRUE (forwards.contains (at (45.0f, 0.0f))) << "mid-band at twelve o'clock";
    EXPECT_TRUE (forwards.contains (at (45.0f, a1 + 0.01f)));
    EXPECT_FALSE (forwards.contains (at (45.0f, 0.5f * pi))) << "outside the angles";
    EXPECT_FALSE (forwards.contains (at (38.0f, 0.0f))) << "inside the inner edge";
    EXPECT_FALSE (forwards.contains ({ 50.0f, 50.0f }));

    // The round end reaches half a thickness past the end angle along the band's centre line.
    const auto end = at (45.0f, a2);
    // The clockwise unit tangent, being the derivative of (sin a, -cos a). With a cap radius of 5,
    // a step of 4 is inside and one of 6 outside.
    const juce::Point<float> along (std::cos (a2), std::sin (a2));
    EXPECT_TRUE (forwards.contains (end + along * 4.0f));
    EXPECT_FALSE (forwards.contains (end + along * 6.0f));
}

TEST (GuiPaths, AValueDotSitsAtItsAngleOnTheBoundsEdge)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    juce::Image image (juce::Image::ARGB, 100, 100, true);

    // Clears the image first so that a dot from an earlier call cannot satisfy a later check. The
    // Graphics object ends with the lambda, before pixels are read.
    const auto litAt = [&] (float proportion)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        drawValueArc (g, { 0.0f, 0.0f, 100.0f, 100.0f }, 10.0f, 0.0f, -0.5f * pi, 0.5f * pi, proportion, juce::Colours::black,
                      juce::Colours::white);
    };

    litAt (0.5f);
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 255) << "the middle of the range is twelve o'clock";
    EXPECT_EQ (image.getPixelAt (5, 50).getAlpha(), 0);

    litAt (7.0f);
    EXPECT_EQ (image.getPixelAt (95, 50).getAlpha(), 255) << "a proportion above 1 is 1: three o'clock";
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);

    // Clamped to 0, the start angle of -90 degrees, which is nine o'clock.
    litAt (-1.0f);
    EXPECT_EQ (image.getPixelAt (5, 50).getAlpha(), 255);
}

TEST (GuiPaths, AxisStepsAreTheFirstDivisionThatReachesTheMinimum)
{
    const struct
    {
        // Pixels per unit (ppu) is the length over the range. For 300 over 2 it is 150, and 150 /
        // 5 = 30 reaches the minimum of 20, while a division by 10 would give only 15. An empty
        // range has no such quotient and gets the minimum.
        float length, start, end, minimum, step;
    } cases[] = { { 100.0f, 0.0f, 1.0f, 20.0f, 20.0f },     // ppu 100, divisor 5
                  { 100.0f, 0.0f, 1000.0f, 20.0f, 20.0f },  // nothing reaches: the minimum
                  { 300.0f, 0.0f, 2.0f, 20.0f, 30.0f },     // ppu 150, divisor 5
                  { 100000.0f, 0.0f, 1.0f, 20.0f, 100.0f }, // ppu 100000, divisor 1000
                  { 100.0f, 1.0f, 1.0f, 20.0f, 20.0f } };   // an empty range

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (chooseAxisStep (c.length, { c.start, c.end }, c.minimum), c.step) << c.length << " over " << c.end - c.start;
}

TEST (GuiPaths, IconGlyphsComeFromTheSharedIconFont)
{
    const auto magnifier = getFontAwesomeIconPath (0xf002);
    EXPECT_FALSE (magnifier.isEmpty());
    EXPECT_LT (magnifier.getBounds().getWidth(), 2.0f) << "outlines are at size 1";
    EXPECT_FALSE (getFontAwesomeIconPath (0xf002) == getFontAwesomeIconPath (0xf005));
}

TEST (GuiTexts, TimestampsAreZeroPaddedLocalTime)
{
    // The last argument makes the fields local time, so the expected text does not depend on the
    // time zone of the machine.
    const juce::Time time (2026, 2, 5, 7, 8, 9, 0, true); // 5 March, months count from 0
    EXPECT_EQ (formatTimestamp (time), "20260305-070809");

    const auto now = getTimestampString();
    EXPECT_EQ (now.length(), 15);
    EXPECT_TRUE (now.substring (0, 8).containsOnly ("0123456789") && now[8] == '-' && now.substring (9).containsOnly ("0123456789")) << now;
}

TEST (GuiFiles, ATreeIsSavedInOneStepOrNotAtAll)
{
    TemporaryFolder temporary;
    const auto target = temporary.folder.getChildFile ("favourites.xml");
    const auto format = juce::XmlElement::TextFormat().withoutHeader();

    juce::ValueTree tree ("Favourites");
    tree.setProperty ("count", 2, nullptr);
    // The angle brackets must be escaped in the XML and restored on reading for the trees to be
    // equivalent.
    tree.appendChild (juce::ValueTree ("Item").setProperty ("name", "a <b>", nullptr), nullptr);

    ASSERT_TRUE (writeValueTreeAsXmlFile (target, tree, format));
    EXPECT_TRUE (juce::ValueTree::fromXml (target.loadFileAsString()).isEquivalentTo (tree));
    EXPECT_FALSE (target.loadFileAsString().startsWith ("<?xml")) << "the format is used";
    EXPECT_EQ (temporary.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (temporary.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";

    // Reference for the refused saves below, which must leave the file with exactly this text.
    const auto saved = target.loadFileAsString();

    EXPECT_FALSE (writeValueTreeAsXmlFile (target, {}, format)) << "an invalid tree makes no XML";
    EXPECT_EQ (target.loadFileAsString(), saved);

    EXPECT_FALSE (writeValueTreeAsXmlFile (temporary.folder, tree, format)) << "a folder is not replaced";
    EXPECT_TRUE (temporary.folder.isDirectory());

    // A folder that cannot be written leaves the old file as it was.
    tree.setProperty ("count", 3, nullptr);
    // The count was changed first, so a save that got through would differ from the saved text.
    temporary.folder.setReadOnly (true);

    // Some accounts, such as root on Unix, can create files in a read-only folder anyway. The
    // probe finds that out, and the failure checks are then skipped.
    if (! temporary.folder.getChildFile ("probe").create().wasOk())
    {
        EXPECT_FALSE (writeValueTreeAsXmlFile (target, tree, format));
        EXPECT_EQ (target.loadFileAsString(), saved);
    }

    // The same call must now succeed, which ties the failure to the folder and not to the tree.
    temporary.folder.setReadOnly (false);
    EXPECT_TRUE (writeValueTreeAsXmlFile (target, tree, format));
    EXPECT_EQ (juce::ValueTree::fromXml (target.loadFileAsString()).getProperty ("count"), juce::var (3));
}
