/*
 * Adds note bookkeeping, velocity settings and replaceable scroll button drawing to the
 * framework's MPE keyboard. mouseDown records the note a mouse source started, mouseUp forgets it,
 * and the destructor releases what is left. The instrument is held by reference and must outlive
 * the keyboard.
 */
#include "MPEKeyboard2.h"

#include "utilities/FindLookAndFeelMethods.h"

namespace corvant
{

MPEKeyboard2::MPEKeyboard2 (juce::MPEInstrument& instrumentToUse, Orientation orientation)
    : juce::MPEKeyboardComponent (instrumentToUse, orientation), instrument (instrumentToUse)
{
    setVelocity (strikeVelocity);
    setLift (releaseVelocity);
}

MPEKeyboard2::~MPEKeyboard2()
{
    // The framework keyboard forgets its held notes on destruction; they would sound on.
    for (const auto& held : heldNotes)
    {
        // A recorded note may have ended by other means; the lookup by id then yields an invalid
        // note and nothing is sent.
        const auto note = instrument.getNoteWithID (held.second);

        if (note.isValid())
            instrument.noteOff (note.midiChannel, note.initialNote, juce::MPEValue::fromUnsignedFloat (releaseVelocity));
    }
}

void MPEKeyboard2::setStrikeVelocity (float velocity)
{
    // The clamped value is both stored and passed on, so 1.4 reads back as 1.0.
    strikeVelocity = juce::jlimit (0.0f, 1.0f, velocity);
    setVelocity (strikeVelocity);
}

void MPEKeyboard2::setReleaseVelocity (float velocity)
{
    releaseVelocity = juce::jlimit (0.0f, 1.0f, velocity);
    setLift (releaseVelocity);
}

void MPEKeyboard2::setStrikeFromMouseSourcePressure (bool fromPressure)
{
    strikeFromPressure = fromPressure;
    setUseMouseSourcePressureForStrike (fromPressure);
}

void MPEKeyboard2::drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver, bool isButtonPressed,
                                     bool movesOctavesUp)
{
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        methods->drawUpDownButton (g, *this, width, height, isMouseOver, isButtonPressed, movesOctavesUp);
    else
        juce::MPEKeyboardComponent::drawUpDownButton (g, width, height, isMouseOver, isButtonPressed, movesOctavesUp);
}

void MPEKeyboard2::mouseDown (const juce::MouseEvent& e)
{
    // A press beside the keys gives a negative note. Without this test the newest note from
    // elsewhere would be recorded and later cut off.
    const bool onKey = getNoteAndVelocityAtPosition (e.position).note >= 0;
    // The base class starts the note, so the record can only be taken after this call.
    juce::MPEKeyboardComponent::mouseDown (e);

    // The framework keyboard's own record of the note: the instrument's newest.
    if (onKey && instrument.getNumPlayingNotes() > 0)
        heldNotes[e.source.getIndex()] = instrument.getNote (instrument.getNumPlayingNotes() - 1).noteID;
}

void MPEKeyboard2::mouseUp (const juce::MouseEvent& e)
{
    juce::MPEKeyboardComponent::mouseUp (e);
    // Erased after the base class has handled the release; a source without a record changes
    // nothing.
    heldNotes.erase (e.source.getIndex());
}

} // namespace corvant
