/*
 * Lays out the title bar in three zones: menu button and name at the left, program selector in the
 * middle, meters and badge at the right. Colours and font are copied from the look into the
 * children, so refreshLook() runs again whenever the look or the parent changes.
 */
#include "PluginEditorTitlebar.h"

#include "frame/lookandfeel/KnobVariantLookAndFeel.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

namespace brackvane::plugins
{

PluginEditorTitlebar::PluginEditorTitlebar (juce::AudioProcessor& processor, bool showMenuButton)
    : nameLabel ("name", processor.getName()),
      leftMeter ([] { return 0.0f; }, juce::NormalisableRange<float> (-60.0f, 0.0f)),
      rightMeter ([] { return 0.0f; }, juce::NormalisableRange<float> (-60.0f, 0.0f)),
      programSelector (processor)
{
    if (auto* holder = PluginLookAndFeelInstances::getInstance())
        menuButton.setIcon (holder->icons->paths[3]);

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);
    addChildComponent (menuButton);
    // resized() reads this visibility to reserve space, so showing or hiding the button later
    // needs a new layout.
    menuButton.setVisible (showMenuButton);
    addAndMakeVisible (programSelector);
    addAndMakeVisible (badge);
    // The selector does not read the name in its own constructor; without this call it would start
    // blank.
    programSelector.updateProgramName();
}

void PluginEditorTitlebar::refreshLook()
{
    auto& look = getLookAndFeel();

    // Under other looks nothing is touched, and colours or fonts set earlier stay.
    if (dynamic_cast<KnobVariantLookAndFeel*> (&look) == nullptr)
        return;

    for (auto* meter : { &leftMeter, &rightMeter })
    {
        meter->setOpaque (false);
        meter->setColour (GainMeter::lowColourId, look.findColour (PluginLookAndFeel::meterLowColourId));
        meter->setColour (GainMeter::middleColourId, look.findColour (KnobVariantLookAndFeel::variantMeterLowColourId));
        meter->setColour (GainMeter::highColourId, look.findColour (PluginLookAndFeel::meterHighColourId));
    }

    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&look))
        nameLabel.setFont (frameLook->frameFont.withHeight (21.0f));
}

void PluginEditorTitlebar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (titlebarBackgroundColourId));
    g.setColour (findColour (titlebarLineColourId));
    g.fillRect (0, 0, getWidth(), 1);
}

void PluginEditorTitlebar::resized()
{
    const int w = getWidth(), h = getHeight();
    const int third = juce::jmin (w, (int) ((float) w * 0.3333f));
    int start = 0, room = third;

    if (menuButton.isVisible())
    {
        const int m = juce::jmin (third, 33);
        menuButton.setBounds ((m - 19) / 2, (h - 19) / 2, 19, 19);
        start = m;
        room = third - m;
    }

    const auto textWidth = (int) std::ceil (nameLabel.getFont().getStringWidthFloat (nameLabel.getText()));
    // With the menu button and a width of 900, the name starts at 33 and gets at most 299 - 33 =
    // 266.
    nameLabel.setBounds (start, 0, juce::jmin (room, textWidth + 5), h);

    const int s = (int) ((float) w * 0.3333f);
    programSelector.setBounds ((w - s) / 2, 0, s, h);

    int x = w - juce::jmin (w, 8);
    const int b = juce::jmin (x, 92);
    x -= b;
    badge.setBounds (x, 0, b, h);

    x -= juce::jmin (x, 16);
    const int c = juce::jmin (x, 95);
    // At a width of 900, x is 784 and the meters start at 689. With less than 95 left they keep
    // their width and are centred on the space: 75 gives -10.
    const int left = x - c + (c - 95) / 2;
    leftMeter.setBounds (left, (h - 7) / 2, 95, 3);
    rightMeter.setBounds (left, (h - 7) / 2 + 4, 95, 3);
}

} // namespace brackvane::plugins
