#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** The play button of a ModSlider. It is a drag source: once the mouse has moved since a press,
    it starts one drag per press through the nearest DragAndDropContainer above it, with a
    snapshot of itself and its drag description; the press goes on as usual. While toggled on,
    its alpha follows a level l (0..1): 0.5 + l / 2; off, it is opaque. Message thread only. */
class ModSliderPlayButton : public juce::DrawableButton
{
public:
    ModSliderPlayButton();

    void setDragDescription (const juce::var& description) { dragDescription = description; }
    const juce::var& getDragDescription() const noexcept { return dragDescription; }

    /** Stores the level (clamped to 0..1; not finite reads as 0) and applies the alpha. */
    void setLevel (float level);
    float getLevel() const noexcept { return level; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

protected:
    /** Hands the drag to the container; the image is a snapshot of the button. */
    virtual void startDrag (juce::DragAndDropContainer& container, const juce::MouseEvent& e);

    void clicked() override;
    void buttonStateChanged() override;

private:
    void updateAlpha();

    juce::var dragDescription;
    float level = 0.0f;
    bool draggedThisPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSliderPlayButton)
};

} // namespace corvant
