#pragma once

#include "SliderTypeHandler.h"

namespace corvant
{

/** Handler of "parameterslider": a PSlider bound to the element's `index` and `part`, and the
    base of the label slider, slider display and level meter handlers.

    Like every parameter-bound handler it makes nothing without a controller. The element's
    settings that the slider and the look-and-feels read later are copied into the slider's
    properties ("inset", "showValueText", "spring", "variableDragMode", "centerFade",
    "showModulatedValue"); the value popup shows while dragging and hovering unless the style
    is a bar.
*/
class ParameterSliderTypeHandler : public SliderTypeHandler
{
public:
    explicit ParameterSliderTypeHandler (const juce::Identifier& elementName = "parameterslider");

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** Adds (or updates) a "soundsource" child that picks the modulation source of a Sound
        parameter: for an `index` "Sound X" (not "Sound Dest ...") without a `part`, bound to
        "Sound Source X" when the controller knows that parameter. */
    virtual void addSoundSourceButton (juce::ValueTree& node);

protected:
    /** A slider of that class made for the controller with the node's parameter (and any
        further constructor arguments), added to the parent and applied; none without a
        controller. */
    template <typename SliderType, typename... Extra>
    juce::Component* addBoundSlider (const juce::ValueTree& node, juce::Component* parent, Extra... extra)
    {
        auto* controller = getController();

        if (controller == nullptr)
            return nullptr;

        return addAndUpdate (std::make_unique<SliderType> (controller, getParameterIndex (node), extra...), node, parent);
    }

    const juce::Identifier neutralThumbColour { "neutralThumbColour" }, spring { "spring" },
        variableDragMode { "variableDragMode" }, rotarySliderFillColour { "rotarySliderFillColour" },
        centerFade { "centerFade" }, normalImage { "normalImage" }, normalImageOn { "normalImageOn" },
        disabledImage { "disabledImage" }, normalImageFillColour { "normalImageFillColour" },
        normalImageOnFillColour { "normalImageOnFillColour" }, disabledImageFillColour { "disabledImageFillColour" },
        backgroundOnColour { "backgroundOnColour" };
};

} // namespace corvant
