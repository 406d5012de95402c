#pragma once

namespace corvant
{

/** The state of a visibility or enablement switch: the last value it received and the range in
    which its parent is switched on (normal) or off (not normal). Both ends are inclusive; a NaN
    value is never in range. The setters report whether anything changed. */
struct SwitchRange
{
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0001f;
    bool normal = true;

    bool contains (float v) const noexcept { return minimum <= v && v <= maximum; }

    /** Whether the parent should be shown (enabled) for the stored value. */
    bool isOn() const noexcept { return contains (value) == normal; }

    bool setMinimum (float v) noexcept { return exchange (minimum, v); }
    bool setMaximum (float v) noexcept { return exchange (maximum, v); }
    bool setNormal (bool v) noexcept { return exchange (normal, v); }

private:
    template <typename T>
    static bool exchange (T& member, T v) noexcept
    {
        if (member == v)
            return false;

        member = v;
        return true;
    }
};

} // namespace corvant
