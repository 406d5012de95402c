#pragma once

#include "PSlider.h"

namespace corvant
{

/** A parameter slider drawn from film strips: each image is a vertical strip of frames, one per
    slider position, scaled so its width fits the slider's. Separate strips, opacities and overlay
    colours serve the normal, hovered and pressed states; a disabled slider draws its normal strip
    at 0.3 of the normal opacity. An opaque overlay draws only the frame's silhouette in that
    colour, a translucent one draws it over the frame.

    With a hit-test threshold above 0, points where the frame's alpha is not above it are not the
    slider's. A strip shorter than one frame at the slider's size, and a slider of zero size, has
    no frame: nothing is drawn and every point hits.
*/
class ImageSlider : public PSlider
{
public:
    enum class State
    {
        normal,
        over,
        down
    };

    ImageSlider (Morvex::Controller* controller, int parameterIndex);

    /** Stores the strips (each only when it is another image), opacities, overlays and the
        threshold (0..1, kept as 0..255), and repaints. */
    void setImages (const juce::Image& normalImage, float normalOpacity, juce::Colour normalOverlay,
                    const juce::Image& overImage, float overOpacity, juce::Colour overOverlay,
                    const juce::Image& downImage, float downOpacity, juce::Colour downOverlay,
                    float hitTestAlphaThreshold);

    /** Pressed while enabled and some mouse button is down over it, hovered while enabled and the
        mouse is over it, else normal (also when disabled). */
    virtual State getState() const;

    juce::Image getImage (State state) const { return look (state).image; }
    float getOpacity (State state) const { return look (state).opacity; }
    juce::Colour getOverlay (State state) const { return look (state).overlay; }

    /** The strip of the current state. */
    juce::Image getCurrentImage() const { return getImage (getState()); }

    /** How many slider-sized frames the strip holds (0 for a null strip or a slider of zero size). */
    int getFrameCount (const juce::Image& image);

    /** The source y of the frame for the value; 0 when the strip has no frame. */
    int getFrameOffset (const juce::Image& image, float value);

    /** Source pixels per slider pixel, as of the last frame look-up. */
    float getScale() const noexcept { return scale; }

    juce::uint8 getHitTestAlphaThreshold() const noexcept { return alphaThreshold; }

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;

private:
    struct Look
    {
        juce::Image image;
        float opacity = 1.0f;
        juce::Colour overlay { 0x00000000 };
    };

    const Look& look (State state) const { return state == State::down ? down : state == State::over ? over : normal; }

    float scale = 1.0f;
    Look normal, over, down;
    juce::uint8 alphaThreshold = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};

} // namespace corvant
