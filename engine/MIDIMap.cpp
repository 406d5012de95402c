/*
 * Keeps two views of the same assignments in step: a table of entries by channel and controller,
 * and a map from parameter id back to its controller. New assignments go through assign, which
 * releases the old holders in both views before it writes the new pair. Controller moves enter at
 * handleController, which completes any learning and then asks lookUp for the parameter and value.
 * Locks are held for single steps and dropped before listeners or the callback run.
 */
#include "engine/MIDIMap.h"

namespace morvex
{

// The range belongs to the pairing of controller and parameter, so it returns to 0..1 whenever the
// id changes and survives when the same id is written again.
void MIDIMap::setEntryParameter (Entry& entry, std::int32_t id) noexcept
{
    if (entry.parameter != id)
    {
        entry.minimum = 0.0f;
        entry.maximum = 1.0f;
        entry.span = 1.0f;
    }

    entry.parameter = id;
}

std::int32_t MIDIMap::setControllerAllowed (bool allowed, int channel, int controller)
{
    if (! inRange (channel, controller))
        return unassigned;

    // Releasing goes through assign so that the reverse index loses the parameter and listeners
    // hear of it; overwriting the entry alone would leave the index pointing here.
    if (getEntry (channel, controller).parameter != unassigned)
        assign (unassigned, channel, controller);

    const juce::ScopedLock sl (lock);
    auto& entry = entryAt (channel, controller);
    setEntryParameter (entry, allowed ? unassigned : blocked);
    changed = 1;
    return entry.parameter;
}

void MIDIMap::setControllersAllowed (bool allowed, int channelA, int channelB, int controllerC, int controllerD)
{
    // Only the upper ends are limited here; negative numbers pass through and are refused by
    // setControllerAllowed. Controllers 200 and 120 become 127 and 120, so the inner loop runs
    // from 120 to 127.
    channelA = juce::jmin (channelA, numChannels - 1);
    channelB = juce::jmin (channelB, numChannels - 1);
    controllerC = juce::jmin (controllerC, 127);
    controllerD = juce::jmin (controllerD, 127);

    for (int channel = juce::jmin (channelA, channelB); channel <= juce::jmax (channelA, channelB); ++channel)
        for (int controller = juce::jmin (controllerC, controllerD); controller <= juce::jmax (controllerC, controllerD);
             ++controller)
            setControllerAllowed (allowed, channel, controller);
}

void MIDIMap::blockDefaultControllers()
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int controller = 0; controller <= 11; ++controller)
            setControllerAllowed (false, channel, controller);

        for (int controller : { 32, 64, 66 })
            setControllerAllowed (false, channel, controller);

        // In MIDI these numbers are channel mode messages, such as all notes off, rather than
        // ordinary controllers.
        for (int controller = 120; controller <= 127; ++controller)
            setControllerAllowed (false, channel, controller);
    }
}

void MIDIMap::clearAssignments()
{
    {
        const juce::ScopedLock sl (lock);

        for (auto& channelEntries : entries)
            for (auto& entry : channelEntries)
                if (entry.parameter != blocked)
                    entry = Entry();

        // The index is emptied under the same lock as the entries, so no other thread can see one
        // without the other. Listeners get a single midiMapChanged, not one removal per id.
        assignments.clear();
        changed = 1;
    }

    if (changeCallback)
        changeCallback();

    notifyChanged();
}

std::int32_t MIDIMap::hasChanged() const
{
    const juce::ScopedLock sl (lock);
    return changed;
}

void MIDIMap::setChanged (std::int32_t value)
{
    const juce::ScopedLock sl (lock);
    changed = value;
}

void MIDIMap::setLearnParameter (std::int32_t id)
{
    // Cancelling has to go through cancelLearn, which tells the callback and listeners; starting
    // to learn tells nobody.
    if (id == unassigned)
    {
        cancelLearn();
        return;
    }

    const juce::ScopedLock sl (lock);
    learnParameter = id;
}

bool MIDIMap::releaseAssignment (std::int32_t id)
{
    // blocked and unassigned are the two largest 32-bit values, so one comparison rejects both.
    if (id >= blocked)
        return false;

    const juce::ScopedLock sl (lock);
    const auto found = assignments.find (id);

    if (found == assignments.end())
        return false;

    auto& entry = entryAt (found->second.channel, found->second.controller);

    // A controller blocked in the meantime stays blocked, but the id still leaves the index below.
    if (entry.parameter != blocked)
        setEntryParameter (entry, unassigned);

    assignments.erase (found);
    changed = 1;
    return true;
}

void MIDIMap::removeAssignment (std::int32_t id)
{
    // The lock is already released when releaseAssignment returns, and listeners are told only if
    // something was removed.
    if (releaseAssignment (id))
        notifyRemoved (id);
}

std::int32_t MIDIMap::getLearnParameter() const
{
    const juce::ScopedLock sl (lock);
    return learnParameter;
}

