/*
 * Keeps the star, the favourites-only value and the preset list in step. The star's toggle state
 * and the watcher both refer to the same value source, so a click on the star or a change made
 * elsewhere ends in favouritesOnlyChanged, which refreshes the browser and recolours the star.
 */
#include "PresetHeader.h"

#include "PresetBrowserComponent.h"
#include "PresetBrowserIcons.h"
#include "utilities/FindLookAndFeelMethods.h"

using namespace brackvane_utilities;

PresetHeader::PresetHeader (PresetBrowser& b, juce::Value favouritesOnly)
    : browser (b),
      star (getPresetBrowserIconPath (PresetBrowserIcons::starOutline), getPresetBrowserIconPath (PresetBrowserIcons::star))
{
    star.setClickingTogglesState (true);
    // Lets clicks on the text reach this component's mouseUp.
    label.setInterceptsMouseClicks (false, false);
    label.setText (TRANS ("Show only favourites"), juce::dontSendNotification);

    // Has to come before lookAndFeelChanged below, which picks colours from the toggle state.
    star.getToggleStateValue().referTo (favouritesOnly);
    star.setBorder (juce::BorderSize<int> (3));
    star.updateShape();

    favouritesOnlyWatcher.value.referTo (favouritesOnly);
    favouritesOnlyWatcher.function = [this] (juce::Value&) { favouritesOnlyChanged(); };

    addAndMakeVisible (star);
    addAndMakeVisible (label);
    lookAndFeelChanged();
}

PresetHeader::~PresetHeader() = default;

void PresetHeader::favouritesOnlyChanged()
{
    browser.refresh();
    // The outline and normal colours are worked out from the state at the time of the call, so
    // they must be set again after each toggle.
    lookAndFeelChanged();
}

void PresetHeader::mouseUp (const juce::MouseEvent& e)
{
    // Clicks on the star itself are handled by the star and don't arrive here, so one click can't
    // toggle it twice.
    if (! e.mouseWasDraggedSinceMouseDown())
        star.triggerClick();
}

void PresetHeader::lookAndFeelChanged()
{
    const bool on = star.getToggleState();

    label.setColour (juce::Label::textColourId, findColour (PresetBrowserComponent::headerTextColourId));
    star.setOutline (findColour (PresetBrowserComponent::buttonFillColourId), on ? 0.5f : 0.0f);

    const auto off = findColour (PresetBrowserComponent::buttonFillColourId, true);
    const auto onColour = findColour (PresetBrowserComponent::favouriteIconOnFillColourId, true);
    // While on, both colour sets hold the favourite colour, each at 80% and 50% of its alpha for
    // the second and third states.
    const auto normal = on ? onColour : off;
    star.setColours (normal, normal.withMultipliedAlpha (0.8f), normal.withMultipliedAlpha (0.5f));
    star.setOnColours (onColour, onColour.withMultipliedAlpha (0.8f), onColour.withMultipliedAlpha (0.5f));
    star.shouldUseOnColours (true);
    repaint();
}

void PresetHeader::paint (juce::Graphics& g)
{
    const auto colour = findColour (PresetBrowserComponent::presetHeaderBackgroundColourId, true);

    if (auto* methods = PresetBrowser::findMethods (this))
        methods->fillWithColour (g, *this, colour);
    else
        g.fillAll (colour);
}

void PresetHeader::resized()
{
    // At 200 x 24 the star gets 24 and the label 176; a strip narrower than its height leaves the
    // label no width.
    const int s = std::min (getWidth(), getHeight());
    star.setBounds (0, 0, s, getHeight());
    label.setBounds (s, 0, getWidth() - s, getHeight());
}
