/*
 * Fills the base look with the dark colours at construction and picks its own three drawings from
 * the shared instances.
 */
#include "DarkPluginLookAndFeel.h"

#include "FrameColourScheme.h"
#include "PluginLookAndFeelInstances.h"

namespace brackvane::plugins
{

DarkPluginLookAndFeel::DarkPluginLookAndFeel()
{
    // The values are matched by position, so their order matters. The closing false gives tooltips
    // a fixed green instead of the text colour.
    FrameColourScheme { 0xff1d2131, 0xff141725, 0x1a4dc3ff, 0x664dc3ff, 0xbfffffff, 0xbfffffff, 0xccffffff, 0x66ffffff,
                        0x1affffff, 0x14ffffff, 0xf70f121e, 0x334dc3ff, false }
        .apply (*this);
}

juce::Drawable* DarkPluginLookAndFeel::getLogo() { return PluginLookAndFeelInstances::getDrawing (3); }
juce::Drawable* DarkPluginLookAndFeel::getKnobImage() { return PluginLookAndFeelInstances::getDrawing (4); }
juce::Drawable* DarkPluginLookAndFeel::getThumbImage() { return PluginLookAndFeelInstances::getDrawing (5); }

} // namespace brackvane::plugins
