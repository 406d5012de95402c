/*
 * Turns held keys into a stream of note-ons and note-offs timed in beats, one message at a time.
 * offerMessage files incoming keys in a press-ordered list with a parallel pitch order; advance
 * then chooses between the earliest waiting note-off and the next pattern step, and
 * getCurrentEvent gives the chosen message as a sample offset from position. Either
 * advancePosition or an incoming MIDI clock moves position on. The pattern is swapped under
 * patternLock, which helpers such as advanceLocked, addNote and releaseNow expect their caller to
 * hold already. Patterns can also be read from a MIDI sequence and written to a MIDI file.
 */
#include "engine/Arpeggiator.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
    constexpr double beatsPerMIDIClock = 1.0 / 24.0;
    constexpr double typeMarkerWindow = 0.03125; // 1/32 beat
    constexpr int firstTypeMarkerNote = 24;
    constexpr int endMarkerNote = 34;
    constexpr int firstStepNote = 36;

    bool isFlag (float value) noexcept { return value >= 0.5f; }

    int toInteger (float value) noexcept
    {
        // The negated test also catches NaN, for which both comparisons are false. As a float the
        // upper literal rounds to 2147483648, so whatever passes fits an int and the cast is
        // defined.
        if (! (value > -2147483648.0f && value < 2147483647.0f))
            return 0;

        return (int) value; // truncated toward zero
    }

    bool isNoteOff (const MIDIMessage& message) noexcept
    {
        return ! message.isEmpty() && (message.getData()[0] & 0xF0) == 0x80;
    }
} // namespace

// Sixteen steps a quarter beat apart, then an end entry at beat 4 whose position gives the
// pattern's length: entry 5 starts at 1.25 and lasts 0.25.
std::vector<Arpeggiator::Step> Arpeggiator::makeDefaultPattern()
{
    std::vector<Step> pattern (17);

    for (int k = 0; k < 17; ++k)
        pattern[(std::size_t) k] = k == 16 ? Step { endStepType, 4.0, 0.0, 0, 0 } : Step { 1, k * 0.25, 0.25, 0, 0 };

    return pattern;
}

Arpeggiator::Arpeggiator() : steps (makeDefaultPattern())
{
    setNumParameters (numParameters);
    updateBeatTiming();
}

Arpeggiator::~Arpeggiator() = default;

float Arpeggiator::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    if (newSampleRate == sampleRate && newBlockSize == blockSize)
        return blockDuration;

    const auto duration = AudioObject::prepare (newSampleRate, newBlockSize);
    updateBeatTiming();
    return duration;
}

// Must run after each change of tempo or sample rate. The two factors are reciprocals: at 48000 Hz
// and 120 beats per minute a beat is 24000 samples, and a sample 1/24000 beat.
void Arpeggiator::updateBeatTiming() noexcept
{
    samplesPerBeat = (double) sampleRate * 60.0 / tempo;
    beatsPerSample = tempo / ((double) sampleRate * 60.0);
}

//==============================================================================
void Arpeggiator::setParameter (int index, float value)
{
    // Flags are on from 0.5 up and whole numbers lose their fraction, so 2.9 selects 2. Unknown
    // indices change nothing.
    switch (index)
    {
        case 0:  setEnabled (isFlag (value)); break;
        case 1:  spareSetting1 = toInteger (value); break;
        case 2:  channel = (std::uint8_t) toInteger (value); break;
        case 3:  setLatch (isFlag (value)); break;
        case 4:  sustain = isFlag (value); break;
        case 5:  setFreeze (isFlag (value)); break;
        case 6:  clockFollow = isFlag (value); break;
        case 7:  setTempo (value); break;
        case 8:  setClock (value); break;
        case 9:  setGate (value); break;
        case 10: stepPlayer.settings.randomPosition = value; break;
        case 11: stepPlayer.settings.randomLength = value; break;
        case 12: stepPlayer.settings.randomVelocity = value; break;
        case 13: stepPlayer.setSwing (value); break;
        case 14: setDirection (toInteger (value)); break;
        case 15: setOctaveRange (toInteger (value)); break;
        case 16: repeat = toInteger (value); break;
        case 17: setMaximumNotes (toInteger (value)); break;
        case 18: setRootNote (toInteger (value)); break;
        case 19: setSortOrder (toInteger (value)); break;
        case 20: setSpareSetting (toInteger (value)); break;
        case 21: setStepCount (toInteger (value)); break;
        case 22: stepPlayer.settings.velocityMode = toInteger (value); break;
        case 23: stepPlayer.settings.fixVelocity = toInteger (value); break;
        case 24: stepPlayer.settings.noteMode = toInteger (value); break;
        case 25: stepPlayer.settings.lowestNote = toInteger (value); break;
        case 26: stepPlayer.settings.highestNote = toInteger (value); break;
        case 27: omni = isFlag (value); break;
        default: break;
    }
}

