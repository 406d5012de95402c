#include "tests/gui/RecordingController.h"

#include "gui/components/XYPathComponent.h"

#include <gtest/gtest.h>

#include <thread>

using corvant::XYPathComponent;
using vantor_test::FakeController;

namespace
{
constexpr int xKey = 10, yKey = 11;

/** A 100 x 100 path with insets of 10 and line width 2: its curve area is 11..89 both ways. */
struct XYPathFixture : ::testing::Test
{
    XYPathFixture()
    {
        path.setInsetTopLeft ({ 10.0f, 10.0f });
        path.setInsetBottomRight ({ 10.0f, 10.0f });
        path.setHandleSize ({ 4.0f, 4.0f });
        path.setBounds (0, 0, 100, 100);
        path.setParameterIndexAt (XYPathComponent::xPosition, FakeController::globalId (xKey));
        path.setParameterIndexAt (XYPathComponent::yPosition, FakeController::globalId (yKey));
    }

    void rebuild()
    {
        path.markLayoutChanged();
        path.prepareLayout();
    }

    int countSubPaths (const juce::Path& p) const
    {
        int n = 0;
        for (juce::Path::Iterator it (p); it.next();)
            n += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
        return n;
    }

    vantor_test::RecordingController controller;
    XYPathComponent path { &controller };
};
} // namespace

TEST_F (XYPathFixture, TrailJoinsTheSamplesWithADotOnEveryWholeBeat)
{
    // x steps from 0 to 1 and y from 1 to 0 just after beat 1; the loop is 2 beats long.
    controller.load ({ { xKey, { { 0.0, 0.0 }, { 1.0, 1.0 } } }, { yKey, { { 0.0, 1.0 }, { 1.0, 0.0 } } } });
    rebuild();

    // Dots at beats 0 and 1 (top left) and at the loop end, which repeats the last sample.
    const auto& dots = path.getOutlinePath();
    EXPECT_EQ (countSubPaths (dots), 3);
    EXPECT_EQ (dots.getBounds(), juce::Rectangle<float> (9.0f, 9.0f, 82.0f, 82.0f));
    EXPECT_TRUE (dots.contains (11.0f, 11.0f)) << "x = 0 left, y = 1 top";
    EXPECT_TRUE (dots.contains (89.0f, 89.0f)) << "x = 1 right, y = 0 bottom";
    EXPECT_FALSE (dots.contains (11.0f, 89.0f));

    // The trail: one stroke from the top left to the bottom right, as wide as the line.
    const auto& trail = path.getFillPath();
    EXPECT_TRUE (trail.contains (50.0f, 50.0f));
    EXPECT_TRUE (trail.contains (50.7f, 49.3f));
    EXPECT_FALSE (trail.contains (52.0f, 48.0f));
    EXPECT_FALSE (trail.contains (89.0f, 11.0f));
}

TEST_F (XYPathFixture, MissingLanesOrBindingsDrawNothingAndNoRecordingKeepsThePaths)
{
    struct Case
    {
        const char* what;
        bool yLane;
        int xId;
    };
    const Case cases[] { { "no y lane", false, FakeController::globalId (xKey) }, { "x unbound", true, INT_MAX } };

    for (const auto& c : cases)
    {
        if (c.yLane)
            controller.load ({ { xKey, { { 0.0, 0.5 } } }, { yKey, { { 0.0, 0.5 } } } });
        else
            controller.load ({ { xKey, { { 0.0, 0.5 } } } });

        path.setParameterIndexAt (XYPathComponent::xPosition, c.xId);
        rebuild();
        EXPECT_TRUE (path.getFillPath().isEmpty()) << c.what;
        EXPECT_TRUE (path.getOutlinePath().isEmpty()) << c.what;
    }

    // A trail, then an engine without a recording facility: the trail stays.
    path.setParameterIndexAt (XYPathComponent::xPosition, FakeController::globalId (xKey));
    controller.load ({ { xKey, { { 0.0, 0.5 } } }, { yKey, { { 0.0, 0.5 } } } });
    rebuild();
    ASSERT_FALSE (path.getOutlinePath().isEmpty());
    const auto before = path.getFillPath().getBounds();

    controller.hasRecording = false;
    rebuild();
    EXPECT_EQ (path.getFillPath().getBounds(), before);
    EXPECT_FALSE (path.getOutlinePath().isEmpty());
    EXPECT_FALSE (path.isRetryPending());
}

TEST_F (XYPathFixture, NeverWaitsForTheRecordingLockAndRetriesOnTheNextTick)
{
    controller.load ({ { xKey, { { 0.0, 0.25 } } }, { yKey, { { 0.0, 0.75 } } } });

    // The audio thread plays under the recording's lock. It lets go after a while at the latest,
    // so a rebuild that waited would fail here rather than hang.
    juce::WaitableEvent locked, release;
    std::thread audio ([&]
    {
        const juce::ScopedLock sl (controller.recording.getLock());
        locked.signal();
        release.wait (5000);
    });
    locked.wait();

    rebuild();
    const bool builtWhileLocked = ! path.getOutlinePath().isEmpty();
    const bool retryWhileLocked = path.isRetryPending();
    release.signal();
    audio.join();

    EXPECT_FALSE (builtWhileLocked) << "the rebuild waited for the lock";
    EXPECT_TRUE (retryWhileLocked);
    EXPECT_FALSE (path.isLayoutChanged());

    // The next timer tick asks again, and the paint after it draws the trail.
    path.sharedTimerCallback();
    EXPECT_TRUE (path.isLayoutChanged());
    path.prepareLayout();
    EXPECT_FALSE (path.isRetryPending());
    EXPECT_TRUE (path.getOutlinePath().contains (11.0f + 78.0f * 0.25f, 89.0f - 78.0f * 0.75f));
}

TEST_F (XYPathFixture, TheTrailIsRebuiltOnlyWhenTheLayoutChanges)
{
    controller.load ({ { xKey, { { 0.0, 0.5 } } }, { yKey, { { 0.0, 0.5 } } } });
    path.setParameterIndexAt (XYPathComponent::recordPosition, FakeController::globalId (3));
    rebuild();
    const int asked = controller.playersAskedFor;

    path.sharedTimerCallback();
    path.prepareLayout();
    EXPECT_EQ (controller.playersAskedFor, asked) << "a tick alone reads nothing";

    path.setParameterValue (FakeController::globalId (3), 1.0f); // a redraw trigger
    path.prepareLayout();
    EXPECT_EQ (controller.playersAskedFor, asked + 1);
}
