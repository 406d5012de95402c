/*
 * Merges the tracks, a metronome and the note-offs still owed into one stream of events, and turns
 * beats into sample offsets for the caller. chooseNext puts the earliest candidate into current,
 * getCurrentEvent reports it, and advance consumes it and chooses again; advanceSamples moves
 * position and wraps the loop. A note-off waits in sounding from the moment its note-on is taken.
 * commitAll, seekAll, chooseNext and takeCurrent take no lock themselves; the methods here that
 * call them hold it.
 */
#include "engine/MIDISequencePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Morvex
{

MIDISequencePlayer::MIDISequencePlayer()
{
    sounding.reserve (256);
    updateTiming();
}

MIDISequencePlayer::~MIDISequencePlayer() = default;

float MIDISequencePlayer::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    updateTiming();
    return duration;
}

void MIDISequencePlayer::updateTiming()
{
    // At 48000 Hz and 120 beats per minute this gives 24000 samples per beat. tempo is a divisor,
    // and setTempo lets only positive values in.
    samplesPerBeat = (double) sampleRate * 60.0 / tempo;
    beatsPerSample = 1.0 / samplesPerBeat;
}

//==============================================================================
int MIDISequencePlayer::addTrack (std::unique_ptr<MIDISequence> sequence)
{
    const juce::ScopedLock sl (lock);
    Track track;
    // The iterator keeps a plain pointer to the sequence, which stays valid when the unique_ptr is
    // moved below. It must be made before that move, and sequence must not be null, whereas
    // setTrack accepts null.
    track.iterator = sequence->createIterator();
    track.iterator->seek (position);
    track.sequence = std::move (sequence);
    tracks.push_back (std::move (track));
    return (int) tracks.size() - 1;
}

void MIDISequencePlayer::setTrack (int index, std::unique_ptr<MIDISequence> sequence)
{
    if (index < 0)
        return;

    const juce::ScopedLock sl (lock);

    // Gaps are filled with empty tracks: with two tracks, index 4 makes five, and 2 and 3 have no
    // sequence. Loops over tracks therefore test for null.
    if ((std::size_t) index >= tracks.size())
        tracks.resize ((std::size_t) index + 1);

    auto& track = tracks[(std::size_t) index];
    // The iterator goes first, because it points into the sequence that the next line replaces.
    track.iterator.reset();
    track.sequence = std::move (sequence);

    if (track.sequence != nullptr)
    {
        track.iterator = track.sequence->createIterator();
        track.iterator->seek (position);
    }
}

void MIDISequencePlayer::removeTrack (int index)
{
    const juce::ScopedLock sl (lock);

    if (index >= 0 && (std::size_t) index < tracks.size())
        tracks.erase (tracks.begin() + index);
}

void MIDISequencePlayer::removeTrack (const MIDISequence* sequence)
{
    const juce::ScopedLock sl (lock);
    tracks.erase (std::remove_if (tracks.begin(), tracks.end(),
                                  [sequence] (const Track& track) { return track.sequence.get() == sequence; }),
                  tracks.end());
}

int MIDISequencePlayer::getNumTracks() const
{
    const juce::ScopedLock sl (lock);
    return (int) tracks.size();
}

MIDISequence* MIDISequencePlayer::getTrack (int index) const
{
    const juce::ScopedLock sl (lock);
    return index >= 0 && (std::size_t) index < tracks.size() ? tracks[(std::size_t) index].sequence.get() : nullptr;
}

void MIDISequencePlayer::setTrackSoloed (int index, bool soloed)
{
    const juce::ScopedLock sl (lock);

    if (index >= 0 && (std::size_t) index < tracks.size())
        tracks[(std::size_t) index].soloed = soloed;
}

bool MIDISequencePlayer::isAnyTrackSoloed() const
{
    const juce::ScopedLock sl (lock);
    return std::any_of (tracks.begin(), tracks.end(), [] (const Track& track) { return track.soloed; });
}

void MIDISequencePlayer::backupTrack (int index)
{
    if (auto* track = getTrack (index))
    {
        backup = std::make_unique<MIDISequence>();
        backup->copyFrom (*track);
    }
}

bool MIDISequencePlayer::restoreBackup (int index)
{
    auto* track = getTrack (index);

    if (track == nullptr || backup == nullptr)
        return false;

    const juce::ScopedLock sl (lock);
    // The copy marks the track modified, so chooseNext seeks again before it reads the new list.
    // The backup is kept and can be restored again.
    track->copyFrom (*backup);
    return true;
}

