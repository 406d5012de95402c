#pragma once

#include "engine/AudioObject.h"
#include "engine/MIDIBuffer.h"
#include "engine/MIDISequence.h"
#include "engine/Metronome.h"

#include <memory>
#include <vector>

namespace Morvex
{

/** Plays and records a set of sequences as tracks against its own transport (positions in
    beats) and offers what it plays as a MIDIBuffer: the current event's time is the number of
    samples from the current position until it.

    Tracks and their iterators are guarded by the player's lock. A soloed track silences the
    others; otherwise every track that is not muted sounds. Every note-on played puts its note-off
    into a time-ordered list of sounding notes, which are played first when due, and are released
    at once when the position jumps or the player stops.
*/
class MIDISequencePlayer : public AudioObject, public MIDIBuffer
{
public:
    MIDISequencePlayer();
    ~MIDISequencePlayer() override;

    /** Stores the rate and recomputes the samples per beat. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    //==============================================================================
    /** Appends a track (the player owns it); answers its index. */
    int addTrack (std::unique_ptr<MIDISequence> sequence);

    /** Puts a sequence (or nothing) at index, growing the tracks with empty places; its new
        iterator is seeked to the current position. */
    void setTrack (int index, std::unique_ptr<MIDISequence> sequence);

    void removeTrack (int index);
    void removeTrack (const MIDISequence* sequence);
    int getNumTracks() const;

    /** The sequence at index, null beyond the tracks or at an empty place. Its settings, edits and
        queries are reached through it. */
    MIDISequence* getTrack (int index) const;

    void setTrackSoloed (int index, bool soloed);
    bool isAnyTrackSoloed() const;

    /** Keeps one copy of the track at index, replacing the previous copy. */
    void backupTrack (int index);

    /** Copies the kept copy back into the track at index; false without a copy or track. */
    bool restoreBackup (int index);

    /** Settings applied to every track. */
    void setSwing (double amount);
    void setQuantiseGrid (double stepsPerBeat);
    void setLengthGrid (double stepsPerBeat);
    void setBeatsPerBar (double beats);

    //==============================================================================
    /** Beats per minute; recomputes the samples per beat. */
    void setTempo (double beatsPerMinute);
    double getTempo() const noexcept { return tempo; }

    double getPosition() const noexcept { return position; }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat; }

    /** Moves the position on by samples while playing; at the loop end (less 1/32 beat) an
        active recording is committed into every track and the position jumps back by the loop
        length. */
    void advanceSamples (std::int64_t samples);

    void setLoopStart (double beats);

    /** Also fixes the loop length and the 1/32-beat guard before the end. */
    void setLoopEnd (double beats);
    void setLooping (bool shouldLoop) noexcept { looping = shouldLoop; }
    bool isLooping() const noexcept { return looping; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }

    /** Every track and the metronome seek to beats; notes still sounding are released when the
        position changed. */
    void locate (double beats);

    void play();
    void playFrom (double beats);

    /** Stops; notes still sounding are released first. */
    void stop();
    bool isPlaying() const noexcept { return playing; }

    /** Records incoming messages into the record track; switching it off commits the recording. */
    void setRecording (bool shouldRecord);
    bool isRecording() const noexcept { return recording; }
    void setRecordTrack (int index) noexcept { recordTrack = index; }

    /** Records message into the record track while recording; its time (samples from now) is
        turned into beats. */
    void recordMessage (const MIDIMessage& message);

    void setMetronomeActive (bool active);

    /** The whole number of samples of beats. */
    std::int64_t beatsToSamples (double beats) const noexcept;

    /** Samples from the position to the loop end. */
    std::int64_t samplesUntilLoopEnd() const noexcept;

    //==============================================================================
    /** The current event, its time in samples from the current position; false when none. */
    bool getCurrentEvent (MIDIMessage& out) override;

    /** Chooses the next event; false when there is none. */
    bool advance() override;

    /** Locates to the current position and chooses the first event. */
    void rewind() override;

private:
    struct Track
    {
        std::unique_ptr<MIDISequence> sequence;
        std::unique_ptr<MIDISequence::Iterator> iterator;
        bool soloed = false;
    };

    /** Looks for the next event without taking it: the earliest sounding note-off when due,
        else the earliest event of the tracks that may sound and of the metronome. */
    void chooseNext();

    /** Takes the chosen event: a note-on's note-off joins the sounding notes. */
    void takeCurrent();
    void releaseSoundingNotes();
    void updateTiming();
    void seekAll (double beats);
    void commitAll();
    bool trackMaySound (const Track& track, bool anySoloed) const;

    juce::CriticalSection lock;
    std::vector<Track> tracks;
    std::unique_ptr<MIDISequence> backup;
    MIDISequence metronomeSettings;
    Metronome::MetronomeIterator metronome { &metronomeSettings };
    bool metronomeActive = false;
    bool recording = false;
    int recordTrack = 0;
    std::vector<MIDIMessage> sounding; // note-offs of the notes playing, in time order
    MIDIEvent current;
    MIDIEvent candidate;
    MIDISequence::Iterator* currentSource = nullptr; // null: the front of sounding, when current is set
    double position = 0.0, loopStart = 0.0, loopEnd = 4.0, loopLength = 4.0, loopGuard = 4.0 - 1.0 / 32.0;
    double playStart = 0.0, playEnd = 0.0;
    double tempo = 120.0, samplesPerBeat = 22050.0, beatsPerSample = 1.0 / 22050.0;
    bool looping = false, playing = false, stopPending = false;
};

} // namespace Morvex
