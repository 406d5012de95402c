#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace brackvane::plugins
{

/** What the plain title bar's badges share: a menu icon, four arrows (plain and rounded) and the
    badge drawing itself, the only part a badge draws. */
struct BadgeDrawing
{
    BadgeDrawing();

    /** 0 menu (three bars), 1 and 2 triangles right and left, 3 to 6 rounded triangles right,
        left, up and down. */
    std::array<juce::Path, 7> paths;
    std::unique_ptr<juce::Drawable> drawing;
};

} // namespace brackvane::plugins
