#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace Morvex
{

class EffectSlots;

/** The thread that builds the effect blocks of live effect slots and deletes the blocks they
    replace, so that a type change arriving on the audio thread never allocates or frees there.

    Slots register while they exist (never from the audio thread). The audio thread only marks
    what it wants with atomics; the thread looks at every registered slot set every 5 ms, which
    needs no signal from the audio side. One thread serves the process while any slot set exists
    (hold it through juce::SharedResourcePointer).
*/
class EffectBuilder : private juce::Thread
{
public:
    EffectBuilder();

    /** Stops the thread (2 s time-out). */
    ~EffectBuilder() override;

    /** Adds a slot set to the ones served. */
    void add (EffectSlots& slots);

    /** Removes a slot set; once this returns the thread no longer touches it. */
    void remove (EffectSlots& slots);

    /** How often the thread looks for work, in milliseconds. */
    static constexpr int pollMilliseconds = 5;

private:
    void run() override;

    std::mutex listLock;
    std::vector<EffectSlots*> slotSets;
};

} // namespace Morvex
