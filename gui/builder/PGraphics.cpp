/*
 * Builds both outlines in the constructor, the mark from seven straight-edged points closed back
 * to the origin, the cog through IconShapes.
 */
#include "PGraphics.h"

#include "IconShapes.h"

PGraphics::PGraphics()
{
    // A "V" mark, 38 by 52 units.
    mark.startNewSubPath (0.0f, 0.0f);
    mark.lineTo (12.0f, 0.0f);
    mark.lineTo (19.0f, 34.0f);
    mark.lineTo (26.0f, 0.0f);
    mark.lineTo (38.0f, 0.0f);
    mark.lineTo (24.0f, 52.0f);
    mark.lineTo (14.0f, 52.0f);
    mark.closeSubPath();

    cog = IconShapes::makeCog ({ 0.0f, 0.0f, 300.0f, 300.0f }, 0.78f, 0.45f);
}
