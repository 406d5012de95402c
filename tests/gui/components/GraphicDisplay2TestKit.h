#pragma once

#include "gui/components/GraphicDisplayComponent2.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace vantor_test
{

/** Records a second-family display's notifications as "begin id", "value id v", "end id". */
struct RecordingDisplay2Listener : corvant::GraphicDisplayComponent2::Listener
{
    void displayValueChanged (corvant::GraphicDisplayComponent2*, int id, float value) override
    {
        calls.push_back ("value " + std::to_string (id) + " " + juce::String (value, 3).toStdString());
    }

    void displayDragStarted (int id) override { calls.push_back ("begin " + std::to_string (id)); }
    void displayDragEnded (int id) override { calls.push_back ("end " + std::to_string (id)); }

    std::vector<std::string> calls;
};

/** A mouse event at a point with the keys and click count given. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, keys, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now,
                             clicks, false);
}

/** Press at a point, drag through the points with the same keys, release at the last. */
inline void dragThrough (juce::Component& c, std::initializer_list<juce::Point<float>> points,
                         juce::ModifierKeys keys = juce::ModifierKeys::leftButtonModifier)
{
    const auto first = *points.begin();
    c.mouseDown (mouseEventAt (c, first, keys));

    juce::Point<float> last = first;

    for (auto p : points)
    {
        if (p != first)
            c.mouseDrag (mouseEventAt (c, p, keys));
        last = p;
    }

    c.mouseUp (mouseEventAt (c, last, juce::ModifierKeys()));
}

} // namespace vantor_test
