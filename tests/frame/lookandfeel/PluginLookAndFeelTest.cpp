/*
 * Checks the plug-in look and feel in its light and dark form: which typeface a font request gets,
 * which colour each id has, which drawings are handed out, and a few drawing and layout overrides.
 * Most tests fetch the shared instances through getPluginLookAndFeel, where true means dark, and
 * only read from them, so they do not depend on each other's order. Typefaces, drawings and
 * instances are compared by pointer, which proves that the same object is used and not merely an
 * equal one. Colours are compared as text so that a failure prints readable hex.
 */
#include "frame/lookandfeel/BadgeDrawing.h"
#include "frame/lookandfeel/FrameColourIds.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// Pads to eight digits so that a low or zero alpha stays visible: 0x00ffffff would otherwise print
// as ffffff and look like a colour without an alpha byte.
juce::String hex (juce::Colour c) { return "0x" + juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8); }

} // namespace

TEST (PluginLookAndFeel, FontsMapOntoTheCompiledInTypefaces)
{
    auto& lf = getPluginLookAndFeel (true);
    using L = PluginLookAndFeel;

    // This has to stop the test on a null entry. Two null pointers compare equal, so the
    // comparisons below could pass without any typeface being loaded.
    for (int i = 0; i < L::numTypefaces; ++i)
        ASSERT_NE (lf.getTypeface (i), nullptr) << "typeface " << i;

    struct Case { const char* name; juce::Font font; int typeface; };
    // Family and style together select the entry. Knockout gives the same typeface even when bold
    // is asked for, and Titillium has entries for Light, Regular and Bold, so Light Italic does
    // not match Light and ends up at Regular.
    const Case cases[] = {
        { "plain default", juce::Font (14.0f), L::openSansRegular },
        { "bold default", juce::Font (14.0f).boldened(), L::openSansBold },
        { "monospaced", juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain), L::robotoMonoRegular },
        { "monospaced bold", juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::bold), L::robotoMonoMedium },
        { "Knockout asked bold", juce::Font ("Knockout", "Bold", 14.0f), L::knockout },
        { "Titillium Light", juce::Font ("Titillium Web", "Light", 14.0f), L::titilliumLight },
        { "Titillium Light Italic", juce::Font ("Titillium Web", "Light Italic", 14.0f), L::titilliumRegular },
        { "Titillium Bold", juce::Font ("Titillium Web", "Bold", 14.0f), L::titilliumBold },
        { "Titillium Regular", juce::Font ("Titillium Web", "Regular", 14.0f), L::titilliumRegular },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.getTypefaceForFont (c.font), lf.getTypeface (c.typeface)) << c.name;

    // Left to the framework: never one of ours.
    for (const auto& font : { juce::Font (juce::Font::getDefaultSerifFontName(), 14.0f, juce::Font::plain), juce::Font ("Numans", 14.0f, 0) })
    {
        // Which typeface the framework picks depends on the fonts installed on the machine, so the
        // test can only state what it must not be, and has to compare it with every entry of the
        // table.
        const auto typeface = lf.getTypefaceForFont (font);
        for (int i = 0; i < L::numTypefaces; ++i)
            EXPECT_NE (typeface, lf.getTypeface (i)) << font.getTypefaceName() << " got typeface " << i;
    }

    // The ready-made fonts must resolve to the very objects in the table. Note that monoFont uses
    // the medium weight, while a plain monospaced request above gets the regular one.
    EXPECT_EQ (lf.frameFont.getTypefacePtr(), lf.getTypeface (L::openSansRegular));
    EXPECT_EQ (lf.monoFont.getTypefacePtr(), lf.getTypeface (L::robotoMonoMedium));
    EXPECT_EQ (lf.frameFont.getHeight(), 14.0f);
    // The name comes from the typeface itself, so this catches a table entry that was loaded from
    // the wrong font data.
    EXPECT_EQ (lf.getTypeface (L::openSansRegular)->getName(), "Open Sans");
}