float Arpeggiator::getParameter (int index) const
{
    switch (index)
    {
        case 0:  return enabled ? 1.0f : 0.0f;
        case 1:  return (float) spareSetting1;
        case 2:  return (float) channel;
        case 3:  return latch ? 1.0f : 0.0f;
        case 4:  return sustain ? 1.0f : 0.0f;
        case 5:  return freeze ? 1.0f : 0.0f;
        case 6:  return clockFollow ? 1.0f : 0.0f;
        case 7:  return (float) tempo;
        case 8:  return (float) clock;
        case 9:  return (float) gate;
        case 14: return (float) direction;
        case 15: return (float) octaveRange;
        case 16: return (float) repeat;
        case 17: return (float) maximumNotes;
        case 18: return (float) rootNote;
        case 19: return (float) getSortOrder();
        case 20: return (float) spareSetting2;
        case 21: return (float) stepCount;
        case 22: return (float) getVelocityMode();
        case 23: return (float) getFixVelocity();
        default: return 0.0f; // 10 to 13 and 24 to 27 are not read back
    }
}

//==============================================================================
void Arpeggiator::resetPattern()
{
    auto pattern = makeDefaultPattern();
    exchangePattern (pattern, true);
}

void Arpeggiator::exchangePattern (std::vector<Step>& newSteps, bool resetStepCount)
{
    {
        const std::lock_guard<std::mutex> sl (patternLock);
        // The new pattern was built before the lock was taken, and a swap only exchanges storage,
        // so nothing is allocated while another thread may be waiting for the lock.
        steps.swap (newSteps);
        stepPlayer.rewindPattern();

        if (resetStepCount)
            stepCount = 16;

        clampStepCount();
    }

    newSteps.clear(); // the old pattern is freed here, outside the lock
}

// Call with patternLock held. The last entry is the end entry, so the count can be at most one
// less than the size: with 17 entries, 0 or 20 becomes 16, while 8 stays 8.
void Arpeggiator::clampStepCount() noexcept
{
    const int entries = (int) steps.size();

    if (stepCount <= 0 || stepCount >= entries)
        stepCount = std::max (1, entries - 1);
}

std::vector<Arpeggiator::Step> Arpeggiator::getPattern()
{
    const std::lock_guard<std::mutex> sl (patternLock);
    return steps;
}

void Arpeggiator::setStepCount (int count)
{
    const std::lock_guard<std::mutex> sl (patternLock);
    stepCount = count;
    clampStepCount();
}

//==============================================================================
void Arpeggiator::clearNoteLists() noexcept
{
    // Pending note-offs and frozen keys are left alone, so notes already started still get their
    // ends.
    numNotes = 0;
    firstNote = 0;
    stepPlayer.rewindNotes();
    heldKeys = 0;
}

void Arpeggiator::clearNotes() { clearNoteLists(); }

void Arpeggiator::clearNotesAndRelease()
{
    // releaseNow may go on to advanceLocked, which needs this lock. The mutex is not recursive, so
    // a caller must not hold it already.
    const std::lock_guard<std::mutex> sl (patternLock);
    clearNoteLists();
    releaseNow();
}

void Arpeggiator::setEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled == enabled)
        return;

    enabled = shouldBeEnabled;

    if (! enabled)
        clearNotesAndRelease();
}

