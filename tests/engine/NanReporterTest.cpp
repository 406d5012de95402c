/*
 * Checks a NanReporter from both ends: reportNan counts bad samples on whichever thread meets
 * them, and a later tick turns new counts into log lines. The tests drive that tick by hand
 * through tickNanReporters and read the result from a LogCapture. Order numbers come from a
 * sequence shared by the reporters, so the tests compare them or read them back and expect no
 * fixed value.
 */
#include "engine/NanReporter.h"

#include "LogCapture.h"
#include "support/AllocationCounter.h"
#include "support/LockRecorder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Morvex::NanReporter;
using vantor_test::LogCapture;
using vantor_test::tickNanReporters;

TEST (NanReporter, WritesTheRunningCountOnTicksWithNewEvents)
{
    LogCapture log;
    NanReporter reporter ("DC");
    // Order 0 means that nothing has been reported yet; the first event replaces it with a
    // positive number.
    EXPECT_EQ (reporter.getOrder(), 0);

    reporter.reportNan();
    const auto order = reporter.getOrder();
    ASSERT_GT (order, 0);

    tickNanReporters();
    juce::SharedResourcePointer<NanReporter::Timer> timer;
    EXPECT_TRUE (timer->isTimerRunning());
    const auto prefix = juce::String ("DC order: ") + juce::String (order);
    EXPECT_EQ (log.linesStartingWith ("DC "), juce::StringArray (prefix + " count: 1"));

    for (int i = 0; i < 11; ++i)
        reporter.reportNan();

    // The line carries the running total, 1 + 11 = 12, not the 11 events since the previous tick.
    tickNanReporters();
    tickNanReporters(); // no new events: nothing more
    EXPECT_EQ (log.linesStartingWith ("DC "), juce::StringArray (prefix + " count: 1", prefix + " count: 12"));
}

TEST (NanReporter, ReportingNeitherLocksNorAllocates)
{
    // The audio thread's first report on a new thread: before the reports start and after.
    NanReporter early ("early");

    for (int round = 0; round < 2; ++round)
    {
        // A fresh thread each round makes its report the first one there, so any lazy per-thread
        // setup would show in the counters.
        std::thread audio ([&]
        {
            vantor_test::AllocationCounter allocations;
            vantor_test::LockRecorder locks;
            early.reportNan();
            EXPECT_EQ (allocations.count(), 0);
            EXPECT_EQ (locks.count(), 0);
        });
        audio.join();
        NanReporter::startReports();
    }

    // Made before the reports started, it joined the timer when they did; one made now joins
    // when it is made.
    LogCapture log;
    NanReporter late ("late");
    late.reportNan();
    tickNanReporters();
    // Two reports before a single tick give one line.
    EXPECT_EQ (log.linesStartingWith ("early ").size(), 1);
    EXPECT_EQ (log.linesStartingWith ("late ").size(), 1);
}

TEST (NanReporter, OrderFollowsFirstEventsNotConstruction)
{
    NanReporter createdFirst ("first"), createdSecond ("second");
    // The second reporter's later event must not renumber it, or the difference of 1 below would
    // break.
    createdSecond.reportNan();
    createdFirst.reportNan();
    createdSecond.reportNan();

    EXPECT_GT (createdSecond.getOrder(), 0);
    EXPECT_EQ (createdFirst.getOrder(), createdSecond.getOrder() + 1);
}

TEST (NanReporter, ReportersOfOneNameCountSeparately)
{
    LogCapture log;
    NanReporter a ("OnePole"), b ("OnePole");
    a.reportNan();
    a.reportNan();
    b.reportNan();
    tickNanReporters();

    EXPECT_EQ (a.getCount(), 2);
    EXPECT_EQ (b.getCount(), 1);
    EXPECT_NE (a.getOrder(), b.getOrder());
    EXPECT_EQ (log.linesStartingWith ("OnePole ").size(), 2);
}

TEST (NanReporter, CountsEveryEventFromConcurrentThreads)
{
    NanReporter reporter ("Threads");
    constexpr int threads = 8, perThread = 5000;
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&reporter] {
            for (int i = 0; i < perThread; ++i)
                reporter.reportNan();
        });

    // Joining first makes the totals final: 8 * 5000 = 40000, and a lost increment would leave
    // fewer.
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ (reporter.getCount(), threads * perThread);
    EXPECT_GT (reporter.getOrder(), 0);
}

TEST (NanReporter, RepairsNonFiniteSamples)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 1e-40f is denormal but finite, so it has to survive the repair unchanged.
    float samples[] { 1.0f, std::nanf (""), -inf, inf, -2.0f, 1e-40f };
    EXPECT_TRUE (NanReporter::repairNonFinite (samples, 6));
    EXPECT_EQ (std::vector<float> (samples, samples + 6), (std::vector<float> { 1.0f, 0.0f, 0.0f, 0.0f, -2.0f, 1e-40f }));
    // The result tells whether anything was replaced, so a second pass over repaired samples
    // returns false.
    EXPECT_FALSE (NanReporter::repairNonFinite (samples, 6));
}
