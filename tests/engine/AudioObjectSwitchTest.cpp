/*
 * Checks a container that sends audio and ordinary parameters to one selected child, while notes
 * go to all four children of the fixture. One parameter, the selector, chooses the child. The
 * switch remembers the last note event, so that a child selected later can be brought into the
 * same held or released state. Tests clear the probe logs after the setup calls, so that what
 * remains comes from the step under test.
 */
#include "engine/AudioObjectSwitch.h"

#include "TestNodes.h"

#include <gtest/gtest.h>

#include <vector>

using Morvex::AudioObjectSwitch;
using vantor_test::ProbeNode;

namespace
{
constexpr int selector = AudioObjectSwitch::selectorIndex;

struct FourWay
{
    FourWay()
    {
        for (int i = 0; i < 4; ++i)
        {
            nodes.push_back (std::make_unique<ProbeNode> ((float) (i + 2), 2, i != 3));
            sw.addChild (nodes.back().get());
        }
    }

    ProbeNode& node (int i) { return *nodes[(size_t) i]; }

    // Declared before the switch, so the nodes outlive it; the switch holds plain pointers and
    // does not own them.
    std::vector<std::unique_ptr<ProbeNode>> nodes;
    AudioObjectSwitch sw;
};
} // namespace

TEST (AudioObjectSwitch, SelectorMapsNormalisedValuesToChildren)
{
    FourWay f;
    EXPECT_EQ (f.sw.getCurrentChild(), &f.node (0));

    struct Case { float normalised; int child; };
    // The value is scaled by the four children, rounded down and capped at the last: 0.24 gives
    // 0.96 and child 0, 0.25 gives child 1, and 1.0 gives 4, capped to 3.
    const Case cases[] { { 1.0f, 3 }, { 0.5f, 2 }, { 0.24f, 0 }, { 0.25f, 1 }, { 0.0f, 0 }, { 7.0f, 3 } };

    for (auto& c : cases)
    {
        f.sw.setParameterNormalised (selector, c.normalised);
        EXPECT_EQ (f.sw.getCurrentChild(), &f.node (c.child)) << c.normalised;
        EXPECT_EQ (f.sw.getParameterInt (selector), c.child);
        EXPECT_EQ (f.sw.getParameter (selector), (float) c.child);
    }

    EXPECT_EQ (f.sw.toNormalised (selector, 2.0f), 0.5f);
}

TEST (AudioObjectSwitch, SelectorOutsideTheChildrenIsIgnored)
{
    FourWay f;
    f.sw.setParameter (selector, 2.0f);

    // Plain values are not capped as normalised ones are: 4 is one past the last child, and the
    // earlier selection stays.
    for (float value : { 4.0f, -1.0f, std::nanf ("") })
    {
        f.sw.setParameter (selector, value);
        EXPECT_EQ (f.sw.getCurrentChild(), &f.node (2));
        EXPECT_EQ (f.sw.getParameterInt (selector), 2);
    }
}

TEST (AudioObjectSwitch, SwitchingWhileHeldStartsTheNewChild)
{
    FourWay f;
    f.sw.noteOn (5, 2, 64, 0.5f, 0.8f, 1, 3);
    f.node (1).log.clear();

    f.sw.setParameter (selector, 1.0f);
    // The replayed note keeps its channel, note, offset and velocity, but starts at time 0 instead
    // of 5 and carries l-1 instead of l1.
    EXPECT_EQ (f.node (1).log, std::vector<std::string> { "on t0 c2 n64 l-1 v3" });
    EXPECT_EQ (f.node (1).lastOffset, 0.5f);
    EXPECT_EQ (f.node (1).lastVelocity, 0.8f);

    f.sw.setParameter (selector, 1.0f); // same child: nothing again
    EXPECT_EQ (f.node (1).log.size(), 1u);
}

TEST (AudioObjectSwitch, SwitchingAfterReleaseResetsAndReleasesTheNewChild)
{
    FourWay f;
    f.sw.noteOn (0, 1, 60, 0.0f, 1.0f, 0, 2);
    f.sw.noteOff (9, 1, 60, 0.25f, 2);
    f.node (2).log.clear();
    f.node (3).log.clear();

    f.sw.setParameter (selector, 2.0f);
    // The reset must come before the note-off, which is replayed at time 0 with the release
    // velocity.
    EXPECT_EQ (f.node (2).log, (std::vector<std::string> { "reset", "off t0 c1 n60 v2" }));
    EXPECT_EQ (f.node (2).lastVelocity, 0.25f);

    f.sw.setParameter (selector, 3.0f); // does not respond to notes: only reset
    EXPECT_EQ (f.node (3).log, std::vector<std::string> { "reset" });
}

TEST (AudioObjectSwitch, NotesReachEveryChildAndAudioOnlyTheCurrentOne)
{
    FourWay f;
    f.sw.setParameter (selector, 1.0f);

    for (int i = 0; i < 4; ++i)
        f.node (i).log.clear();

    f.sw.noteOn (0, 0, 50, 0.0f, 1.0f, -1, 0);

    // Node 3 gets the note too, although it is built as not responding to notes.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (f.node (i).log.size(), 1u) << i;

    std::vector<float> in (16, 1.0f), out (16, 0.0f);
    f.sw.processChannel16 (in.data(), out.data());
    EXPECT_EQ (out[15], 3.0f);

    f.sw.processChannel (in.data(), out.data(), 0);
    f.sw.reset();
    EXPECT_EQ (f.node (1).log.back(), "reset");
    // Still just the note-on: reset went to the current child and not to this one.
    EXPECT_EQ (f.node (0).log.size(), 1u);
}

TEST (AudioObjectSwitch, OtherParametersBelongToTheCurrentChild)
{
    FourWay f;
    f.sw.setParameter (selector, 2.0f);
    f.sw.setParameter (1, 0.5f);
    EXPECT_EQ (f.node (2).getParameter (1), 0.5f);
    EXPECT_EQ (f.node (0).getParameter (1), 0.0f);
    EXPECT_EQ (f.sw.getParameter (1), 0.5f);

    // Reaches child 3 by index while child 2 stays selected.
    f.sw.setChildParameter (3, 0, 0.25f);
    EXPECT_EQ (f.node (3).getParameter (0), 0.25f);
}

TEST (AudioObjectSwitch, DoesNotOwnItsChildren)
{
    bool deleted = false;
    // Lives on the stack and outlasts the inner scope, so the flag shows whether the switch's
    // destructor deleted it.
    ProbeNode child (1.0f, 0, false, &deleted);
    {
        AudioObjectSwitch sw;
        sw.setChild (1, &child);
        EXPECT_EQ (sw.getNumChildren(), 2u);
        EXPECT_EQ (sw.getChild (0), nullptr);
        sw.setParameter (selector, 0.0f); // an empty place is not selectable
        EXPECT_EQ (sw.getCurrentChild(), nullptr);
        sw.setParameter (selector, 1.0f);
        EXPECT_EQ (sw.getCurrentChild(), &child);
    }
    EXPECT_FALSE (deleted);
}
