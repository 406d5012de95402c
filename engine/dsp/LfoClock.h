#pragma once

#include "engine/Engine.h"
#include "engine/dsp/LfoShaper.h"

#include <algorithm>
#include <cstdint>

namespace Morvex
{

/** The timing the LFOs share: the start delay, the fade, the phase step (free, or synchronised
    to the engine's tempo with optional locking to the song position) and the wrap flag. */
struct LfoClock
{
    std::int64_t delayCounter = 0;
    float fadeLevel = 1.0f, fadeIncrement = 1.0f;
    double lastSongPosition = -1.0, cyclesPerBeat = 0.0;
    bool wrapped = false;

    /** At a note-on: the delay in blocks (dropped above 1000000) and the fade's starting level. */
    void restart (double delayInBlocks, bool fadeIn) noexcept
    {
        delayCounter = LfoShaper::delayBlocks (delayInBlocks);
        fadeLevel = fadeIn ? 0.0f : 1.0f;
        lastSongPosition = -1.0;
    }

    /** Counts one block of the delay. True when the block outputs 0 (no fade-out set); with a
        fade-out the block runs with the fade held (`fadeHeld`). */
    bool silentInDelay (bool& fadeHeld) noexcept
    {
        fadeHeld = false;
        if (delayCounter <= 0)
            return false;
        --delayCounter;
        if (fadeIncrement >= 0.0f)
            return true;
        fadeHeld = true;
        return false;
    }

    /** The phase step of this block. Synchronised, the per-block increment is scaled by the
        tempo, and while the host plays with `locking` the phase f follows the song position. */
    float phaseStep (const Engine& engine, bool synchronised, float perBlock, bool locking, float startPhase, int shape,
                     float& f) noexcept
    {
        if (! synchronised)
            return perBlock;
        const auto& transport = engine.getTransport();
        const bool playing = (transport.transportFlags & Engine::transportPlaying) != 0;
        if (locking && playing && transport.ppqPosition != lastSongPosition)
        {
            lastSongPosition = transport.ppqPosition;
            f = LfoShaper::lockedPhase (transport.ppqPosition * cyclesPerBeat + startPhase, shape);
        }
        return (float) (engine.getHostTempo() * perBlock);
    }

    /** f + l, wrapped by 2 once it reaches 1 (which sets the wrap flag). */
    float advance (float f, float l) noexcept
    {
        f += l;
        if (f >= 1.0f)
        {
            f = LfoShaper::wrapPhase (f - 2.0f);
            wrapped = true;
        }
        return f;
    }

    /** v times the fade level; the level then moves by the increment within 0..1. */
    float fade (float v, bool held) noexcept
    {
        v *= fadeLevel;
        if (! held)
            fadeLevel = std::clamp (fadeLevel + fadeIncrement, 0.0f, 1.0f);
        return v;
    }

    /** The held random value of sample and hold: a new one after each wrap. */
    float sampleAndHold (float held) noexcept;
    /** Smooth random: moves from `from` towards the target (a new one after each wrap) by `rate`. */
    float smoothRandom (float from, float& previousTarget, float& target, float rate) noexcept;
};

} // namespace Morvex