void MIDISequencePlayer::setSwing (double amount)
{
    const juce::ScopedLock sl (lock);

    // This reaches only the tracks present now, and an event that an iterator has already prepared
    // keeps the old swing until it is loaded again.
    for (auto& track : tracks)
        if (track.sequence != nullptr)
            track.sequence->setSwing (amount);
}

void MIDISequencePlayer::setQuantiseGrid (double stepsPerBeat)
{
    const juce::ScopedLock sl (lock);

    for (auto& track : tracks)
        if (track.sequence != nullptr)
            track.sequence->setQuantiseGrid (stepsPerBeat);
}

void MIDISequencePlayer::setLengthGrid (double stepsPerBeat)
{
    const juce::ScopedLock sl (lock);

    for (auto& track : tracks)
        if (track.sequence != nullptr)
            track.sequence->setLengthGrid (stepsPerBeat);
}

void MIDISequencePlayer::setBeatsPerBar (double beats)
{
    const juce::ScopedLock sl (lock);
    metronomeSettings.setBeatsPerBar (beats);

    for (auto& track : tracks)
        if (track.sequence != nullptr)
            track.sequence->setBeatsPerBar (beats);
}

//==============================================================================
void MIDISequencePlayer::setTempo (double beatsPerMinute)
{
    if (beatsPerMinute > 0.0 && beatsPerMinute != tempo)
    {
        tempo = beatsPerMinute;
        updateTiming();
    }
}

void MIDISequencePlayer::setLoopStart (double beats)
{
    loopStart = beats;
    setLoopEnd (loopEnd);
}

void MIDISequencePlayer::setLoopEnd (double beats)
{
    loopEnd = beats;
    loopLength = loopEnd - loopStart;
    // The wrap comes a thirty-second of a beat early: a loop from 4 to 8 wraps once position
    // reaches 7.96875.
    loopGuard = loopEnd - 1.0 / 32.0;
}

void MIDISequencePlayer::commitAll()
{
    const double from = looping ? loopStart : 0.0;
    const double to = looping ? loopEnd : position;

    for (auto& track : tracks)
        if (track.sequence != nullptr)
            track.sequence->commitRecording (from, to, position);
}

void MIDISequencePlayer::advanceSamples (std::int64_t samples)
{
    if (! playing)
        return;

    position += (double) samples * beatsPerSample;

    if (looping && loopLength > 0.0 && position >= loopGuard)
    {
        {
            const juce::ScopedLock sl (lock);

            // The commit has to come before locate, whose seek then finds the new events for the
            // next pass.
            if (recording)
                commitAll();
        }

        // Subtracting the length keeps the timing, where a jump to loopStart would lose it: in a
        // loop from 4 to 8, 7.98 becomes 3.98, and beat 4 still comes 0.02 beats later.
        locate (position - loopLength);
    }
}

void MIDISequencePlayer::seekAll (double beats)
{
    for (auto& track : tracks)
        if (track.iterator != nullptr)
            track.iterator->seek (beats);

    // The metronome goes to the next whole beat, 3.2 to 4. The tolerance keeps a position that
    // rounding left just above 4 on beat 4 instead of 5.
    metronome.seek (std::ceil (beats - 1.0e-9));
}

void MIDISequencePlayer::releaseSoundingNotes()
{
    for (auto& noteOff : sounding)
        noteOff.setTime (position);
}

void MIDISequencePlayer::locate (double beats)
{
    const juce::ScopedLock sl (lock);
    const bool moved = beats != position;
    position = beats;
    seekAll (beats);

    // position is already the target here, so held notes end right after the jump instead of at a
    // time that belonged to the old place. Without a move they keep their own ends.
    if (moved)
        releaseSoundingNotes();

    chooseNext();
}

void MIDISequencePlayer::play()
{
    playFrom (position);
}

void MIDISequencePlayer::playFrom (double beats)
{
    playStart = beats;
    // Both flags must be set before locate, because its chooseNext offers track events only while
    // playing with no stop pending.
    playing = true;
    stopPending = false;
    locate (beats);
}

void MIDISequencePlayer::stop()
{
    const juce::ScopedLock sl (lock);
    playEnd = position;

    if (recording)
    {
        recording = false;
        commitAll();
    }

    if (sounding.empty())
    {
        playing = false;
        return;
    }

    // playing stays true until the waiting note-offs have been taken; chooseNext clears both flags
    // once none are left.
    stopPending = true;
    releaseSoundingNotes();
    chooseNext();
}

void MIDISequencePlayer::setRecording (bool shouldRecord)
{
    const juce::ScopedLock sl (lock);

    if (recording && ! shouldRecord)
        commitAll();

    recording = shouldRecord;
}

