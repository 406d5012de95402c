#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvant
{

/** A group frame rendered once into an image at the physical pixel scale of the context it is
    drawn on, kept on the group component (its "cached" property) and drawn again from the image.

    It renders again only when the group's size in physical pixels, its title or its title
    position changes; colours, the enabled state and the group's look properties are not watched.
    The scale of the last draw is kept for inspection. Message thread only.
*/
class GroupImageCache : public juce::ReferenceCountedObject
{
public:
    /** Paints the frame and title at the group's logical size on a context. */
    using Painter = std::function<void (juce::Graphics&)>;

    juce::String title;
    int position = juce::Justification::centredLeft;
    float scale = 0.0f;
    juce::Image image;

    /** Renders when needed, then draws the image scaled back to w x h. A group of zero pixels
        draws nothing. */
    void drawCached (juce::Graphics& g, int width, int height, const juce::String& titleText, juce::Justification titlePosition,
                     const Painter& paint);
};

/** The group's cache of type T from its "cached" property; a new one (replacing any other
    value) when it holds none of that type. */
template <typename T>
T& getOrCreateGroupCache (juce::Component& group)
{
    static const juce::Identifier cached ("cached");
    auto& properties = group.getProperties();

    if (auto* existing = dynamic_cast<T*> (properties[cached].getObject()))
        return *existing;

    auto* created = new T();
    properties.set (cached, juce::var (created));
    return *created;
}

/** A group's frame: nothing at zero size; painted directly when the outline colour is fully
    transparent (no cache is made); else through the group's cache of type T (its `draw`). */
template <typename T, typename Paint>
void drawGroupOutlineCached (juce::Graphics& g, int w, int h, const juce::String& text, const juce::Justification& position,
                             juce::GroupComponent& group, Paint&& paint)
{
    if (w <= 0 || h <= 0)
        return;

    if (group.findColour (juce::GroupComponent::outlineColourId).getAlpha() == 0)
        paint (g, w, h, text, position, group);
    else
        getOrCreateGroupCache<T> (group).draw (g, w, h, text, position, group);
}

} // namespace corvant
