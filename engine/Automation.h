#pragma once

#include "engine/AutomatedParameter.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace Morvex
{

/** A recording of parameter movements: one lane per parameter index, each a time-ordered list
    of normalised values in beats, played back in a loop by AutomationPlayer.

    A lane records while the user touches its parameter (beginTouch .. endTouch) and while values
    arrive (recordValue). Every operation holds the lock for its whole duration and tells the
    listeners under it, so a listener sees the lanes as they are and players' cursors change only
    while the lanes are locked. The lock is re-entrant: a player that applies a value under it may
    record again. The recording operations ignore times that are not finite.

    Byte form (little-endian): "Auto", lane count (int32); per lane "Lane", index (int32),
    stepsPerBeat (double), point count (int32), then per point time and value (both doubles).
*/
class Automation
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void automationCleared() {}
        virtual void automationLoaded() {}
        virtual void parameterAdded (int index) { juce::ignoreUnused (index); }
        virtual void parameterRemoved (int index) { juce::ignoreUnused (index); }
        virtual void parameterChanged (int index) { juce::ignoreUnused (index); }
    };

    Automation();
    virtual ~Automation();

    Automation (const Automation&) = delete;
    Automation& operator= (const Automation&) = delete;

    /** Lanes without points are dropped first (listeners hear parameterRemoved). */
    virtual void writeToStream (juce::OutputStream& stream);

    /** False, with nothing changed, when the stream does not start with "Auto". Otherwise the
        recording is cleared and the lanes read; lanes without points are dropped. A broken lane
        ends the read with false (the lanes read so far stay). True after automationLoaded. */
    virtual bool readFromStream (juce::InputStream& stream);

    /** Starts a touch: the lane (made when missing) records from the quantised time on, and its
        quantisation becomes resolution / 4 steps per beat. */
    void beginTouch (double time, int index, bool continuous);

    /** Records value at the quantised time, erasing what lies between the last recorded time and
        it; a lane's first value after 0 also puts previousValue at 0. */
    void recordValue (double time, int index, float value, float previousValue);

    /** Ends a touch at the quantised time, holding the lane's last value up to it. */
    void endTouch (double time, int index);

    void removeLane (int index);
    void clear();

    /** Copies every lane (and the resolution) into destination, whose listeners then hear
        automationLoaded. Never waits for this recording's lock: false, with destination unchanged,
        while another thread holds it (the audio thread plays under it). */
    bool tryCopyTo (Automation& destination) const;

    /** Multiplies every point's time by factor (a new loop length over the old one). Factors
        that are not finite and positive are ignored. Listeners hear parameterChanged per lane. */
    void scaleTimes (double factor);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void setResolution (double newResolution);
    double getResolution() const;

    /** The lane of index, or null. Read under getLock(). */
    AutomatedParameter* getLane (int index) const;
    int getNumLanes() const;

    /** Lanes by index. Read under getLock(). */
    const std::map<int, std::unique_ptr<AutomatedParameter>>& getLanes() const noexcept { return lanes; }

    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    AutomatedParameter& laneFor (int index);
    template <typename Call> void tellListeners (Call&& call);

    std::map<int, std::unique_ptr<AutomatedParameter>> lanes;
    juce::CriticalSection lock;
    std::vector<Listener*> listeners;
    double resolution = 16.0;
};

} // namespace Morvex
