/*
 * Records, edits, stores and copies lanes under one lock, and sends its listener messages before
 * that lock is released. A touch runs beginTouch, recordValue, endTouch, though recordValue also
 * works alone because laneFor makes a missing lane. Players keep pointers into the lanes, so a
 * call that destroys or replaces lanes has to send its message before another thread can take the
 * lock. The two stream methods share one byte layout and have to change together.
 */
#include "engine/Automation.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
    bool readTag (juce::InputStream& stream, const char* tag)
    {
        char bytes[4] {};
        return stream.read (bytes, 4) == 4 && std::equal (bytes, bytes + 4, tag);
    }

    /** Whether count items of itemSize bytes can still be in the stream (unknown lengths pass). */
    bool mayHold (juce::InputStream& stream, std::int32_t count, juce::int64 itemSize)
    {
        // A negative count would give a negative product, which passes the size test below.
        if (count < 0)
            return false;

        const auto remaining = stream.getNumBytesRemaining();
        // Widened before the multiplication, so a large count cannot overflow 32 bits.
        return remaining < 0 || (juce::int64) count * itemSize <= remaining;
    }
} // namespace

Automation::Automation() = default;
Automation::~Automation() = default;

template <typename Call>
void Automation::tellListeners (Call&& call)
{
    // Called with the lock held. Being re-entrant, the lock does not stop a callback from adding
    // or removing listeners, but doing so would invalidate this loop's iterators.
    for (auto* listener : listeners)
        call (*listener);
}

AutomatedParameter& Automation::laneFor (int index)
{
    auto& lane = lanes[index];

    if (lane == nullptr)
    {
        lane = std::make_unique<AutomatedParameter>();
        lane->id = index;
    }

    return *lane;
}

