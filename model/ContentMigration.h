#pragma once

#include <juce_core/juce_core.h>

namespace Morvex
{

class InstrumentDocument;
class SoundDocument;

/** Brings instruments and sounds of older content versions up to the current one after a load.

    The content version of a sound is its row 0 ("Sound Version"); older sounds get their effect
    defaults, unison count, LFO depths and pitch-bend range fixed step by step, and every load
    resets the values that must not survive a reload (pitch wheel, meters, the arpeggiator's
    one-shot file path). Each step appends a line to a readable report; the result says whether
    the content changed.
*/
struct ContentMigration
{
    static constexpr int currentVersion = 20;

    /** Runs after every successful load of an instrument, on the loading thread, before the
        document is published. Changes the instrument's own rows through its setters (its
        listeners hear them); the freshly built children have no listeners yet. */
    static bool migrateInstrument (InstrumentDocument& instrument, juce::String& report);

    /** The sound's own migration, with the clean-up of invalid and duplicate assignments; runs
        only when called directly. Nothing happens to a sound at the current version. */
    static bool migrateSound (SoundDocument& sound, juce::String& report);

    /** A unison count below 1 becomes 1. */
    static void fixUnison (SoundDocument& sound, juce::String& report);

    /** Version 4 kept the LFO levels of the sound that the instrument's LFO select rows chose in
        macros 31 and 32: they move into the sound's LFO levels (1 in other sounds), and the
        assignments that scaled the LFOs by those macros scale them by "Max" instead. */
    static void updateLfoDepths (SoundDocument& sound, InstrumentDocument& instrument, int soundNumber, juce::String& report);

    /** Fixed values for parameters that older effects did not have (drive mix, chorus ramp,
        delay and reverb pan). */
    static void setEffectDefaults (SoundDocument& sound, juce::String& report);

    /** An assignment (Pitch Bend x Max > Sound Pitch) becomes the sound's pitch-bend range:
        |d| d 128 semitones up and down; the assignment is cleared. */
    static void convertPitchBend (SoundDocument& sound, int assignment, juce::String& report);

    /** Clears assignments with a source or destination of 0, and folds duplicates (the same
        sources in the same order and destination) into the earlier one: depths add as signed
        squares. */
    static void cleanUpAssignments (SoundDocument& sound, juce::String& report);
};

} // namespace Morvex
