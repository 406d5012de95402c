/*
 * Checks how the two product looks draw buttons, text editors, file rows, tree triangles and table
 * headers, and which fonts they pick. Each drawing test paints one method of the look straight
 * into a fresh transparent image and reads pixels back, so any alpha above zero comes from that
 * call. Component properties and toggle states are changed between paints, which makes the order
 * of statements inside a test part of its meaning. Typed tests run once per look; the plain ones
 * cover a single class or a free function.
 */
#include "ProductLookAndFeelTestKit.h"

#include "gui/lookandfeel/LookAndFeelDrawing.h"

using namespace corvant;
using namespace corvant::testing;

// Must come before the first typed test: each TYPED_TEST below is instantiated once for every type
// in ProductLooks, with TypeParam naming the look under test.
TYPED_TEST_SUITE (ProductLook, ProductLooks);

// The background's alpha follows the state passed in; focus saturates the colour.
TYPED_TEST (ProductLook, ButtonBackgroundTintsFollowTheState)
{
    auto& lf = this->lf;
    juce::TextButton button ("b");
    button.setSize (40, 20);
    const juce::Colour blue (0xff336699);

    // Reads column 20, halfway across, and row 18, the last but one of 20, so a one-pixel line
    // along the edge stays out of the sample.
    const auto centre = [&] (juce::Colour colour, ComponentState state, bool focused)
    {
        return paintImage (40, 20, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, colour, state, focused); })
            .getPixelAt (20, 18);
    };

    struct Case { ComponentState state; int alpha; };
    // The colour is opaque, so the pixel's alpha is the state's own factor: 0.8 x 255 = 204, 0.9 x
    // 255 = 229.5, then 255, and 0.5 x 255 = 127.5, hence the tolerance of 1.
    const Case cases[] = { { ComponentState::normal, 204 }, { ComponentState::hovered, 230 }, { ComponentState::pressed, 255 },
                           { ComponentState::disabled, 128 } };

    for (const auto& c : cases)
        EXPECT_NEAR (centre (blue, c.state, false).getAlpha(), c.alpha, 1) << (int) c.state;

    // Pressed is the fully opaque state, so the channels read back without the rounding that
    // premultiplied storage adds at lower alpha. The blue starts at saturation (153 - 51) / 153 =
    // 0.67 and has room for the rise of 0.1.
    const auto plain = centre (blue, ComponentState::pressed, false);
    const auto focused = centre (blue, ComponentState::pressed, true);
    EXPECT_GT (focused.getSaturation(), plain.getSaturation() + 0.1f);
    EXPECT_NEAR (focused.getHue(), plain.getHue(), 0.02f);

    // A grey has saturation 0, and scaling 0 changes nothing, so focus has to leave it identical;
    // adding a fixed amount would tint it.
    const juce::Colour grey (0xff606060);
    EXPECT_EQ (centre (grey, ComponentState::pressed, true), centre (grey, ComponentState::pressed, false));
}

// The in-house outline: white at alpha 26 by default, else the property of the toggle state,
// "outlineWidth" pixels wide inside the bounds.
TEST (CorvantLookAndFeel, ButtonOutlineFollowsToggleStateAndWidth)
{
    CorvantLookAndFeel lf;
    juce::TextButton button ("b");
    button.setSize (40, 20);

    const auto edge = [&]
    {
        return paintImage (40, 20, [&] (juce::Graphics& g)
                           { lf.drawButtonBackground (g, button, juce::Colours::transparentBlack, ComponentState::pressed, false); })
            .getPixelAt (0, 10);
    };

    EXPECT_TRUE (near (edge(), juce::Colour (0x1affffff), 2)) << edge().toDisplayString (true);

    button.getProperties().set ("outlineWidth", 3);
    // Both notations are parsed with alpha first: this one with a hash sign, the on-colour further
    // down with 0x. At a width of 3 pixels column 0 is fully covered, so exact equality is
    // possible.
    button.getProperties().set ("buttonOffOutlineColour", "#FF00FF00");
    EXPECT_EQ (edge().getARGB(), 0xff00ff00u);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (edge(), juce::Colour (0x1affffff), 2)) << "no on-colour: the default while on";

    button.getProperties().set ("buttonOnOutlineColour", "0xffff0000");
    EXPECT_EQ (edge().getARGB(), 0xffff0000u);

    // Wider than the button: the stroke shrinks to nothing but the fill stays.
    button.getProperties().set ("outlineWidth", 50);
    EXPECT_NO_FATAL_FAILURE (edge());
}

