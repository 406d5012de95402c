#pragma once

#include <cstdint>
#include <vector>

namespace Morvex
{

/** One lane of a recording: the time-ordered values of one parameter, in beats.

    Points are kept sorted by time, one point per time. A lane reserves room for a few thousand
    points when it is made, so recording into it does not allocate until it holds more.
    Every access goes through the owning Automation's lock.
*/
class AutomatedParameter
{
public:
    struct Point
    {
        double time = 0.0;  // beats
        float value = 0.0f; // normalised
    };

    /** Points a new lane holds before it allocates again. */
    static constexpr std::size_t reservedPoints = 4096;

    AutomatedParameter();

    /** floor (stepsPerBeat * t + 0.25) * stepLength: a time moves back to its step unless it lies
        in the last quarter of it. Unchanged when quantisation is off (stepsPerBeat <= 0). */
    double quantise (double time) const noexcept;

    /** Sets stepsPerBeat and the step length that follows it (1.0 when quantisation is off). */
    void setStepsPerBeat (double steps) noexcept;

    /** Puts {time, value} at its place, replacing a point at the same time. */
    void setPoint (double time, float value);

    /** From a to b: the points with a < time <= b; when a > b (the recording wrapped to the loop
        start) the points after a and those up to and including b. */
    void eraseBetween (double a, double b);

    /** Index of the first point later than time (the number of points when none is). */
    std::size_t firstPointAfter (double time) const noexcept;

    const std::vector<Point>& getPoints() const noexcept { return points; }
    std::vector<Point>& getPoints() noexcept { return points; }

    /** Reads a lane at time; one per lane and player. Its state says where the last query left
        it, so playing forwards costs one step per point passed. */
    class Iterator
    {
    public:
        explicit Iterator (const AutomatedParameter& laneToRead) : lane (&laneToRead) {}
        virtual ~Iterator() = default;

        /** Back to the first point; the next query seeks. */
        void rewind() noexcept;

        /** The lane's value at time x (interpolated for continuous lanes when interpolate is
            set, towards the first point one loopLength later past the last point). False when
            the lane is disabled or empty. changed: the value differs from the last point passed
            before the call (NaN counts as changed). */
        bool valueAt (double x, bool interpolate, double loopLength, float& value, bool& changed) noexcept;

        const AutomatedParameter& getLane() const noexcept { return *lane; }

    private:
        void seek (double x) noexcept;

        const AutomatedParameter* lane;
        std::size_t next = 0;
        double lastQueryTime = 1e10;
        double currentTime = 0.0;
        float currentValue = 0.0f;
    };

    bool enabled = true;
    bool touching = false;   // playback leaves the parameter alone
    bool continuous = false; // interpolated between points
    std::int32_t id = 0;     // the parameter index
    double stepsPerBeat = 4.0;
    double stepLength = 0.25;
    double reserved = 0.0;
    double lastTime = 0.0; // time of the last recorded point

private:
    std::vector<Point> points;
};

} // namespace Morvex
