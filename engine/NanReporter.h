#pragma once

#include "utilities/SharedTimer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Morvex
{

/** Counts the processing calls in which one reporting site of the block code met NaN or
    infinite values, and writes one log line every 5 seconds while new events keep coming:
    "<name> order: <order> count: <running total>".

    Each site keeps one reporter for the whole process, an object at namespace scope built when
    the module loads, never on the audio path. The order number is the reporter's place among all
    reporters of the process by first event (1 for the first). reportNan may be called from every
    rendering thread at once: it only counts, atomically, and never locks or allocates. A reporter
    joins the shared 5000 ms timer when reports start (startReports, which the engine calls on the
    message thread) or, made after that, when it is made.

    At the framework's shut-down the reporter lets go of the timer (through its TimerRemover)
    and from then on only counts.
*/
class NanReporter : public brackvane_utilities::SharedTimerClient
{
public:
    using Timer = brackvane_utilities::SharedTimer<5000>;

    /** name: a literal that outlives the reporter (not copied). */
    explicit NanReporter (const char* name);
    ~NanReporter() override;

    NanReporter (const NanReporter&) = delete;
    NanReporter& operator= (const NanReporter&) = delete;

    /** Records one processing call that found non-finite values. Lock-free, allocation-free. */
    void reportNan() noexcept;

    /** Message thread: every reporter made so far joins the shared timer, and later ones join
        when they are made. Timers cannot start before the framework runs, which is why reporters
        made while the module loads wait for this. */
    static void startReports();

    /** The tick, on the message thread: writes the line when the count grew since the last tick. */
    void sharedTimerCallback() override;

    const char* getName() const noexcept { return name; }
    std::int32_t getCount() const noexcept { return count.load(); }

    /** 0 until the first event. */
    std::int32_t getOrder() const noexcept { return order.load(); }

    /** Sets NaN and infinite samples to 0; answers whether there were any. */
    static bool repairNonFinite (float* samples, std::size_t count) noexcept;

    /** Deleted at the framework's shut-down: releases the reporter's hold on the timer. */
    class TimerRemover : public juce::DeletedAtShutdown
    {
    public:
        explicit TimerRemover (NanReporter& owner) : reporter (&owner) {}
        ~TimerRemover() override;

    private:
        friend class NanReporter;
        NanReporter* reporter;
    };

private:
    void releaseTimer();
    void joinTimer();

    std::atomic<std::int32_t> count { 0 };
    std::int32_t reportedCount = 0;
    std::atomic<std::int32_t> order { 0 };
    const char* name;
    std::unique_ptr<juce::SharedResourcePointer<Timer>> timer;
    std::atomic<Timer*> registeredTimer { nullptr }; // the timer once registered, until released
    TimerRemover* remover = nullptr;
    NanReporter* nextReporter = nullptr; // the list of every reporter, for startReports
};

} // namespace Morvex
