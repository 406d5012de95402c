/*
 * Counts processing calls with bad samples through atomics and turns the counts into log lines on
 * the shared timer's tick. Reporters link themselves into one list behind a lock, and they join
 * the timer under that lock, either at construction once reports have started or in startReports.
 * The reporter's destructor and its TimerRemover can run in either order: whichever comes first
 * clears the other's pointer, and the timer is let go once.
 */
#include "engine/NanReporter.h"

#include "engine/dsp/PitchLaw.h"

#include <emmintrin.h>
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
    // A null timer means it was already released. A registered reporter is skipped, so a repeated
    // startReports does not add the same client twice.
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

        // Walks the links rather than the reporters, so removing the head needs no case of its
        // own.
        for (auto** link = &reporters.first; *link != nullptr; link = &(*link)->nextReporter)
            if (*link == this)
            {
                *link = nextReporter;
                break;
            }
    }

    if (remover != nullptr)
    {
        // Cleared before the delete, so that the remover's destructor does not call back into this
        // reporter.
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

    // The exchange leaves null behind, so the client is removed once. This must come before
    // timer.reset, which drops the reporter's hold on the shared timer.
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
    // Four samples at a time: a non-finite float has every exponent bit set.
    const __m128i exponent = _mm_set1_epi32 (0x7f800000);
    __m128i any = _mm_setzero_si128();
    std::size_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        const __m128i bits = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (samples + i));
        any = _mm_or_si128 (any, _mm_cmpeq_epi32 (_mm_and_si128 (bits, exponent), exponent));
    }

    bool found = _mm_movemask_epi8 (any) != 0;

    // The tail that fills no group of four: with count 10 the loop above tests samples 0 to 7 and
    // this one 8 and 9.
    for (; i < count; ++i)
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

    // The winner moves order from 0 to -1 and then to its number, so each reporter raises
    // orderCounter once.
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
