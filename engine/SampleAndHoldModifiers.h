#pragma once

#include "engine/Engine.h"
#include "engine/FilterModifiers.h"

namespace Morvex
{

/** Holds a, sampling it whenever its phase reaches 1; the phase grows by converter (|b|) per
    step. A note-on makes the next step sample. */
class ModSampleAndHold : public ModFilter
{
public:
    float modify (float a, float b) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;

protected:
    /** Samples a when the phase has reached 1. */
    void sampleWhenDue (float a)
    {
        if (phase >= 1.0f)
        {
            state = a;
            phase = 0.0f;
        }
    }

    float phase = 0.0f;
};

/** A sample-and-hold that samples once every c MIDI clocks (24 to the quarter note) of the
    engine's host tempo, c = converter (|b|). */
class ModSampleAndHoldClocked : public ModSampleAndHold
{
public:
    /** engine: whose host tempo it reads (not owned). */
    explicit ModSampleAndHoldClocked (const Engine* engineToFollow) : engine (engineToFollow) {}

    float modify (float a, float b) override;

private:
    const Engine* engine;
};

} // namespace Morvex
