/*
 * Writes a whole colour scheme into a look-and-feel. The frame's own ids come first, partly from
 * the scheme's fields and partly from constants shared by all schemes; the ids of the JUCE widgets
 * follow and are largely derived from them. Derived colours are read back from the look itself, so
 * the order of the calls matters.
 */
#include "FrameColourScheme.h"

#include "FrameColourIds.h"
#include "PluginLookAndFeel.h"

namespace brackvane::plugins
{

void FrameColourScheme::apply (juce::LookAndFeel& lf) const
{
    using L = PluginLookAndFeel;
    const auto set = [&lf] (int id, juce::Colour c) { lf.setColour (id, c); };
    // Reads what has been set so far. An id must be set above the line that gets it, or JUCE falls
    // back to black instead of the scheme's colour.
    const auto get = [&lf] (int id) { return lf.findColour (id); };
    // Alpha 0 makes this invisible, so text boxes and combo boxes let the background behind them
    // show through.
    const juce::Colour transparentWhite (0x00ffffff);

    set (L::buttonBackgroundColourId, juce::Colour (0xff131624));
    set (L::backgroundTopColourId, juce::Colour (backgroundTop));
    set (L::backgroundBottomColourId, juce::Colour (backgroundBottom));
    set (L::separatorColourId, juce::Colour (separator));
    set (L::edgeColourId, juce::Colour (edge));
    set (L::strongTextColourId, juce::Colour (strongText));
    set (L::groupFillColourId, juce::Colour (0x13ffffff));
    set (L::groupTextColourId, juce::Colour (groupText));
    set (L::valueTextColourId, juce::Colour (0xcc4dc3ff));
    set (L::textColourId, juce::Colour (text));
    set (L::disabledValueTextColourId, juce::Colour (disabledValueText));
    set (L::scaleTextColourId, juce::Colour (scaleText));
    // Colours are written as alpha, red, green, blue: this is the value text's blue with alpha
    // 0x66 (40 %) instead of 0xcc (80 %).
    set (L::valueDimColourId, juce::Colour (0x664dc3ff));
    set (L::waveformColourId, juce::Colour (0xcc4dc3ff));
    set (L::faintColourId, juce::Colour (faint));
    set (L::purpleColourId, juce::Colour (0xcc9d62d9));
    set (L::redColourId, juce::Colour (0xccff4c4c));
    set (L::greenColourId, juce::Colour (0xcc41d980));
    set (L::blueColourId, juce::Colour (0xcc4c88ff));

    for (int i = 0; i < 8; ++i)
        set (L::hueColourId + i, juce::Colour::fromHSV ((float) i * 0.11111111f, 0.702f, 1.0f, 1.0f).withAlpha ((juce::uint8) 204));

    set (L::toggleOnColourId, juce::Colour (0xfff39c12));
    set (L::meterLowColourId, juce::Colour (0xff16a085));
    set (L::progressColourId, juce::Colour (0xff2980b9));
    set (L::meterHighColourId, juce::Colour (0xffc0392b));

    set (spectrum_grid_colour_ids::backgroundColourId, transparentWhite);
    set (spectrum_grid_colour_ids::gridLineColourId, get (L::edgeColourId));
    set (spectrum_grid_colour_ids::textColourId, get (L::textColourId));

    set (juce::ScrollBar::thumbColourId, juce::Colour (0xffdddddd));
    set (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (0x331111ee));
    set (juce::TextEditor::textColourId, get (L::valueTextColourId));
    set (juce::TextEditor::backgroundColourId, transparentWhite);
    set (juce::TextEditor::outlineColourId, transparentWhite);
    set (juce::TextEditor::focusedOutlineColourId, transparentWhite);
    set (juce::TextEditor::shadowColourId, transparentWhite);
    set (juce::TextEditor::highlightColourId, juce::Colour (0x334dc3ff));
    set (juce::TextEditor::highlightedTextColourId, juce::Colour (0xccffffff));
    set (juce::CaretComponent::caretColourId, get (L::valueTextColourId));
    // Slightly lighter than the frame's button background, so a text button stands out from it.
    set (juce::TextButton::buttonColourId, get (L::buttonBackgroundColourId).brighter (0.05f));
    set (juce::TextButton::buttonOnColourId, get (L::toggleOnColourId));
    set (juce::TextButton::textColourOffId, L::contrastingTextColour (get (L::buttonBackgroundColourId), 0.5f));
    // Reads the on colour set just above; moved before that line, the contrast would be worked out
    // against the wrong colour.
    set (juce::TextButton::textColourOnId, L::contrastingTextColour (get (juce::TextButton::buttonOnColourId), 1.0f));
    set (juce::Label::textColourId, juce::Colour (text));
    set (juce::ListBox::backgroundColourId, juce::Colour (0xffeeeeee));
    set (juce::PopupMenu::textColourId, juce::Colour (text));
    set (juce::PopupMenu::backgroundColourId, juce::Colour (popupBackground));
    set (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (popupHighlightedBackground));
    set (juce::PopupMenu::highlightedTextColourId, juce::Colour (text));
    set (juce::ComboBox::backgroundColourId, transparentWhite);
    set (juce::ComboBox::outlineColourId, get (L::valueTextColourId));
    set (juce::ComboBox::textColourId, get (L::textColourId));
    set (juce::ComboBox::buttonColourId, get (L::textColourId));
    set (juce::ComboBox::arrowColourId, get (L::textColourId));
    set (juce::Slider::rotarySliderFillColourId, juce::Colour (0xcc4dc3ff));
    // The same blue at alpha 0x0d, about 5 %, keeps the track faint under the 80 % fill.
    set (juce::Slider::trackColourId, juce::Colour (0x0d4dc3ff));
    set (juce::Slider::thumbColourId, get (L::toggleOnColourId));
    set (juce::Slider::textBoxOutlineColourId, transparentWhite);
    // The outline takes the colour of the group's fill, so the border blends with it.
    set (juce::GroupComponent::outlineColourId, get (L::groupFillColourId));
    set (juce::GroupComponent::textColourId, get (L::groupTextColourId));
    set (juce::BubbleComponent::backgroundColourId, get (L::buttonBackgroundColourId));
    set (juce::BubbleComponent::outlineColourId, get (L::edgeColourId));
    // The one choice that depends on a flag: the scheme's text colour, or an opaque green that is
    // the same in all schemes.
    set (juce::TooltipWindow::textColourId, tooltipTextIsSchemeText ? get (L::textColourId) : juce::Colour (0xff008000));
    set (juce::AlertWindow::backgroundColourId, get (L::backgroundBottomColourId));
    set (juce::AlertWindow::textColourId, get (L::textColourId));
    set (juce::AlertWindow::outlineColourId, get (L::edgeColourId));

    // Replaces the plain text colour given to this id further up. The last call for an id wins, so
    // the grid's labels end up in the value colour.
    set (spectrum_grid_colour_ids::textColourId, get (L::valueTextColourId));
}

} // namespace brackvane::plugins
