#pragma once

#include "engine/ReferenceCountedObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Morvex
{

/** The process-wide table of reference-counted sample data keyed by path, shared by every sample
    that names the same file.

    An entry stays from its creation until the last reference to its data is released: lookups,
    creation and the last release all run under the table's lock, so a lookup never hands out data
    that is being deleted. The table holds no reference of its own. Data is a
    ReferenceCountedObject with getPath(), the key it was entered under. */
template <typename Data>
class SharedDataCache
{
public:
    /** The data of the path with one more reference, or null. */
    Data* find (const std::string& path)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = entries.find (path);

        if (found == entries.end())
            return nullptr;

        found->second->incReferenceCount();
        return found->second;
    }

    /** The data of the path with one more reference, or the data make() returns (holding its one
        reference), entered under the path. make runs under the lock, so two threads asking for
        one path get one object made once. */
    template <typename Make>
    Data* findOrCreate (const std::string& path, Make&& make)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = entries.find (path);

        if (found != entries.end())
        {
            found->second->incReferenceCount();
            return found->second;
        }

        auto* data = make();
        entries.emplace (path, data);
        return data;
    }

    std::size_t size()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return entries.size();
    }

    /** Drops one reference of data, removing its entry first when it is the last; answers the new
        count. For Data::decReferenceCount, which must not be touched again at 0. */
    std::int64_t release (Data& data)
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (data.getReferenceCount() == 1)
        {
            const auto found = entries.find (data.getPath());

            if (found != entries.end() && found->second == &data)
                entries.erase (found);
        }

        return data.ReferenceCountedObject::decReferenceCount();
    }

private:
    std::mutex lock;
    std::map<std::string, Data*> entries;
};

} // namespace Morvex
