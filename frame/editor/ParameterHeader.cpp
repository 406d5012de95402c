/*
 * Builds a row of toggle buttons that act as tabs and places them by justification. A click and a
 * call from outside both go through setSelected, which toggles the buttons and then calls
 * onChange. Flags other than the three tested in resized leave the buttons where they are.
 */
#include "ParameterHeader.h"

#include "PluginEditorButton.h"

namespace brackvane::plugins
{

ParameterHeader::ParameterHeader (const juce::StringArray& names, const juce::Array<juce::Path>& icons, bool showIcons, float fontHeight)
{
    for (int i = 0; i < names.size(); ++i)
    {
        auto* button = new PluginEditorButton (names[i], PluginEditorButton::toggleStyle);
        buttons.add (button);
        button->setFontHeight (fontHeight);
        button->setIconOnLeft (true);

        if (showIcons && i < icons.size())
            button->setIcon (icons[i]);

        button->onClick = [this, i] { setSelected (i); };
        addAndMakeVisible (button);
    }
}

void ParameterHeader::setSelected (int index)
{
    selected = index;

    // Set silently: a notification would count as a click, run onClick and come back into this
    // method.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == index, juce::dontSendNotification);

    if (onChange)
        onChange (index);
}

void ParameterHeader::paint (juce::Graphics& g)
{
    g.fillAll (findColour (headerBackgroundColourId));
    g.setColour (findColour (headerLineColourId));
    g.fillRect (0, 0, getWidth(), 1);
}

void ParameterHeader::resized()
{
    // The width still free for buttons, less 8 pixels at each side.
    int a = juce::jmax (0, getWidth() - 16);
    const int y = (juce::jmax (0, getHeight() - 8) - buttonHeight) / 2 + 4;
    const auto flags = justification.getFlags();

    auto layOutFromLeft = [&] (int x) {
        for (auto* button : buttons)
        {
            // In a 200 pixel header with 80 pixel buttons, a starts at 184: two buttons get 80 at
            // x = 8 and 96, and a third only the 8 left.
            const int b = juce::jmin (a, buttonWidth);
            button->setBounds (x, y, b, buttonHeight);
            const int gap = juce::jmin (a - b, 8);
            x += b + gap;
            a -= b + gap;
        }
    };

    if (flags == juce::Justification::centredLeft)
    {
        layOutFromLeft (8);
    }
    else if (flags == juce::Justification::centredRight)
    {
        for (int i = buttons.size(); --i >= 0;)
        {
            const int b = juce::jmin (a, buttonWidth);
            // Works back from the right edge: 184 - 80 + 8 = 112, so the last button ends at 192
            // of 200.
            buttons[i]->setBounds (a - b + 8, y, b, buttonHeight);
            a -= b;
            a -= juce::jmin (a, 8);
        }
    }
    else if (flags == juce::Justification::centred)
    {
        const int total = buttons.size() * (buttonWidth + 8) - 8;
        const int offset = juce::jmin (a, (a - total) / 2);
        a -= offset;
        layOutFromLeft (offset + 8);
    }
}

} // namespace brackvane::plugins
