#pragma once

#include "model/BaseDocument.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Morvex
{

/** The instrument trees a controller has replaced: readers on other threads may still hold one,
    so each waits here and is deleted on the message thread, by a timer that runs while any wait,
    once this list holds its last reference.
*/
class RetiredDocuments : private juce::Timer
{
public:
    RetiredDocuments() = default;
    ~RetiredDocuments() override;

    /** Any thread; a tree no longer published, so nobody can take it again. */
    void retire (std::shared_ptr<BaseDocument> document);

    /** Deletes the trees that nobody holds any more; message thread. */
    void release();

    /** How many trees wait to be deleted. */
    int size() const;

    /** No timer from now on (the controller's end begins). */
    void stop();

    /** Lets go of every tree at once (the controller's end). */
    void clear();

private:
    void timerCallback() override;

    static constexpr int retireMilliseconds = 200;
    mutable std::mutex lock;
    std::vector<std::shared_ptr<BaseDocument>> documents;

    // Cleared by stop: a posted start of the timer checks it.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

} // namespace Morvex
