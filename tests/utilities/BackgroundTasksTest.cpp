/*
 * Checks tasks on background threads and the asynchronous reading of streams, whose futures are
 * held by a keeper until they end. A test hands a TestStream to the reader and a ReadRecord
 * collects what the callbacks report from the worker thread. The test thread pumps the message
 * loop until an atomic flag turns true, then looks at the record under its lock. Where no
 * completion is due, the deletion of the stream or the release of the kept futures marks the end
 * instead. The last tests cover the keeper's shut-down and starts after the stop message.
 */
#include "utilities/BackgroundTasks.h"
#include "utilities/FutureDeleter.h"

#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace brackvane_utilities;

namespace
{

// The seed fixes the bytes, so a failure repeats from run to run, and different seeds keep the
// data of two reads apart.
juce::MemoryBlock makeBytes (size_t size, int seed)
{
    juce::MemoryBlock block (size);
    juce::Random random (seed);

    for (size_t i = 0; i < size; ++i)
        block[i] = (char) random.nextInt (256);

    return block;
}

/** A stream over a block that may hide its length, and that reports its own deletion. */
class TestStream : public juce::InputStream
{
public:
    // The flag belongs to the test and must outlive the stream, as the destructor writes to it on
    // whichever thread deletes the stream.
    TestStream (juce::MemoryBlock dataToUse, bool lengthKnown, std::atomic<bool>* deletedFlag = nullptr)
        : data (std::move (dataToUse)), knowsLength (lengthKnown), deleted (deletedFlag) {}

    ~TestStream() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    // In JUCE a negative total length means unknown; the reader then reports -1 as progress
    // instead of a fraction.
    juce::int64 getTotalLength() override { return knowsLength ? (juce::int64) data.getSize() : -1; }
    bool isExhausted() override { return position >= data.getSize(); }
    juce::int64 getPosition() override { return (juce::int64) position; }
    bool setPosition (juce::int64 p) override { position = (size_t) p; return true; }

    int read (void* dest, int numBytes) override
    {
        // Hand out at most 10000 bytes per call, as a network stream might.
        const auto n = std::min ({ (size_t) numBytes, data.getSize() - position, (size_t) 10000 });
        // At the end of the data n is 0, so nothing is copied and the returned 0 tells the reader
        // that no more bytes come.
        std::memcpy (dest, static_cast<const char*> (data.getData()) + position, n);
        position += n;
        return (int) n;
    }

private:
    juce::MemoryBlock data;
    bool knowsLength;
    std::atomic<bool>* deleted;
    size_t position = 0;
};

/** A stream whose claimed length cannot be reserved. */
struct EndlessClaimStream : TestStream
{
    // The block is empty and only the claimed length is huge: 2 to the power of 60 bytes, more
    // than an allocation can get.
    EndlessClaimStream() : TestStream ({}, true) {}
    juce::int64 getTotalLength() override { return (juce::int64) 1 << 60; }
};

/** What one asynchronous read reported. */
struct ReadRecord
{
    // Guards the vector, the block and the thread ids, which the worker writes and the test reads.
    // Only completed may be polled without it.
    std::mutex lock;
    std::vector<float> progress;
    juce::MemoryBlock result;
    std::atomic<bool> completed { false };
    std::thread::id completionThread, progressThread;

    // The returned function holds a plain pointer to this record, so the record must stay alive
    // until the read has ended.
    StreamReadCompletion completion()
    {
        return [this] (juce::MemoryBlock& bytes)
        {
            const std::lock_guard<std::mutex> sl (lock);
            result = bytes;
            completionThread = std::this_thread::get_id();
            // Set last, so that whoever sees it true finds the bytes and the thread id already
            // stored.
            completed = true;
        };
    }

    // Calls count from 1: with stopAtCall 1 the very first report answers false. The default -1
    // never equals the size of the vector, so such a reporter lets the read go on to its end.
    StreamReadProgress progressReporter (int stopAtCall = -1)
    {
        return [this, stopAtCall] (float p)
        {
            const std::lock_guard<std::mutex> sl (lock);
            progress.push_back (p);
            progressThread = std::this_thread::get_id();
            return (int) progress.size() != stopAtCall;
        };
    }
};

// Asking for the keeper creates it if there is none, and a new one holds nothing, so the count is
// then 0.
int keptTasks()
{
    return FutureDeleter::getInstance()->getNumKept();
}

/** Runs the message loop until every kept future has been released. */
bool allTasksReleased()
{
    return vantor_test::runMessageLoopUntil ([] { return keptTasks() == 0; });
}

} // namespace

