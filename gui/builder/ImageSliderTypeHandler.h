#pragma once

#include "ParameterSliderTypeHandler.h"

namespace corvant
{

/** Handler of "imageslider": an ImageSlider bound like a parameter slider, drawn from the named
    film strips of its "normalImage", "overImage" and "downImage", with per-state opacities
    (default 1) and overlay colours (default transparent) and a "hitTestAlphaThreshold" (0..1,
    default 0: the whole rectangle takes clicks). Unknown image names draw nothing in that
    state. None without a controller. */
class ImageSliderTypeHandler : public ParameterSliderTypeHandler
{
public:
    ImageSliderTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier overImage { "overImage" }, downImage { "downImage" },
        normalImageOpacity { "normalImageOpacity" }, overImageOpacity { "overImageOpacity" },
        downImageOpacity { "downImageOpacity" }, normalImageColourOverlay { "normalImageColourOverlay" },
        overImageColourOverlay { "overImageColourOverlay" }, downImageColourOverlay { "downImageColourOverlay" },
        hitTestAlphaThreshold { "hitTestAlphaThreshold" };
};

} // namespace corvant
