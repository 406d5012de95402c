/*
 * Times a 256-slot MIDI buffer being filled in three time orders and being read back. A generator
 * builds n times, messagesAt turns them into messages that differ only in time, and insertBench
 * adds them in that order, so its three runs differ only in the sequence of times. The read run
 * fills its buffer once and passes over the same events in every iteration. n must stay within the
 * 256 slots.
 */
#include "engine/MIDIBufferImplementation.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

std::vector<Morvex::MIDIMessage> messagesAt (const std::vector<double>& times)
{
    std::vector<Morvex::MIDIMessage> messages;
    messages.reserve (times.size());

    for (auto t : times)
        messages.emplace_back (0x90, 60, 100, 64, t);

    return messages;
}

std::vector<double> ascendingTimes (std::size_t n)
{
    std::vector<double> times;
    for (std::size_t i = 0; i < n; ++i)
        times.push_back ((double) i);
    return times;
}

std::vector<double> descendingTimes (std::size_t n)
{
    std::vector<double> times;
    // Counts down to 1, not 0, because an unsigned index cannot fall below zero: n = 3 gives 3, 2,
    // 1.
    for (std::size_t i = n; i > 0; --i)
        times.push_back ((double) i);
    return times;
}

std::vector<double> randomTimes (std::size_t n)
{
    // The fixed seed gives every run the same sequence, so figures can be compared.
    std::mt19937 random (7);
    std::vector<double> times;
    for (std::size_t i = 0; i < n; ++i)
        times.push_back ((double) (random() % 256));
    return times;
}

/** Fills a 256-slot buffer with n events in the given order, then clears it. */
void insertBench (benchmark::State& state, std::vector<double> (*makeTimes) (std::size_t))
{
    const auto n = (std::size_t) state.range (0);
    const auto messages = messagesAt (makeTimes (n));
    Morvex::MIDIBufferImplementation buffer (256);

    for (auto _ : state)
    {
        for (const auto& m : messages)
            buffer.addEvent (m);

        benchmark::DoNotOptimize (buffer.getNumEvents());
        // Part of the timed work; it empties the buffer so that each iteration starts from the
        // same state.
        buffer.clear();
    }

    state.SetItemsProcessed (state.iterations() * (std::int64_t) n);
}

void BM_MIDIBufferInsertInOrder (benchmark::State& state) { insertBench (state, ascendingTimes); }
void BM_MIDIBufferInsertReversed (benchmark::State& state) { insertBench (state, descendingTimes); }
void BM_MIDIBufferInsertRandom (benchmark::State& state) { insertBench (state, randomTimes); }

/** Reads every event the way the synthesizer does: getCurrentEvent, then advance. */
void BM_MIDIBufferIterate (benchmark::State& state)
{
    const auto n = (std::size_t) state.range (0);
    Morvex::MIDIBufferImplementation buffer (256);
    for (const auto& m : messagesAt (randomTimes (n)))
        buffer.addEvent (m);

    Morvex::MIDIMessage current;

    for (auto _ : state)
    {
        // The previous pass stopped with nothing left to read, so without this the later
        // iterations would time an empty loop.
        buffer.rewind();
        double sum = 0.0;

        while (buffer.getCurrentEvent (current))
        {
            sum += current.getTime();
            buffer.advance();
        }

        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * (std::int64_t) n);
}

} // namespace

BENCHMARK (BM_MIDIBufferInsertInOrder)->Arg (16)->Arg (64)->Arg (256);
BENCHMARK (BM_MIDIBufferInsertReversed)->Arg (16)->Arg (64)->Arg (256);
BENCHMARK (BM_MIDIBufferInsertRandom)->Arg (16)->Arg (64)->Arg (256);
BENCHMARK (BM_MIDIBufferIterate)->Arg (16)->Arg (64)->Arg (256);