// hold refers to latch, sustain or freeze itself, so the test below already sees the new value.
// With no key down and both latch and sustain on, switching latch off keeps the chord; switching
// sustain off after it clears the chord. Returns whether the value changed.
bool Arpeggiator::setHold (bool& hold, bool value) noexcept
{
    if (value == hold)
        return false;

    hold = value;

    // Notes no key holds and nothing keeps go.
    if (heldKeys == 0 && ! (enabled && (latch || sustain || freeze)))
        clearNoteLists();

    return true;
}

void Arpeggiator::setLatch (bool shouldLatch) { setHold (latch, shouldLatch); }

void Arpeggiator::setSustain (bool shouldSustain) { setHold (sustain, shouldSustain); }

void Arpeggiator::setFreeze (bool shouldFreeze)
{
    if (setHold (freeze, shouldFreeze) && ! freeze)
    {
        // While frozen, new keys only steer frozenNote and do not join the chord; leaving the mode
        // forgets them and goes back to the root note.
        numFrozenKeys = 0;
        frozenNote = rootNote;
    }
}

void Arpeggiator::setTempo (double beatsPerMinute)
{
    // Zero, negative and non-finite tempos are refused because updateBeatTiming divides by the
    // tempo. Position and event times are in beats, so a new tempo changes only their conversion
    // to samples.
    if (! (std::isfinite (beatsPerMinute) && beatsPerMinute > 0.0) || beatsPerMinute == tempo)
        return;

    tempo = beatsPerMinute;
    updateBeatTiming();
}

void Arpeggiator::setClock (double newClock)
{
    // The clock scales pattern positions into the units of position, and getPatternPhase divides
    // by it, so it has to stay finite and above zero.
    if (! (std::isfinite (newClock) && newClock > 0.0))
        return;

    if (newClock != clock)
    {
        // Only a smaller clock moves the time on: going from 1.0 to 0.5 adds 0.5 to position,
        // while going back up adds nothing.
        if (newClock < clock)
            position += clock - newClock;

        clock = newClock;
    }

    stepPlayer.setClock (newClock);
}

void Arpeggiator::setGate (double newGate)
{
    // NaN differs from every gate, and std::max would turn it into 0, so it is tested for
    // separately to keep the old gate.
    if (newGate != gate && ! std::isnan (newGate))
        gate = std::max (0.0, newGate);
}

void Arpeggiator::setDirection (int mode)
{
    // There is no early return for an unchanged mode, because addNote passes the current direction
    // again to reset the travel on a fresh start.
    direction = mode;
    stepPlayer.resetTravel (mode, numNotes > 0);
}

void Arpeggiator::setOctaveRange (int range)
{
    if (range == octaveRange)
        return;

    octaveRange = std::max (0, range);
    stepPlayer.limitOctave (octaveRange);
}

void Arpeggiator::setMaximumNotes (int count)
{
    if (count == maximumNotes)
        return;

    maximumNotes = std::max (1, count);
    // Notes are stored in the order pressed, so this leaves the newest ones in use: with 6 notes
    // and a maximum of 4, firstNote is 2. The older ones stay stored and come back into use if the
    // maximum grows.
    firstNote = std::max (0, numNotes - maximumNotes);
}

void Arpeggiator::setRootNote (int note) { rootNote = note; }
void Arpeggiator::setSortOrder (int order) { stepPlayer.settings.sortOrder = order; }
void Arpeggiator::setSpareSetting (int value) { spareSetting2 = value; }
void Arpeggiator::setVelocityMode (int mode) { stepPlayer.settings.velocityMode = mode; }
void Arpeggiator::setNoteMode (int mode) { stepPlayer.settings.noteMode = mode; }
void Arpeggiator::setFixVelocity (int velocity) { stepPlayer.settings.fixVelocity = velocity; }

double Arpeggiator::getPatternPhase()
{
    const std::lock_guard<std::mutex> sl (patternLock);

    // -1 marks that nothing is playing, which keeps it apart from phase 0 at the pattern's start.
    if (numNotes == 0 || steps.empty())
        return -1.0;

    const double length = steps.back().position;

    if (! (length > 0.0))
        return 0.0;

    // Dividing by the clock gives pattern beats: position 3 at clock 0.5 is beat 6, which in a
    // 4-beat pattern is beat 2, a phase of 0.5.
    return std::fmod (position / clock, length) / length;
}

