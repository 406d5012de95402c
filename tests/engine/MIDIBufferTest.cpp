/*
 * Tests the buffer base class, which stores nothing itself but supplies the reading cursor. The
 * cursor works through the virtual event count and getEvent, so a subclass that overrides just
 * those two can be walked from start to end. The first test covers the base alone, the second a
 * small subclass.
 */
#include "engine/MIDIBuffer.h"

#include "MIDITestHelpers.h"

#include <gtest/gtest.h>

using Morvex::MIDIBuffer;
using Morvex::MIDIMessage;

namespace
{

/** Two events (times 10 and 20) answered through getEvent only, as a host buffer would. */
class TwoEvents : public MIDIBuffer
{
public:
    std::uint64_t getNumEvents() const override { return 2; }

    bool getEvent (std::uint64_t index, MIDIMessage& out) const override
    {
        // Refuses before touching the output, so a failed read leaves the caller's message
        // unchanged.
        if (index >= 2)
            return false;

        // Index 0 gives note 60 at time 10, index 1 gives note 61 at time 20.
        out.setFourBytes (0, 0x90, (std::uint8_t) (60 + index), 100, 64, 10.0 * (double) (index + 1));
        return true;
    }
};

} // namespace

TEST (MIDIBuffer, BaseHoldsNothingAndRefusesEvents)
{
    MIDIBuffer buffer;
    MIDIMessage message (0x90, 60, 100, 64, 1.0);
    const vantor_test::MessageSnapshot before (message);

    EXPECT_EQ (buffer.getCapacity(), 0u);
    EXPECT_EQ (buffer.getNumEvents(), 0u);
    EXPECT_FALSE (buffer.addEvent (message));
    EXPECT_FALSE (buffer.getEvent (0, message));
    EXPECT_FALSE (buffer.getCurrentEvent (message));
    EXPECT_EQ (vantor_test::MessageSnapshot (message), before);

    // The cursor moves even when there is nothing to reach: the result is false, yet the index
    // becomes 1 until rewind.
    EXPECT_FALSE (buffer.advance());
    EXPECT_EQ (buffer.getReadIndex(), 1u);
    buffer.rewind();
    EXPECT_EQ (buffer.getReadIndex(), 0u);
}

TEST (MIDIBuffer, ReadingWalksTheEventsThroughGetEvent)
{
    TwoEvents buffer;
    MIDIMessage current;

    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (current.getTime(), 10.0);
    EXPECT_TRUE (buffer.advance());

    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (current.getTime(), 20.0);
    EXPECT_EQ (current.getData()[1], 61);
    // The second advance moves to index 2, which equals the event count, so there is no current
    // event.
    EXPECT_FALSE (buffer.advance());
    EXPECT_FALSE (buffer.getCurrentEvent (current));

    buffer.rewind();
    ASSERT_TRUE (buffer.getCurrentEvent (current));
    EXPECT_EQ (current.getTime(), 10.0);
}