void Automation::addListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);

    // A second registration is ignored; otherwise the listener would hear each message twice.
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Automation::removeListener (Listener* listener)
{
    // Waits for messages being sent on another thread, so no other thread is still calling the
    // listener once this returns.
    const juce::ScopedLock sl (lock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Automation::setResolution (double newResolution)
{
    const juce::ScopedLock sl (lock);
    resolution = newResolution;
}

double Automation::getResolution() const
{
    const juce::ScopedLock sl (lock);
    return resolution;
}

AutomatedParameter* Automation::getLane (int index) const
{
    const juce::ScopedLock sl (lock);
    const auto found = lanes.find (index);
    // The lock is released on return, so a caller that does not hold it itself may see the lane
    // removed while using the pointer.
    return found != lanes.end() ? found->second.get() : nullptr;
}

int Automation::getNumLanes() const
{
    const juce::ScopedLock sl (lock);
    return (int) lanes.size();
}

//==============================================================================
void Automation::beginTouch (double time, int index, bool continuous)
{
    if (! std::isfinite (time)) // would break the order of the points
        return;

    const juce::ScopedLock sl (lock);
    auto& lane = laneFor (index);

    lane.id = index;
    lane.lastTime = lane.quantise (time);
    lane.continuous = continuous;
    // From here on playBlock skips the lane, so playback does not work against the user's
    // movement.
    lane.touching = true;
    // The default resolution 16 gives 4 steps per beat; 0 or less turns quantisation off.
    lane.setStepsPerBeat (resolution > 0.0 ? resolution * 0.25 : 0.0);

    tellListeners ([index] (Listener& l) { l.parameterAdded (index); });
}

void Automation::recordValue (double time, int index, float value, float previousValue)
{
    if (! std::isfinite (time)) // would break the order of the points
        return;

    const juce::ScopedLock sl (lock);
    auto& lane = laneFor (index);
    const double t = lane.eraseUpTo (time);
    const auto& points = lane.getPoints();

    // A first value of 0.8 at beat 2 with previousValue 0.3 puts 0.3 at 0. Without that point the
    // lane would give 0.8 from beat 0 on, because seek uses the first point for times before it.
    if ((points.empty() || points.front().time > 0.0) && t > 0.0)
        lane.setPoint (0.0, previousValue);

    lane.setPoint (t, value);
    lane.lastTime = t;

    tellListeners ([index] (Listener& l) { l.parameterChanged (index); });
}

void Automation::endTouch (double time, int index)
{
    if (! std::isfinite (time)) // would break the order of the points
        return;

    const juce::ScopedLock sl (lock);
    auto& lane = laneFor (index);
    const double t = lane.eraseUpTo (time);

    // laneFor may have just made the lane, and back() needs at least one point.
    if (! lane.getPoints().empty())
        lane.setPoint (t, lane.getPoints().back().value);

    lane.lastTime = t;
    lane.touching = false;

    tellListeners ([index] (Listener& l) { l.parameterChanged (index); });
}

void Automation::removeLane (int index)
{
    const juce::ScopedLock sl (lock);
    // The lane is gone before the listeners hear of it, so they may drop what points to it but
    // must not read it.
    lanes.erase (index);
    tellListeners ([index] (Listener& l) { l.parameterRemoved (index); });
}

void Automation::clear()
{
    const juce::ScopedLock sl (lock);
    lanes.clear();
    tellListeners ([] (Listener& l) { l.automationCleared(); });
}

bool Automation::tryCopyTo (Automation& destination) const
{
    if (&destination == this)
        return true;

    std::map<int, std::unique_ptr<AutomatedParameter>> copied;
    double copiedResolution = 0.0;

    {
        const juce::ScopedTryLock tl (lock);

        if (! tl.isLocked())
            return false;

        for (const auto& [index, lane] : lanes)
            copied[index] = std::make_unique<AutomatedParameter> (*lane);

        copiedResolution = resolution;
    }

    // The source lock has been released by now. As this method does not hold both locks together,
    // copies in opposite directions on two threads do not deadlock here.
    const juce::ScopedLock sl (destination.lock);
    destination.lanes = std::move (copied);
    destination.resolution = copiedResolution;
    destination.tellListeners ([] (Listener& l) { l.automationLoaded(); });
    return true;
}

void Automation::scaleTimes (double factor)
{
    if (! (std::isfinite (factor) && factor > 0.0))
        return;

    const juce::ScopedLock sl (lock);

    for (auto& [index, lane] : lanes)
    {
        // A positive factor keeps the points in order. Going from a loop of 4 beats to 8 gives 2,
        // and a point at 1.5 moves to 3.
        for (auto& point : lane->getPoints())
            point.time *= factor;

        // Before C++20 a lambda cannot capture a structured binding.
        const int laneIndex = index;
        tellListeners ([laneIndex] (Listener& l) { l.parameterChanged (laneIndex); });
    }
}

//==============================================================================
void Automation::writeToStream (juce::OutputStream& stream)
{
    const juce::ScopedLock sl (lock);

    // Empty lanes go before the count is written, so the count matches the lanes that follow.
    for (auto it = lanes.begin(); it != lanes.end();)
    {
        if (it->second->getPoints().empty())
        {
            const int index = it->first;
            it = lanes.erase (it);
            tellListeners ([index] (Listener& l) { l.parameterRemoved (index); });
        }
        else
        {
            ++it;
        }
    }

    stream.write ("Auto", 4);
    stream.writeInt ((int) lanes.size());

    for (const auto& [index, lane] : lanes)
    {
        stream.write ("Lane", 4);
        stream.writeInt (index);
        stream.writeDouble (lane->stepsPerBeat);
        stream.writeInt ((int) lane->getPoints().size());

        for (const auto& point : lane->getPoints())
        {
            stream.writeDouble (point.time);
            stream.writeDouble ((double) point.value);
        }
    }
}

bool Automation::readFromStream (juce::InputStream& stream)
{
    const juce::ScopedLock sl (lock);

    if (! readTag (stream, "Auto"))
        return false;

    clear();

    const auto laneCount = (std::int32_t) stream.readInt();

    // A lane takes at least 20 bytes: tag 4, index 4, stepsPerBeat 8 and point count 4.
    if (! mayHold (stream, laneCount, 20))
        return false;

    for (std::int32_t l = 0; l < laneCount; ++l)
    {
        if (! readTag (stream, "Lane"))
            return false;

        const auto index = (std::int32_t) stream.readInt();
        const double stepsPerBeat = stream.readDouble();
        const auto pointCount = (std::int32_t) stream.readInt();

        // Streams of unknown length pass mayHold, so missing points are caught here. A last lane
        // with 0 points may rightly end the stream.
        if (stream.isExhausted() && pointCount != 0)
            return false;

        if (! mayHold (stream, pointCount, 16) || ! std::isfinite (stepsPerBeat))
            return false;

        auto lane = std::make_unique<AutomatedParameter>();
        lane->id = index;
        // The stored step is kept with its length, so later recording quantises to it.
        lane->setStepsPerBeat (stepsPerBeat);

        for (std::int32_t p = 0; p < pointCount; ++p)
        {
            const double time = stream.readDouble();
            const double value = stream.readDouble();

            if (! (std::isfinite (time) && std::isfinite (value)))
                return false;

            // setPoint sorts as it goes, so points stored out of order are accepted, and of two at
            // the same time the later one read wins.
            lane->setPoint (time, (float) value);
        }

        // When an index occurs twice, the later lane with points replaces the earlier one.
        if (! lane->getPoints().empty())
            lanes[index] = std::move (lane);
    }

    tellListeners ([] (Listener& l) { l.automationLoaded(); });
    return true;
}

} // namespace Morvex
