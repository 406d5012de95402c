#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** The colours in which the light and dark schemes differ; everything else both share. */
struct FrameColourScheme
{
    juce::uint32 backgroundTop, backgroundBottom, separator, edge, strongText, groupText, text, scaleText,
        disabledValueText, faint, popupBackground, popupHighlightedBackground;
    bool tooltipTextIsSchemeText;   ///< else the constant green 0xff008000

    /** Sets the whole colour table on a look-and-feel, sources before their copies. */
    void apply (juce::LookAndFeel& lf) const;
};

} // namespace brackvane::plugins
