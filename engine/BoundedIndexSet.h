#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvex
{

/** A set of indices below a capacity fixed up front: a membership flag per index and a dense list
    of the members in the order they came. Adding a member again leaves the set as it is, so the
    list never holds more entries than the capacity, whoever adds and in whatever order. Indices
    at or above the capacity are refused. setCapacity allocates; add, contains and clear never do.
*/
class BoundedIndexSet
{
public:
    /** Makes room for the indices 0..capacity-1 and empties the set. */
    void setCapacity (std::size_t capacity)
    {
        isMember.assign (capacity, 0);
        members.assign (capacity, 0);
        count = 0;
    }

    std::size_t capacity() const noexcept { return isMember.size(); }

    /** Adds index; answers whether it was newly added (false when already in or out of range). */
    bool add (std::size_t index) noexcept
    {
        if (index >= isMember.size() || isMember[index] != 0)
            return false;

        isMember[index] = 1;
        members[count++] = (std::uint32_t) index;
        return true;
    }

    bool contains (std::size_t index) const noexcept { return index < isMember.size() && isMember[index] != 0; }

    /** Empties the set in time proportional to its size. */
    void clear() noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            isMember[members[i]] = 0;

        count = 0;
    }

    std::size_t size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }

    /** The i-th member in the order of adding (i < size()). */
    std::size_t operator[] (std::size_t i) const noexcept { return members[i]; }

private:
    std::vector<std::uint8_t> isMember;
    std::vector<std::uint32_t> members;
    std::size_t count = 0;
};

} // namespace Morvex
