/*
 * Connects the engine to its listener and keeps the transport that blocks read. Each block's host
 * position goes through writeHostTransport, which compares it with the transport still held from
 * the previous block before overwriting it, then publishes the tempo for other threads. Engine
 * values travel to the listener through notifyParameterChanged, or wait in the block-value table
 * when they have a place there.
 */
#include "engine/Engine.h"

namespace Morvex
{

namespace
{
// Built when the module loads, destroyed when it unloads.
Engine defaultEngine;
} // namespace

Engine::Engine (EngineListener* listenerToUse) : listener (listenerToUse)
{
    midiMap.changeCallback = [this] { midiMapChanged(); };
}

Engine::~Engine()
{
    // The callback holds this, so it is detached before any member is destroyed.
    midiMap.changeCallback = nullptr;
}

Engine& Engine::getDefaultEngine()
{
    return defaultEngine;
}

void Engine::writeHostTransport (const Transport& position, bool playing, bool recording, bool looping) noexcept
{
    const auto previousFlags = transport.transportFlags;
    const auto previousPosition = transport.ppqPosition;

    std::uint32_t flags = hostBits;
    flags |= playing ? transportPlaying : 0u;
    flags |= recording ? transportRecording : 0u;
    flags |= looping ? transportLooping : 0u;

    // hostBits and the previous transportChanged stay out of the comparison, so one change does
    // not mark the next block too.
    constexpr auto stateBits = transportPlaying | transportRecording | transportLooping;
    const bool stateChanged = (flags & stateBits) != (previousFlags & stateBits);
    // From 4.0, a position of 5.0 is no jump, but 5.25 or 3.75 is.
    const bool jumped = position.ppqPosition < previousPosition || position.ppqPosition > previousPosition + 1.0;

    if (stateChanged || jumped)
        flags |= transportChanged;

    transport = position;
    transport.reserved[0] = transport.reserved[1] = transport.reserved[2] = 0;
    transport.transportFlags = flags;
    publishTempo();
}

juce::String Engine::getProductName() const
{
    return listener != nullptr ? listener->getProductName() : juce::String();
}

juce::String Engine::getProductVersion() const
{
    return listener != nullptr ? listener->getProductVersion() : juce::String();
}

void Engine::notifyParameterChanged (std::int64_t time, std::int32_t id, float value)
{
    if (listener != nullptr)
        listener->engineParameterChanged (time, id, value);
}

void Engine::reportBlockValue (std::int32_t id, float value)
{
    if (! blockValues.store (id, value))
        notifyParameterChanged (0, id, value);
}

void Engine::sendDisplayData (std::int32_t id, const float* samples, int count)
{
    if (listener != nullptr)
        listener->sendDisplayData (id, samples, count);
}

} // namespace Morvex
