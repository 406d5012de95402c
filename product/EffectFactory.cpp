/*
 * Maps a slot's type and sub-type to a concrete stereo block and connects numbered effect rows to
 * that block's parameters through constant tables. The work runs in a fixed order: a float choice
 * becomes a checked index, the block is built and prepared, its routes are bound, and then the
 * stored route values are sent. Building and binding are separate functions that share no state,
 * so both must be given the same type and sub-type. A delay needs bindDelayTime as a further step,
 * because its table alone does not apply the time curve.
 */
#include "product/EffectFactory.h"

#include "engine/AudioObjectChain.h"
#include "engine/StereoAudioObject.h"
#include "engine/Synthesizer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/Chorus.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/Decimator.h"
#include "engine/dsp/Drive2ndOrder.h"
#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/DriveClip.h"
#include "engine/dsp/DriveFuzz.h"
#include "engine/dsp/DriveTube.h"
#include "engine/dsp/GriesingerLargeHall.h"
#include "engine/dsp/GriesingerPlate.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/NonlinearReverb.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/ShortModDelay.h"
#include "engine/dsp/StereoCompressor.h"
#include "engine/dsp/StereoStateVariableFilterOversample.h"
#include "engine/dsp/StereoStateVariableFilterOversample24.h"

#include <cmath>

namespace Morvex
{
namespace EffectFactory
{
namespace
{
    // A choice value as an index: truncated; -1 for NaN, infinities and values beyond int.
    int choiceIndex (float value) noexcept
    {
        // The range test comes before the cast because converting a float that does not fit an int
        // is undefined behaviour.
        if (! std::isfinite (value) || value < -1.0e9f || value > 1.0e9f)
            return -1;

        // The cast drops the fraction towards zero, so 2.9 gives 2 and -0.4 gives 0, which callers
        // then accept as a valid choice.
        return (int) value;
    }

    template <typename Mono>
    std::unique_ptr<AudioObject> stereoPair()
    {
        return std::make_unique<StereoAudioObject> (new Mono(), new Mono());
    }

    void prepareStereo (AudioObject& object, float sampleRate, std::uint64_t blockSize)
    {
        object.setNumChannels (2);
        object.prepare (sampleRate, blockSize);
    }

    // Picks the filter class by range and turns the offset within the range into a mode value.
    // Type 8, for example, lies in 6..9, so it becomes the 24 variant with parameter 4 set to 8 -
    // 6 = 2. Branches that set neither variable keep the defaults, parameter 1 at 0.
    std::unique_ptr<AudioObject> buildFilter (int filterType)
    {
        std::unique_ptr<AudioObject> filter;
        int modeIndex = 1;
        float mode = 0.0f;

        // Types 0 and 1 share the one-pole class and differ only in parameter 1: type 0 falls
        // through to the last branch and keeps mode 0.
        if (filterType == 1)
        {
            filter = stereoPair<OnePole>();
            mode = 1.0f;
        }
        else if (filterType >= 2 && filterType <= 5)
        {
            filter = std::make_unique<StereoStateVariableFilterOversample>();
            modeIndex = 4;
            mode = (float) (filterType - 2);
        }
        else if (filterType >= 6 && filterType <= 9)
        {
            filter = std::make_unique<StereoStateVariableFilterOversample24>();
            modeIndex = 4;
            mode = (float) (filterType - 6);
        }
        else if (filterType == 10)
            filter = stereoPair<CombFilter>();
        else if (filterType == 11)
            filter = stereoPair<Decimator>();
        else if (filterType >= 12 && filterType <= 15)
        {
            filter = stereoPair<LadderFilter>();
            modeIndex = 4;
            mode = (float) (filterType - 12);
        }
        else if (filterType == 16)
            filter = stereoPair<CKorgThreeFiveFilter>();
        else
            filter = stereoPair<OnePole>();

        filter->setParameter (modeIndex, mode);
        return filter;
    }

    // Must match the branches of buildFilter that create a OnePole: types 0 and 1 and anything out
    // of range. bindFilterRoutes relies on it to know what parameter 1 means.
    bool isOnePole (int filterType) noexcept { return filterType < 2 || filterType >= numFilterTypes; }

    AudioObject* converter (const Synthesizer& synthesizer, int index) { return synthesizer.getConverter (index); }

