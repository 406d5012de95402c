#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace brackvane_utilities
{

/** Runs registered functions on the message thread, once per trigger.

    Each function has an integer id and a pending flag. callFunction marks it pending; however
    often it is called before the message thread gets round to it, the function runs once.
*/
class AsyncFunctionCaller : public juce::AsyncUpdater
{
public:
    AsyncFunctionCaller() = default;

    /** Cancels a pending update, then frees the functions: nothing runs after this. */
    ~AsyncFunctionCaller() override;

    /** Stores or replaces the function of `id`; the new entry is not pending. */
    void addFunction (int id, std::function<void()> function);

    /** Marks the function of `id` pending and asks for an update; an unknown id does nothing.
        Any thread. */
    void callFunction (int id);

    /** Message thread: runs every pending function once, clearing its flag first. */
    void handleAsyncUpdate() override;

private:
    struct Entry
    {
        explicit Entry (std::function<void()> f) : function (std::move (f)) {}

        std::atomic<bool> pending { false };
        const std::function<void()> function;
    };

    std::mutex lock; // guards the map; functions run outside it
    std::unordered_map<int, std::shared_ptr<Entry>> functions;

    JUCE_DECLARE_NON_COPYABLE (AsyncFunctionCaller)
};

} // namespace brackvane_utilities
