/*
 * Checks a timer that is shared through juce::SharedResourcePointer, one object per period, and
 * that calls its registered clients in order. Most tests call timerCallback() directly, so that a
 * tick happens at a known point; the last one runs the message loop and lets real ticks arrive.
 * The clients of a test append to one log, which turns the order of calls into a vector to
 * compare. Clients are declared after the timer and die before it, so a test takes them off the
 * list before it ends.
 */
#include "utilities/SharedTimer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

namespace
{
using DisplayTimer = SharedTimer<50>;
using ReportTimer = SharedTimer<5000>;

using vantor_test::runMessageLoopUntil;

/** A client that logs its name on each call and can run extra work inside the callback. */
struct LoggingClient : SharedTimerClient
{
    LoggingClient (std::vector<char>& logToUse, char nameToUse) : log (logToUse), name (nameToUse) {}

    void sharedTimerCallback() override
    {
        // The call is recorded before onCall runs, so a callback that blocks or changes the client
        // list has already been counted.
        log.push_back (name);
        ++calls;

        if (onCall)
            onCall();
    }

    // Shared by all clients of a test and not locked, so only the thread that ticks may write to
    // it.
    std::vector<char>& log;
    char name;
    // Atomic because the removal test reads it from a second thread.
    std::atomic<int> calls { 0 };
    std::function<void()> onCall;
};
} // namespace

TEST (SharedTimer, RunsExactlyWhileItHasClients)
{
    juce::SharedResourcePointer<DisplayTimer> timer;
    std::vector<char> log;
    LoggingClient a (log, 'a'), b (log, 'b');

    EXPECT_FALSE (timer->isTimerRunning());

    timer->addClient (&a);
    EXPECT_TRUE (timer->isTimerRunning());
    EXPECT_EQ (timer->getTimerInterval(), 50);

    // With b registered, taking a away must not stop the timer; only the removal of the last
    // client does.
    timer->addClient (&b);
    timer->removeClient (&a);
    EXPECT_TRUE (timer->isTimerRunning());

    timer->removeClient (&b);
    EXPECT_FALSE (timer->isTimerRunning());

    timer->removeClient (&a);   // not registered: nothing changes
    EXPECT_FALSE (timer->isTimerRunning());

    timer->addClient (&b);
    EXPECT_TRUE (timer->isTimerRunning());
    EXPECT_EQ (timer->getTimerInterval(), 50);
    timer->removeClient (&b);
}

TEST (SharedTimer, CallsClientsOnceEachInRegistrationOrder)
{
    juce::SharedResourcePointer<DisplayTimer> timer;
    std::vector<char> log;
    LoggingClient a (log, 'a'), b (log, 'b'), c (log, 'c');

    timer->addClient (&a);
    timer->addClient (&b);
    // Adding a client that is already registered neither doubles nor moves it: the tick gives a,
    // b, c and not a, b, a, c.
    timer->addClient (&a);
    timer->addClient (&c);
    timer->timerCallback();
    EXPECT_EQ (log, (std::vector<char> { 'a', 'b', 'c' }));

    log.clear();
    timer->removeClient (&a);
    timer->addClient (&a);      // moves to the end
    timer->timerCallback();
    EXPECT_EQ (log, (std::vector<char> { 'b', 'c', 'a' }));

    for (auto* client : { &a, &b, &c })
        timer->removeClient (client);

    log.clear();
    timer->timerCallback();
    EXPECT_TRUE (log.empty());
}

