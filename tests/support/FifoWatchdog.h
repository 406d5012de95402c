#pragma once

// A FIFO for tests of code that must never block on one, and a watchdog that turns a blocked
// open into a failed test rather than a hung one.

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantor_test
{

/** A new FIFO named `name` in folder; the null file when it can't be made. */
inline juce::File makeFifo (const juce::File& folder, const juce::String& name)
{
    const auto fifo = folder.getChildFile (name);
    return ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0 ? fifo : juce::File();
}

/** Watches the code run between its construction and stop(): when that has not finished within
    the limit, it keeps opening the FIFO for writing, which releases a reader blocked in open(),
    until stop() is called; stop() then answers true. */
class FifoWatchdog
{
public:
    FifoWatchdog (const juce::File& fifoToRelease, std::chrono::milliseconds limit)
        : fifo (fifoToRelease.getFullPathName().toStdString())
    {
        watcher = std::thread ([this, limit]
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (wake.wait_for (lock, limit, [this] { return stopped; }))
                return;

            fired = true;

            while (! stopped)
            {
                lock.unlock();

                if (const int d = ::open (fifo.c_str(), O_RDWR | O_NONBLOCK); d >= 0)
                    ::close (d);

                lock.lock();
                wake.wait_for (lock, std::chrono::milliseconds (20), [this] { return stopped; });
            }
        });
    }

    ~FifoWatchdog() { stop(); }

    /** Ends the watch; true when the watched code outlived the limit. */
    bool stop()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopped = true;
        }

        wake.notify_all();

        if (watcher.joinable())
            watcher.join();

        return fired;
    }

private:
    std::string fifo;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false, fired = false;
    std::thread watcher;
};

} // namespace vantor_test
