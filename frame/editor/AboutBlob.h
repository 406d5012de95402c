#pragma once

namespace brackvane::plugins
{

/** A faint shape drifting behind the about text: where it is, and how it moves per tick. */
struct AboutBlob
{
    float x = 0.0f, y = 0.0f, scale = 1.0f, angle = 0.0f, alpha = 0.0f;
    float dx = 0.0f, dy = 0.0f, dscale = 0.0f, dangle = 0.0f, dalpha = 0.0f;
};

} // namespace brackvane::plugins
