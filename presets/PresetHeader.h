#pragma once

#include "PresetBrowser.h"
#include "utilities/ToggleShapeButton.h"
#include "utilities/ValueChangedCallback.h"

/** The strip above the preset list: a star bound to the favourites-only value and the label
    "Show only favourites". A click anywhere on the strip (not a drag) toggles the star. */
class PresetHeader : public juce::Component
{
public:
    PresetHeader (brackvane_utilities::PresetBrowser& browser, juce::Value favouritesOnly);
    ~PresetHeader() override;

    brackvane_utilities::ToggleShapeButton& getStar() noexcept { return star; }
    juce::Label& getLabel() noexcept { return label; }

    void mouseUp (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void favouritesOnlyChanged();

    brackvane_utilities::PresetBrowser& browser;
    juce::Label label;
    brackvane_utilities::ToggleShapeButton star;
    brackvane_utilities::ValueChangedCallback favouritesOnlyWatcher;
};
