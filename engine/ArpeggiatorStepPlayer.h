#pragma once

#include "engine/ArpeggiatorStep.h"

#include <cstdint>
#include <vector>

namespace Morvex
{

/** Plays an arpeggiator's pattern one note at a time: walks the window of held notes in the
    step's direction (turning at its ends and moving through the octaves), picks the note by the
    sort order, maps its number and velocity, and times its note-on and note-off on the swung step
    time with the random offsets.

    Owns the walk (note index, step index, octave, travel), the time of the next step with its
    swing warp, the random sequence, and the settings only a played note reads. The arpeggiator
    owns the held notes, the pattern and the timing settings, and hands them in for each step.
    Nothing here allocates or locks; the arpeggiator calls it under its pattern lock.
*/
class ArpeggiatorStepPlayer
{
public:
    /** A held key: channel, note number, the note-on's fourth byte and velocity. */
    struct HeldNote
    {
        std::uint8_t channel = 0, note = 0, fourthByte = 0, velocity = 0;
    };

    /** What a step reads from its arpeggiator. */
    struct Context
    {
        const std::vector<ArpeggiatorStep>& steps; // never empty
        int stepCount;
        const HeldNote* notes;                     // in order of arrival
        const int* pitchOrder;                     // indexes of notes by ascending note number
        int numNotes;                              // at least 1
        int firstNote;                             // start of the note window
        int direction, octaveRange;
        int frozenNote, rootNote;                  // a frozen key transposes by their distance
        bool omni;
        int channel;
        double clock, gate;
    };

    /** A played step: a note-on at onTime and its note-off at offTime, in beats. */
    struct PlayedNote
    {
        std::uint8_t channel = 0, note = 0, velocity = 0, fourthByte = 0;
        double onTime = 0.0, offTime = 0.0;
    };

    /** The settings that shape a played note, stored as the arpeggiator's parameters set them. */
    struct Settings
    {
        int sortOrder = 0;
        int velocityMode = 0, fixVelocity = 0;
        int noteMode = 0, lowestNote = 0, highestNote = 0;
        double randomPosition = 0.0, randomLength = 0.0, randomVelocity = 0.0;
    };

    Settings settings;

    /** Plays the step at the step index with the note the walk reaches, then moves the walk and
        the step time on to the next step. */
    PlayedNote playStep (const Context& context) noexcept;

    /** The position of pattern entry index, clamped to the pattern; 0 for an empty pattern. */
    static double stepPosition (const std::vector<ArpeggiatorStep>& steps, int index) noexcept;

    //==============================================================================
    /** Back to the first note and step, at startOctave. */
    void restart (int startOctave) noexcept;

    /** Back to the first note; the step index stays. */
    void rewindNotes() noexcept { noteIndex = 0; }

    /** Back to the first step of a new pattern. */
    void rewindPattern() noexcept { stepIndex = 0; }

    /** The first step again, from note index fromNote. */
    void replayFirstStep (int fromNote) noexcept;

    /** Keeps the note index on its note when the held note at index goes. */
    void noteRemoved (int index) noexcept;

    /** Up for every direction but Down; the alternating ones keep their travel while notes are held. */
    void resetTravel (int direction, bool hasNotes) noexcept;

    void limitOctave (int range) noexcept;
    int getStepIndex() const noexcept { return stepIndex; }

    //==============================================================================
    /** Sets the next step's time in beats, and its swung time. */
    void setNextStepTime (double beats) noexcept;
    double getNextStepTime() const noexcept { return nextStepTime; }
    double getNextStepTimeSwung() const noexcept { return nextStepTimeSwung; }

    /** Swing amount 0..1: delays a time at the middle of each half clock by amount x half of it. */
    void setSwing (double amount) noexcept;

    /** The clock the swing warp divides into halves. */
    void setClock (double clock) noexcept;

private:
    void turnAtWindowEnds (int mode, const Context& context) noexcept;
    void turnAtTop (int mode, const Context& context) noexcept;
    void turnAtBottom (int mode, const Context& context) noexcept;
    int nextWindowPosition (int mode, const Context& context) noexcept;
    int entryIndex (int windowPosition, const Context& context) const noexcept;
    int noteNumber (const HeldNote& entry, const ArpeggiatorStep& step, const Context& context) const noexcept;
    int mapNoteNumber (int note) const noexcept;
    int velocity (const HeldNote& entry, const ArpeggiatorStep& step) noexcept;
    void timeNote (PlayedNote& note, const ArpeggiatorStep& step, const Context& context) noexcept;
    void moveToNextStep (int playedStep, const Context& context) noexcept;

    double swung (double time) const noexcept;
    int nextRandom() noexcept;
    double bipolarRandom() noexcept { return nextRandom() * (2.0 / 32767.0) - 1.0; }
    double unipolarRandom() noexcept { return nextRandom() / 32767.0; }

    // The walk
    int noteIndex = 0;
    int stepIndex = 0;
    int octave = 0;
    int travel = 1;
    int cascadeCounter = 0;

    // The step time
    double nextStepTime = 0.0;
    double nextStepTimeSwung = 0.0;
    double swingAmount = 0.0, swingUp = 1.0, swingDown = 1.0;
    double halfClock = 0.5, invHalfClock = 2.0, halfClockSource = 1.0;

    std::uint32_t randomState = 1;
};

} // namespace Morvex
