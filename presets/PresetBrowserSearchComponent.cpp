/*
 * Ties a text field to the browser's list: each edit refreshes the list and shows or hides the
 * clear button. Clearing goes through the editor as well, so typed and cleared text share one path
 * through searchTextChanged. Colours are pushed into the children by lookAndFeelChanged, which the
 * constructor also runs once for the first set.
 */
#include "PresetBrowserSearchComponent.h"

#include "PresetBrowserComponent.h"
#include "PresetBrowserIcons.h"
#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/GraphicsHelpers.h"

using namespace brackvane_utilities;

PresetBrowserSearchComponent::PresetBrowserSearchComponent (PresetBrowser& b)
    : browser (b)
{
    editor.setJustification (juce::Justification::centredLeft);
    editor.setFont (juce::Font (16.0f));
    searchButton.setShape (getPresetBrowserIconPath (PresetBrowserIcons::search), false, true, false);
    clearButton.setShape (getPresetBrowserIconPath (PresetBrowserIcons::clear), false, true, false);
    // The glyph is only decoration, so mouse clicks pass through it.
    searchButton.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (editor);
    addAndMakeVisible (searchButton);
    addAndMakeVisible (clearButton);
    // Has to follow addAndMakeVisible, which would show the button again; the field starts empty.
    clearButton.setVisible (false);

    editor.onTextChange = [this] { searchTextChanged(); };
    clearButton.clickFunction = [this] (const juce::ModifierKeys&) { clearSearch(); };

    lookAndFeelChanged();
}

PresetBrowserSearchComponent::~PresetBrowserSearchComponent() = default;

void PresetBrowserSearchComponent::searchTextChanged()
{
    browser.refreshList(); // the columns do not depend on the search text
    clearButton.setVisible (editor.getText().isNotEmpty());
}

void PresetBrowserSearchComponent::clearSearch()
{
    // Passing true makes the editor report the change, which runs searchTextChanged; without it
    // the list would stay filtered and the button visible.
    editor.setText ({}, true);
}

void PresetBrowserSearchComponent::setSearchButtonShape (const juce::Path& shape)
{
    searchButton.setShape (shape, false, true, false);
}

void PresetBrowserSearchComponent::setClearButtonShape (const juce::Path& shape)
{
    clearButton.setShape (shape, false, true, false);
}

void PresetBrowserSearchComponent::lookAndFeelChanged()
{
    const auto text = findColour (PresetBrowserComponent::textColourId, true);

    editor.setTextToShowWhenEmpty ("Search", text.withAlpha ((juce::uint8) 0x66));
    editor.setColour (juce::TextEditor::textColourId, text);
    // The text colour set above applies only to text added later, so text already typed is
    // recoloured here.
    editor.applyColourToAllText (text);
    const auto clear = getContrastingColour (text, 0.0f);
    editor.setColour (juce::TextEditor::backgroundColourId, clear);
    editor.setColour (juce::TextEditor::outlineColourId, clear);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, clear);

    const auto id = PresetBrowserComponent::searchButtonFillColourId;
    // The search fill colour is optional. It is looked up only when this component or its look and
    // feel defines it, since asking a look and feel for an undefined colour asserts; otherwise the
    // general button colour is used.
    const auto icon = isColourSpecified (id) || getLookAndFeel().isColourSpecified (id)
                          ? findColour (id)
                          : findColour (PresetBrowserComponent::buttonFillColourId, true);

    searchButton.setBaseColour (icon);
    clearButton.setBaseColour (icon);
}

void PresetBrowserSearchComponent::paint (juce::Graphics& g)
{
    const auto colour = findColour (PresetBrowserComponent::searchBackgroundColourId, true);

    if (auto* methods = PresetBrowser::findMethods (this))
        methods->drawSearchBackground (g, *this, colour, getLocalBounds());
    else
        g.fillAll (colour);
}

void PresetBrowserSearchComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int fontHeight = juce::roundToInt (editor.getFont().getHeight());
    const int pad = (h - fontHeight) / 2;

    searchButton.setBorder ({ pad, 2, pad, pad });
    clearButton.setBorder ({ pad, pad, pad, 2 });

    const int s1 = std::min (w, h);
    // The search button takes its width first, the clear button gets what is left, and the editor
    // the rest, so no width goes negative. At 200 x 30 they get 30, 30 and 140; at 40 x 30 they
    // get 30, 10 and 0.
    const int s2 = std::min (w - s1, h);
    searchButton.setBounds (0, 0, s1, h);
    clearButton.setBounds (w - s2, 0, s2, h);
    editor.setBounds (s1, 0, w - s1 - s2, h);
}
