#include "engine/NanReporter.h"

#include "engine/dsp/PitchLaw.h"

#include <mutex>

namespace Morvex
{

namespace
{
std::atomic<std::int32_t> orderCounter { 0 };

constexpr std::int32_t orderBeingTaken = -1;

/** Every reporter of the process, and whether reports have started. Made by the first reporter,
    so it outlives them all. */
struct Reporters
{
    std::mutex lock;
    NanReporter* first = nullptr;
    bool started = false;

    static Reporters& get()
    {
        static Reporters reporters;
        return reporters;
    }
};
} // namespace

NanReporter::NanReporter (const char* reporterName)
    : name (reporterName),
      timer (std::make_unique<juce::SharedResourcePointer<Timer>>()),
      remover (new TimerRemover (*this))
{
    auto& reporters = Reporters::get();
    const std::lock_guard<std::mutex> sl (reporters.lock);
    nextReporter = reporters.first;
    reporters.first = this;

    if (reporters.started)
        joinTimer();
}

void NanReporter::startReports()
{
    auto& reporters = Reporters::get();
    const std::lock_guard<std::mutex> sl (reporters.lock);
    reporters.started = true;

    for (auto* reporter = reporters.first; reporter != nullptr; reporter = reporter->nextReporter)
        reporter->joinTimer();
}

void NanReporter::joinTimer()
{
    if (timer == nullptr || registeredTimer.load() != nullptr)
        return;

    auto* shared = &timer->get();
    shared->addClient (this);
    registeredTimer.store (shared);
}

NanReporter::~NanReporter()
{
    {
        auto& reporters = Reporters::get();
        const std::lock_guard<std::mutex> sl (reporters.lock);

        for (auto** link = &reporters.first; *link != nullptr; link = &(*link)->nextReporter)
            if (*link == this)
            {
                *link = nextReporter;
                break;
            }
    }

    if (remover != nullptr)
    {
        remover->reporter = nullptr;
        delete remover;
        remover = nullptr;
    }

    releaseTimer();
}

void NanReporter::releaseTimer()
{
    if (timer == nullptr)
        return;

    if (auto* registered = registeredTimer.exchange (nullptr))
        registered->removeClient (this);

    timer.reset();
}

NanReporter::TimerRemover::~TimerRemover()
{
    if (reporter != nullptr)
    {
        reporter->remover = nullptr;
        reporter->releaseTimer();
    }
}

bool NanReporter::repairNonFinite (float* samples, std::size_t count) noexcept
{
    bool found = false;

    for (std::size_t i = 0; i < count; ++i)
        found |= isNonFinite (samples[i]);

    if (found)
        for (std::size_t i = 0; i < count; ++i)
            if (isNonFinite (samples[i]))
                samples[i] = 0.0f;

    return found;
}

void NanReporter::reportNan() noexcept
{
    // One thread takes the order number; a racing one just counts.
    std::int32_t expected = 0;

    if (order.load() == 0 && order.compare_exchange_strong (expected, orderBeingTaken))
        order.store (++orderCounter);

    ++count;
}

void NanReporter::sharedTimerCallback()
{
    const auto total = count.load();
    const auto place = order.load();

    if (place <= 0) // the order number is still being taken: report on the next tick
        return;

    if (total > reportedCount)
        juce::Logger::writeToLog (juce::String (name) + " order: " + juce::String (place) + " count: "
                                  + juce::String (total));

    reportedCount = total;
}

} // namespace Morvex
