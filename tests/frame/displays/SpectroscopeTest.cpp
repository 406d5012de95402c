/*
 * Tests a spectrum display fed by a generator that receives published magnitudes. Most tests
 * publish a spectrum, move a hand-driven clock, then rebuild the paths or call the timer callback,
 * and read back curve points, repaint areas or pixels. Peaks are held and then decay with that
 * clock, so the outcome depends on the time set before each rebuild. The last test publishes from
 * a second thread while the paths are rebuilt.
 */
#include "frame/displays/Spectroscope.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace brackvane::plugins;

namespace
{

// The window is 400 pixels wide for 100 to 500 Hz on a linear axis, so one pixel is one hertz and
// x is the frequency minus 100. Time stands still unless a test moves `time`.
struct SpectroscopeFixture
{
    BufferGenerator generator;
    Spectroscope scope { generator };
    juce::uint32 time = 100000;

    SpectroscopeFixture()
    {
        scope.setClock ([this] { return time; });
        scope.setBounds (0, 0, 400, 66);
        scope.setCornerRadius (0.0f);
        scope.setLogFrequency (false);
        scope.setFrequencyRange (100.0f, 500.0f);
        scope.setLevelRange (0.001f, 2.0f);   // -60 dB to about +6 dB
    }

    /** Ten bins 100 Hz apart; `levels` as they should arrive after the 1 / numBins scaling. */
    void send (std::vector<float> levels)
    {
        // Multiplying by the bin count cancels the display's own division by it. `levels` is a
        // copy, so the caller's vector keeps its values.
        for (auto& l : levels)
            l *= (float) levels.size();
        generator.publish (levels.data(), (int) levels.size(), 2000.0);
    }