    // One route of a single-block effect: effect row d drives block parameter p, through a
    // converter of the synthesizer's table (none, or the shared cube curve).
    struct Binding
    {
        int d, p, conv;
    };

    // Negative markers cannot collide with the converter table entries used here, which run from 1
    // to 6.
    constexpr int none = -1, uniPower3 = -2;

    constexpr Binding chorusBindings[] = {
        { 0, 0, none }, { 1, 1, none }, { 2, 7, none }, { 3, 8, none }, { 4, 3, modRateConverter },
        { 5, 4, none }, { 6, 6, none }, { 7, 5, none }, { 8, 2, none }
    };

    constexpr Binding phaserBindings[] = {
        { 0, 0, none }, { 1, 1, none }, { 2, 4, none }, { 3, 5, none }, { 4, 6, none },
        { 5, 2, modRateConverter }, { 6, 3, none }, { 7, 7, none }
    };

    constexpr Binding compressorBindings[] = {
        { 0, 4, none }, { 1, 0, none }, { 2, 5, none }, { 3, 1, none }, { 4, 2, none }, { 5, 3, none },
        { 6, 6, none }, { 7, 9, none }
    };

    // Rows 02 and 03 (clock switch and clock) are bound by the slot's sync switch.
    constexpr Binding delayBindings[] = {
        { 0, 0, none }, { 1, 1, none }, { 4, 2, none }, { 5, 3, none }, { 6, 4, modRateConverter },
        { 7, 5, none }, { 8, 7, cutoffConverter }, { 9, 8, cutoffConverter }, { 10, 9, cutoffConverter },
        { 11, 10, cutoffConverter }, { 12, 11, none }
    };

    // Rows 1, 2, 9 and 10 have no entry and stay inert for these reverbs.
    constexpr Binding reverbBindings[] = {
        { 0, 0, none }, { 3, 1, delayTimeConverter }, { 4, 2, uniPower3 }, { 5, 3, reverbTimeConverter },
        { 6, 6, none }, { 7, 5, none }, { 8, 4, none }, { 11, 8, cutoffConverter }, { 12, 7, cutoffConverter },
        { 13, 10, cutoffConverter }, { 14, 9, cutoffConverter }, { 15, 11, none }
    };

    // Follows the row layout of reverbBindings, but row 5 is unbound and row 4 goes in without the
    // cube curve. Rows 11 to 15 land one parameter lower: row 11 drives parameter 7 here and 8
    // there.
    constexpr Binding nonLinearReverbBindings[] = {
        { 0, 0, none }, { 3, 1, delayTimeConverter }, { 4, 2, none }, { 6, 3, none }, { 7, 5, none },
        { 8, 4, none }, { 11, 7, cutoffConverter }, { 12, 6, cutoffConverter }, { 13, 9, cutoffConverter },
        { 14, 8, cutoffConverter }, { 15, 10, none }
    };

