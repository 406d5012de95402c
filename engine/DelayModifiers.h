#pragma once

#include "engine/Engine.h"
#include "engine/FilterModifiers.h"

#include <vector>

namespace Morvex
{

/** Delays a by b^2 seconds, in modulation steps. The history holds at least four seconds of
    steps (a power of two, sized in prepare); a note-on does not clear it. */
class ModDelay : public ModFilter
{
public:
    /** Sizes the history for the step rate; the only place that allocates. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    float modify (float a, float b) override;

    /** The history index that is delay (b) steps behind the write position. */
    virtual std::uint64_t delayIndex (float b);

protected:
    /** A step count for a delay in steps: negative, NaN and unreasonably long (a tempo of 0)
        delays count as 0. */
    static std::uint64_t toSteps (double steps) noexcept;

    std::vector<float> history;
    std::uint64_t writeIndex = 0;
    std::uint64_t mask = 0;
};

/** Delays a by c MIDI clocks of the engine's host tempo, c = converter (b). */
class ModClockDelay : public ModDelay
{
public:
    /** engine: whose host tempo it reads (not owned). */
    explicit ModClockDelay (const Engine* engineToFollow) : engine (engineToFollow) {}

    std::uint64_t delayIndex (float b) override;

private:
    const Engine* engine;
};

} // namespace Morvex
