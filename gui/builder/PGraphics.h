#pragma once

#include <juce_graphics/juce_graphics.h>

/** The shared outline pair of the icon set: a mark of about 38 by 52 units (`mark`) and a cog
    wheel with eight teeth and a large round hole, 300 by 300 units (`cog`). Both use the
    non-zero winding rule. */
class PGraphics
{
public:
    PGraphics();

    juce::Path mark;
    juce::Path cog;
};
