#pragma once

#include "DarkPluginLookAndFeel.h"
#include "FrameIcons.h"
#include "LightPluginLookAndFeel.h"

#include <memory>

namespace brackvane::plugins
{

/** The process's two frame look-and-feels and their icon set, made on first request (from any
    thread) and deleted at shut-down. */
class PluginLookAndFeelInstances : public juce::DeletedAtShutdown
{
public:
    ~PluginLookAndFeelInstances() override;

    /** The holder, made on first use; null only for a nested request made while it is being
        made on this thread. */
    static PluginLookAndFeelInstances* getInstance();

    /** A drawing of the icon set, or null. */
    static juce::Drawable* getDrawing (int index);

    std::unique_ptr<DarkPluginLookAndFeel> dark;
    std::unique_ptr<LightPluginLookAndFeel> light;
    std::unique_ptr<FrameIcons> icons;

private:
    PluginLookAndFeelInstances();
};

/** The process's dark look-and-feel when `dark`, else the light one. */
PluginLookAndFeel& getPluginLookAndFeel (bool dark);

} // namespace brackvane::plugins
