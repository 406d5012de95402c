#pragma once

#include "engine/Engine.h"
#include "engine/FilterModifiers.h"

#include <vector>

namespace Morvex
{

/** Delays a by b^2 seconds, in modulation steps. The history holds at least four seconds of
    steps (a power of two); a note-on does not clear it.

    The delay sizes its own history in prepare, unless it was lent one (useHistory): then it
    never allocates, delays by at most the lent length, and without a history passes a through.
*/
class ModDelay : public ModFilter
{
public:
    /** Sizes its own history for the step rate (the only place that allocates), or fits the
        delay to the lent one. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    float modify (float a, float b) override;

    /** The history index that is delay (b) steps behind the write position. */
    virtual std::uint64_t delayIndex (float b);

    /** From now on uses samples (length steps, a power of two, not owned) as its history and
        starts writing at its start; null leaves it without one. */
    void useHistory (float* samples, std::uint64_t length) noexcept;

    /** The history length for a step rate: four seconds of steps, rounded up to a power of two. */
    static std::uint64_t historyLengthFor (float stepsPerSecond) noexcept;

protected:
    /** A step count for a delay in steps: negative, NaN and unreasonably long (a tempo of 0)
        delays count as 0. */
    static std::uint64_t toSteps (double steps) noexcept;

    void fitMask() noexcept;

    std::vector<float> ownHistory;
    float* history = nullptr;
    std::uint64_t historySize = 0;
    bool lent = false;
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
