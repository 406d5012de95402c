#pragma once

#include "engine/DelayModifiers.h"
#include "engine/FilterModifiers.h"
#include "engine/SampleAndHoldModifiers.h"
#include "product/DelayHistoryPool.h"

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
    stateful ones are built in place. A delay's history (seconds of steps, too much to keep ready
    in every slot of every voice) is borrowed from the synthesizer's DelayHistoryPool when the
    slot selects a delay and given back when it selects another operation, when its voice stops
    or when the slot goes; until the pool has one free the delay passes its input through and the
    slot asks again at every step. An operation outside the table plays as Multiply.
*/
class ModifierSlot
{
public:
    static constexpr int numOperations = 25;

    ModifierSlot();
    ~ModifierSlot();

    ModifierSlot (const ModifierSlot&) = delete;
    ModifierSlot (ModifierSlot&&) = delete;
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

    /** Prepares the current modifier; a delay swaps a history of an older step rate for a
        current one. */
    void prepare (float rate, std::uint64_t blockSize);

    /** Where delays borrow their histories (not owned; null: delays pass their input). Set
        before the first operation; the pool must outlive the slot. */
    void setHistoryPool (DelayHistoryPool* pool) noexcept { historyPool = pool; }

    /** Gives a delay's history back to the pool (the voice stopped); the delay passes its input
        until the slot is given an operation again. */
    void releaseHistory() noexcept;

    /** The operation in use, 0..24. */
    int getOperation() const noexcept { return operation; }

    /** Whether a delay of this slot holds a history. */
    bool hasHistory() const noexcept { return history != nullptr; }

    Modifier& getModifier() const noexcept { return *current; }

    /** The slot's value for this step; Multiply, by far the most common operation (and the
        default of every unused slot), is computed here without the virtual call. */
    float modify()
    {
        if (multiplies)
            return *a * *b;

        if (waitingForHistory)
            attachHistory();

        return current->modify (*a, *b);
    }

    const float* a = nullptr;
    const float* b = nullptr;

private:
    /** The slot's delay, plain or clocked, on a borrowed history. */
    struct SlotDelay : ModClockDelay
    {
        using ModClockDelay::ModClockDelay;

        std::uint64_t delayIndex (float b) override
        {
            return clocked ? ModClockDelay::delayIndex (b) : ModDelay::delayIndex (b);
        }

        /** Zeroes the part of the history in use, as a fresh delay has it. */
        void clearHistory() noexcept
        {
            if (history != nullptr)
                std::fill (history, history + mask + 1, 0.0f);

            writeIndex = 0;
        }

        bool clocked = false;
    };

    using Stateful = std::variant<std::monostate, ModFilter, ModLag, ModRamp0, ModSampleAndHold,
                                  ModSampleAndHoldClocked, SlotDelay>;

    bool isDelay() const noexcept { return std::holds_alternative<SlotDelay> (stateful); }
    void attachHistory() noexcept;

    Stateful stateful;
    Modifier* current;
    int operation = 0;
    DelayHistoryPool* historyPool = nullptr;
    DelayHistoryPool::History* history = nullptr;
    bool waitingForHistory = false;
    bool multiplies = true;
};

} // namespace Morvex