double Arpeggiator::advancePosition (std::int64_t samples)
{
    position += (double) samples * beatsPerSample;
    return position;
}

//==============================================================================
bool Arpeggiator::offerMessage (const MIDIMessage& message)
{
    // The result tells whether the message was used here; a disabled arpeggiator uses none.
    if (! enabled || message.isEmpty())
        return false;

    const auto* data = message.getData();
    const int status = data[0];

    if (status >= 0xF0)
    {
        // MIDI clock sends 24 ticks per quarter note, so 24 of them add one beat. Like other
        // system messages, a tick is still reported as not used.
        if (status == 0xF8 && clockFollow)
            position += beatsPerMIDIClock;

        return false;
    }

    if (status < 0x80)
        return false;

    const int messageChannel = status & 0x0F;

    if (messageChannel != channel && ! omni)
        return false;

    const int type = status & 0xF0;
    const int note = data[1] & 0x7F;
    const int value = data[2];

    if (type == 0xB0)
    {
        if (note == 64)
        {
            setSustain (value >= 64);
            return true;
        }

        // Controller 66 is taken without effect; other controllers, apart from the sustain pedal
        // above, are reported as not used.
        return note == 66;
    }

    // From here on the note lists change, and addNote and releaseNote may fetch the next event, so
    // the lock is held to the end.
    const std::lock_guard<std::mutex> sl (patternLock);

    if (type == 0x90 && value > 0)
    {
        const NoteEntry entry { (std::uint8_t) messageChannel, (std::uint8_t) note, data[3], (std::uint8_t) value };

        if (freeze)
        {
            // A full list gives up its oldest key to make room for the new one.
            if (numFrozenKeys == maxNotes)
            {
                std::move (frozenKeys.begin() + 1, frozenKeys.end(), frozenKeys.begin());
                --numFrozenKeys;
            }

            frozenKeys[(std::size_t) numFrozenKeys++] = entry;
            frozenNote = note;
        }
        else
        {
            addNote (entry);
        }

        return true;
    }

    // A note-on with velocity 0 also arrives here and counts as a release, as MIDI defines it. The
    // result is false for a note that is not in the lists, such as a key pressed before the
    // arpeggiator was enabled.
    if (type == 0x80 || type == 0x90)
        return releaseNote (note);

    return false;
}

// A full list drops its oldest note, an empty one restarts the time at 0, and a chord that no key
// holds any more is replaced without touching the time. Call with patternLock held.
void Arpeggiator::addNote (const NoteEntry& entry)
{
    bool freshStart = false;

    if (numNotes == maxNotes)
    {
        removeEntry (0);
    }
    else if (numNotes == 0)
    {
        freshStart = true;
    }
    else if (heldKeys == 0)
    {
        // Held only by latch, sustain or freeze: the new key replaces the chord, the time runs on.
        clearNoteLists();
        stepPlayer.restart (startOctave());
    }

    const int n = numNotes;
    notes[(std::size_t) n] = entry;
    ++numNotes;

    // Its index goes into the pitch order before entries of equal pitch.
    int place = 0;

    if (n > 0 && entry.note >= notes[(std::size_t) pitchOrder[(std::size_t) (n - 1)]].note)
        place = n;
    else
        while (place < n && notes[(std::size_t) pitchOrder[(std::size_t) place]].note < entry.note)
            ++place;

    // pitchOrder holds indices into notes, lowest pitch first. With 60 and 67 held the order is 0,
    // 1; when 64 arrives as index 2, its place is 1 and the order becomes 0, 2, 1.
    std::move_backward (pitchOrder.begin() + place, pitchOrder.begin() + n, pitchOrder.begin() + n + 1);
    pitchOrder[(std::size_t) place] = n;

    heldKeys = std::min (maxNotes, heldKeys + 1);
    firstNote = std::max (0, numNotes - maximumNotes);

    if (freshStart)
    {
        // Pending note-offs keep their distance from now on the restarted time.
        for (int i = 0; i < numPending; ++i)
            pendingNoteOffs[(std::size_t) i].time -= position;

        stepPlayer.restart (startOctave());
        // The note-offs above had to be shifted before this, while position still held the old
        // time: one due at 10.25 with position at 10 is now due at 0.25.
        position = 0.0;
        stepPlayer.setNextStepTime (stepPosition (0) * clock);
        setDirection (direction);

        // A note-off already waiting as the current message must not be overwritten, or its note
        // would hang, so it is made due now. Otherwise the next event is fetched at once.
        if (isNoteOff (currentMessage))
            currentMessage.setTime (position);
        else
            advanceLocked();

        return;
    }

    const bool chordStep = direction == chord1Octave || direction == chordAllOctaves
                           || (! steps.empty() && steps.front().type == 3);

    // Keys of a chord seldom arrive together. As long as the step after the first is still to
    // come, a late key can join the first chord.
    if (stepPlayer.getStepIndex() == 1 && stepPlayer.getNextStepTime() <= clock * stepPosition (1) && chordStep)
    {
        // Only the first step has sounded: it is played again with the grown chord.
        stepPlayer.replayFirstStep (n);
        stepPlayer.setNextStepTime (clock * stepPosition (0));

        // playStep overwrites the current message, so a note-off waiting there goes back into the
        // pending list first.
        if (isNoteOff (currentMessage))
        {
            const auto* data = currentMessage.getData();
            addPendingNoteOff ({ (std::uint8_t) (data[0] & 0x0F), data[1], currentMessage.getTime() });
        }

        playStep();
    }
}

