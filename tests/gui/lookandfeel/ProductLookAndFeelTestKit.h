#pragma once

#include "gui/lookandfeel/CorvantLookAndFeel.h"
#include "gui/lookandfeel/Vantor2LookAndFeel.h"

#include <gtest/gtest.h>

namespace corvant::testing
{

/** Paints into a fresh transparent ARGB image, optionally under a scale transform. */
template <typename Paint>
juce::Image paintImage (int width, int height, Paint&& paint, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);

        if (scale != 1.0f)
            g.addTransform (juce::AffineTransform::scale (scale));

        paint (g);
    }
    return image;
}

/** The highest alpha in the area (the whole image when empty). */
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int best = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());

    return best;
}

/** True when two colours differ by at most `tolerance` in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** A look-and-feel of each product class, for behaviour the two share. */
template <typename LookAndFeel>
struct ProductLook : public ::testing::Test
{
    LookAndFeel lf;
};

using ProductLooks = ::testing::Types<CorvantLookAndFeel, Vantor2LookAndFeel>;

} // namespace corvant::testing
