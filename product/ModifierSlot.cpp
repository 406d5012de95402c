/*
 * Gives a slot its modifier and manages the borrowed buffer a delay works on. setOperation either
 * points current at a shared stateless object or builds a stateful one inside the variant,
 * prepares it, sends it a note-on and, for a delay, calls attachHistory last. An emplace destroys
 * the modifier that current may point to, so both paths must assign current again. attachHistory
 * and releaseHistory keep history, the delay's own pointer and waitingForHistory in step, and
 * modify() calls attachHistory while that flag is set.
 */
#include "product/ModifierSlot.h"

#include "engine/StatelessModifiers.h"
#include "engine/Synthesizer.h"

namespace Morvex
{

namespace
{
// Converters of the stateful operations, by the synthesizer's converter numbers.
constexpr int cutoffConverter = 10, rampConverter = 11, rateConverter = 9, clockConverter = 8;

// The stateless operations keep nothing between calls, so every slot of the process shares them.
Modifier& statelessModifier (int operation)
{
    static ModMultiply multiply;
    static ModMin minimum;
    static ModMax maximum;
    static ModAverage average;
    static ModAbs absolute;
    static ModAbsOffset absoluteOffset;
    static ModUnipolarize unipolarize;
    static ModSwitch switcher;
    static ModLinExp linExp;
    static ModLinLog linLog;
    static ModQuadratic quadratic;
    static ModCubic cubic;
    static ModStep step;
    static ModReverse reverse;
    static ModThreshold threshold;
    static ModSaturate saturate;

    // The position in this table is the operation number, so the order must not change. Operations
    // 16 and 17 have no entry and fall back to multiply.
    static Modifier* const table[] = { &multiply, &minimum, &maximum, &average, &absolute, &absoluteOffset,
                                       &unipolarize, &switcher, &linExp, &linLog, &quadratic, &cubic,
                                       &step, &reverse, &threshold, &saturate };

    return operation >= 0 && operation < 16 ? *table[operation] : multiply;
}

AudioObject* converterOf (Synthesizer* synthesizer, int index)
{
    return synthesizer != nullptr && index < synthesizer->getNumConverters() ? synthesizer->getConverter (index)
                                                                             : nullptr;
}

// The engine whose tempo the clocked operations follow.
const Engine* tempoSource (Synthesizer* synthesizer)
{
    return synthesizer != nullptr ? static_cast<const Engine*> (synthesizer) : &Engine::getDefaultEngine();
}

int toOperation (float value)
{
    // The range is checked before the cast, because converting an out-of-range float to int is
    // undefined. 24.9 becomes 24; 25, negative values and NaN become 0.
    return value >= 0.0f && value < (float) ModifierSlot::numOperations ? (int) value : 0;
}
} // namespace

ModifierSlot::ModifierSlot() : current (&statelessModifier (0))
{
}

ModifierSlot::~ModifierSlot()
{
    releaseHistory();
}

void ModifierSlot::releaseHistory() noexcept
{
    if (auto* delay = std::get_if<SlotDelay> (&stateful))
    {
        // The delay lets go of the buffer before the pool gets it back, so it never points at a
        // history another slot may have borrowed.
        delay->useHistory (nullptr, 0);
        waitingForHistory = historyPool != nullptr;
    }

    if (history != nullptr && historyPool != nullptr)
        historyPool->giveBack (history);

    history = nullptr;
}

void ModifierSlot::attachHistory() noexcept
{
    auto* delay = std::get_if<SlotDelay> (&stateful);

    if (delay == nullptr || historyPool == nullptr)
    {
        // Stops modify() from calling here at each step when there is no delay to serve or no pool
        // to ask.
        waitingForHistory = false;
        return;
    }

    // A history already held is used again, as when the operation changes between 23 and 24.
    if (history == nullptr)
        history = historyPool->borrow();

    waitingForHistory = history == nullptr;
    delay->useHistory (history != nullptr ? history->samples.get() : nullptr, history != nullptr ? history->length : 0);
    // A borrowed history can still hold another delay's samples. Clearing works on the buffer the
    // delay points to, so it must follow useHistory.
    delay->clearHistory();
}

void ModifierSlot::setOperation (float value, Synthesizer* synthesizer, float rate, std::uint64_t blockSize,
                                 const Note& note)
{
    const bool wasDelay = isDelay();
    operation = toOperation (value);
    const bool delaying = operation == 23 || operation == 24;

    // Must run before the emplace below, while the variant still holds the delay that has to drop
    // its pointer.
    if (wasDelay && ! delaying)
        releaseHistory();

    waitingForHistory = false;
    ModFilter* filter = nullptr;

    switch (operation)
    {
        case 18: filter = &stateful.emplace<ModFilter>(); filter->setConverter (converterOf (synthesizer, cutoffConverter)); break;
        case 19: filter = &stateful.emplace<ModLag>(); filter->setConverter (converterOf (synthesizer, rampConverter)); break;
        case 20: filter = &stateful.emplace<ModRamp0>(); filter->setConverter (converterOf (synthesizer, rampConverter)); break;
        case 21: filter = &stateful.emplace<ModSampleAndHold>(); filter->setConverter (converterOf (synthesizer, rateConverter)); break;
        case 22:
            filter = &stateful.emplace<ModSampleAndHoldClocked> (tempoSource (synthesizer));
            filter->setConverter (converterOf (synthesizer, clockConverter));
            break;
        case 23:
        case 24:
        {
            auto& delay = stateful.emplace<SlotDelay> (tempoSource (synthesizer));
            delay.clocked = operation == 24;
            delay.setConverter (operation == 24 ? converterOf (synthesizer, clockConverter) : nullptr);
            delay.useHistory (nullptr, 0); // borrowed below, once prepared
            filter = &delay;
            break;
        }
        default:
            stateful.emplace<std::monostate>();
            current = &statelessModifier (operation);
            // Lets modify() skip the virtual call for whatever resolves to multiply: operations 0,
            // 16 and 17.
            multiplies = current == &statelessModifier (0);
            return;
    }

    current = filter;
    multiplies = false;
    current->prepare (rate, blockSize);
    current->noteOn (0, note.channel, note.note, note.noteOffset, note.velocity, 0, 0);

    if (delaying)
        attachHistory();
}

void ModifierSlot::prepare (float rate, std::uint64_t blockSize)
{
    // Operations below 18 use objects shared by all slots, which one slot must not prepare for its
    // own rate.
    if (operation < 18)
        return;

    current->prepare (rate, blockSize);

    // A history of the right length stays, contents included. After a swap the delay starts from
    // silence, or waits if the pool has none free.
    if (history != nullptr && historyPool != nullptr && history->length != historyPool->getHistoryLength())
    {
        releaseHistory();
        attachHistory();
    }
}

} // namespace Morvex
