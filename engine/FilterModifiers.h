#pragma once

#include "engine/Modifier.h"

namespace Morvex
{

/** One-pole smoother of a: out = (1 - rate) * state + rate * a, with rate = converter (b),
    recomputed only when b changes. A note-on clears the state. */
class ModFilter : public ModVariable
{
public:
    float modify (float a, float b) override;

    /** The converter of b (not owned). */
    virtual void setConverter (AudioObject* newConverter) { converter = newConverter; }

    /** Clears the state and forces the rate to be recomputed on the next step. */
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
};

/** Slew limiter: moves the state toward a by rate per step, limited to -1..1. The step is not
    cut at the target, so the state swings across it by one step per call. */
class ModLag : public ModFilter
{
public:
    float modify (float a, float b) override;
};

/** Gated ramp: rises by rate per step while a > 0, up to 1; falls to 0 at once otherwise. */
class ModRamp0 : public ModFilter
{
public:
    float modify (float a, float b) override;
};

} // namespace Morvex
