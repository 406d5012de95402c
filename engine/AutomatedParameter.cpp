/*
 * Keeps one list of points sorted by time and reads it back as a curve. Edits and seeks use binary
 * search, so the order has to hold after each change. The Iterator remembers its place in the same
 * list and steps on from there, or seeks when time has gone back. After the points change, its
 * iterators need a rewind, or their stored place may no longer match the list.
 */
#include "engine/AutomatedParameter.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
    // A point exactly at time counts as passed: for points at 0, 1 and 2, time 1 gives index 2.
    std::size_t firstAfter (const std::vector<AutomatedParameter::Point>& points, double time) noexcept
    {
        const auto found = std::upper_bound (points.begin(), points.end(), time,
                                             [] (double t, const AutomatedParameter::Point& p) { return t < p.time; });
        return (std::size_t) (found - points.begin());
    }
} // namespace

AutomatedParameter::AutomatedParameter()
{
    points.reserve (reservedPoints);
}

double AutomatedParameter::quantise (double time) const noexcept
{
    if (stepsPerBeat <= 0.0)
        return time;

    // With 4 steps per beat, 1.1 gives floor (4.65) = 4 and so 1.0, while 1.2 gives floor (5.05) =
    // 5 and so 1.25.
    return std::floor (stepsPerBeat * time + 0.25) * stepLength;
}

void AutomatedParameter::setStepsPerBeat (double steps) noexcept
{
    stepsPerBeat = steps;
    stepLength = steps > 0.0 ? 1.0 / steps : 1.0;
}

std::size_t AutomatedParameter::firstPointAfter (double time) const noexcept
{
    return firstAfter (points, time);
}

void AutomatedParameter::setPoint (double time, float value)
{
    auto found = std::lower_bound (points.begin(), points.end(), time,
                                   [] (const Point& p, double t) { return p.time < t; });

    if (found != points.end() && found->time == time)
        found->value = value;
    else
        points.insert (found, Point { time, value });
}

void AutomatedParameter::eraseBetween (double a, double b)
{
    if (a <= b)
    {
        // For points at 0, 1, 2 and 3, a = 1 and b = 3 erase 2 and 3; the point at a stays.
        const auto first = points.begin() + (std::ptrdiff_t) firstPointAfter (a);
        const auto last = points.begin() + (std::ptrdiff_t) firstPointAfter (b);
        points.erase (first, last);
        return;
    }

    // Wrapped: everything after a, then everything up to and including b.
    points.erase (points.begin() + (std::ptrdiff_t) firstPointAfter (a), points.end());
    points.erase (points.begin(), points.begin() + (std::ptrdiff_t) firstPointAfter (b));
}

//==============================================================================
void AutomatedParameter::Iterator::rewind() noexcept
{
    next = 0;
    // A query below this time counts as a step back and seeks. currentValue is kept, so that query
    // still reports a change against the value from before.
    lastQueryTime = 1e10;
}

void AutomatedParameter::Iterator::seek (double x) noexcept
{
    const auto& points = lane->getPoints();

    if (points.empty())
        return;

    std::size_t current;

    if (x <= points.front().time)
        current = next = 0;
    else if (x > points.back().time)
        current = next = points.size() - 1;
    else
    {
        // current: the last point at or before x; next: the first after it.
        next = firstAfter (points, x);
        // x is later than the first point here, so next is at least 1 and the subtraction cannot
        // wrap.
        current = next - 1;
    }

    currentTime = points[current].time;
    currentValue = points[current].value;
}

bool AutomatedParameter::Iterator::valueAt (double x, bool interpolate, double loopLength, float& value,
                                            bool& changed) noexcept
{
    const auto& points = lane->getPoints();

    if (! lane->enabled || points.empty())
        return false;

    const float previous = currentValue;

    if (x < lastQueryTime)
        seek (x);

    lastQueryTime = x;
    // The lane may have lost points since the last query.
    next = std::min (next, points.size());

    while (next < points.size() && x > points[next].time)
    {
        currentTime = points[next].time;
        currentValue = points[next].value;
        ++next;
    }

    value = currentValue;

    if (interpolate && lane->continuous && points.size() > 1)
    {
        double followingTime;
        float followingValue;

        if (next < points.size())
        {
            followingTime = points[next].time;
            followingValue = points[next].value;
        }
        else if (loopLength > 0.0)
        {
            // With points at 0 and 3 and a loop of 4, the first point counts as one at 4, so x =
            // 3.5 gives g = 0.5 below.
            followingTime = points.front().time + loopLength;
            followingValue = points.front().value;
        }
        else
        {
            followingTime = currentTime;
            followingValue = value = points.back().value;
        }

        // A last point beyond the loop end can lie later than the shifted first point, such as 6
        // against 0 + 4. One more length gives 8.
        if (followingTime < currentTime && loopLength > 0.0)
            followingTime += loopLength;

        // Prevents a division by zero. The times are equal before the first point, for example,
        // where its value simply holds.
        if (followingTime > currentTime)
        {
            const auto g = (float) ((x - currentTime) / (followingTime - currentTime));
            value = (1.0f - g) * value + g * followingValue;
        }
    }

    changed = ! (value == previous);
    return true;
}

} // namespace Morvex