TYPED_TEST (ProductLook, ButtonFontHeightIsCappedUnlessTheButtonNamesAFont)
{
    juce::TextButton button ("Play");
    EXPECT_FLOAT_EQ (this->lf.getTextButtonFont (button, 30).getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (this->lf.getTextButtonFont (button, 12).getHeight(), 9.0f);

    const auto width = this->lf.getTextButtonWidthToFitText (button, 12);
    EXPECT_EQ (width, (int) std::ceil (this->lf.getTextButtonFont (button, 12).getStringWidthFloat ("Play")) + 12);

    // A named font wins over both the height rule and the cap: 20 comes back even for a button
    // only 10 pixels high.
    button.getProperties().set ("font", juce::Font (20.0f, juce::Font::bold).toString());
    EXPECT_FLOAT_EQ (this->lf.getTextButtonFont (button, 10).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (this->lf.getTextButtonFont (button, 60).getHeight(), 20.0f);
}

TYPED_TEST (ProductLook, ButtonTextNeedsRoomAndFadesWhenDisabled)
{
    auto& lf = this->lf;
    juce::TextButton button ("Oscillator");
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    const auto draw = [&] (int w, ComponentState state)
    {
        button.setSize (w, 24);
        return paintImage (w, 24, [&] (juce::Graphics& g) { lf.drawButtonText (g, button, state); });
    };

    EXPECT_EQ (maxAlpha (draw (120, ComponentState::normal)), 255);
    EXPECT_LE (maxAlpha (draw (120, ComponentState::disabled)), 128);
    EXPECT_EQ (maxAlpha (draw (8, ComponentState::normal)), 0) << "narrower than its indents: no text";
}

// Enabled text has a dark copy above it; disabled text is drawn once, without the copies.
TEST (Vantor2LookAndFeel, EmbossedTextOnlyWhenEnabled)
{
    Vantor2LookAndFeel lf;

    // Unpainted pixels are black too, so alpha must exceed 8 before brightness counts. White text
    // keeps brightness 1 even on its soft edges, which leaves the dark copy as the one source of a
    // hit.
    const auto hasDarkPixel = [&] (bool enabled)
    {
        const auto image = paintImage (80, 30, [&] (juce::Graphics& g)
                                       {
                                           g.setFont (20.0f);
                                           lf.drawEmbossedText (g, "Wave", juce::Colours::white, enabled, { 0, 0, 80, 30 },
                                                                juce::Justification::centred, true);
                                       });
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 8 && p.getBrightness() < 0.5f)
                    return true;
        return false;
    };

    EXPECT_TRUE (hasDarkPixel (true));
    EXPECT_FALSE (hasDarkPixel (false));
}

// Text editors draw no outline; pop-up menus use 13 pixels; only the in-house look reads a combo
// box's own "font".
TYPED_TEST (ProductLook, EditorsMenusAndComboBoxFonts)
{
    auto& lf = this->lf;
    juce::TextEditor editor;
    editor.setSize (50, 20);
    EXPECT_EQ (maxAlpha (paintImage (50, 20, [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 50, 20, editor); })), 0);

    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 13.0f);

    juce::ComboBox box;
    box.setSize (80, 30);
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 15.0f);

    box.getProperties().set ("font", juce::Font (20.0f).toString());
    const bool inHouse = std::is_same_v<TypeParam, CorvantLookAndFeel>;
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), inHouse ? 20.0f : 15.0f);
}

//==============================================================================
TEST (LookAndFeelDrawing, FileNamesLoseTheirSuffixUnlessAsked)
{
    struct Case { const char* name; bool showSuffix; const char* shown; };
    // Only the part from the last dot on is dropped, so "Pad.layer.wav" keeps "Pad.layer". The
    // rule sees just the name: "Samples.old" is shortened whether or not it is a folder.
    const Case cases[] = { { "Lead.wav", false, "Lead" }, { "Pad.layer.wav", false, "Pad.layer" }, { "README", false, "README" },
                           { "Samples.old", false, "Samples" }, { "Lead.wav", true, "Lead.wav" },
                           { "Pad.layer.wav", true, "Pad.layer.wav" } };

    for (const auto& c : cases)
        EXPECT_EQ (lookandfeel::getShownFileName (c.name, c.showSuffix), c.shown) << c.name;
}

namespace
{
struct TestFileList : public juce::Component, public juce::DirectoryContentsDisplayComponent
{
    // Base classes are built before members, so contents does not exist yet here and the base may
    // do no more than keep the reference.
    TestFileList() : juce::DirectoryContentsDisplayComponent (contents) {}

    int getNumSelectedFiles() const override { return 0; }
    juce::File getSelectedFile (int) const override { return {}; }
    void deselectAllFiles() override {}
    void scrollToTop() override {}
    void setSelectedFile (const juce::File&) override {}

    juce::TimeSliceThread thread { "idle" };
    juce::DirectoryContentsList contents { nullptr, thread };
};
} // namespace