TEST (BackgroundTasks, FunctionRunsOnAnotherThreadAndItsFutureIsReleased)
{
    std::atomic<bool> ran { false };
    std::thread::id taskThread;

    // The id is stored before the flag, so the test may read it without a lock once it has seen
    // ran turn true.
    callFunctionOnThread ([&] { taskThread = std::this_thread::get_id(); ran = true; });

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ran.load(); }));
    EXPECT_NE (taskThread, std::this_thread::get_id());
    EXPECT_TRUE (allTasksReleased());
}

TEST (BackgroundTasks, KnownLengthIsReadInChunksOf65536WithFractionalProgress)
{
    const auto bytes = makeBytes (200000, 1);
    ReadRecord record;

    readInputStreamAsync (std::make_unique<TestStream> (bytes, true), record.completion(), record.progressReporter());

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return record.completed.load(); }));
    const std::lock_guard<std::mutex> sl (record.lock);
    // One report per chunk, not per call of read(): 65536 / 200000 = 0.32768, 131072 / 200000 =
    // 0.65536, 196608 / 200000 = 0.98304, and the last 3392 bytes give 1. As the stream hands out
    // at most 10000 bytes at a time, a full chunk takes seven calls.
    EXPECT_EQ (record.progress, (std::vector<float> { 0.32768f, 0.65536f, 0.98304f, 1.0f }));
    EXPECT_EQ (record.result, bytes);
    EXPECT_NE (record.completionThread, std::this_thread::get_id());
    EXPECT_EQ (record.progressThread, record.completionThread);
}

TEST (BackgroundTasks, TwoReadsOfUnknownLengthReportMinusOneAndGetAllBytes)
{
    const auto first = makeBytes (150000, 2), second = makeBytes (70001, 3);
    ReadRecord a, b;

    // Both reads are started before either is waited for, with different sizes and seeds, so bytes
    // that strayed from one into the other would show.
    readInputStreamAsync (std::make_unique<TestStream> (first, false), a.completion(), a.progressReporter());
    readInputStreamAsync (std::make_unique<TestStream> (second, false), b.completion(), b.progressReporter());

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return a.completed && b.completed; }));

    for (auto* record : { &a, &b })
    {
        const std::lock_guard<std::mutex> sl (record->lock);
        ASSERT_FALSE (record->progress.empty());

        for (auto p : record->progress)
            EXPECT_EQ (p, -1.0f);
    }

    EXPECT_EQ (a.result, first);
    EXPECT_EQ (b.result, second);
}

TEST (BackgroundTasks, ProgressAnsweringFalseCancelsTheRead)
{
    std::atomic<bool> streamDeleted { false };
    ReadRecord record;

    readInputStreamAsync (std::make_unique<TestStream> (makeBytes (300000, 4), true, &streamDeleted),
                          record.completion(), record.progressReporter (1));

    // A cancelled read never calls its completion, so the deletion of the stream is what the test
    // waits for.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return streamDeleted.load(); }));
    EXPECT_TRUE (allTasksReleased());
    EXPECT_FALSE (record.completed);
    const std::lock_guard<std::mutex> sl (record.lock);
    EXPECT_EQ (record.progress.size(), 1u);
}

TEST (BackgroundTasks, NullStreamCompletesAtOnceOnTheCallingThreadWithNothing)
{
    ReadRecord record;
    readInputStreamAsync (std::unique_ptr<juce::InputStream>(), record.completion(), record.progressReporter());

    // No message loop has run since the call, so the completion must have been called before it
    // returned.
    EXPECT_TRUE (record.completed);
    EXPECT_EQ (record.completionThread, std::this_thread::get_id());
    EXPECT_EQ (record.result.getSize(), 0u);
    EXPECT_TRUE (record.progress.empty());
}

TEST (BackgroundTasks, EmptyCallbacksAreAllowed)
{
    std::atomic<bool> streamDeleted { false };
    readInputStreamAsync (std::make_unique<TestStream> (makeBytes (1000, 5), true, &streamDeleted), nullptr, nullptr);

    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return streamDeleted.load(); }));
    EXPECT_TRUE (allTasksReleased());
}