    // Touches only the rows listed in the table, so the caller has to clear the routes first. The
    // array size is deduced, so a table can grow without a separate count to maintain.
    template <std::size_t n>
    void bindAll (const Binding (&bindings)[n], AudioObject& block, Dest* routes, const Synthesizer& synthesizer)
    {
        for (const auto& b : bindings)
        {
            // The cube curve is a shared object outside the synthesizer's table, so its marker has
            // to be caught before the lookup.
            auto* conv = b.conv == none ? nullptr
                         : b.conv == uniPower3 ? static_cast<AudioObject*> (&SharedConverters::uniPower3)
                                               : converter (synthesizer, b.conv);
            routes[b.d].setModule (&block, b.p, conv);
        }
    }
} // namespace

// A value of 4.7 gives type 4, while 9 or NaN gives the compressor.
int effectTypeFor (float value) noexcept
{
    const int type = choiceIndex (value);
    return type >= 0 && type < numEffectTypes ? type : (int) compressor;
}

int filterTypeFor (float value) noexcept
{
    const int type = choiceIndex (value);
    return type >= 0 && type < numFilterTypes ? type : 0;
}

// Unlike the other two choices there is no default here: -1 tells callers to leave the current
// drive alone.
int driveTypeFor (float value) noexcept
{
    const int type = choiceIndex (value);
    return type >= 0 && type < numDriveTypes ? type : -1;
}

std::unique_ptr<AudioObject> buildDrive (int driveType, float sampleRate, std::uint64_t blockSize)
{
    std::unique_ptr<AudioObject> drive;

    switch (driveType)
    {
        case 0: drive = std::make_unique<Drive3rdOrder>(); break;
        case 1: drive = std::make_unique<Drive2ndOrder>(); break;
        // Uses the same class as type 1; only the preset value of parameter 1 tells them apart.
        case 2:
            drive = std::make_unique<Drive2ndOrder>();
            drive->setParameterNormalised (1, 0.125f);
            break;
        case 3: drive = std::make_unique<DriveClip>(); break;
        case 4: drive = stereoPair<DriveTube>(); break;
        case 5: drive = stereoPair<DriveFuzz>(); break;
        // Returns before prepareStereo, which would dereference the null pointer.
        default: return nullptr;
    }

    prepareStereo (*drive, sampleRate, blockSize);
    return drive;
}

std::unique_ptr<AudioObject> buildEffect (int type, int subType, float sampleRate, std::uint64_t blockSize)
{
    std::unique_ptr<AudioObject> effect;

    switch (type)
    {
        case distortion:
        {
            // The child order is a contract: bindRoutes and setDistortionDrive address the drive
            // as child 0, and bindRoutes takes child 1 as the filter.
            auto chain = std::make_unique<AudioObjectChain>();
            auto drive = buildDrive (subType, sampleRate, blockSize);
            // buildDrive answers null for a sub-type outside 0..5, so a Drive3rdOrder takes the
            // place and the filter still becomes child 1.
            chain->addChild (drive != nullptr ? drive.release() : new Drive3rdOrder());
            chain->addChild (new StereoStateVariableFilterOversample());
            effect = std::move (chain);
            break;
        }
        case chorus: effect = std::make_unique<Chorus>(); break;
        case phaser: effect = std::make_unique<Phaser>(); break;
        case filter: effect = buildFilter (filterTypeFor ((float) subType)); break;
        case delay: effect = std::make_unique<ShortModDelay>(); break;
        // The reverbs fetch their NaN reporter in every block, and its first fetch builds it:
        // fetching it here keeps that allocation off the audio thread.
        case reverbNatural:
            GriesingerLargeHall::nanReport();
            effect = std::make_unique<GriesingerLargeHall>();
            break;
        case reverbPlate:
            GriesingerPlate::nanReport();
            effect = std::make_unique<GriesingerPlate>();
            break;
        case reverbNonLinear:
            NonlinearReverb::nanReport();
            effect = std::make_unique<NonlinearReverb>();
            break;
        // Takes compressor as well as any type outside the enum, so effect is not null when it is
        // prepared below.
        default: effect = std::make_unique<StereoCompressor>(); break;
    }

    // The channel count is set before prepare, so the block is prepared for two channels. For a
    // distortion this call goes to the chain as a whole.
    prepareStereo (*effect, sampleRate, blockSize);
    return effect;
}

void bindFilterRoutes (int filterType, AudioObject& filter, Dest* routes, const Synthesizer& synthesizer)
{
    routes[1].setModule (&filter, 0, converter (synthesizer, cutoffConverter));

    // On a one-pole filter parameter 1 is the mode that buildFilter set. Binding the resonance row
    // to it would overwrite that mode, so the route is cleared instead.
    if (isOnePole (filterType))
        routes[2].clear();
    else
        routes[2].setModule (&filter, 1);
}

void bindRoutes (int type, int subType, AudioObject& effect, Dest* routes, const Synthesizer& synthesizer)
{
    auto* r = routes;

    // All routes are cleared first because the tables cover only some rows; otherwise a leftover
    // route could still point into the block that was used before.
    for (int d = 0; d < numRoutes; ++d)
    {
        r[d].clear();
        r[d].steps = 0.0f;
    }

    switch (type)
    {
        case distortion:
        {
            // The cast is unchecked, so type has to be the one the block was built with.
            auto& chain = static_cast<AudioObjectChain&> (effect);
            r[1].setModule (chain.getChild (0), 0);
            r[2].setModule (chain.getChild (1), 0, converter (synthesizer, cutoffConverter));
            r[3].setModule (chain.getChild (1), 1);
            r[4].setModule (chain.getChild (1), 2);
            // This is the highest drive index: six drive types are numbered 0 to 5. The filter
            // case below sets 16 for its 17 types in the same way.
            r[0].steps = 5.0f;
            break;
        }
        case chorus:
            bindAll (chorusBindings, effect, r, synthesizer);
            r[1].steps = 2.0f;
            r[8].steps = 1.0f;
            break;
        case phaser:
            bindAll (phaserBindings, effect, r, synthesizer);
            r[1].steps = 5.0f;
            break;
        case filter:
            bindFilterRoutes (filterTypeFor ((float) subType), effect, r, synthesizer);
            r[0].steps = 16.0f;
            break;
        // The table connects the time row to parameter 1 without a converter. A bindDelayTime call
        // has to follow to put the right curve in place or to hand the parameter to the clock row.
        case delay: bindAll (delayBindings, effect, r, synthesizer); break;
        case reverbNatural:
        case reverbPlate: bindAll (reverbBindings, effect, r, synthesizer); break;
        case reverbNonLinear: bindAll (nonLinearReverbBindings, effect, r, synthesizer); break;
        default: bindAll (compressorBindings, effect, r, synthesizer); break;
    }
}

// Both rows drive parameter 1 of the delay, so exactly one of them is bound at a time; with both
// bound, the last one sent would win. The re-send replaces the value that the other row left in
// that parameter.
void bindDelayTime (AudioObject& delayBlock, bool sync, Dest* routes, const Synthesizer& synthesizer)
{
    auto& time = routes[delayTimeRow];
    auto& clock = routes[delayClockRow];

    if (sync)
    {
        time.clear();
        clock.setModule (&delayBlock, 1, converter (synthesizer, clockedDelayTimeConverter));
        resendRoutes (routes, delayClockRow, 1);
    }
    else
    {
        time.setModule (&delayBlock, 1, converter (synthesizer, delayTimeConverter));
        clock.clear();
        resendRoutes (routes, delayTimeRow, 1);
    }
}

// Sends each value even if it has not changed, because a newly bound block does not yet hold it.
// The range is first and count: (1, 2) covers routes 1 and 2.
void resendRoutes (Dest* routes, int first, int count)
{
    for (int d = first; d < first + count; ++d)
    {
        auto& route = routes[d];
        route.lastSent = route.value;
        route.apply (route.value);
    }
}

//==============================================================================
std::unique_ptr<AudioObject> createEffect (int type, Dest* routes, Synthesizer& synthesizer)
{
    // The type is limited once up front, so that building and binding both see the same value. The
    // sub-type is fixed at 0, whatever row 0 currently holds.
    type = effectTypeFor ((float) type);
    auto effect = buildEffect (type, 0, synthesizer.getSampleRate(), synthesizer.getBlockSize());
    // Binding must precede the re-send, which reaches the block only through bound routes.
    bindRoutes (type, 0, *effect, routes, synthesizer);
    resendRoutes (routes, 0, numRoutes);
    return effect;
}

std::unique_ptr<AudioObject> createFilterEffect (int filterType, Dest* routes, Synthesizer& synthesizer)
{
    filterType = filterTypeFor ((float) filterType);
    auto filterBlock = buildEffect (filter, filterType, synthesizer.getSampleRate(), synthesizer.getBlockSize());
    bindFilterRoutes (filterType, *filterBlock, routes, synthesizer);
    // Only routes 1 and 2 are sent, since a filter effect binds no others.
    resendRoutes (routes, 1, 2);
    return filterBlock;
}

void setDistortionDrive (AudioObject* effect, int driveType, Dest* routes, Synthesizer& synthesizer)
{
    auto* chain = dynamic_cast<AudioObjectChain*> (effect);

    // A null effect also ends here, since dynamic_cast of a null pointer gives null.
    if (chain == nullptr)
        return;

    if (auto drive = buildDrive (driveType, synthesizer.getSampleRate(), synthesizer.getBlockSize()))
    {
        // The route moves to the new drive before setChild replaces the old one, so it does not go
        // on pointing at a drive that has left the chain. It also has to read the pointer before
        // release empties drive.
        routes[1].setModule (drive.get(), 0);
        chain->setChild (0, drive.release());
    }

    resendRoutes (routes, 1, 1);
    prepareStereo (*chain, synthesizer.getSampleRate(), synthesizer.getBlockSize());
}

} // namespace EffectFactory
} // namespace Morvex
