#include "product/VoiceRouteRows.h"

#include "engine/dsp/DspRandom.h"
#include "model/CorvantParameterManager.h"
#include "product/CorvantVoice.h"
#include "product/SoundParameter.h"

#include <algorithm>

namespace Morvex
{

using namespace SoundParameter;

const RouteTable::Layout& VoiceRouteRows::layout (const ParameterManager& manager)
{
    static const RouteTable::Layout shared = [&manager] {
        auto layout = RouteTable::Layout::ofRows (carriedRows (manager));

        // Each row's steps, written in row order as a voice would: the inert slot keeps the last
        // uncarried row's.
        layout.stepsOfSlot.assign (layout.slotCount, 0.0f);

        for (std::size_t row = 0; row < layout.slotOfRow.size(); ++row)
            layout.stepsOfSlot[layout.slotOfRow[row]] = (float) manager.getNumSteps (PartNumbers::soundPart, 0, (int) row);

        return layout;
    }();

    return shared;
}

std::vector<bool> VoiceRouteRows::carriedRows (const ParameterManager& manager)
{
    // The probe's blocks draw random phases: from a generator of its own, so that building the
    // layout leaves the caller's numbers as they were.
    DspRandom probeRandom { 1 };
    const DspRandom::Scope scope (probeRandom);
    CorvantVoice probe (manager, nullptr, CorvantVoice::RouteForm::everyRow);
    const int count = std::max (CorvantVoice::numSoundParameters, manager.getNumParameters (PartNumbers::soundPart));
    std::vector<bool> carried ((std::size_t) count, false);

    auto addBound = [&] {
        for (int row = 0; row < count; ++row)
            if (probe.getRoute (row).isBound())
                carried[(std::size_t) row] = true;
    };

    addBound();

    for (int k = 0; k < CorvantVoice::numOscillators; ++k)
        for (int type = 0; type < CorvantVoice::numOscillatorTypes; ++type)
        {
            probe.setParameter (oscType + oscillatorStride * k, (float) type);
            addBound();
        }

    for (int type = 0; type < CorvantVoice::numFilterTypes; ++type)
    {
        probe.setParameter (filter1Type, (float) type);
        probe.setParameter (filter2Type, (float) type);
        addBound();
    }

    for (int type = 0; type < CorvantVoice::numDriveTypes; ++type)
    {
        probe.setParameter (driveType, (float) type);
        addBound();
    }

    addRowsReadByValue (carried);
    return carried;
}

void VoiceRouteRows::addRowsReadByValue (std::vector<bool>& carried)
{
    auto add = [&carried] (int row) { carried[(std::size_t) row] = true; };

    // The trigger delay, unison, pitch and glide (updateModulation, process).
    for (int row : { triggerDelayClockActive, triggerDelayTime, triggerDelayClock, unisonCount, unisonDetune,
                     unisonStereoSpread, ringMod, octave, semitone, detune, pitch, glideActive, glideType,
                     glideLegato, pitchBendUp, pitchBendDown })
        add (row);

    for (int u = 0; u < 16; ++u)
        add (uniTranspose + u);

    // Per oscillator: whether it plays, its pitch offsets and its sample choice.
    for (int k = 0; k < CorvantVoice::numOscillators; ++k)
        for (int row : { oscActive, oscLevel, oscOctave, oscSemitone, oscDetune, oscPitch, oscSampleLegato,
                         oscSampleKeyShift, oscSampleVelShift, noteOffTrigger })
            add (row + oscillatorStride * k);

    // The signal path's switches, the levels and the pedals' switches (process16, setParameter).
    for (int row : { filter1Active, driveActive, filter2Active, eqActive, eqLowGain, eqMid1Gain, eqMid2Gain,
                     eqHighGain, volume, pan, fxLevel, effectMix, sustainPedalActive, sostenutoPedalActive })
        add (row);

    // A modifier's second input may be its constant, read through the route; the macros.
    for (int m = 0; m < CorvantVoice::numModifiers; ++m)
        add (firstModifierParameter + modifierStride * m + 2);

    for (int m = 0; m < numMacros; ++m)
    {
        add (firstMacro + m);
        add (firstMacroPolarity + m);
    }
}

} // namespace Morvex