bool Arpeggiator::releaseNote (int note)
{
    // Keys pressed during freeze never entered the chord, so they are looked up first and their
    // release leaves the chord as it is.
    for (int i = 0; i < numFrozenKeys; ++i)
    {
        if (frozenKeys[(std::size_t) i].note != note)
            continue;

        std::move (frozenKeys.begin() + i + 1, frozenKeys.begin() + numFrozenKeys, frozenKeys.begin() + i);
        --numFrozenKeys;

        // Control falls back to the latest key still down: after 48 and 52, releasing 52 makes 48
        // the frozen note. When the last key goes up, its note stays in force.
        if (numFrozenKeys > 0)
            frozenNote = frozenKeys[(std::size_t) (numFrozenKeys - 1)].note;

        return true;
    }

    bool found = false;

    for (int i = 0; i < numNotes;)
    {
        if (notes[(std::size_t) i].note != note)
        {
            ++i;
            continue;
        }

        found = true;
        heldKeys = std::max (0, heldKeys - 1);

        // A held chord keeps its entry and only the key count falls, so that the next key pressed
        // after all are up replaces the chord.
        if (enabled && (latch || sustain || freeze))
            return true;

        // The next entry moves into index i, so i is not increased here; repeated entries of the
        // same note are removed too.
        removeEntry (i);

        if (numNotes == 0)
            releaseNow();
    }

    return found;
}

void Arpeggiator::removeEntry (int index) noexcept
{
    std::move (notes.begin() + index + 1, notes.begin() + numNotes, notes.begin() + index);
    --numNotes;
    firstNote = std::max (0, numNotes - maximumNotes);

    stepPlayer.noteRemoved (index);

    int out = 0;

    // numNotes is already one lower, but pitchOrder still has its old length, hence <=. Indices
    // above the removed one move down: removing 0 from 2, 0, 1 leaves 1, 0.
    for (int k = 0; k <= numNotes; ++k)
    {
        const int value = pitchOrder[(std::size_t) k];

        if (value != index)
            pitchOrder[(std::size_t) out++] = value > index ? value - 1 : value;
    }
}

// Ends all sounding notes now. Both callers have emptied the note list first, so advanceLocked
// finds either a note-off or nothing, never a new step. Giving each pending entry the same time
// keeps the list sorted.
void Arpeggiator::releaseNow()
{
    for (int i = 0; i < numPending; ++i)
        pendingNoteOffs[(std::size_t) i].time = position;

    if (isNoteOff (currentMessage))
        currentMessage.setTime (position);
    else
        advanceLocked();

    stepPlayer.setNextStepTime (position);
}

