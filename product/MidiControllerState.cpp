/*
 * Turns controller, bend and pressure messages into stored values and parameter changes on the
 * sound. Each handler decides whether a message counts for the whole zone or for one MPE note
 * channel. Zone-wide values go into controllerValue and out through setAndReport; a note channel's
 * go into its mpeChannel record and out through setParameterForChannel. The getters in the header
 * later combine both stores for the voices.
 */
#include "product/MidiControllerState.h"

#include "engine/Synthesizer.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/CorvantSound.h"

#include <algorithm>

namespace Morvex
{

namespace
{
// Controllers that set a row of the sound.
struct ControllerRow
{
    int controller;
    int row;
};

constexpr ControllerRow controllerRows[] = {
    { 1, CatalogueRows::soundModWheel }, { 2, CatalogueRows::soundBreath }, { 4, CatalogueRows::soundFoot },
    { 7, CatalogueRows::soundMidiVolume }, { 10, CatalogueRows::soundMidiPanning }, { 11, CatalogueRows::soundMidiExpression },
    { 64, CatalogueRows::soundSustainPedal }, { 66, CatalogueRows::soundSostenutoPedal }
};

void setAndReport (Sound& sound, int index, float normalised)
{
    sound.setParameterNormalised (index, normalised);
    sound.reportParameter (index, normalised);
}

bool isMpeNoteChannel (const Sound& sound, int midiChannel)
{
    // Without a synthesizer, or with MPE off, every channel counts as global. Channel 0 does too,
    // even with MPE on, so note channels are 1..15, which also keeps the mpeChannel index in
    // range.
    auto* synthesizer = sound.getSynthesizer();
    return synthesizer != nullptr && synthesizer->isMPEActive() && midiChannel > 0 && midiChannel < 16;
}
} // namespace

//==============================================================================
int MidiControllerState::rowOfController (int controller) noexcept
{
    for (const auto& entry : controllerRows)
        if (entry.controller == controller)
            return entry.row;

    return -1;
}

void MidiControllerState::controlChange (Sound& sound, int midiChannel, int controller, int value)
{
    // Entries 128 and 129 of controllerValue hold bend and pressure, so a controller number above
    // 127 must not reach the array.
    if (controller < 0 || controller > 127)
        return;

    // Keeps the value to 7 bits, so that neither half of a 14-bit timbre can spill into the other.
    value = std::clamp (value, 0, 127);
    const float normalised = unit ((float) value / 127.0f);

    // With MPE, a note channel's timbre is kept in that channel's record only: the stored pair is
    // the zone-wide value that getTimbre adds to every channel's own, so it must not hold it too.
    const bool channelTimbre = (controller == 74 || controller == 106) && isMpeNoteChannel (sound, midiChannel);

    if (! channelTimbre)
        controllerValue[(std::size_t) controller] = value;

    if (const int row = rowOfController (controller); row >= 0)
    {
        setAndReport (sound, row, normalised);
        return;
    }

    if (controller == 74 || controller == 106)
    {
        if (! channelTimbre)
        {
            // Either half sends the whole pair again: 74 at 64 with 106 at 0 gives 8192 / 16383,
            // just over 0.5.
            setAndReport (sound, CorvantSound::mpeTimbreRow, (float) getController14Bit (74) / 16383.0f);
            return;
        }

        auto& timbre = mpeChannel[(std::size_t) midiChannel].timbre;
        // Replaces one half and keeps the other: from 5, controller 74 at 64 gives 8197;
        // controller 106 at 3 then gives 8195.
        timbre = controller == 74 ? (value << 7) | (timbre & 127) : (timbre & ~127) | value;

        if (sound.getParameter (CorvantSound::mpeActiveRow) <= 0.5f)
            return; // kept, not sent

        const float x = (float) timbre / 16383.0f;
        sound.setParameterForChannel (midiChannel, CorvantSound::mpeTimbreRow, x);

        if (sound.getParameter (CorvantSound::mpeTimbreToYRow) > 0.5f)
            sound.setParameterForChannel (midiChannel, CorvantSound::macro002Row, x);
        return;
    }

    if (controller == 121)
        sound.resetControllers();
}

void MidiControllerState::pitchBend (Sound& sound, int midiChannel, int value)
{
    // The shift by one puts the centre at exactly one half: 8192 gives 8191 / 16382 = 0.5. 16383
    // gives 1, and 0 falls just below zero, which unit() lifts to 0.
    const float normalised = unit ((float) (value - 1) / 16382.0f);

    if (! isMpeNoteChannel (sound, midiChannel))
    {
        controllerValue[128] = value;
        setAndReport (sound, CorvantSound::pitchBendRow, normalised);
    }
    else if (sound.getParameter (CorvantSound::mpeActiveRow) > 0.5f)
    {
        mpeChannel[(std::size_t) midiChannel].pitchBend = value;
        sound.setParameterForChannel (midiChannel, CorvantSound::mpePitchBendRow, normalised);
    }
}

void MidiControllerState::channelPressure (Sound& sound, int midiChannel, int value)
{
    const float normalised = unit ((float) value / 127.0f);

    if (! isMpeNoteChannel (sound, midiChannel))
    {
        controllerValue[129] = value;
        setAndReport (sound, CorvantSound::pressureRow, normalised);
    }
    else if (sound.getParameter (CorvantSound::mpeActiveRow) > 0.5f)
    {
        mpeChannel[(std::size_t) midiChannel].pressure = value;
        sound.setParameterForChannel (midiChannel, CorvantSound::mpePressureRow, normalised);

        if (sound.getParameter (CorvantSound::mpePressureToXRow) > 0.5f)
            sound.setParameterForChannel (midiChannel, CorvantSound::macro001Row, normalised);
    }
}

} // namespace Morvex