void MIDIMap::cancelLearn()
{
    {
        const juce::ScopedLock sl (lock);

        // Test and reset share one lock, so when two threads cancel at once only one of them goes
        // on to notify.
        if (learnParameter == unassigned)
            return;

        learnParameter = unassigned;
    }

    if (changeCallback)
        changeCallback();

    notifyChanged();
}

bool MIDIMap::isLearning() const
{
    return getLearnParameter() != unassigned;
}

bool MIDIMap::isControllerAllowed (int channel, int controller) const
{
    return inRange (channel, controller) && getEntry (channel, controller).parameter != blocked;
}

void MIDIMap::assign (std::int32_t id, int channel, int controller)
{
    if (! inRange (channel, controller) || id == blocked)
        return;

    const auto old = getEntry (channel, controller).parameter;

    if (id == unassigned)
    {
        removeAssignment (old);
    }
    else if (old != blocked)
    {
        // With parameter 7 on controller 20 and 9 on 21, assigning 7 to 21 releases 9 here, then
        // frees controller 20, and then writes 7 into both views for controller 21. The lock is
        // taken after the removals because they call listeners.
        removeAssignment (old);

        // A parameter has one controller: the one that drove it before lets go.
        removeAssignment (id);

        const juce::ScopedLock sl (lock);
        setEntryParameter (entryAt (channel, controller), id);
        assignments[id] = { channel, controller };
    }

    {
        const juce::ScopedLock sl (lock);
        changed = 1;
    }

    notifyChanged();
}

// The pointer refers into the shared table, so it may be used only while the caller still holds
// the lock.
MIDIMap::Entry* MIDIMap::findAssignedEntry (std::int32_t id) noexcept
{
    const auto found = assignments.find (id);

    if (found == assignments.end())
        return nullptr;

    auto& entry = entryAt (found->second.channel, found->second.controller);
    return entry.parameter == unassigned || entry.parameter == blocked ? nullptr : &entry;
}

void MIDIMap::setRangeMinimum (std::int32_t id, float value)
{
    const juce::ScopedLock sl (lock);

    // The strict comparison keeps the span above zero and also refuses NaN. The value need not lie
    // within 0..1, as lookUp limits its result.
    if (auto* entry = findAssignedEntry (id); entry != nullptr && value < entry->maximum)
    {
        entry->minimum = value;
        entry->span = entry->maximum - value;
        changed = 1;
    }
}

void MIDIMap::setRangeMaximum (std::int32_t id, float value)
{
    const juce::ScopedLock sl (lock);

    if (auto* entry = findAssignedEntry (id); entry != nullptr && value > entry->minimum)
    {
        entry->maximum = value;
        entry->span = value - entry->minimum;
        changed = 1;
    }
}

MIDIMap::Entry MIDIMap::getEntry (int channel, int controller) const
{
    const juce::ScopedLock sl (lock);
    // The entry is copied while the lock is held, so callers can examine it afterwards without the
    // lock.
    return inRange (channel, controller) ? entryAt (channel, controller) : entryAt (0, 0);
}

bool MIDIMap::findAssignment (std::int32_t id, std::int32_t& channel, std::int32_t& controller) const
{
    const juce::ScopedLock sl (lock);
    const auto found = assignments.find (id);

    if (found == assignments.end())
        return false;

    channel = found->second.channel;
    controller = found->second.controller;
    return true;
}

bool MIDIMap::handleController (int channel, int controller, int value, std::int32_t& id, float& normalised)
{
    if (! isControllerAllowed (channel, controller))
        return false;

    const auto learnt = getLearnParameter();

    if (learnt != unassigned)
    {
        // assign comes before cancelLearn so that the callback finds the new assignment in place,
        // and both come before lookUp so that the move that taught the controller also yields a
        // value.
        assign (learnt, channel, controller);
        cancelLearn();
    }

    return lookUp (channel, controller, value, id, normalised);
}

bool MIDIMap::lookUp (int channel, int controller, int value, std::int32_t& id, float& normalised) const
{
    if (! inRange (channel, controller))
        return false;

    const auto entry = getEntry (channel, controller);

    if (entry.parameter == unassigned || entry.parameter == blocked)
        return false;

    id = entry.parameter;
    // Values 1 to 127 span 126 steps, so 64 lands in the middle: a range of 0.25..0.75 gives 0.25
    // + 0.5 * 63 / 126 = 0.5. With the full range, value 0 gives -1/126, which is limited to 0.
    normalised = juce::jlimit (0.0f, 1.0f,
                               entry.minimum + (entry.maximum - entry.minimum) * (float) (value - 1) / 126.0f);
    return true;
}

void MIDIMap::notifyChanged()
{
    // Counting down lets a listener remove itself during the call without another being skipped.
    // juce::Array returns null for an index past its end, which the test catches if several were
    // removed.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->midiMapChanged (*this);
}

// Called after the id has been erased from the index, so listeners get the id but can no longer
// rely on findAssignment for its old controller.
void MIDIMap::notifyRemoved (std::int32_t id)
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->midiAssignmentRemoved (*this, id);
}

} // namespace morvex