// Size and date only on file rows wider than 450 pixels; "showSuffix" shows the whole name.
TYPED_TEST (ProductLook, FileRowsShowDetailsWhenWideEnough)
{
    auto& lf = this->lf;
    TestFileList list;
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::white);

    const auto draw = [&] (int width, const juce::String& name, bool directory)
    {
        return paintImage (width, 20, [&] (juce::Graphics& g)
                           { lf.drawFileBrowserRow (g, width, 20, {}, name, nullptr, "12 KB", "1 Jan 2026", directory, false, 0, list); });
    };

    // Fits a row of 500 pixels, where 350 is 0.7 of the width. The same area lies inside the
    // 450-pixel image, so an empty result there means the column was left out, not cut off; 450
    // itself still counts as narrow.
    const juce::Rectangle<int> sizeColumn (350, 0, 42, 20);
    EXPECT_GT (maxAlpha (draw (500, "Lead.wav", false), sizeColumn), 0);
    EXPECT_EQ (maxAlpha (draw (450, "Lead.wav", false), sizeColumn), 0);
    EXPECT_EQ (maxAlpha (draw (500, "Samples", true), sizeColumn), 0) << "folders show only their name";

    const auto rightmost = [] (const juce::Image& image)
    {
        for (int x = image.getWidth(); --x >= 0;)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return x;
        return -1;
    };

    const int cut = rightmost (draw (300, "Pad.layer.wav", false));
    list.getProperties().set ("showSuffix", true);
    EXPECT_GT (rightmost (draw (300, "Pad.layer.wav", false)), cut + 10);
}

// The triangle keeps the label colour on any background; hovering raises its alpha.
TYPED_TEST (ProductLook, TreeTrianglesIgnoreTheBackground)
{
    auto& lf = this->lf;
    const auto draw = [&] (juce::Colour background, bool over)
    {
        return paintImage (20, 20, [&] (juce::Graphics& g) { lf.drawTreeviewPlusMinusBox (g, { 0, 0, 20, 20 }, background, true, over); });
    };

    const auto onRed = draw (juce::Colours::red, false);
    const auto onBlue = draw (juce::Colours::blue, false);
    EXPECT_NEAR (maxAlpha (onRed), 77, 1);
    EXPECT_NEAR (maxAlpha (draw (juce::Colours::red, true)), 128, 1);
    EXPECT_EQ (onRed.getPixelAt (10, 9), onBlue.getPixelAt (10, 9));
    // At alpha 77 one premultiplied step is worth 255 / 77 = 3.3 in a channel, so the tint is
    // compared with a tolerance of 3 and alpha is set aside.
    EXPECT_TRUE (near (onRed.getPixelAt (10, 9).withAlpha (1.0f), lf.findColour (juce::Label::textColourId).withAlpha (1.0f), 3));
}

// Wash: pressed beats hovered; sort arrow in the strip at the right, up when forwards.
TYPED_TEST (ProductLook, TableHeaderColumns)
{
    auto& lf = this->lf;
    juce::TableHeaderComponent header;

    const auto draw = [&] (bool over, bool down, int flags)
    {
        return paintImage (100, 20, [&] (juce::Graphics& g) { lf.drawTableHeaderColumn (g, header, "", 1, 100, 20, over, down, flags); });
    };

    // The column name is blank and no sort flag is set, so the corner pixel holds the wash alone.
    EXPECT_EQ (draw (true, true, 0).getPixelAt (1, 1).getARGB(), 0x4cffffffu);
    EXPECT_EQ (draw (true, false, 0).getPixelAt (1, 1).getARGB(), 0x26ffffffu);
    EXPECT_EQ (draw (false, false, 0).getPixelAt (1, 1).getAlpha(), 0);

    // Strip (88, 2, 6, 16): the triangle 6 wide and 4.8 high, centred on y = 10.
    const auto up = draw (false, false, juce::TableHeaderComponent::sortedForwards);
    // The triangle spans y = 7.6 to 12.4. Pointing up, it is about 4.9 wide at y = 11.5 and covers
    // column 89; at y = 8.5 it is only 1.1 wide about x = 91. Sorting backwards mirrors both
    // readings.
    EXPECT_GT (up.getPixelAt (89, 11).getAlpha(), 140);
    EXPECT_EQ (up.getPixelAt (89, 8).getAlpha(), 0);
    EXPECT_EQ (maxAlpha (up, { 0, 0, 87, 20 }), 0);

    const auto down = draw (false, false, juce::TableHeaderComponent::sortedBackwards);
    EXPECT_GT (down.getPixelAt (89, 8).getAlpha(), 140);
    EXPECT_EQ (down.getPixelAt (89, 11).getAlpha(), 0);
}