TEST (PluginLookAndFeel, ColourTablesOfBothSchemes)
{
    using L = PluginLookAndFeel;
    // Colours are ARGB with alpha in the top byte, so 0xcc at the front means 204 / 255, or 80
    // percent opaque. The type is unsigned because values from 0x80000000 up do not fit a signed
    // 32-bit int.
    struct Row { int id; juce::uint32 light, dark; };
    // The table mixes the frame's own ids with those of JUCE components, so it also pins what
    // standard widgets look like under each scheme. Rows with two equal values are colours that do
    // not follow the scheme. The hue ids are one base id plus 0 to 7, so those eight numbers have
    // to stay free for them. Anyone changing a colour in a scheme has to change its row here too.
    const Row rows[] = {
        { L::buttonBackgroundColourId, 0xff131624, 0xff131624 },
        { L::backgroundTopColourId, 0xffd8d9dc, 0xff1d2131 },
        { L::backgroundBottomColourId, 0xfff2f3f4, 0xff141725 },
        { L::separatorColourId, 0x1f000000, 0x1a4dc3ff },
        { L::edgeColourId, 0x7a000000, 0x664dc3ff },
        { L::strongTextColourId, 0xcc000000, 0xbfffffff },
        { L::groupFillColourId, 0x13ffffff, 0x13ffffff },
        { L::groupTextColourId, 0xcc000000, 0xbfffffff },
        { L::valueTextColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { L::textColourId, 0xcc000000, 0xccffffff },
        { L::scaleTextColourId, 0x66000000, 0x66ffffff },
        { L::disabledValueTextColourId, 0x33000000, 0x1affffff },
        { L::valueDimColourId, 0x664dc3ff, 0x664dc3ff },
        { L::waveformColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { L::faintColourId, 0x14000000, 0x14ffffff },
        { L::purpleColourId, 0xcc9d62d9, 0xcc9d62d9 },
        { L::redColourId, 0xccff4c4c, 0xccff4c4c },
        { L::greenColourId, 0xcc41d980, 0xcc41d980 },
        { L::blueColourId, 0xcc4c88ff, 0xcc4c88ff },
        { L::hueColourId + 0, 0xccff4c4c, 0xccff4c4c },
        { L::hueColourId + 1, 0xccffc34c, 0xccffc34c },
        { L::hueColourId + 2, 0xccc3ff4c, 0xccc3ff4c },
        { L::hueColourId + 3, 0xcc4cff4c, 0xcc4cff4c },
        { L::hueColourId + 4, 0xcc4cffc3, 0xcc4cffc3 },
        { L::hueColourId + 5, 0xcc4cc3ff, 0xcc4cc3ff },
        { L::hueColourId + 6, 0xcc4c4cff, 0xcc4c4cff },
        { L::hueColourId + 7, 0xccc34cff, 0xccc34cff },
        { L::toggleOnColourId, 0xfff39c12, 0xfff39c12 },
        { L::meterLowColourId, 0xff16a085, 0xff16a085 },
        { L::progressColourId, 0xff2980b9, 0xff2980b9 },
        { L::meterHighColourId, 0xffc0392b, 0xffc0392b },
        { spectrum_grid_colour_ids::backgroundColourId, 0x00ffffff, 0x00ffffff },
        { spectrum_grid_colour_ids::gridLineColourId, 0x7a000000, 0x664dc3ff },
        { spectrum_grid_colour_ids::textColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { juce::ScrollBar::thumbColourId, 0xffdddddd, 0xffdddddd },
        { juce::TreeView::selectedItemBackgroundColourId, 0x331111ee, 0x331111ee },
        { juce::TextEditor::textColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { juce::TextEditor::backgroundColourId, 0x00ffffff, 0x00ffffff },
        { juce::TextEditor::outlineColourId, 0x00ffffff, 0x00ffffff },
        { juce::TextEditor::focusedOutlineColourId, 0x00ffffff, 0x00ffffff },
        { juce::TextEditor::shadowColourId, 0x00ffffff, 0x00ffffff },
        { juce::TextEditor::highlightColourId, 0x334dc3ff, 0x334dc3ff },
        { juce::TextEditor::highlightedTextColourId, 0xccffffff, 0xccffffff },
        { juce::CaretComponent::caretColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { juce::TextButton::buttonColourId, 0xff1e212e, 0xff1e212e },
        { juce::TextButton::buttonOnColourId, 0xfff39c12, 0xfff39c12 },
        { juce::TextButton::textColourOffId, 0x80ffffff, 0x80ffffff },
        { juce::TextButton::textColourOnId, 0xff000000, 0xff000000 },
        { juce::Label::textColourId, 0xcc000000, 0xccffffff },
        { juce::ListBox::backgroundColourId, 0xffeeeeee, 0xffeeeeee },
        { juce::PopupMenu::textColourId, 0xcc000000, 0xccffffff },
        { juce::PopupMenu::backgroundColourId, 0xf7ffffff, 0xf70f121e },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x214dc3ff, 0x334dc3ff },
        { juce::PopupMenu::highlightedTextColourId, 0xcc000000, 0xccffffff },
        { juce::ComboBox::backgroundColourId, 0x00ffffff, 0x00ffffff },
        { juce::ComboBox::outlineColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { juce::ComboBox::textColourId, 0xcc000000, 0xccffffff },
        { juce::ComboBox::buttonColourId, 0xcc000000, 0xccffffff },
        { juce::ComboBox::arrowColourId, 0xcc000000, 0xccffffff },
        { juce::Slider::rotarySliderFillColourId, 0xcc4dc3ff, 0xcc4dc3ff },
        { juce::Slider::trackColourId, 0x0d4dc3ff, 0x0d4dc3ff },
        { juce::Slider::thumbColourId, 0xfff39c12, 0xfff39c12 },
        { juce::Slider::textBoxOutlineColourId, 0x00ffffff, 0x00ffffff },
        { juce::GroupComponent::outlineColourId, 0x13ffffff, 0x13ffffff },
        { juce::GroupComponent::textColourId, 0xcc000000, 0xbfffffff },
        { juce::BubbleComponent::backgroundColourId, 0xff131624, 0xff131624 },
        { juce::BubbleComponent::outlineColourId, 0x7a000000, 0x664dc3ff },
        { juce::TooltipWindow::textColourId, 0xcc000000, 0xff008000 },
        { juce::AlertWindow::backgroundColourId, 0xfff2f3f4, 0xff141725 },
        { juce::AlertWindow::textColourId, 0xcc000000, 0xccffffff },
        { juce::AlertWindow::outlineColourId, 0x7a000000, 0x664dc3ff },
    };

    auto& light = getPluginLookAndFeel (false);
    auto& dark = getPluginLookAndFeel (true);
    // A plain framework look and feel, untouched by the frame's tables, serves as the reference
    // for the one colour that is meant to be inherited.
    const juce::LookAndFeel_V3 framework;

    for (const auto& row : rows)
    {
        // The id goes into the message in hex because rows have no name of their own. An id that
        // was never registered reads as opaque black in JUCE, so a missing entry normally appears
        // as 0xff000000.
        EXPECT_EQ (hex (light.findColour (row.id)), hex (juce::Colour (row.light))) << "light 0x" << juce::String::toHexString (row.id);
        EXPECT_EQ (hex (dark.findColour (row.id)), hex (juce::Colour (row.dark))) << "dark 0x" << juce::String::toHexString (row.id);
    }

    // The tooltip background stays the framework's.
    EXPECT_EQ (dark.findColour (juce::TooltipWindow::backgroundColourId), framework.findColour (juce::TooltipWindow::backgroundColourId));
}

TEST (PluginLookAndFeel, InstancesAreSharedAndImagesComeFromTheIconSet)
{
    auto* holder = PluginLookAndFeelInstances::getInstance();
    // Everything below dereferences the holder, so a null pointer must end the test here.
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (PluginLookAndFeelInstances::getInstance(), holder);
    // The access function hands out references to objects the holder owns. They stay valid only as
    // long as the holder does, and callers must not delete them.
    EXPECT_EQ (&getPluginLookAndFeel (true), holder->dark.get());
    EXPECT_EQ (&getPluginLookAndFeel (false), holder->light.get());
    EXPECT_EQ (&getPluginLookAndFeel (false), &getPluginLookAndFeel (false));

    // The drawings lie in two groups of three, light first and then dark, each in the order logo,
    // knob, thumb. The dark thumb is therefore at 3 + 2 = 5. The getters return the icon set's own
    // pointers rather than copies, so reordering the set changes what both schemes draw.
    auto& drawings = holder->icons->drawings;
    EXPECT_EQ (holder->light->getLogo(), drawings[0].get());
    EXPECT_EQ (holder->light->getKnobImage(), drawings[1].get());
    EXPECT_EQ (holder->light->getThumbImage(), drawings[2].get());
    EXPECT_EQ (holder->dark->getLogo(), drawings[3].get());
    EXPECT_EQ (holder->dark->getKnobImage(), drawings[4].get());
    EXPECT_EQ (holder->dark->getThumbImage(), drawings[5].get());
}

TEST (PluginLookAndFeel, ContrastingTextColourPolygonsAndSmallOverrides)
{
    using L = PluginLookAndFeel;
    // The second argument becomes the alpha of the result: a dark background gives white, and 0.5
    // of 255 rounds to 0x80.
    EXPECT_EQ (hex (L::contrastingTextColour (juce::Colour (0xff131624), 0.5f)), "0x80ffffff");
    // This orange is brighter than the limit of 0.6, so the text turns black.
    EXPECT_EQ (hex (L::contrastingTextColour (juce::Colour (0xfff39c12), 1.0f)), "0xff000000");
    // Brightness 0.55 (mid grey): the framework's 0.5 would pick black, the frame's 0.6 white.
    EXPECT_EQ (hex (L::contrastingTextColour (juce::Colour (0xff8c8c8c), 1.0f)), "0xffffffff");
    // The factor scales the existing alpha and the result is limited to 255: 204 x 1.3 is about
    // 265 and becomes 0xff.
    EXPECT_EQ (hex (L::withAlphaFactor (juce::Colour (0xcc112233), 1.3f)), "0xff112233");
    // 204 x 0.4 = 81.6, which rounds to 82, or 0x52. The colour channels stay as they are.
    EXPECT_EQ (hex (L::withAlphaFactor (juce::Colour (0xcc112233), 0.4f)), "0x52112233");

    // Commas and runs of spaces both separate numbers, which are then taken in pairs: (12, 8), (6,
    // 12), (6, 4), (12, 8). The last number, 99, has no partner and is dropped; if it became part
    // of a point, the bounds checked below would grow.
    const auto triangle = makePolygon ("12 8 6 12,6 4  12 8 99");
    EXPECT_EQ (triangle.getBounds(), juce::Rectangle<float> (6.0f, 4.0f, 6.0f, 8.0f));
    EXPECT_TRUE (triangle.contains (8.0f, 8.0f));
    // Empty text gives an empty path, so callers need no special case for it.
    EXPECT_TRUE (makePolygon ("").isEmpty());

    auto& lf = getPluginLookAndFeel (true);
    juce::ComboBox box;
    box.setBounds (0, 0, 120, 24);
    juce::Label label;
    lf.positionComboBoxText (box, label);
    // The label covers the whole box, with no strip kept free for the arrow, so text and arrow
    // share the same area.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 120, 24));
    EXPECT_EQ (lf.getComboBoxFont (box).getHeight(), 13.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), lf.getTypeface (L::openSansRegular));

    BadgeDrawing badge;
    // A badge is usable straight after construction, with both its drawing and its separate paths
    // filled in.
    EXPECT_NE (badge.drawing, nullptr);
    // The first path spans x 2 to 14 and y 3 to 13. The two points probed next lie inside that
    // area, one in its right half and one in its left, so swapping the second and third path would
    // be likely to show.
    EXPECT_EQ (badge.paths[0].getBounds(), juce::Rectangle<float> (2.0f, 3.0f, 12.0f, 10.0f));
    EXPECT_TRUE (badge.paths[1].contains (10.0f, 8.0f));
    EXPECT_TRUE (badge.paths[2].contains (6.0f, 8.0f));
}

TEST (PluginLookAndFeel, OnlyACentredTextEditorGetsAnOutline)
{
    auto& lf = getPluginLookAndFeel (true);

    for (bool centred : { true, false })
    {
        juce::TextEditor editor;
        editor.setBounds (0, 0, 40, 20);
        // The justification is the only thing that differs between the two passes, so it alone
        // decides whether a line is drawn.
        editor.setJustification (centred ? juce::Justification::centred : juce::Justification::centredLeft);
        // An opaque colour is needed to see the line at all: both schemes give this id a fully
        // transparent white, which would leave the pixel at alpha 0 even where the outline is
        // drawn.
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);

        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        lf.drawTextEditorOutline (g, 40, 20, editor);

        // The probe is halfway down the left edge, away from the corners, where a one-pixel frame
        // must cover the pixel completely.
        EXPECT_EQ (image.getPixelAt (0, 10).getAlpha(), centred ? 255 : 0) << (centred ? "centred" : "left");
    }
}
