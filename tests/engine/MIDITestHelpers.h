#pragma once

#include "engine/MIDIMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace vantor_test
{

/** The valid bytes of a message. */
inline std::vector<int> bytesOf (const Morvex::MIDIMessage& m)
{
    return { m.getData(), m.getData() + m.getSize() };
}

/** The four inline bytes, whatever the size. */
inline std::vector<int> fourBytesOf (const Morvex::MIDIMessage& m)
{
    return { m.getData(), m.getData() + 4 };
}

/** Everything a message carries, for comparing one with another. */
struct MessageSnapshot
{
    explicit MessageSnapshot (const Morvex::MIDIMessage& m)
        : id (m.getId()), tag (m.getTag()), time (m.getTime()), size (m.getSize()), bytes (fourBytesOf (m))
    {
    }

    bool operator== (const MessageSnapshot& o) const
    {
        return id == o.id && tag == o.tag && time == o.time && size == o.size && bytes == o.bytes;
    }

    std::int64_t id;
    std::int32_t tag;
    double time;
    std::uint64_t size;
    std::vector<int> bytes;
};

inline std::ostream& operator<< (std::ostream& out, const MessageSnapshot& s)
{
    out << "{id " << s.id << " tag " << s.tag << " time " << s.time << " size " << s.size << " bytes";
    for (auto b : s.bytes)
        out << ' ' << b;
    return out << '}';
}

/** A byte form for a reader that must refuse it: what is wrong, the bytes, the length claimed. */
template <std::size_t N>
struct RefusedForm
{
    const char* what;
    std::array<std::uint8_t, N> form;
    std::int64_t length;
};

/** A copy of form with one byte replaced. */
template <std::size_t N>
std::array<std::uint8_t, N> withByte (std::array<std::uint8_t, N> form, std::size_t index, std::uint8_t value)
{
    form[index] = value;
    return form;
}

} // namespace vantor_test
