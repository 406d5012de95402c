/*
 * Turns an operation number into the modifier object that a voice's slot calls. setOperation picks
 * a shared stateless object, builds a stateful one inside the slot's variant or takes the slot's
 * own delay, and points current at the result. Stateful modifiers and delays are then prepared and
 * given the note, while stateless ones need neither. The multiplies flag is set together with
 * current, because modify reads it to skip the virtual call.
 */
#include "engine/product/ModifierSlot.h"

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
    // Built on the first call, which comes from the first slot's constructor, so a later operation
    // change finds them ready.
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

    static Modifier* const table[] = { &multiply, &minimum, &maximum, &average, &absolute, &absoluteOffset,
                                       &unipolarize, &switcher, &linExp, &linLog, &quadratic, &cubic,
                                       &step, &reverse, &threshold, &saturate };

    // Operations 16 and 17 pass toOperation but have no entry here, so they play as Multiply too.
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
    // The range is tested before the cast, because converting a float that does not fit an int is
    // undefined. NaN fails the test and gives 0; 24.9 gives 24 and 25 gives 0.
    return value >= 0.0f && value < (float) ModifierSlot::numOperations ? (int) value : 0;
}
} // namespace

ModifierSlot::ModifierSlot() : current (&statelessModifier (0))
{
}

ModifierSlot::~ModifierSlot() = default;

void ModifierSlot::setOperation (float value, Synthesizer* synthesizer, float rate, std::uint64_t blockSize,
                                 const Note& note)
{
    operation = toOperation (value);
    ModFilter* filter = nullptr;

    switch (operation)
    {
        // emplace destroys the modifier held before, so current may point at a dead object until
        // it is set below; modify must not run in between.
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
            // Made once per slot and kept when other operations are chosen. Later calls change
            // only its mode, converter and history.
            if (delay == nullptr)
                delay = std::make_unique<SlotDelay> (tempoSource (synthesizer));

            delay->clocked = operation == 24;
            // The plain delay is given null so that the converter of an earlier clocked use does
            // not stay in place.
            delay->setConverter (operation == 24 ? converterOf (synthesizer, clockConverter) : nullptr);
            // The object is re-used, so without this the steps of its previous use would be heard
            // again.
            delay->clearHistory();
            filter = delay.get();
            break;
        default:
            // Ends the life of any modifier built in place; the delay object is left for later
            // use.
            stateful.emplace<std::monostate>();
            current = &statelessModifier (operation);
            // Compares addresses, not numbers, so every operation that falls back to Multiply
            // takes the fast path as well.
            multiplies = current == &statelessModifier (0);
            return;
    }

    current = filter;
    multiplies = false;
    current->prepare (rate, blockSize);
    current->noteOn (0, note.channel, note.note, note.noteOffset, note.velocity, 0, 0);
}

void ModifierSlot::prepare (float rate, std::uint64_t blockSize)
{
    // Numbers from 18 up are exactly those with an object of the slot's own; the others are shared
    // by all slots.
    if (operation >= 18)
        current->prepare (rate, blockSize);
}

} // namespace Morvex