TEST (SharedTimer, PointersShareOneTimerPerPeriod)
{
    std::vector<char> log;
    LoggingClient a (log, 'a'), b (log, 'b');

    {
        // The inner scope drops every pointer to both timers, so the pointer made after it gets a
        // new object.
        juce::SharedResourcePointer<DisplayTimer> first;
        juce::SharedResourcePointer<DisplayTimer> second;
        juce::SharedResourcePointer<ReportTimer> report;

        EXPECT_EQ (&first.get(), &second.get());
        EXPECT_NE ((void*) &first.get(), (void*) &report.get());

        first->addClient (&a);
        report->addClient (&b);
        // A tick through the second pointer reaches the client added through the first, while b,
        // on the other period, stays uncalled.
        second->timerCallback();
        EXPECT_EQ (log, (std::vector<char> { 'a' }));

        EXPECT_EQ (report->getTimerInterval(), 5000);
        report->timerCallback();
        EXPECT_EQ (log, (std::vector<char> { 'a', 'b' }));
        // The timers are released with their clients still registered: they forget them.
    }

    juce::SharedResourcePointer<DisplayTimer> fresh;
    EXPECT_FALSE (fresh->isTimerRunning());
    // Clients a and b outlive the block, so a timer that still knew them would show up as a third
    // log entry.
    fresh->timerCallback();
    EXPECT_EQ (log.size(), 2u);
}

TEST (SharedTimer, CallbacksMayChangeTheClientList)
{
    juce::SharedResourcePointer<DisplayTimer> timer;
    std::vector<char> log;
    LoggingClient a (log, 'a'), b (log, 'b'), c (log, 'c'), late (log, 'n');

    // Runs in the middle of a tick, during a's turn: b is still to come and must be skipped, and
    // the added client must not be reached yet.
    a.onCall = [&] { timer->removeClient (&b); timer->addClient (&late); };
    c.onCall = [&] { timer->removeClient (&c); };

    timer->addClient (&a);
    timer->addClient (&b);
    timer->addClient (&c);

    timer->timerCallback();     // b was removed before its turn; the new client waits a tick
    EXPECT_EQ (log, (std::vector<char> { 'a', 'c' }));

    log.clear();
    // Otherwise a would add and remove clients again on the second tick. By now c has removed
    // itself, which leaves a and the late client.
    a.onCall = nullptr;
    timer->timerCallback();
    EXPECT_EQ (log, (std::vector<char> { 'a', 'n' }));

    timer->removeClient (&a);
    timer->removeClient (&late);
    EXPECT_FALSE (timer->isTimerRunning());
}

TEST (SharedTimer, RemovalFromAnotherThreadWaitsForTheTick)
{
    juce::SharedResourcePointer<DisplayTimer> timer;
    std::vector<char> log;
    LoggingClient a (log, 'a'), b (log, 'b');
    // The two flags order the threads: the callback reports that the tick has begun, then holds it
    // until the other thread is about to call removeClient.
    std::atomic<bool> insideTick { false }, removerWaiting { false };
    std::atomic<int> callsOfBWhenRemoveReturned { -1 };

    a.onCall = [&]
    {
        insideTick = true;
        while (! removerWaiting)
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));   // removeClient is now blocked
    };

    timer->addClient (&a);
    timer->addClient (&b);

    std::thread remover ([&]
    {
        while (! insideTick)
            std::this_thread::yield();
        removerWaiting = true;
        timer->removeClient (&b);
        // Read straight after removeClient returns. Had the removal not waited for the tick, b
        // would have lost its turn and the count would be 0.
        callsOfBWhenRemoveReturned = b.calls.load();
    });

    timer->timerCallback();
    remover.join();

    EXPECT_EQ (callsOfBWhenRemoveReturned, 1);   // the tick that was running finished first

    a.onCall = nullptr;
    timer->timerCallback();
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (a.calls, 2);
    timer->removeClient (&a);
}

TEST (SharedTimer, TicksOnTheMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    juce::SharedResourcePointer<DisplayTimer> timer;
    std::vector<char> log;
    LoggingClient a (log, 'a');
    std::atomic<bool> onMessageThread { true };
    // The result is and-ed with the earlier ones, so a single call on a wrong thread keeps the
    // flag false.
    a.onCall = [&] { onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread(); };

    timer->addClient (&a);
    runMessageLoopUntil ([&] { return a.calls >= 3; });
    timer->removeClient (&a);

    EXPECT_GE (a.calls, 3);
    EXPECT_TRUE (onMessageThread);

    const int callsWhenRemoved = a.calls;
    // The condition never holds, so the loop runs to its limit and gives a timer that is still
    // going time to call the removed client.
    runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (a.calls, callsWhenRemoved);
}
