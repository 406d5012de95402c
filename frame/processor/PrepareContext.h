#pragma once

namespace brackvane::plugins
{

/** What a frame processor's prepare hook receives. */
struct PrepareContext
{
    double sampleRate;
    int maximumBlockSize;
};

} // namespace brackvane::plugins
