#pragma once

#include "engine/AudioObject.h"
#include "product/Dest.h"

#include <cstdint>
#include <memory>

namespace Morvex
{

class Synthesizer;

/** Turns an insert-effect slot's type into the stereo block it runs and binds the slot's 30
    effect routes (route d carries effect row d) to that block's parameters, with the converters
    some rows need: the synthesizer's converters 1 (cutoffs and damping), 3 (modulation rates),
    4 (reverb time) and 5 (delay time), and the shared ConverterUniPower3 (reverb size).

    Building allocates and prepares the block (the chorus, delay and reverbs carry their delay
    memory inside them), so it belongs off the audio thread; binding and applying route values
    allocate nothing. createEffect, createFilterEffect and setDistortionDrive do everything at
    once on the calling thread; EffectSlots splits them for a live owner.
*/
namespace EffectFactory
{
    enum EffectType
    {
        distortion = 0,
        chorus = 1,
        phaser = 2,
        compressor = 3,
        filter = 4,
        delay = 5,
        reverbNatural = 6,
        reverbPlate = 7,
        reverbNonLinear = 8
    };

    static constexpr int numEffectTypes = 9;
    static constexpr int numRoutes = 30;
    static constexpr int numFilterTypes = 17;
    static constexpr int numDriveTypes = 6;

    /** Effect rows that mean the same in every slot of their type. */
    enum Row
    {
        subTypeRow = 0,       // filter type, drive type
        delayTimeRow = 1,
        delaySyncRow = 2,
        delayClockRow = 3
    };

    /** Synthesizer converter table entries used here. */
    enum Converter
    {
        cutoffConverter = 1,
        modRateConverter = 3,
        reverbTimeConverter = 4,
        delayTimeConverter = 5,
        clockedDelayTimeConverter = 6
    };

    /** The type that a slot value builds: 0..8, anything else (NaN included) the compressor. */
    int effectTypeFor (float value) noexcept;

    /** The filter type a value selects: 0..16, anything else 0 ("LP 6"). */
    int filterTypeFor (float value) noexcept;

    /** The drive type a value selects: 0..5, or -1 for any other value (the drive stays). */
    int driveTypeFor (float value) noexcept;

    /** The block of a type (0..8), unbound, with 2 channels and prepared. subType picks the drive
        of a distortion and the filter of a filter effect; other types ignore it. */
    std::unique_ptr<AudioObject> buildEffect (int type, int subType, float sampleRate, std::uint64_t blockSize);

    /** The drive block of a distortion for driveType 0..5 (2 channels, prepared); null otherwise. */
    std::unique_ptr<AudioObject> buildDrive (int driveType, float sampleRate, std::uint64_t blockSize);

    /** Makes all 30 routes inert (no module, parameter 0, no converter, no steps), then binds
        them to effect, a block of (type, subType) made by buildEffect, and sets the steps the
        type's stepped rows need. Allocates nothing. */
    void bindRoutes (int type, int subType, AudioObject& effect, Dest* routes, const Synthesizer& synthesizer);

    /** Binds routes 01 and 02 of a filter effect (route 02 inert for the one-pole filters). */
    void bindFilterRoutes (int filterType, AudioObject& filter, Dest* routes, const Synthesizer& synthesizer);

    /** Binds the delay's time (sync off, through converter 5) or clock (sync on, through
        converter 6) route to its time parameter, makes the other inert and re-sends the bound
        one. delay is the delay block. */
    void bindDelayTime (AudioObject& delay, bool sync, Dest* routes, const Synthesizer& synthesizer);

    /** lastSent := value and apply (value) for the given routes. */
    void resendRoutes (Dest* routes, int first, int count);

    //==============================================================================
    /** Builds the effect of type, binds the routes and sends their current values to it. A
        distortion starts with the "Light" drive, a filter effect with filter type 0. */
    std::unique_ptr<AudioObject> createEffect (int type, Dest* routes, Synthesizer& synthesizer);

    /** The stereo filter of a filter effect for filterType, routes 01 (cutoff) and 02
        (resonance) bound and re-sent. */
    std::unique_ptr<AudioObject> createFilterEffect (int filterType, Dest* routes, Synthesizer& synthesizer);

    /** Replaces the drive (child 0) of a distortion chain for driveType 0..5 and binds route 01
        to it; other drive types keep the drive. Route 01 is re-sent and the chain prepared in
        every case. Nothing happens when effect is not a chain. */
    void setDistortionDrive (AudioObject* effect, int driveType, Dest* routes, Synthesizer& synthesizer);
} // namespace EffectFactory

} // namespace Morvex
