/*
 * Keeps MIDI events in a time-sorted list, pairs each note-off with the note-on it ends, and plays
 * the list through an iterator that hands out altered copies. Live input gathers in a second list,
 * recorded, and reaches events through commitRecording, which then cleans up the merged result.
 * Edits to events set the modified mark; Iterator::seek finds its place afresh and clears it, so a
 * walker that sees the mark must seek before it reads on. During playback, overrides and
 * quantisation touch only the delivered copies.
 */
#include "engine/MIDISequence.h"

#include <cmath>
#include <map>

namespace Morvex
{

//==============================================================================
MIDISequence::Iterator::Iterator (MIDISequence* sequenceToWalk) : sequence (sequenceToWalk)
{
    rewind();
}

void MIDISequence::Iterator::load()
{
    atEnd = sequence == nullptr || position == sequence->events.end();

    if (atEnd)
    {
        current.clear();
        raw.clear();
        return;
    }

    raw = *position;
    prepare();
}

void MIDISequence::Iterator::rewind()
{
    if (sequence != nullptr)
        position = sequence->events.begin();

    load();
}

void MIDISequence::Iterator::seek (double beats)
{
    if (sequence == nullptr)
        return;

    // Starting over from the front avoids the old position, which an erase may have left dangling.
    position = sequence->events.begin();

    while (position != sequence->events.end() && position->getTime() < beats)
        ++position;

    sequence->clearModified();
    load();
}

bool MIDISequence::Iterator::getCurrent (MIDIEvent& out)
{
    if (atEnd)
        return false;

    out = current;
    return true;
}

bool MIDISequence::Iterator::getRaw (MIDIEvent& out)
{
    if (atEnd)
        return false;

    out = raw;
    return true;
}

void MIDISequence::Iterator::next()
{
    if (! atEnd)
        ++position;

    load();
}

void MIDISequence::Iterator::prepare()
{
    current = raw;

    if (isOpen (raw)) // a note still being recorded is not played yet
    {
        current.clear();
        return;
    }

    auto apply = [this] (MIDIMessage& message) {
        if (message.isEmpty())
            return;

        if (sequence->tagOverride >= 0)
            message.setTag (sequence->tagOverride);

        auto* data = message.getData();

        // Only channel messages (0x80 to 0xEF) carry a channel in the low four bits; system
        // messages from 0xF0 on must keep theirs. With override 9, 0x93 becomes 0x99.
        if (sequence->channelOverride >= 0 && data[0] >= 0x80 && data[0] < 0xF0)
            data[0] = (std::uint8_t) ((data[0] & 0xF0) | (sequence->channelOverride & 0x0F));
    };

    apply (current);
    // The note-off needs the same channel, or it would not end the note where it now sounds.
    apply (current.getNoteOff());

    if (isNoteOn (current))
        sequence->quantiseEvent (current);
}

//==============================================================================
bool MIDISequence::isNoteOn (const MIDIMessage& message) noexcept
{
    return message.getSize() >= 3 && (message.getData()[0] & 0xF0) == 0x90 && message.getData()[2] > 0;
}

bool MIDISequence::isNoteOff (const MIDIMessage& message) noexcept
{
    const auto kind = message.getData()[0] & 0xF0;
    return message.getSize() >= 3 && (kind == 0x80 || (kind == 0x90 && message.getData()[2] == 0));
}

bool MIDISequence::isOpen (const MIDIEvent& event) noexcept
{
    return isNoteOn (event) && event.getNoteOff().isEmpty();
}

MIDIEvent MIDISequence::copyWithNewIds (const MIDIEvent& event)
{
    MIDIEvent copy;
    copy.setData (event.getTag(), event.getData(), (std::int64_t) event.getSize(), event.getTime());
    const auto& off = event.getNoteOff();
    copy.getNoteOff().setData (off.getTag(), off.getData(), (std::int64_t) off.getSize(), off.getTime());
    return copy;
}

void MIDISequence::insertSorted (std::list<MIDIEvent>& list, const MIDIEvent& event)
{
    auto place = list.begin();

    while (place != list.end() && place->getTime() < event.getTime())
        ++place;

    list.insert (place, event);
}

MIDIEvent* MIDISequence::findOpen (std::list<MIDIEvent>& list, const MIDIMessage& noteOff)
{
    const auto* off = noteOff.getData();

    // The list is in time order, so the earliest open note wins: with two open notes 60 on one
    // channel, the first note-off ends the older.
    for (auto& event : list)
        if (isOpen (event) && (event.getData()[0] & 0x0F) == (off[0] & 0x0F) && event.getData()[1] == off[1])
            return &event;

    return nullptr;
}

void MIDISequence::shiftEvent (MIDIEvent& event, double by)
{
    event.setTime (event.getTime() + by);

    if (! event.getNoteOff().isEmpty())
        event.getNoteOff().setTime (event.getNoteOff().getTime() + by);
}

//==============================================================================
std::unique_ptr<MIDISequence::Iterator> MIDISequence::createIterator()
{
    return std::make_unique<Iterator> (this);
}

void MIDISequence::moveFrom (MIDISequence& other)
{
    events = std::move (other.events);
    other.events.clear();
    other.touch();
    touch();
}

void MIDISequence::copyFrom (const MIDISequence& other)
{
    events.clear();

    for (auto& event : other.events)
        events.push_back (copyWithNewIds (event));

    touch();
}

void MIDISequence::setMuted (bool shouldBeMuted)
{
    if (shouldBeMuted != muted)
    {
        muted = shouldBeMuted;
        setChanged (true);
    }
}

void MIDISequence::clear()
{
    events.clear();
    touch();
}

void MIDISequence::eraseRange (double a, double b)
{
    events.remove_if ([=] (const MIDIEvent& event) {
        const double t = event.getTime();
        // Only the start time counts, so a note that begins before a stays whole even if it ends
        // inside the range. With a = 4 and b = 8, an event at 4 goes and one at 8 stays.
        return b > a ? (t >= a && t < b) : t >= a;
    });

    touch();
}

void MIDISequence::fillRepeating (double a, double b, double c, double d)
{
    eraseRange (c, c);
    const double length = b - a;

    // A zero or negative length would never bring the loop below up to d. The erase above has
    // already marked the edit.
    if (! (length > 0.0))
        return;

    std::list<MIDIEvent> pattern;

    for (auto& event : events)
        if (event.getTime() >= a && event.getTime() < b)
            pattern.push_back (event);

    // With a = 0, b = 4, c = 4 and d = 12, copies go in shifted by 4 and by 8. Only the start of a
    // repeat is tested, so with d = 10 the second copy still goes in whole.
    for (int k = 0; c + k * length < d; ++k)
    {
        for (auto& event : pattern)
        {
            auto copy = copyWithNewIds (event);
            shiftEvent (copy, (c - a) + k * length);
            insertSorted (events, copy);
        }
    }

    touch();
}

const MIDIEvent* MIDISequence::getEvent (std::int64_t index) const
{
    if (index < 0 || index >= (std::int64_t) events.size())
        return nullptr;

    auto place = events.begin();
    std::advance (place, index);
    return &*place;
}

void MIDISequence::recordMessage (const MIDIMessage& message)
{
    if (isNoteOff (message))
    {
        // The note-off is kept with its own time inside the note-on; one without an open partner
        // is dropped. No touch is needed, as iterators walk events only.
        if (auto* open = findOpenNote (message))
            open->getNoteOff() = message;

        return;
    }

    MIDIEvent event (message);
    auto place = recorded.begin();

    // Less or equal keeps messages of equal time in order of arrival, whereas insertSorted puts
    // the newer one first.
    while (place != recorded.end() && place->getTime() <= event.getTime())
        ++place;

    recorded.insert (place, event);
}

MIDIEvent* MIDISequence::findOpenNote (const MIDIMessage& message)
{
    return findOpen (recorded, message);
}

void MIDISequence::insertMessage (const MIDIMessage& message)
{
    if (isNoteOff (message))
    {
        if (auto* open = findOpenNoteInEvents (message))
        {
            open->getNoteOff() = message;
            touch();
        }

        return;
    }

    insertEvent (MIDIEvent (message));
}

void MIDISequence::insertEvent (const MIDIEvent& event)
{
    insertSorted (events, event);
    touch();
}

void MIDISequence::updateEvent (const MIDIEvent& event)
{
    for (auto place = events.begin(); place != events.end(); ++place)
    {
        if (place->getId() != event.getId())
            continue;

        if (place->getTime() == event.getTime())
        {
            *place = event;
        }
        else
        {
            // A new time written in place could break the sort order. After the erase place is
            // dead, so the loop has to end with the return below.
            events.erase (place);
            insertSorted (events, event);
        }

        touch();
        return;
    }
}

void MIDISequence::removeEvent (std::int64_t id)
{
    events.remove_if ([id] (const MIDIEvent& event) { return event.getId() == id; });
    touch();
}

void MIDISequence::copyEvents (std::list<MIDIEvent>& out) const
{
    out.insert (out.end(), events.begin(), events.end());
}

double MIDISequence::quantiseTime (double x) const
{
    const double g = quantiseGrid, s = swing;
    // b counts whole half beats, and q is the snapped time measured from there in half beats.
    // Adding 0.2 instead of 0.5 means that a time moves up only from four fifths of a step: on
    // grid 4, 0.19 goes to 0 and 0.21 to 0.25.
    const double b = std::floor (2.0 * x);
    const double q = std::floor (g * x + 0.2) / g * 2.0 - b;
    // Swing stretches the first half of each half beat and squeezes the second, so q = 0 and q = 1
    // stay put. With s = 0.2, q = 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6, which moves the sixteenth at
    // 0.25 beats to 0.3.
    return (b + (q < 0.5 ? (s + 1.0) * q : s + (1.0 - s) * q)) * 0.5;
}

void MIDISequence::quantiseEvent (MIDIEvent& event) const
{
    const double start = event.getTime();
    const double length = event.getNoteOff().isEmpty() ? 0.0 : event.getNoteOff().getTime() - start;
    shiftEvent (event, quantiseTime (start) - start);

    if (isNoteOn (event) && lengthGrid > 0.0 && ! event.getNoteOff().isEmpty())
    {
        // A note gets at least one step, and a sixteenth of a step is left off so that it ends
        // before the next one begins. With lengthGrid 4, a length of 0.3 gives one step and 0.9375
        // / 4 = 0.234375 beats.
        const double steps = std::max (1.0, std::floor (lengthGrid * length + 0.5));
        event.getNoteOff().setTime (event.getTime() + (steps - 0.0625) / lengthGrid);
    }
}

MIDIEvent* MIDISequence::findOpenNoteInEvents (const MIDIMessage& message)
{
    return findOpen (events, message);
}

const MIDIEvent* MIDISequence::findEvent (const MIDIMessage& message, int flags) const
{
    const auto* wanted = message.getData();

    auto matches = [&] (const MIDIEvent& event) {
        // The id test replaces all the other comparisons. With none of the same... flags set,
        // every event matches and the first one visited is returned.
        if ((flags & idOnly) != 0)
            return event.getId() == message.getId();

        const auto* data = event.getData();
        return ((flags & sameTime) == 0 || event.getTime() == message.getTime())
               && ((flags & sameStatusKind) == 0 || (data[0] & 0xF0) == (wanted[0] & 0xF0))
               && ((flags & sameChannel) == 0 || (data[0] & 0x0F) == (wanted[0] & 0x0F))
               && ((flags & sameData1) == 0 || data[1] == wanted[1])
               && ((flags & sameData2) == 0 || data[2] == wanted[2]);
    };

    if ((flags & searchBackwards) != 0)
    {
        for (auto place = events.rbegin(); place != events.rend(); ++place)
            if (matches (*place))
                return &*place;

        return nullptr;
    }

    for (auto& event : events)
        if (matches (event))
            return &event;

    return nullptr;
}

void MIDISequence::commitRecording (double from, double to, double position)
{
    for (auto& event : recorded)
        insertSorted (events, event);

    // Emptied so that the next commit does not insert these events again. The merge cannot tell
    // them from older ones and goes over the whole list.
    recorded.clear();
    mergeRecording (from, to, position);
}

void MIDISequence::mergeRecording (double from, double to, double)
{
    std::map<int, double> soundingUntil; // note number -> quantised end of the latest note

    for (auto place = events.begin(); place != events.end();)
    {
        auto& event = *place;
        const double start = event.getTime();

        if (start < from - 0.5)
        {
            place = events.erase (place);
            continue;
        }

        if (isOpen (event))
            event.setNoteOffTime (to);

        if (start < from)
            shiftEvent (event, -start);

        if (isNoteOn (event))
        {
            MIDIEvent copy (event);
            quantiseEvent (copy); // on a copy: the stored event keeps its time
            const int note = event.getData()[1];
            const auto sounding = soundingUntil.find (note);

            // The overlap is judged on quantised times: after a note that ends at 1.98, one at
            // 1.96 snaps to 2.0 on grid 4 without swing and stays, while one at 1.5 goes. A
            // dropped note leaves soundingUntil as it was.
            if (sounding != soundingUntil.end() && copy.getTime() < sounding->second)
            {
                place = events.erase (place);
                continue;
            }

            const double end = copy.getNoteOff().isEmpty() ? copy.getTime() : copy.getNoteOff().getTime();
            soundingUntil[note] = end;
        }

        ++place;
    }

    // Events moved to 0 may now be out of order. The list sort is stable, so events of equal time
    // keep their order.
    events.sort ([] (const MIDIEvent& a, const MIDIEvent& b) { return a.getTime() < b.getTime(); });
    touch();
}

} // namespace Morvex
