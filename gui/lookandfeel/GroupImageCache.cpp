/*
 * Draws a group frame from a stored image sized in physical pixels and calls the painter again
 * only when that size, the title or the position differs.
 */
#include "gui/lookandfeel/GroupImageCache.h"

#include <cmath>

namespace corvant
{

void GroupImageCache::drawCached (juce::Graphics& g, int width, int height, const juce::String& titleText,
                                  juce::Justification titlePosition, const Painter& paint)
{
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Rounding up keeps a partly covered last pixel: 101 units at scale 1.25 give 126.25, so 127
    // pixels.
    const int pixelWidth = (int) std::ceil ((float) width * scale);
    const int pixelHeight = (int) std::ceil ((float) height * scale);

    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;

    const bool reusable = image.isValid() && image.getWidth() == pixelWidth && image.getHeight() == pixelHeight
                          && title == titleText && position == titlePosition.getFlags();

    if (! reusable)
    {
        title = titleText;
        position = titlePosition.getFlags();
        image = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::NativeImageType());

        juce::Graphics imageGraphics (image);

        if (scale != 1.0f)
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));

        paint (imageGraphics);
    }

    // Dividing by the rounded pixel size, here 101 / 127 rather than 1 / 1.25, makes the image
    // fill exactly the group's logical size.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) width / (float) pixelWidth,
                                                                 (float) height / (float) pixelHeight));
}

} // namespace corvant