    // Collects the vertices of the line path in drawing order; other path elements are skipped.
    std::vector<juce::Point<float>> points()
    {
        std::vector<juce::Point<float>> result;
        for (juce::Path::Iterator it (scope.getLinePath()); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                result.push_back ({ it.x1, it.y1 });
        return result;
    }
};

} // namespace

TEST (Spectroscope, PeaksHoldFiftyMillisecondsThenFall24DecibelsPerSecond)
{
    struct Case { juce::uint32 set, now; float factor; };
    // The fall starts after the 50 ms hold: at 1550 the age is 550 ms, so 500 ms at 24 dB/s gives
    // -12 dB, a factor of 0.251. At 5217 the fall is 4.167 s, just past 100 dB, and the factor is
    // cut to 0. In the last case the millisecond counter has wrapped; `now` is numerically smaller
    // than `set`, so the peak counts as fresh.
    const Case cases[] = {
        { 1000, 1000, 1.0f },
        { 1000, 1050, 1.0f },
        { 1000, 1550, 0.25118864f },   // -12 dB
        { 1000, 2050, 0.06309573f },   // -24 dB
        { 1000, 5217, 0.0f },
        { 2000, 1000, 1.0f },          // stamped after now: fresh, not ancient
        { 0xffffff00u, 10, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Spectroscope::getPeakDecay (c.set, c.now), c.factor, 1.0e-6f) << c.set << " " << c.now;
}

TEST (Spectroscope, WindowEdgesLevelLimitsAndBinCountChanges)
{
    SpectroscopeFixture f;
    EXPECT_FALSE (f.scope.rebuildPaths());   // nothing before the first spectrum
    EXPECT_TRUE (f.scope.getLinePath().isEmpty());

    // The first value belongs to 0 Hz and falls outside the window, so the curve starts with 4.0
    // at 100 Hz.
    f.send ({ 0.5f, 4.0f, 2.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    ASSERT_TRUE (f.scope.rebuildPaths());
    const auto p = f.points();

    // Bins at 100 (the window's start, drawn from the left edge), 200, 300 and 400 Hz; 500 Hz is out.
    ASSERT_EQ (p.size(), 4u);
    EXPECT_EQ (p[0].x, 0.0f);
    EXPECT_EQ (p[1].x, 100.0f);
    EXPECT_EQ (p[3].x, 300.0f);
    EXPECT_NEAR (p[0].y, 0.0f, 0.01f);        // 4.0 drawn as 2.0, the top
    EXPECT_NEAR (p[1].y, 0.0f, 0.01f);
    // Silence is drawn at -100 dB, below the -60 dB floor: y is about 106 in a component 66 high,
    // so the curve runs out through the bottom edge.
    const auto bottomOf100Db = 66.0f - (-100.0f + 60.0f) / (6.0206f + 60.0f) * 66.0f;
    EXPECT_NEAR (p[2].y, bottomOf100Db, 0.05f);   // 0: -100 dB
    EXPECT_NEAR (p[3].y, bottomOf100Db, 0.05f);   // below 0: -100 dB

    // A new bin count drops the held peaks.
    f.time += 10;
    std::vector<float> quiet (20, 0.0001f);
    f.send (quiet);
    EXPECT_EQ (f.scope.getNumBins(), 20);
    EXPECT_NEAR (f.scope.getPeakDecay (1, f.time), 1.0f, 1.0e-6f);
    ASSERT_TRUE (f.scope.rebuildPaths());
    // The old peaks were at the top and would still be held after 10 ms, so low points here show
    // they are gone. The new level is -80 dB, at about y 86.
    for (const auto& point : f.points())
        EXPECT_GT (point.y, 60.0f);
}

TEST (Spectroscope, CurveKeepsFallingAfterTheSourceStopsThenRepaintsStop)
{
    SpectroscopeFixture f;
    f.send ({ 0.0f, 1.0f, 0.5f, 1.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });

    f.time += 10;
    f.scope.timerCallback();
    EXPECT_EQ (f.scope.getLastRepaintArea(), f.scope.getLocalBounds());   // nothing painted yet: everything
    // Painting records the bounds of the drawn curve, which the later repaint areas build on.
    juce::Image image (juce::Image::ARGB, 400, 66, true);
    {
        juce::Graphics g (image);
        f.scope.paint (g);
    }
    const auto drawn = f.scope.getLastDrawnBounds();
    EXPECT_GT (drawn.getWidth(), 0.0f);

    f.time += 30;   // still held
    f.scope.timerCallback();
    EXPECT_TRUE (f.scope.getLastRepaintArea().isEmpty());

    f.time += 500;  // falling
    f.scope.timerCallback();
    const auto area = f.scope.getLastRepaintArea();
    // The area must cover the curve on screen as well as the new one, or the old line would stay
    // behind; rounding out and two extra pixels leave room for the stroke.
    const auto expected = drawn.getUnion (f.scope.getLinePath().getBounds()).getSmallestIntegerContainer().expanded (2);
    EXPECT_EQ (area, expected);

    int repaints = 0;
    // These ticks span 6 s, while holding and falling 100 dB takes about 4.2 s, so the last ticks
    // must ask for no repaint.
    for (int tick = 0; tick < 200; ++tick)
    {
        f.time += 30;
        f.scope.timerCallback();
        repaints += f.scope.getLastRepaintArea().isEmpty() ? 0 : 1;
    }
    EXPECT_GT (repaints, 50);
    EXPECT_LT (repaints, 200);   // past about 4.2 s the curve no longer changes

    f.time += 30;
    f.scope.timerCallback();
    EXPECT_TRUE (f.scope.getLastRepaintArea().isEmpty());
}

TEST (Spectroscope, BarModeDrawsLinesOnlyAndTheAudioSideDoesNotAllocate)
{
    SpectroscopeFixture f;
    f.scope.setBarMode (true);
    std::vector<float> levels (10, 0.5f);
    f.send (levels);
    ASSERT_TRUE (f.scope.rebuildPaths());
    EXPECT_TRUE (f.scope.getAreaPath().isEmpty());
    EXPECT_EQ (f.points().size(), 8u);   // four bars, two points each
    // The bars stand on the component's bottom edge.
    EXPECT_EQ (f.scope.getLinePath().getBounds().getBottom(), 66.0f);

    std::vector<float> spectrum (10, 3.0f);
    // Counting starts after `spectrum` has been allocated, so the vector's own storage is not
    // included.
    vantor_test::AllocationCounter allocations;
    for (int i = 0; i < 10; ++i)
        f.generator.publish (spectrum.data(), 10, 2000.0);
    EXPECT_EQ (allocations.count(), 0);

    f.scope.setColour (Spectroscope::lineColourId, juce::Colours::red);
    f.scope.setBarMode (false);
    f.time += 10;
    ASSERT_TRUE (f.scope.rebuildPaths());
    juce::Image image (juce::Image::ARGB, 400, 66, true);
    {
        juce::Graphics g (image);
        f.scope.paint (g);
    }
    // Pixel (150, 60) lies well under the curve, whose level of 0.5 or 0.3 puts it above y 20, so
    // the area fill alone colours it: 255 / 10 is about 26.
    EXPECT_NEAR (image.getPixelAt (150, 60).getAlpha(), 26, 2);   // the area at a tenth of the alpha
}

TEST (Spectroscope, SpectraFromAnotherThreadWhileTheMessageThreadRebuilds)
{
    SpectroscopeFixture f;
    // Removes the clock that reads the fixture's plain `time` field.
    f.scope.setClock (nullptr);
    std::vector<float> spectrum (64, 8.0f);
    // Published before the thread starts, so the first rebuild already has a spectrum.
    f.generator.publish (spectrum.data(), 64, 2000.0);

    // The generator thread writes the sample rate and the peaks while the paths are rebuilt.
    std::atomic<bool> stop { false };
    std::thread generatorThread ([&] {
        double rate = 2000.0;
        while (! stop)
        {
            // Switching the rate moves the frequency of the bins with each publish, so rebuilds
            // run against changing data.
            rate = rate == 2000.0 ? 4000.0 : 2000.0;
            f.generator.publish (spectrum.data(), 64, rate);
        }
    });

    int rebuilt = 0;
    for (int i = 0; i < 2000; ++i)
        rebuilt += f.scope.rebuildPaths() ? 1 : 0;

    stop = true;
    // The thread uses `f`, `spectrum` and `stop` by reference, so it must end before they go out
    // of scope.
    generatorThread.join();
    // How many rebuilds find something to draw depends on thread timing, so just one is required.
    EXPECT_GT (rebuilt, 0);
    EXPECT_EQ (f.scope.getNumBins(), 64);
}
