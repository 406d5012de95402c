/*
 * Pairs a light colour table, set at construction, with overrides that supply the matching logo,
 * knob and thumb.
 */
#pragma once

#include "PluginLookAndFeel.h"

namespace brackvane::plugins
{

/** The frame's light scheme. */
class LightPluginLookAndFeel : public PluginLookAndFeel
{
public:
    LightPluginLookAndFeel();

    juce::Drawable* getLogo() override;
    juce::Drawable* getKnobImage() override;
    juce::Drawable* getThumbImage() override;
};

} // namespace brackvane::plugins