// advanceLocked looks only at the first entry, so the list must stay sorted by time.
void Arpeggiator::addPendingNoteOff (const PendingNoteOff& noteOff) noexcept
{
    if (numPending == (int) pendingNoteOffs.size())
        removeFirstPendingNoteOff(); // never reached: advance sends one early well before

    // After entries of the same time.
    int place = numPending;

    while (place > 0 && pendingNoteOffs[(std::size_t) (place - 1)].time > noteOff.time)
        --place;

    std::move_backward (pendingNoteOffs.begin() + place, pendingNoteOffs.begin() + numPending,
                        pendingNoteOffs.begin() + numPending + 1);
    pendingNoteOffs[(std::size_t) place] = noteOff;
    ++numPending;
}

void Arpeggiator::removeFirstPendingNoteOff() noexcept
{
    std::move (pendingNoteOffs.begin() + 1, pendingNoteOffs.begin() + numPending, pendingNoteOffs.begin());
    --numPending;
}

//==============================================================================
bool Arpeggiator::getCurrentEvent (MIDIMessage& out)
{
    // Reading does not use up the event: currentMessage keeps its time in beats, and advance
    // replaces it.
    out = currentMessage;

    if (out.isEmpty() || out.getData()[0] < 0x10)
        return false;

    // The offset counts from position and is negative for an event already past: beat 1.5 seen
    // from 1.25 at 24000 samples per beat gives 6000. The limit below also turns an infinite time
    // into a finite one.
    const double samples = std::trunc ((out.getTime() - position) * samplesPerBeat);
    out.setTime (juce::jlimit (-1.0e15, 1.0e15, samples));
    return true;
}

bool Arpeggiator::advance()
{
    const std::lock_guard<std::mutex> sl (patternLock);
    return advanceLocked();
}

bool Arpeggiator::advanceLocked()
{
    if (numPending > 0)
    {
        const auto& first = pendingNoteOffs[0];
        const bool full = numPending >= maxPendingNoteOffs;
        const double nextStepTimeSwung = stepPlayer.getNextStepTimeSwung();

        // With <=, a note-off due at the same time as the next step goes out first, so a repeated
        // note ends before it starts again. With no notes left there is no step to wait for.
        if (first.time <= nextStepTimeSwung || numNotes == 0 || full)
        {
            const int noteOffChannel = omni ? first.channel : channel;
            // A full list ends its earliest note at the next step at the latest.
            const double time = full ? std::min (first.time, nextStepTimeSwung) : first.time;
            currentMessage.setFourBytes (0, (std::uint8_t) (0x80 | (noteOffChannel & 0x0F)), first.note, 64, 0, time);
            // first refers to slot 0, which this call overwrites, so the message has to be built
            // before it.
            removeFirstPendingNoteOff();
            return true;
        }
    }

    if (enabled && numNotes > 0 && ! steps.empty())
    {
        playStep();
        return true;
    }

    currentMessage.clear();
    return false;
}

void Arpeggiator::playStep() noexcept
{
    const auto played = stepPlayer.playStep (stepContext());
    currentMessage.setFourBytes (0, (std::uint8_t) (0x90 | played.channel), played.note, played.velocity,
                                 played.fourthByte, played.onTime);
    // The note-off is queued together with its note-on, so the note ends even if its key or the
    // pattern is gone by then.
    addPendingNoteOff ({ played.channel, played.note, played.offTime });
}

ArpeggiatorStepPlayer::Context Arpeggiator::stepContext() const noexcept
{
    // The values are matched to the members by position, so both lists must keep the same order.
    // The note arrays go in as pointers into this object, so a context is made afresh for each
    // step.
    return { steps,      stepCount, notes.data(), pitchOrder.data(), numNotes, firstNote, direction, octaveRange,
             frozenNote, rootNote,  omni,         channel,           clock,    gate };
}

