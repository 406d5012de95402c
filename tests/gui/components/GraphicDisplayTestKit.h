#pragma once

#include "gui/components/GraphicDisplayComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vantor_test
{

/** Paints a component into an ARGB image at a scale (cleared to transparent black). */
inline juce::Image paintDisplay (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (c.getWidth() * scale)),
                       juce::jmax (1, juce::roundToInt (c.getHeight() * scale)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

/** The rows of a column whose alpha is above the threshold: [first, last], or {-1, -1}. */
inline std::pair<int, int> litRows (const juce::Image& image, int x, int alphaThreshold = 40)
{
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
        {
            if (first < 0)
                first = y;
            last = y;
        }

    return { first, last };
}

/** The points of a path, in order. */
inline std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });

    return points;
}

/** Records the display's notifications as "begin id", "value id v", "end id". */
struct RecordingDisplayListener : corvant::GraphicDisplayComponent::Listener
{
    void displayValueChanged (corvant::GraphicDisplayComponent*, int id, float value) override
    {
        calls.push_back ("value " + std::to_string (id) + " " + juce::String (value, 3).toStdString());

        if (onValue)
            onValue();
    }

    void displayDragStarted (corvant::GraphicDisplayComponent*, int id) override { calls.push_back ("begin " + std::to_string (id)); }
    void displayDragEnded (corvant::GraphicDisplayComponent*, int id) override { calls.push_back ("end " + std::to_string (id)); }

    std::vector<std::string> calls;
    std::function<void()> onValue;
};

} // namespace vantor_test
