#pragma once

#include "engine/ArpeggiatorStep.h"
#include "engine/ArpeggiatorStepPlayer.h"
#include "engine/AudioObject.h"
#include "engine/MIDIMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Morvex
{

/** The arpeggiator of a sound: takes the note-ons and note-offs of its channel, keeps the held
    notes, and generates its own timed notes by walking a pattern of steps at the tempo.

    A reader takes the generated notes one at a time like a MIDIBuffer: getCurrentEvent gives the
    next message with its time as samples from the current position, advance computes the one
    after. Time inside is counted in beats (quarter notes); the owner moves it on with
    advancePosition after each rendered stretch.

    Everything runs on the audio thread and never allocates there, except the pattern
    replacement (setPatternFromSequence, resetPattern), which builds the new steps aside and
    exchanges them under the pattern lock that advance, offerMessage and setStepCount also take.

    Parameters by index (a flag is set at >= 0.5, integers are truncated):
    0 enabled, 1 spare, 2 channel, 3 latch, 4 sustain, 5 freeze, 6 clock follow, 7 tempo, 8 clock,
    9 gate, 10 random position, 11 random length, 12 random velocity, 13 swing, 14 direction,
    15 octave range, 16 repeat (not read), 17 maximum notes, 18 root note, 19 sort order, 20 spare,
    21 step count, 22 velocity mode, 23 fixed velocity, 24 note mode, 25 lowest note, 26 highest
    note, 27 omni. Indexes from 28 on are ignored and answer 0.
*/
class Arpeggiator : public AudioObject
{
public:
    enum Direction { up, down, cascade, alternate1, alternate2, random, chord1Octave, chordAllOctaves };
    enum SortOrder { asPlayed, ascending, descending };
    enum NoteMode { noteModeOff, noteModeFix, noteModeClip, noteModeFoldOctave, noteModeFoldRange };

    using Step = ArpeggiatorStep;

    static constexpr std::int32_t endStepType = 10;
    static constexpr int maxNotes = 16;
    static constexpr int numParameters = 28;

    /** Ticks per quarter note of a written pattern file. */
    static constexpr int patternFileTicks = 1536;

    /** Pending note-offs kept before the earliest one is sent early, at the next step. */
    static constexpr int maxPendingNoteOffs = 256;

    Arpeggiator();
    ~Arpeggiator() override;

    /** When the rate or block size changed: stores them and recomputes the beat timing. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    void setParameter (int index, float value) override;
    float getParameter (int index) const override;

    //==============================================================================
    /** The default pattern (sixteen quarter-unit steps, end at 4.0) and step count 16. Builds
        aside and exchanges under the pattern lock: not for the audio thread. */
    virtual void resetPattern();

    virtual void setEnabled (bool shouldBeEnabled);
    virtual bool isEnabled() const { return enabled; }
    virtual void setLatch (bool shouldLatch);
    virtual bool getLatch() const { return latch; }
    virtual void setFreeze (bool shouldFreeze);
    virtual bool getFreeze() const { return freeze; }
    virtual void setSustain (bool shouldSustain);
    virtual bool getSustain() const { return sustain; }

    /** Empties the notes; pending note-offs stay. */
    virtual void clearNotes();

    /** Empties the notes and sends every pending note-off now. */
    virtual void clearNotesAndRelease();

    /** Beats per minute; values that are not finite and positive are ignored. */
    virtual void setTempo (double beatsPerMinute);
    virtual double getTempo() const { return tempo; }

    /** Beats per pattern unit; values that are not finite and positive are ignored. */
    virtual void setClock (double newClock);
    virtual double getClock() const { return clock; }
    virtual void setGate (double newGate);
    virtual double getGate() const { return gate; }
    virtual void setDirection (int mode);
    virtual int getDirection() const { return direction; }
    virtual void setOctaveRange (int range);
    virtual int getOctaveRange() const { return octaveRange; }
    virtual void setMaximumNotes (int count);
    virtual int getMaximumNotes() const { return maximumNotes; }
    virtual void setRootNote (int note);
    virtual int getRootNote() const { return rootNote; }
    virtual void setSortOrder (int order);
    virtual int getSortOrder() const { return stepPlayer.settings.sortOrder; }
    virtual void setSpareSetting (int value);
    virtual int getSpareSetting() const { return spareSetting2; }

    /** 0, or a count not below the pattern's entries, plays the whole pattern. */
    virtual void setStepCount (int count);
    virtual int getStepCount() const { return stepCount; }

    virtual void setVelocityMode (int mode);
    virtual int getVelocityMode() const { return stepPlayer.settings.velocityMode; }
    virtual void setNoteMode (int mode);
    virtual int getNoteMode() const { return stepPlayer.settings.noteMode; }
    virtual void setFixVelocity (int velocity);
    virtual int getFixVelocity() const { return stepPlayer.settings.fixVelocity; }

    /** Where the position lies in the pattern, 0..1; -1 without notes. */
    virtual double getPatternPhase();

    virtual void setPosition (double beats) { position = beats; }

    /** Moves the position on by samples at the tempo; answers the new position in beats. */
    virtual double advancePosition (std::int64_t samples);

    /** Note-ons, note-offs, sustain (64) and controller 66 of the arpeggiator's channel (any
        channel with omni): true when taken, so the sound must not play it. MIDI clock moves the
        position with clock follow on. */
    virtual bool offerMessage (const MIDIMessage& message);

    /** The next generated message, its time as whole samples from the position (negative when
        late: play it at once). False when there is none. */
    virtual bool getCurrentEvent (MIDIMessage& out);

    /** Computes the next event; false when there is none. */
    virtual bool advance();

    //==============================================================================
    /** Replaces the pattern by the steps of a time-ordered sequence (note-offs matched), times in
        ticks: notes from 36 are steps (transpose note - 60, velocity offset velocity - 64), notes
        24 to 33 set the type of the steps from there on, note 34 ends the pattern. A sequence
        without steps, or ticks per quarter note that are not positive, give the default pattern.
        Not for the audio thread. */
    void setPatternFromSequence (const juce::MidiMessageSequence& sequence, double ticksPerQuarterNote);

    /** The pattern as a one-track MIDI file at 1536 ticks per quarter note. */
    juce::MidiFile createPatternFile();

    /** A copy of the pattern (end entry included). Not for the audio thread. */
    std::vector<Step> getPattern();

    /** The default pattern's entries. */
    static std::vector<Step> makeDefaultPattern();

    int getNumNotes() const noexcept { return numNotes; }
    int getNumPendingNoteOffs() const noexcept { return numPending; }
    double getPosition() const noexcept { return position; }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat; }

private:
    using NoteEntry = ArpeggiatorStepPlayer::HeldNote;

    struct PendingNoteOff
    {
        std::uint8_t channel = 0, note = 0;
        double time = 0.0;
    };

    void updateBeatTiming() noexcept;
    double stepPosition (int index) const noexcept { return ArpeggiatorStepPlayer::stepPosition (steps, index); }
    int startOctave() const noexcept { return direction == down ? octaveRange : 0; }

    void clearNoteLists() noexcept;

    /** Stores a new latch, sustain or freeze value; answers whether it changed. */
    bool setHold (bool& hold, bool value) noexcept;
    void releaseNow();
    void addNote (const NoteEntry& entry);
    bool releaseNote (int note);
    void removeEntry (int index) noexcept;
    void addPendingNoteOff (const PendingNoteOff& noteOff) noexcept;
    void removeFirstPendingNoteOff() noexcept;
    bool advanceLocked();
    void playStep() noexcept;
    ArpeggiatorStepPlayer::Context stepContext() const noexcept;
    void exchangePattern (std::vector<Step>& newSteps, bool resetStepCount);
    void clampStepCount() noexcept;

    // Timing
    double samplesPerBeat = 22050.0;
    double beatsPerSample = 1.0 / 22050.0;
    double tempo = 120.0;
    double clock = 1.0;
    double gate = 1.0;
    double position = 0.0;

    // Settings
    bool enabled = false, omni = false, latch = false, sustain = false, freeze = false, clockFollow = false;
    std::uint8_t channel = 0;
    int direction = up;
    int octaveRange = 0;
    int repeat = 0;
    int maximumNotes = maxNotes;
    int rootNote = 60;
    int stepCount = 16;
    int spareSetting1 = 0, spareSetting2 = 0;

    // Running state
    int heldKeys = 0;
    int firstNote = 0;
    int frozenNote = 60;
    MIDIMessage currentMessage;

    // The walk through the notes and steps, the step time, the settings a played note reads
    ArpeggiatorStepPlayer stepPlayer;

    // Lists (fixed size: nothing here allocates on the audio thread)
    std::array<NoteEntry, maxNotes> notes {};
    int numNotes = 0;
    std::array<int, maxNotes> pitchOrder {};
    std::array<PendingNoteOff, maxPendingNoteOffs + 2> pendingNoteOffs {};
    int numPending = 0;
    std::array<NoteEntry, maxNotes> frozenKeys {};
    int numFrozenKeys = 0;

    std::vector<Step> steps;
    std::mutex patternLock;
};

} // namespace Morvex
