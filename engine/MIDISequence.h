#pragma once

#include "engine/MIDIEvent.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Morvex
{

/** A time-ordered list of MIDI events (note-ons paired with their note-offs), in beats, with
    recording, editing and quantisation.

    A note-on whose note-off is still empty is open; a note-off closes the first open note-on of
    the same channel and note by becoming its note-off. Every edit marks the sequence modified;
    an iterator seek clears the mark. Not locked: a player guards its sequences itself.
*/
class MIDISequence
{
public:
    /** Walks a sequence in time, delivering each event prepared: the tag and channel overrides
        applied to both messages and note-ons quantised. The sequence must outlive it. */
    class Iterator
    {
    public:
        explicit Iterator (MIDISequence* sequenceToWalk);
        virtual ~Iterator() = default;

        /** To the first event. */
        virtual void rewind();

        /** To the first event not earlier than beats; at the end when all are earlier. */
        virtual void seek (double beats);

        /** The prepared event at the position; false at the end (and for an empty sequence).
            An open note-on is delivered empty. */
        virtual bool getCurrent (MIDIEvent& out);

        /** The event at the position as stored; false at the end. */
        virtual bool getRaw (MIDIEvent& out);

        /** Moves to the next event. */
        virtual void next();

        virtual MIDISequence* getSequence() const { return sequence; }

        /** Prepares the current event from the raw one. */
        virtual void prepare();

    protected:
        Iterator() = default;

        void load();

        MIDISequence* sequence = nullptr;
        std::list<MIDIEvent>::const_iterator position;
        MIDIEvent current, raw;
        bool atEnd = true;
    };

    /** Flags of findEvent. */
    enum FindFlags
    {
        searchBackwards = 0x01,
        sameStatusKind = 0x02,
        sameChannel = 0x04,
        sameData1 = 0x08,
        sameData2 = 0x10,
        sameTime = 0x20,
        idOnly = 0x40
    };

    MIDISequence() = default;
    virtual ~MIDISequence() = default;

    MIDISequence (const MIDISequence&) = delete;
    MIDISequence& operator= (const MIDISequence&) = delete;

    /** A new iterator at the first event; the caller owns it. */
    virtual std::unique_ptr<Iterator> createIterator();

    /** Takes all of other's events; other is left empty. */
    virtual void moveFrom (MIDISequence& other);

    /** Copies other's events, each copy with new ids. */
    virtual void copyFrom (const MIDISequence& other);

    virtual void setTagOverride (std::int32_t tag) { tagOverride = tag; }
    virtual std::int32_t getTagOverride() const { return tagOverride; }
    virtual void setChannelOverride (std::int32_t channel) { channelOverride = channel; }
    virtual std::int32_t getChannelOverride() const { return channelOverride; }
    virtual void setSwing (double amount) { swing = amount; }
    virtual double getSwing() const { return swing; }

    /** Quantisation steps per beat (4: sixteenth notes). */
    virtual void setQuantiseGrid (double stepsPerBeat) { quantiseGrid = stepsPerBeat; }
    virtual double getQuantiseGrid() const { return quantiseGrid; }

    /** Note-length steps per beat; 0 leaves lengths alone. */
    virtual void setLengthGrid (double stepsPerBeat) { lengthGrid = stepsPerBeat; }
    virtual double getLengthGrid() const { return lengthGrid; }
    virtual void setBeatsPerBar (double beats) { beatsPerBar = beats; }
    virtual double getBeatsPerBar() const { return beatsPerBar; }

    /** A new value also marks the sequence changed (setChanged (true)). */
    virtual void setMuted (bool shouldBeMuted);
    virtual bool isMuted() const { return muted; }

    virtual void setChanged (bool value) { changed = value; }
    virtual bool hasChanged() const { return changed; }

    /** Drops every event (the recording stays). */
    virtual void clear();

    /** Erases the events with a <= time < b; with b not above a, every event from a on. */
    virtual void eraseRange (double a, double b);

    /** Erases every event from c on, then repeats the events of [a, b) from c until d: copy k is
        shifted by (c - a) + k (b - a) while c + k (b - a) < d. Copies get new ids. */
    virtual void fillRepeating (double a, double b, double c, double d);

    virtual std::int64_t getNumEvents() const { return (std::int64_t) events.size(); }

    /** The event at index in time order; null beyond the end. */
    virtual const MIDIEvent* getEvent (std::int64_t index) const;

    /** Records a message: a note-off closes the open note-on of its channel and note in the
        recording; anything else becomes a recorded event at its place in time. */
    virtual void recordMessage (const MIDIMessage& message);

    /** The open note-on of the recording that message (a note-off) closes; null when none. */
    virtual MIDIEvent* findOpenNote (const MIDIMessage& message);

    /** A note-off closes the matching open note-on; anything else is inserted before the first
        event that is not earlier (so before events of equal time). */
    virtual void insertMessage (const MIDIMessage& message);

    /** Inserts the event (with its note-off) as a new event, before events of equal time. */
    virtual void insertEvent (const MIDIEvent& event);

    /** Replaces the event of the same id: in place when its time is unchanged, else it is
        removed and inserted again. */
    virtual void updateEvent (const MIDIEvent& event);

    /** Removes the event with that id. */
    virtual void removeEvent (std::int64_t id);

    /** Copies the events, in order, into out. */
    virtual void copyEvents (std::list<MIDIEvent>& out) const;

    /** The time on the quantise grid, with swing moving every second step later. */
    virtual double quantiseTime (double beats) const;

    /** Moves the event (and its note-off) to its quantised time; with a length grid, a note's
        length is rounded to whole grid steps, less a sixty-fourth of a beat's grid. */
    virtual void quantiseEvent (MIDIEvent& event) const;

    /** The open note-on of the events that message (a note-off) closes; null when none. */
    virtual MIDIEvent* findOpenNoteInEvents (const MIDIMessage& message);

    /** The first event that matches message under flags (idOnly, or any of the same... flags). */
    virtual const MIDIEvent* findEvent (const MIDIMessage& message, int flags) const;

    /** Moves the recording into the events, then mergeRecording (from, to, position). */
    virtual void commitRecording (double from, double to, double position);

    /** Cleans up a merged recording between from and to: events more than half a beat before
        from go, events less than half a beat before it move to 0, notes still open end at to,
        and a note-on that starts (quantised) inside an earlier, still sounding note of the same
        number goes. */
    virtual void mergeRecording (double from, double to, double position);

    bool isModified() const noexcept { return modified; }
    void clearModified() noexcept { modified = false; }

    const std::list<MIDIEvent>& getEvents() const noexcept { return events; }
    const std::list<MIDIEvent>& getRecording() const noexcept { return recorded; }

    static bool isNoteOn (const MIDIMessage& message) noexcept;
    static bool isNoteOff (const MIDIMessage& message) noexcept;

    /** An open note-on: a note-on whose note-off is still empty. */
    static bool isOpen (const MIDIEvent& event) noexcept;

    /** A copy of event whose messages carry new ids. */
    static MIDIEvent copyWithNewIds (const MIDIEvent& event);

private:
    static void insertSorted (std::list<MIDIEvent>& list, const MIDIEvent& event);
    static MIDIEvent* findOpen (std::list<MIDIEvent>& list, const MIDIMessage& noteOff);
    static void shiftEvent (MIDIEvent& event, double by);
    void touch() noexcept { modified = true; }

    std::list<MIDIEvent> events;
    std::list<MIDIEvent> recorded;
    std::int32_t tagOverride = -1;
    std::int32_t channelOverride = -1;
    double swing = 0.0;
    double quantiseGrid = 4.0;
    double lengthGrid = 0.0;
    double beatsPerBar = 4.0;
    bool muted = false;
    bool changed = false;
    bool modified = false;
};

} // namespace Morvex
