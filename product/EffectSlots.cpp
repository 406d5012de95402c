/*
 * Runs four effect slots in series and swaps their blocks between threads without locking the
 * audio thread. While live, setParameter leads to request, which publishes a packed tag in wanted;
 * buildPendingEffects builds a block for it and publishes it in built. A later update either
 * installs that block or rejects it, and the block no longer needed travels back through retired
 * to be deleted. Before live, the same changes build and bind on the spot. Both paths end in
 * settle, which finishes the delay and compressor details.
 */
#include "product/EffectSlots.h"

#include "engine/Synthesizer.h"
#include "engine/dsp/StereoCompressor.h"
#include "product/EffectFactory.h"

namespace Morvex
{

using namespace EffectFactory;

EffectSlots::EffectSlots (Synthesizer& synthesizerToUse, Dest* firstRouteToUse)
    : synthesizer (synthesizerToUse), firstRoute (firstRouteToUse)
{
    // From here on the builder thread may call into this object, so the registration comes after
    // all members are initialised.
    builder->add (*this);
}

EffectSlots::~EffectSlots()
{
    // Has to come first: otherwise the builder could still be deleting a retired block or
    // publishing a new one during the loop below. Removing the job again after an earlier
    // leaveBuilder does nothing.
    leaveBuilder();

    for (auto& slot : slots)
    {
        delete slot.built.exchange (nullptr);
        delete slot.retired.exchange (nullptr);
    }
}

void EffectSlots::leaveBuilder()
{
    builder->remove (*this);
}

// Puts the sub-type in bits 0 to 7, the type in bits 8 to 15 and the generation above them.
// Generation 3, type 4 and sub-type 7 give 0x30407.
std::uint64_t EffectSlots::pack (std::uint64_t generation, int type, int subType) noexcept
{
    return (generation << 16) | ((std::uint64_t) (type & 0xFF) << 8) | (std::uint64_t) (subType & 0xFF);
}

void EffectSlots::setParameter (int row, float value)
{
    if (row < 0 || row >= numRows)
        return;

    // Row 70, for example, is slot 70 / 32 = 2 and row 70 % 32 = 6 within it, which is effect row
    // 4.
    const int index = row / rowsPerSlot;
    const int rowInSlot = row % rowsPerSlot;
    auto& slot = slots[(std::size_t) index];

    if (rowInSlot == activeRow)
    {
        const bool on = value >= 0.5f;

        // Only a switch from off to on restarts the block, so a repeated value keeps its tail.
        if (on && ! slot.active && slot.effect != nullptr)
            slot.effect->reset();

        slot.active = on;
    }
    else if (rowInSlot == typeRow)
    {
        changeType (index, effectTypeFor (value));
    }
    else
    {
        setEffectRow (index, rowInSlot - firstEffectRow, value);
        return;
    }

    // Active and Type rows drive no block: their routes only keep the value.
    auto& route = firstRoute[row];
    route.value = route.lastSent = value;
}

void EffectSlots::setEffectRow (int index, int d, float value)
{
    auto& slot = slots[(std::size_t) index];
    auto* routes = routesOf (index);
    auto& route = routes[d];

    // The value is kept even where it drives nothing now (a delay time while the clock is on),
    // so that switching back finds it.
    route.value = value;

    if (d == subTypeRow && slot.type == distortion)
    {
        const int driveType = driveTypeFor (value);

        // While live, -1 makes no request, so an invalid choice leaves the playing drive in place.
        if (! live)
            setDistortionDrive (slot.effect.get(), driveType, routes, synthesizer);
        else if (driveType >= 0)
            request (slot, distortion, driveType);
    }
    else if (d == subTypeRow && slot.type == filter)
    {
        if (! live)
        {
            slot.effect = createFilterEffect (filterTypeFor (value), routes, synthesizer);
            slot.compressor = nullptr;
        }
        else
        {
            request (slot, filter, filterTypeFor (value));
        }
    }
    else if (d == delaySyncRow && slot.type == delay && slot.bound)
    {
        bindDelayTime (*slot.effect, value >= 0.5f, routes, synthesizer);
    }

    resendRoutes (routes, d, 1);
}

void EffectSlots::changeType (int index, int type)
{
    auto& slot = slots[(std::size_t) index];
    slot.type = type;

    if (live)
    {
        auto* routes = routesOf (index);

        // The old block plays on, but the rows now belong to the new type, so their values must no
        // longer reach it.
        for (int d = 0; d < numRoutes; ++d)
        {
            routes[d].clear();
            routes[d].steps = 0.0f;
        }

        slot.bound = false;
        request (slot, type, 0);
        return;
    }

    // The compressor pointer refers into effect, so it is cleared before the block is destroyed.
    slot.compressor = nullptr;
    slot.effect.reset();
    slot.effect = createEffect (type, routesOf (index), synthesizer);
    settle (index, type);
}

void EffectSlots::settle (int index, int type)
{
    auto& slot = slots[(std::size_t) index];

    // A new delay follows the slot's sync switch at once, its time through the delay-time curve.
    if (type == delay)
        bindDelayTime (*slot.effect, routesOf (index)[delaySyncRow].value >= 0.5f, routesOf (index), synthesizer);

    slot.compressor = type == compressor ? static_cast<StereoCompressor*> (slot.effect.get()) : nullptr;
    slot.bound = true;
}

// Raising the generation makes a repeated type and sub-type count as a new request. A newer
// request simply replaces one not yet built. The separate load and store assume that no two
// threads call this for a slot at the same time.
void EffectSlots::request (Slot& slot, int type, int subType) noexcept
{
    const auto generation = generationOf (slot.wanted.load (std::memory_order_relaxed)) + 1;
    slot.wanted.store (pack (generation, type, subType), std::memory_order_release);
}

void EffectSlots::update() noexcept
{
    for (int index = 0; index < numSlots; ++index)
    {
        auto& slot = slots[(std::size_t) index];
        auto* block = slot.built.load (std::memory_order_acquire);

        // A replaced block must have left before the next one comes in.
        if (block == nullptr || slot.retired.load (std::memory_order_acquire) != nullptr)
            continue;

        // Reading this plain field is sound because the builder writes it before its release store
        // to built, which the acquire load above has seen.
        const auto tag = slot.builtTag;
        const auto wanted = slot.wanted.load (std::memory_order_relaxed);
        const bool prepared = block->getSampleRate() == synthesizer.getSampleRate()
                              && block->getBlockSize() == synthesizer.getBlockSize();

        // Rejects a block that a later request has overtaken, or one prepared for a sample rate or
        // block size that no longer applies.
        if (tag != wanted || ! prepared)
        {
            slot.retired.store (block, std::memory_order_release);
            slot.built.store (nullptr, std::memory_order_release);

            // The builder has already recorded this generation as done, so it would not build
            // again without a new one. If the tags differ, a newer request is already waiting.
            if (tag == wanted)
                request (slot, typeOf (tag), subTypeOf (tag));

            continue;
        }

        install (index, slot, block, tag);
    }
}

// Needs an empty retired entry, which update checks, since storing over a waiting block would lose
// it.
void EffectSlots::install (int index, Slot& slot, AudioObject* block, std::uint64_t tag) noexcept
{
    auto* old = slot.effect.release();
    slot.effect.reset (block);
    slot.compressor = nullptr;
    slot.retired.store (old, std::memory_order_release);
    slot.built.store (nullptr, std::memory_order_release);

    auto* routes = routesOf (index);
    bindRoutes (typeOf (tag), subTypeOf (tag), *block, routes, synthesizer);
    resendRoutes (routes, 0, numRoutes);
    // Comes after bindRoutes, which for a delay connects the time row without its curve; settle
    // then corrects that according to the sync switch.
    settle (index, typeOf (tag));
}

bool EffectSlots::buildPendingEffects()
{
    // Lets a direct call and the builder thread's own call overlap without both building for the
    // same slot.
    const std::lock_guard<std::mutex> guard (buildLock);
    bool waiting = false;

    for (auto& slot : slots)
    {
        if (auto* old = slot.retired.load (std::memory_order_acquire))
        {
            delete old;
            // Cleared only after the deletion, so update holds back the next block until the old
            // one is gone.
            slot.retired.store (nullptr, std::memory_order_release);
        }

        const auto wanted = slot.wanted.load (std::memory_order_acquire);
        const auto generation = generationOf (wanted);

        // A request that finds built still occupied is not marked as done, so a later call picks
        // it up.
        if (generation != slot.builderGeneration.load (std::memory_order_relaxed)
            && slot.built.load (std::memory_order_acquire) == nullptr)
        {
            auto block = buildEffect (typeOf (wanted), subTypeOf (wanted), synthesizer.getSampleRate(),
                                      synthesizer.getBlockSize());
            slot.builtTag = wanted;
            slot.builderGeneration.store (generation, std::memory_order_relaxed);
            slot.built.store (block.release(), std::memory_order_release);
        }

        waiting = waiting || slot.built.load (std::memory_order_acquire) != nullptr;
    }

    return waiting;
}

// Covers both stages of waiting: requested but not yet built, and built but not yet installed.
bool EffectSlots::isBuildPending (int index) const noexcept
{
    const auto& slot = slots[(std::size_t) index];
    const auto generation = generationOf (slot.wanted.load (std::memory_order_acquire));
    return slot.built.load (std::memory_order_acquire) != nullptr
           || generation != slot.builderGeneration.load (std::memory_order_relaxed);
}

void EffectSlots::prepare (float sampleRate, std::uint64_t blockSize)
{
    // Only installed blocks are handled here; update compares a waiting block's rate and size
    // itself and asks for a new one if they differ.
    for (int index = 0; index < numSlots; ++index)
    {
        if (auto* effect = slots[(std::size_t) index].effect.get())
        {
            effect->setNumChannels (2);
            effect->prepare (sampleRate, blockSize);
            resendRoutes (routesOf (index), 0, numRoutes);
        }
    }
}

void EffectSlots::reset()
{
    for (auto& slot : slots)
        if (slot.effect != nullptr)
            slot.effect->reset();
}

float* const* EffectSlots::process (float* const* pair, float* const* partner, std::size_t count,
                                    MeterListener* listener) noexcept
{
    float* const* current = pair;
    float* const* other = partner;

    for (int index = 0; index < numSlots; ++index)
    {
        auto& slot = slots[(std::size_t) index];

        if (slot.effect == nullptr || ! slot.active)
            continue;

        slot.effect->process (current, other, count);
        // The output becomes the next input. With one or three active slots the result ends in
        // partner, with two or four in pair, and with none pair comes back untouched.
        std::swap (current, other);

        if (slot.compressor != nullptr && listener != nullptr)
            listener->compressorMetersChanged (index, slot.compressor->getParameterNormalised (8),
                                               slot.compressor->getParameterNormalised (9),
                                               slot.compressor->getParameterNormalised (10));
    }

    return current;
}

} // namespace Morvex
