#pragma once

namespace brackvane::plugins::frame_icon_data
{

constexpr int numPaths = 41;
constexpr int numDrawings = 15;

/** The icon paths as SVG path data in a 16 by 16 box; null for the loudspeaker, which is built
    in code. */
const char* pathData (int index) noexcept;

/** The drawings as SVG text. */
const char* drawingSvg (int index) noexcept;

} // namespace brackvane::plugins::frame_icon_data
