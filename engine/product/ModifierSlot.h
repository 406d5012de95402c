#pragma once

#include "engine/DelayModifiers.h"
#include "engine/FilterModifiers.h"
#include "engine/SampleAndHoldModifiers.h"

#include <cstdint>
#include <memory>
#include <variant>

namespace Morvex
{

class Synthesizer;

/** One of a voice's 32 modifier slots: the modifier of the slot's Operation and the addresses of
    its two inputs.

    Changing the operation gives the slot a fresh modifier (state cleared, prepared, note-on)
    without heap allocation: the stateless operations share one process-wide object each and the
    small stateful ones are built in place. The two delays share one object per slot, made when
    the slot first needs a delay (its history holds seconds of steps, too much to keep ready in
    every slot of every voice) and re-used from then on.
    An operation outside the table plays as Multiply.
*/
class ModifierSlot
{
public:
    static constexpr int numOperations = 25;

    ModifierSlot();
    ~ModifierSlot();

    ModifierSlot (const ModifierSlot&) = delete;
    ModifierSlot& operator= (const ModifierSlot&) = delete;

    /** The note the next fresh modifier receives. */
    struct Note
    {
        int channel = 0;
        int note = 60;
        float noteOffset = 0.0f;
        float velocity = 0.0f;
    };

    /** Replaces the modifier by a fresh one of the operation (truncated), prepared with rate and
        block size and given the note. synthesizer gives the converters and the tempo (may be
        null: no converters, tempo of the default engine). */
    void setOperation (float operation, Synthesizer* synthesizer, float rate, std::uint64_t blockSize,
                       const Note& note);

    /** Prepares the current modifier. */
    void prepare (float rate, std::uint64_t blockSize);

    /** The operation in use, 0..24. */
    int getOperation() const noexcept { return operation; }

    Modifier& getModifier() const noexcept { return *current; }

    /** The slot's value for this step; Multiply, by far the most common operation (and the
        default of every unused slot), is computed here without the virtual call. */
    float modify() const { return multiplies ? *a * *b : current->modify (*a, *b); }

    const float* a = nullptr;
    const float* b = nullptr;

private:
    /** The slot's delay, plain or clocked (one history serves both), whose history can be
        cleared as a fresh object would have it. */
    struct SlotDelay : ModClockDelay
    {
        using ModClockDelay::ModClockDelay;

        std::uint64_t delayIndex (float b) override
        {
            return clocked ? ModClockDelay::delayIndex (b) : ModDelay::delayIndex (b);
        }

        void clearHistory()
        {
            std::fill (history.begin(), history.end(), 0.0f);
            writeIndex = 0;
        }

        bool clocked = false;
    };

    using Stateful = std::variant<std::monostate, ModFilter, ModLag, ModRamp0, ModSampleAndHold, ModSampleAndHoldClocked>;

    Stateful stateful;
    std::unique_ptr<SlotDelay> delay;
    Modifier* current;
    int operation = 0;
    bool multiplies = true;
};

} // namespace Morvex
