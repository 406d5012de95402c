/*
 * Defers functions called by id to a JUCE async update. The mutex guards the map, while each
 * entry's atomic flag carries the request, so repeated calls before an update collapse into one
 * run.
 */
#include "AsyncFunctionCaller.h"

#include <vector>

namespace brackvane_utilities
{

AsyncFunctionCaller::~AsyncFunctionCaller()
{
    cancelPendingUpdate();
}

void AsyncFunctionCaller::addFunction (int id, std::function<void()> function)
{
    auto entry = std::make_shared<Entry> (std::move (function));
    const std::lock_guard<std::mutex> sl (lock);
    functions[id] = std::move (entry);
}

void AsyncFunctionCaller::callFunction (int id)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        const auto found = functions.find (id);

        if (found == functions.end())
            return;

        found->second->pending = true;
    }

    // Comes after the flag is set, so the update it causes finds the request.
    triggerAsyncUpdate();
}

void AsyncFunctionCaller::handleAsyncUpdate()
{
    // Shared ownership keeps an entry alive if a function replaces its own id while running.
    std::vector<std::shared_ptr<Entry>> entries;
    {
        const std::lock_guard<std::mutex> sl (lock);
        entries.reserve (functions.size());

        for (auto& [id, entry] : functions)
            entries.push_back (entry);
    }

    // A function may add or call functions (or run for long) without holding the map's lock.
    for (auto& entry : entries)
        if (entry->pending.exchange (false) && entry->function != nullptr)
            entry->function();
}

} // namespace brackvane_utilities
