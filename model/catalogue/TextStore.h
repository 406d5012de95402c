#pragma once

#include <deque>
#include <string>

namespace Morvex::catalogue
{

/** Owns texts made while a table is built, so its rows can point at them for as long as the
    store lives (the tables keep theirs for the whole process). */
class TextStore
{
public:
    /** Stores `text` and returns its characters; the pointer stays valid while the store lives. */
    const char* keep (std::string text)
    {
        texts.push_back (std::move (text));
        return texts.back().c_str();
    }

private:
    std::deque<std::string> texts; // a deque never moves its elements when it grows
};

} // namespace Morvex::catalogue
