#include "utilities/DoubleBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
using brackvane_utilities::DoubleBuffer;

/** Every word of a value holds the same number, so a value made of two writes shows. */
struct Stamped
{
    std::array<std::uint64_t, 64> words {};

    bool isWhole() const
    {
        for (auto w : words)
            if (w != words[0])
                return false;

        return true;
    }
};

TEST (DoubleBuffer, TheReaderGetsTheLatestWriteAndTheSlotItReadsIsNeverWritten)
{
    DoubleBuffer<int> buffer;
    int value = -1;
    buffer.read (value);
    EXPECT_EQ (value, 0); // nothing written yet

    EXPECT_TRUE (buffer.write ([] (int& slot) { slot = 1; }));
    EXPECT_TRUE (buffer.write ([] (int& slot) { slot = 2; }));
    buffer.read (value);
    EXPECT_EQ (value, 2);
}

TEST (DoubleBuffer, AWriteIntoTheSlotBeingReadIsSkipped)
{
    // A value whose copy runs a write in the middle, as a writer thread could.
    struct Probe
    {
        int value = 0;
        DoubleBuffer<Probe>* buffer = nullptr;
        int* skipped = nullptr;

        Probe& operator= (const Probe& other)
        {
            value = other.value;

            if (other.buffer != nullptr)
            {
                // The first write fills the other slot; the second would fill this one.
                EXPECT_TRUE (other.buffer->write ([] (Probe& p) { p.value = 20; }));
                *other.skipped += other.buffer->write ([] (Probe& p) { p.value = 30; }) ? 0 : 1;
            }

            return *this;
        }
    };

    DoubleBuffer<Probe> buffer;
    int skipped = 0;
    buffer.write ([&] (Probe& p) { p.value = 10; p.buffer = &buffer; p.skipped = &skipped; });

    Probe copy;
    buffer.read (copy);
    EXPECT_EQ (copy.value, 10);
    EXPECT_EQ (skipped, 1);

    // The write that went to the other slot is the latest now.
    buffer.read (copy);
    EXPECT_EQ (copy.value, 20);
}

TEST (DoubleBuffer, AReaderOnAnotherThreadNeverSeesAHalfWrittenValue)
{
    DoubleBuffer<Stamped> buffer;
    std::atomic<bool> done { false };
    std::atomic<std::uint64_t> written { 0 };

    std::thread writer ([&]
    {
        for (std::uint64_t n = 1; n <= 200000; ++n)
            if (buffer.write ([n] (Stamped& s) { s.words.fill (n); }))
                written.store (n, std::memory_order_relaxed);

        done = true;
    });

    int torn = 0, reads = 0;
    std::uint64_t last = 0;
    bool ordered = true;

    while (! done || reads < 10)
    {
        Stamped copy;
        buffer.read (copy);
        torn += copy.isWhole() ? 0 : 1;
        ordered = ordered && copy.words[0] >= last;
        last = copy.words[0];
        ++reads;
    }

    writer.join();
    EXPECT_EQ (torn, 0);
    EXPECT_TRUE (ordered);
    EXPECT_GT (written.load(), 0u);
}

} // namespace
