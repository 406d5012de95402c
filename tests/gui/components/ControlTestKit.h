#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor_test
{

/** Counts the repaints that reach a component (its own and its children's) without a display:
    a repaint of a visible component ends in its cached image's invalidate. Installing it
    repaints once. Goes before the component. */
struct RepaintCounter
{
    explicit RepaintCounter (juce::Component& c) : component (c) { component.setCachedComponentImage (new Counting (count)); }
    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    struct Counting : juce::CachedComponentImage
    {
        explicit Counting (int& c) : counter (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++counter; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++counter; return false; }
        void releaseResources() override {}
        int& counter;
    };

    juce::Component& component;
    int count = 0;
};

/** A mouse event at a point of the component, with the keys given. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys keys = juce::ModifierKeys::leftButtonModifier,
                                 juce::Point<float> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, keys, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt, now, 1, at != downAt);
}

/** Whether the component itself takes mouse clicks. */
inline bool takesClicks (const juce::Component& c)
{
    bool self = true, children = true;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

/** The colour of the pixel at the centre of the area of an image. */
inline juce::Colour centreColour (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getPixelAt (area.getCentreX(), area.getCentreY());
}

} // namespace vantor_test