TEST (BackgroundTasks, FactoryRunsOffTheCallingThread)
{
    const auto bytes = makeBytes (100000, 6);
    // Starts as true, so the check below also fails if the factory was never called.
    std::atomic<bool> factoryOnCaller { true };
    ReadRecord made, none;

    readInputStreamAsync ([&]() -> std::unique_ptr<juce::InputStream>
                          {
                              factoryOnCaller = juce::MessageManager::getInstance()->isThisTheMessageThread();
                              return std::make_unique<TestStream> (bytes, true);
                          },
                          made.completion(), made.progressReporter());

    // A factory that gives no stream still completes, with an empty block, so a waiting caller is
    // not left hanging.
    readInputStreamAsync ([] { return std::unique_ptr<juce::InputStream>(); }, none.completion(), none.progressReporter());

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return made.completed && none.completed; }));
    EXPECT_FALSE (factoryOnCaller);
    EXPECT_EQ (made.result, bytes);
    EXPECT_EQ (none.result.getSize(), 0u);
    EXPECT_TRUE (allTasksReleased());
}

TEST (BackgroundTasks, FailedReservationEndsTheTaskSilently)
{
    ReadRecord record;
    readInputStreamAsync (std::make_unique<EndlessClaimStream>(), record.completion(), record.progressReporter());

    // Neither callback is due here, so the release of the future is the only sign that the task
    // has ended.
    EXPECT_TRUE (allTasksReleased());
    EXPECT_FALSE (record.completed);
    const std::lock_guard<std::mutex> sl (record.lock);
    EXPECT_TRUE (record.progress.empty());
}

TEST (BackgroundTasks, ShutDownWaitsForRunningTasksAndDropsTheirNewOnes)
{
    std::atomic<bool> release { false }, firstEnded { false }, lateRan { false };

    callFunctionOnThread ([&]
    {
        while (! release)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Started while the keeper shuts down: must be dropped, not leaked past it.
        callFunctionOnThread ([&] { lateRan = true; });
        // Keeps the task busy a little longer, so a delete that did not wait would return while
        // firstEnded is still false.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        firstEnded = true;
    });

    // Lets the first task go only once the keeper's instance pointer is null, so that its new task
    // falls into the shut-down. This needs the pointer cleared before the destructor waits:
    // otherwise the releaser and the delete would wait for each other for ever.
    std::thread releaser ([&]
    {
        while (FutureDeleter::getInstanceWithoutCreating() != nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        release = true;
    });

    delete FutureDeleter::getInstance(); // as the framework's shut-down does
    EXPECT_TRUE (firstEnded);
    releaser.join();

    // Gives a task that was started by mistake the time to show itself.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (lateRan);

    // A use after the shut-down makes a new keeper that works as before.
    std::atomic<bool> ran { false };
    callFunctionOnThread ([&] { ran = true; });
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ran.load(); }));
    EXPECT_TRUE (allTasksReleased());
}

namespace
{
/** In a child process: stops the message loop, then tries every way of starting a task.
    Exits with 0 when nothing ran and the handed-in stream was deleted. */
[[noreturn]] void startTasksAfterTheStopMessage()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();

    std::atomic<bool> ran { false }, streamDeleted { false };
    callFunctionOnThread ([&] { ran = true; });
    readInputStreamAsync (std::make_unique<TestStream> (makeBytes (10, 7), true, &streamDeleted),
                          [&] (juce::MemoryBlock&) { ran = true; },
                          [&] (float) { ran = true; return true; });
    readInputStreamAsync ([&] { ran = true; return std::unique_ptr<juce::InputStream>(); }, nullptr, nullptr);

    // No loop can be pumped any more, so a fixed wait gives wrongly started tasks their chance to
    // run.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    // 1 means that a function or callback ran, 2 that nothing ran but the stream was not deleted.
    const int code = ran ? 1 : (streamDeleted ? 0 : 2);
    // std::_Exit runs no destructors or exit handlers, so the child removes its test folder
    // itself.
    vantor_test::testRoot().deleteRecursively();
    std::_Exit (code);
}
} // namespace

TEST (BackgroundTasksDeathTest, NothingStartsAfterTheStopMessage)
{
    // In this style the child starts the test program anew instead of going on from a fork, which
    // matters as earlier tests may have left threads in this process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (startTasksAfterTheStopMessage(), ::testing::ExitedWithCode (0), "");
}
