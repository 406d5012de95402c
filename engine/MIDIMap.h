#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>

namespace morvex
{

/** Assigns MIDI controllers to parameters by global parameter id.

    Every MIDI channel (0..15) and controller index (0..129; 0..127 are the MIDI controller
    numbers) holds one entry: the parameter it drives, or unassigned, or blocked, and the part of
    the parameter's normalised range that the controller sweeps (value 1 gives the minimum, 127
    the maximum). Learning assigns the next controller that moves to the parameter being learnt.
    A reverse index answers which controller drives a parameter; a parameter has at most one
    controller, so assigning it to a second one releases the first.

    Every operation takes the map's lock; listeners and the change callback are called after the
    lock is released, on the thread that made the change. Not for the audio thread: assigning
    allocates.
*/
class MIDIMap
{
public:
    /** No parameter. */
    static constexpr std::int32_t unassigned = 0x7FFFFFFF;

    /** The controller can be neither assigned nor learnt, and survives clearAssignments. */
    static constexpr std::int32_t blocked = 0x7FFFFFFE;

    static constexpr int numChannels = 16;
    static constexpr int numControllers = 130;

    struct Entry
    {
        std::int32_t parameter = unassigned;
        float span = 1.0f;    // maximum - minimum
        float minimum = 0.0f; // normalised
        float maximum = 1.0f; // normalised
    };

    struct Assignment
    {
        std::int32_t channel = 0;
        std::int32_t controller = 0;
    };

    /** Told after changes of the map. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiMapChanged (MIDIMap& map) { juce::ignoreUnused (map); }
        virtual void midiAssignmentRemoved (MIDIMap& map, std::int32_t id) { juce::ignoreUnused (map, id); }
    };

    MIDIMap() = default;
    virtual ~MIDIMap() = default;

    MIDIMap (const MIDIMap&) = delete;
    MIDIMap& operator= (const MIDIMap&) = delete;

    /** Called without arguments when learning is cancelled and when all assignments are cleared. */
    std::function<void()> changeCallback;

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

    /** Releases whatever the controller drives, then unblocks (allowed) or blocks it. Answers the
        entry's new id; a channel or controller out of range changes nothing and answers
        unassigned. */
    virtual std::int32_t setControllerAllowed (bool allowed, int channel, int controller);

    /** setControllerAllowed over every channel from the smaller to the larger of a and b and
        every controller from the smaller to the larger of c and d, inclusive; the upper ends are
        limited to channel 15 and controller 127. */
    virtual void setControllersAllowed (bool allowed, int channelA, int channelB, int controllerC, int controllerD);

    /** Blocks controllers 0..11, 32, 64, 66 and 120..127 on every channel. */
    virtual void blockDefaultControllers();

    /** Every entry that is not blocked becomes unassigned with the full range; the reverse index
        is emptied. */
    virtual void clearAssignments();

    virtual std::int32_t hasChanged() const;
    virtual void setChanged (std::int32_t value);

    /** Starts learning the parameter; unassigned cancels learning. */
    virtual void setLearnParameter (std::int32_t id);

    /** Releases the controller that drives id (unless blocked meanwhile). Unknown ids, blocked and
        unassigned do nothing. */
    virtual void removeAssignment (std::int32_t id);

    /** The id being learnt, unassigned when none. */
    virtual std::int32_t getLearnParameter() const;

    /** Ends learning, telling the callback and listeners; nothing when not learning. */
    virtual void cancelLearn();

    virtual bool isLearning() const;

    /** False for a blocked controller (and for one out of range). */
    virtual bool isControllerAllowed (int channel, int controller) const;

    /** Makes the controller drive id with the full range. The controller's previous parameter,
        and the controller that drove id before, lose their assignment. unassigned releases the
        controller; a blocked controller stays as it is; out-of-range channels or controllers
        change nothing. */
    virtual void assign (std::int32_t id, int channel, int controller);

    /** Sets the normalised minimum of an assigned id's range when it stays below the maximum. */
    virtual void setRangeMinimum (std::int32_t id, float value);

    /** Sets the normalised maximum of an assigned id's range when it stays above the minimum. */
    virtual void setRangeMaximum (std::int32_t id, float value);

    /** The entry; out of range gives the entry of channel 0, controller 0. */
    virtual Entry getEntry (int channel, int controller) const;

    /** True with the controller that drives id. */
    virtual bool findAssignment (std::int32_t id, std::int32_t& channel, std::int32_t& controller) const;

    /** A controller moved: while learning, the learnt parameter is assigned to it and learning
        ends; then lookUp. False for a blocked controller, which leaves learning active. */
    virtual bool handleController (int channel, int controller, int value, std::int32_t& id, float& normalised);

    /** The parameter the controller drives and the normalised value for a controller value
        0..127: minimum + (maximum - minimum) * (value - 1) / 126, limited to 0..1. False when
        the controller is unassigned, blocked or out of range. */
    virtual bool lookUp (int channel, int controller, int value, std::int32_t& id, float& normalised) const;

    /** The reverse index. Read it only while nothing changes the map. */
    virtual const std::map<std::int32_t, Assignment>& getAssignments() const { return assignments; }

private:
    static bool inRange (int channel, int controller) noexcept
    {
        return channel >= 0 && channel < numChannels && controller >= 0 && controller < numControllers;
    }

    Entry& entryAt (int channel, int controller) noexcept { return entries[channel][controller]; }
    const Entry& entryAt (int channel, int controller) const noexcept { return entries[channel][controller]; }

    static void setEntryParameter (Entry& entry, std::int32_t id) noexcept;

    /** The entry of an assigned id (neither unassigned nor blocked); call under the lock. */
    Entry* findAssignedEntry (std::int32_t id) noexcept;

    /** Releases id's controller under the lock; answers whether it did. */
    bool releaseAssignment (std::int32_t id);

    void notifyChanged();
    void notifyRemoved (std::int32_t id);

    juce::Array<Listener*> listeners; // called last-added first; changed on the calling thread only
    juce::CriticalSection lock;
    std::int32_t changed = 0;
    std::int32_t learnParameter = unassigned;
    Entry entries[numChannels][numControllers];
    std::map<std::int32_t, Assignment> assignments;
};

} // namespace morvex
