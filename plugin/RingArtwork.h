#pragma once

#include <string>

namespace Morvex
{

/** The ring control's art: SVG documents on a 465 x 465 canvas, drawn in opaque black with one
    red disc, made of simple shapes around the centre (232.7, 233.2). Layers 0-12 lie outside the
    ring band (radius 119 to 162.9), 13 is the red centre disc, 14-17 lie inside it and 18 is the
    band. */
namespace RingArtwork
{
    constexpr int numLayers = 19;

    /** The SVG document of a layer, 0 .. numLayers - 1; empty for any other index. */
    const std::string& getLayer (int index);

    /** Every layer in one document: the static composition. */
    const std::string& getComposition();
}

} // namespace Morvex
