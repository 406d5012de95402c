/*
 * Declares a look that differs from its base only in its colours and three images.
 */
#pragma once

#include "PluginLookAndFeel.h"

namespace brackvane::plugins
{

/** The frame's dark scheme. */
class DarkPluginLookAndFeel : public PluginLookAndFeel
{
public:
    DarkPluginLookAndFeel();

    juce::Drawable* getLogo() override;
    juce::Drawable* getKnobImage() override;
    juce::Drawable* getThumbImage() override;
};

} // namespace brackvane::plugins
