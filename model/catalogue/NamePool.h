#pragma once

#include <deque>
#include <string>

namespace Morvex::catalogue
{

/** Owns the names of table rows that are built in code rather than written out. Every name keeps
    its address for the pool's lifetime (a deque never moves its elements), so rows can point at it. */
class NamePool
{
public:
    /** Stores the name and returns its text, valid as long as the pool. */
    const char* add (std::string name) { return names.emplace_back (std::move (name)).c_str(); }

private:
    std::deque<std::string> names;
};

/** The number in decimal with leading zeros up to the given width ("07" for 7 and width 2). */
inline std::string zeroPadded (int value, int width)
{
    auto text = std::to_string (value);
    return text.size() < (size_t) width ? std::string ((size_t) width - text.size(), '0') + text : text;
}

} // namespace Morvex::catalogue
