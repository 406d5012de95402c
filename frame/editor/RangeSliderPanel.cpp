/*
 * Keeps a two-thumb slider and two parameters in step. The slider works in normalised values from
 * 0 to 1: parameter values are converted on the way in, and thumb positions go to the host as they
 * are. Nothing here listens to the parameters, so the owner calls updateFromParameters() when they
 * change.
 */
#include "RangeSliderPanel.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

RangeSliderPanel::RangeSliderPanel (juce::AudioProcessorValueTreeState& state, const juce::String& lowID, const juce::String& highID,
                                    const juce::String& captionText)
    : low (state, lowID), high (state, highID), caption ("caption", captionText)
{
    slider.setRange (0.0, 1.0);
    slider.addListener (this);
    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
    addAndMakeVisible (lowText);
    addAndMakeVisible (highText);
    updateFromParameters();
}

RangeSliderPanel::~RangeSliderPanel()
{
    slider.removeListener (this);
}

void RangeSliderPanel::updateFromParameters()
{
    const juce::ScopedValueSetter<bool> guard (updating, true);

    // Nudging lets the range jump: from 0.2-0.4 to 0.6-0.8, the new minimum first pushes the
    // maximum to 0.6. If the low value is above the high one, the maximum set last pulls the
    // minimum down to it.
    if (low.rawValue != nullptr)
        slider.setMinValue (low.range.convertTo0to1 (low.rawValue->load()), juce::dontSendNotification, true);
    if (high.rawValue != nullptr)
        slider.setMaxValue (high.range.convertTo0to1 (high.rawValue->load()), juce::dontSendNotification, true);
}

void RangeSliderPanel::sliderValueChanged (juce::Slider*)
{
    if (updating)
        return;

    if (low.parameter != nullptr)
        low.parameter->setValueNotifyingHost ((float) slider.getMinValue());
    if (high.parameter != nullptr)
        high.parameter->setValueNotifyingHost ((float) slider.getMaxValue());
}

void RangeSliderPanel::sliderDragStarted (juce::Slider*)
{
    // A change of either thumb sends both parameters, so both need an open gesture.
    for (auto* ref : { &low, &high })
        if (ref->parameter != nullptr)
            ref->parameter->beginChangeGesture();
}

void RangeSliderPanel::sliderDragEnded (juce::Slider*)
{
    for (auto* ref : { &low, &high })
        if (ref->parameter != nullptr)
            ref->parameter->endChangeGesture();
}

void RangeSliderPanel::lookAndFeelChanged()
{
    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        caption.setColour (juce::Label::textColourId, frameLook->findColour (PluginLookAndFeel::textColourId));
}

void RangeSliderPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = juce::jmin (h, h / 2);
    // At 200 by 100 the slider is at (3, 53), 194 by 44, and the label row starts at y 28. Below a
    // height of 43 that row begins above the panel.
    slider.setBounds (3, h - m + 3, juce::jmax (0, w - 6), juce::jmax (0, m - 6));

    // The slider is the content the caption and the two halves sit above.
    const auto content = slider.getBounds();
    const int x = content.getX(), y = content.getY(), cw = content.getWidth();
    caption.setBounds (x + 5, y - 25, cw - 5, 20);
    lowText.setBounds (x + 5, y - 25, cw / 2 - 5, 20);
    highText.setBounds (x + cw / 2, y - 25, cw / 2 - 5, 20);
}

} // namespace brackvane::plugins