void MIDISequencePlayer::recordMessage (const MIDIMessage& message)
{
    const juce::ScopedLock sl (lock);

    if (! recording || recordTrack < 0 || (std::size_t) recordTrack >= tracks.size())
        return;

    if (auto* track = tracks[(std::size_t) recordTrack].sequence.get())
    {
        MIDIMessage inBeats (message);
        // The incoming time is an offset in samples from position: at 24000 samples per beat,
        // 12000 at position 2 is recorded at 2.5.
        inBeats.setTime (position + message.getTime() * beatsPerSample);
        track->recordMessage (inBeats);
    }
}

void MIDISequencePlayer::setMetronomeActive (bool active)
{
    const juce::ScopedLock sl (lock);
    metronomeActive = active;
}

std::int64_t MIDISequencePlayer::beatsToSamples (double beats) const noexcept
{
    return (std::int64_t) (beats * samplesPerBeat);
}

std::int64_t MIDISequencePlayer::samplesUntilLoopEnd() const noexcept
{
    return beatsToSamples (loopEnd - position);
}

//==============================================================================
bool MIDISequencePlayer::trackMaySound (const Track& track, bool anySoloed) const
{
    if (track.sequence == nullptr || track.iterator == nullptr)
        return false;

    // Solo outranks mute: once one track is soloed, a soloed track sounds even when muted, and the
    // others are silent.
    return anySoloed ? track.soloed : ! track.sequence->isMuted();
}

void MIDISequencePlayer::chooseNext()
{
    current.clear();
    currentSource = nullptr;
    double bestTime = std::numeric_limits<double>::infinity();
    MIDISequence::Iterator* best = nullptr;

    if (playing && ! stopPending)
    {
        const bool anySoloed = std::any_of (tracks.begin(), tracks.end(), [] (const Track& t) { return t.soloed; });

        for (auto& track : tracks)
        {
            if (! trackMaySound (track, anySoloed))
                continue;

            if (track.sequence->isModified()) // edited: the iterator finds its place again
                track.iterator->seek (position);

            // Notes still being recorded are passed over.
            while (track.iterator->getCurrent (candidate) && candidate.isEmpty())
                track.iterator->next();

            // Strictly less, so at equal times the track with the lower index goes first and the
            // metronome after the tracks.
            if (track.iterator->getCurrent (candidate) && candidate.getTime() < bestTime)
            {
                bestTime = candidate.getTime();
                best = track.iterator.get();
            }
        }

        if (metronomeActive && metronome.getCurrent (candidate) && candidate.getTime() < bestTime)
        {
            bestTime = candidate.getTime();
            best = &metronome;
        }
    }

    // Less or equal puts a note-off before events of the same time, or it would cut off a repeat
    // of its own note. With no other candidate bestTime is infinite and the note-off wins.
    if (! sounding.empty() && sounding.front().getTime() <= bestTime)
    {
        // Only the message part is filled. currentSource stays null, which tells takeCurrent that
        // the event came from the front of sounding.
        static_cast<MIDIMessage&> (current) = sounding.front();
        return;
    }

    if (best == nullptr)
    {
        if (stopPending)
        {
            stopPending = false;
            playing = false;
        }

        return;
    }

    best->getCurrent (current);
    currentSource = best;
}

void MIDISequencePlayer::takeCurrent()
{
    if (current.isEmpty())
        return;

    if (currentSource == nullptr)
    {
        sounding.erase (sounding.begin());
        return;
    }

    currentSource->next();

    if (MIDISequence::isNoteOn (current) && ! current.getNoteOff().isEmpty())
    {
        const auto& noteOff = current.getNoteOff();
        // upper_bound puts it behind note-offs of equal time and keeps sounding sorted, which
        // chooseNext needs because it looks only at the front.
        auto place = std::upper_bound (sounding.begin(), sounding.end(), noteOff.getTime(),
                                       [] (double time, const MIDIMessage& m) { return time < m.getTime(); });
        sounding.insert (place, noteOff);
    }
}

bool MIDISequencePlayer::getCurrentEvent (MIDIMessage& out)
{
    if (current.isEmpty())
        return false;

    out = current;
    // An event at 2.5 with position 2 and 24000 samples per beat gives 12000. Reading does not
    // consume the event; advance does.
    out.setTime ((current.getTime() - position) * samplesPerBeat);
    return true;
}

bool MIDISequencePlayer::advance()
{
    const juce::ScopedLock sl (lock);
    takeCurrent();
    chooseNext();
    return ! current.isEmpty();
}

void MIDISequencePlayer::rewind()
{
    const juce::ScopedLock sl (lock);
    // Goes back to the current position, not to beat 0, and leaves the waiting note-offs as they
    // are.
    seekAll (position);
    chooseNext();
}

} // namespace Morvex
