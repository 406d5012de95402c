#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Morvex
{

/** How an engine reaches its host (the plug-in processor). Every operation has a default.

    engineParameterChanged and sendDisplayData are called on the audio thread and on the thread
    that builds a new instrument; an implementation must take those calls without blocking the
    audio thread (the processor queues them).
*/
class EngineListener
{
public:
    virtual ~EngineListener() = default;

    /** The plug-in's name; empty by default. */
    virtual juce::String getProductName() const { return {}; }

    /** The plug-in's version text; empty by default. */
    virtual juce::String getProductVersion() const { return {}; }

    /** Whether the host renders offline. */
    virtual bool isNonRealtime() const { return false; }

    /** A value the engine changed or reports (meters, voice count, tempo, CPU, loading
        progress), by global parameter id. time is 0 in every call of this system. */
    virtual void engineParameterChanged (std::int64_t time, std::int32_t id, float value)
    {
        juce::ignoreUnused (time, id, value);
    }

    /** Samples for the editor's display bound to id. */
    virtual void sendDisplayData (std::int32_t id, const float* samples, int count)
    {
        juce::ignoreUnused (id, samples, count);
    }
};

} // namespace Morvex
