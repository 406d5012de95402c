/*
 * Defines the light scheme by filling a colour table in the constructor and fetching its artwork
 * from the shared drawings by index.
 */
#include "LightPluginLookAndFeel.h"

#include "FrameColourScheme.h"
#include "PluginLookAndFeelInstances.h"

namespace brackvane::plugins
{

LightPluginLookAndFeel::LightPluginLookAndFeel()
{
    // The values follow the field order of FrameColourScheme, twelve colours and then the tooltip
    // flag, so reordering those fields would silently swap colours.
    FrameColourScheme { 0xffd8d9dc, 0xfff2f3f4, 0x1f000000, 0x7a000000, 0xcc000000, 0xcc000000, 0xcc000000, 0x66000000,
                        0x33000000, 0x14000000, 0xf7ffffff, 0x214dc3ff, true }
        .apply (*this);
}

juce::Drawable* LightPluginLookAndFeel::getLogo() { return PluginLookAndFeelInstances::getDrawing (0); }
juce::Drawable* LightPluginLookAndFeel::getKnobImage() { return PluginLookAndFeelInstances::getDrawing (1); }
juce::Drawable* LightPluginLookAndFeel::getThumbImage() { return PluginLookAndFeelInstances::getDrawing (2); }

} // namespace brackvane::plugins
