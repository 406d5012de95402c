/*
 * Draws a slider by copying one frame out of a vertical film strip, and limits its clickable area
 * by the alpha of that strip. setImages stores a look per state, getState picks one, and both
 * paint and hitTest turn the value into a frame through getFrameOffset. That look-up also
 * refreshes the shared scale, which paint then uses to size the source rectangle.
 */
#include "ImageSlider.h"

#include <cmath>

namespace corvant
{

ImageSlider::ImageSlider (Morvex::Controller* controllerToUse, int parameterIndex)
    : PSlider (controllerToUse, parameterIndex)
{
    // The hovered and pressed strips show as soon as the mouse arrives or a button goes down.
    setRepaintsOnMouseActivity (true);
}

void ImageSlider::setImages (const juce::Image& normalImage, float normalOpacity, juce::Colour normalOverlay,
                             const juce::Image& overImage, float overOpacity, juce::Colour overOverlay,
                             const juce::Image& downImage, float downOpacity, juce::Colour downOverlay,
                             float hitTestAlphaThreshold)
{
    auto store = [] (Look& slot, const juce::Image& image, float opacity, juce::Colour overlay)
    {
        if (slot.image != image)
            slot.image = image;

        slot.opacity = opacity;
        slot.overlay = overlay;
    };

    store (normal, normalImage, normalOpacity, normalOverlay);
    store (over, overImage, overOpacity, overOverlay);
    store (down, downImage, downOpacity, downOverlay);

    // NaN fails the comparison and becomes 0 like a negative threshold. 0.5 is stored as 128; 1 is
    // stored as 255, which no alpha exceeds, so a strip with a frame then takes no hits.
    const float threshold = hitTestAlphaThreshold > 0.0f ? juce::jmin (hitTestAlphaThreshold, 1.0f) : 0.0f;
    alphaThreshold = (juce::uint8) std::lround (threshold * 255.0f);
    repaint();
}

ImageSlider::State ImageSlider::getState() const
{
    if (! isEnabled())
        return State::normal;

    // Goes through all pointers, so a press by a second mouse or finger counts too.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && source.isDragging())
            return State::down;

    return isMouseOver() ? State::over : State::normal;
}

int ImageSlider::getFrameCount (const juce::Image& image)
{
    if (! image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return 0;

    scale = (float) image.getWidth() / (float) getWidth();
    // A 100 x 1000 strip on a 50 x 50 slider has scale 2, is 500 high when scaled and holds 10
    // frames. A partial frame at the end is dropped.
    return (int) ((float) (int) ((float) image.getHeight() / scale) / (float) getHeight());
}

int ImageSlider::getFrameOffset (const juce::Image& image, float value)
{
    const int frames = getFrameCount (image);

    if (frames < 1)
        return 0;

    // Value 1 maps to the last frame, not past it. With 10 frames of 100 pixels, 0.5 gives 4.5,
    // rounded to index 5 and offset 500.
    const int index = (int) std::lround ((float) (frames - 1) * juce::jlimit (0.0f, 1.0f, value));
    return index * (image.getHeight() / frames);
}

void ImageSlider::paint (juce::Graphics& g)
{
    const auto& current = look (getState());
    const auto& image = current.image;

    // Has to come before the source size is worked out, because the call sets scale for this
    // strip.
    if (getFrameCount (image) < 1)
        return;

    const float opacity = isEnabled() ? current.opacity : current.opacity * 0.3f;
    const int sourceY = getFrameOffset (image, (float) getValue());
    const int sourceWidth = (int) ((float) getWidth() * scale), sourceHeight = (int) ((float) getHeight() * scale);

    // An opaque overlay would cover the frame completely, so the plain pass is skipped.
    if (! current.overlay.isOpaque())
    {
        g.setOpacity (opacity);
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, sourceY, sourceWidth, sourceHeight, false);
    }

    if (! current.overlay.isTransparent())
    {
        g.setColour (current.overlay);
        // The final true uses the frame's alpha as a mask for the overlay colour.
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, sourceY, sourceWidth, sourceHeight, true);
    }
}

bool ImageSlider::hitTest (int x, int y)
{
    if (alphaThreshold == 0)
        return true;

    const auto image = getCurrentImage();

    if (getFrameCount (image) < 1)
        return true;

    const int sourceY = y + getFrameOffset (image, (float) getValue());
    const auto alpha = x >= 0 && sourceY >= 0 && x < image.getWidth() && sourceY < image.getHeight()
                           ? image.getPixelAt (x, sourceY).getAlpha()
                           : (juce::uint8) 0;
    return alphaThreshold < alpha;
}

} // namespace corvant