//==============================================================================
void Arpeggiator::setPatternFromSequence (const juce::MidiMessageSequence& sequence, double ticksPerQuarterNote)
{
    std::vector<Step> pattern;

    if (std::isfinite (ticksPerQuarterNote) && ticksPerQuarterNote > 0.0)
    {
        // One extra place leaves room for an end entry added after the last note.
        pattern.reserve ((std::size_t) sequence.getNumEvents() + 1);
        int type = 1;

        for (int i = 0; i < sequence.getNumEvents(); ++i)
        {
            const auto* event = sequence.getEventPointer (i);
            const auto& message = event->message;

            if (! message.isNoteOn()) // velocity 0 counts as a note-off
                continue;

            const int note = message.getNoteNumber();
            const double p = message.getTimeStamp() / ticksPerQuarterNote;

            if (note >= firstTypeMarkerNote && note < endMarkerNote)
            {
                // Notes 24 to 33 select types 0 to 9 for the steps that follow. Steps already read
                // within 1/32 beat get the type too, because a marker may come after the step it
                // belongs to.
                type = note - firstTypeMarkerNote;

                for (auto it = pattern.rbegin(); it != pattern.rend() && std::abs (p - it->position) <= typeMarkerWindow; ++it)
                    it->type = type;
            }
            else if (note == endMarkerNote)
            {
                // Steps starting within 1/32 beat of the end marker belong to what follows the
                // pattern, so they are dropped, and reading stops here.
                while (! pattern.empty() && std::abs (p - pattern.back().position) <= typeMarkerWindow)
                    pattern.pop_back();

                pattern.push_back ({ endStepType, p, 0.0, 0, 0 });
                break;
            }
            else if (note >= firstStepNote)
            {
                double length = 0.0;

                if (event->noteOffObject != nullptr)
                    length = (event->noteOffObject->message.getTimeStamp() - message.getTimeStamp()) / ticksPerQuarterNote;

                // Pitch is stored relative to 60 and velocity relative to 64: note 67 at velocity
                // 100 becomes +7 and +36. A note without a matching note-off gets length 0.
                pattern.push_back ({ type, p, std::max (0.0, length), note - 60, (int) message.getVelocity() - 64 });
            }
        }

        const bool hasStep = std::any_of (pattern.begin(), pattern.end(),
                                          [] (const Step& st) { return st.type != endStepType; });

        // A lone end marker counts as no pattern, and the default is used below. This test also
        // keeps back() from being called on an empty vector.
        if (! hasStep)
            pattern.clear();
        else if (pattern.back().type != endStepType)
            pattern.push_back ({ endStepType, 4.0 * std::floor ((pattern.back().position + 3.999) / 4.0), 0.0, 0, 0 });
    }

    if (pattern.empty())
        resetPattern();
    else
        exchangePattern (pattern, false);
}

juce::MidiFile Arpeggiator::createPatternFile()
{
    // Working on a copy means the lock is not held while the file is built.
    const auto pattern = getPattern();
    juce::MidiMessageSequence track;
    int previousType = 1;
    constexpr int writtenChannel = 1;

    const auto addNote = [&track] (int note, int velocity, double start, double duration) {
        note = juce::jlimit (0, 127, note);
        // Velocity is kept at 1 or more, since a note-on with velocity 0 would be read back as a
        // note-off.
        track.addEvent (juce::MidiMessage::noteOn (writtenChannel, note, (juce::uint8) juce::jlimit (1, 127, velocity)), start);
        track.addEvent (juce::MidiMessage::noteOff (writtenChannel, note, (juce::uint8) 0), start + duration);
    };

    for (const auto& step : pattern)
    {
        const double start = step.position * patternFileTicks;
        const double duration = step.length > 0.0 ? step.length * patternFileTicks : patternFileTicks / 4.0;

        // The reader starts at type 1 and keeps a type until the next marker, so a marker is
        // needed only where the type changes.
        if (step.type != previousType)
        {
            addNote (firstTypeMarkerNote + step.type, 64, start, duration);
            previousType = step.type;
        }

        // The end entry is written as its marker alone, without a step note.
        if (step.type == endStepType)
            break;

        addNote (60 + step.transpose, 64 + step.velocityOffset, start, duration);
    }

    // Pairing looks for each note-off after its note-on, so the events must be in time order
    // first.
    track.sort();
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (patternFileTicks);
    file.addTrack (track);
    return file;
}

} // namespace Morvex
