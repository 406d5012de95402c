#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** A container whose children all cover its whole area. */
class FillContainer : public juce::Component
{
public:
    juce::Component* mainChild = nullptr;
    juce::Array<juce::Component*> children;

    void resized() override
    {
        if (mainChild != nullptr)
            mainChild->setBounds (getLocalBounds());

        for (auto* child : children)
            if (child != nullptr)
                child->setBounds (getLocalBounds());
    }
};

} // namespace brackvane::plugins
