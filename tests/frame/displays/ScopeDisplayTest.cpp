/*
 * Tests a scope display that draws the samples waiting in a two-channel ring buffer. Samples are
 * pushed under the lock the display shares, then either peeked directly or painted into an image
 * whose inked pixels are counted. Peeking leaves the samples in the ring, so reading on takes an
 * explicit finishedRead.
 */
#include "frame/displays/ScopeDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brackvane::plugins;

namespace
{

// The lock and the ring come before the display because its initialiser takes both. The display is
// set up for 2 channels and 100 samples.
struct ScopeFixture
{
    juce::SpinLock lock;
    ScopeFifo fifo { 2, 256 };
    ScopeDisplay display { lock, fifo, 2, 100 };

    ScopeFixture()
    {
        display.setColour (0x2000013, juce::Colours::red);
        display.setSize (50, 106);    // two samples a column; two bands of 53, 47 drawable pixels each
    }

    // The sample count comes from `left`, so `right` must be at least as long.
    void push (const std::vector<float>& left, const std::vector<float>& right)
    {
        const float* channels[] = { left.data(), right.data() };
        const juce::SpinLock::ScopedLockType sl (lock);
        fifo.push (channels, 2, (int) left.size());
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, display.getWidth(), 106, true);
        juce::Graphics g (image);
        display.paint (g);
        return image;
    }

    // Counts the rows of one column with any alpha, from `top` up to but not including `bottom`.
    static int inkRows (const juce::Image& image, int column, int top, int bottom)
    {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            rows += image.getPixelAt (column, y).getAlpha() > 0 ? 1 : 0;
        return rows;
    }
};

} // namespace

TEST (ScopeDisplay, PeekCopiesTheOldestSamplesWithoutConsumingThem)
{
    ScopeFixture f;
    juce::AudioBuffer<float> out (2, 100);
    // Zeroed first so that a refused peek can be told from one that wrote samples.
    out.clear();

    f.push (std::vector<float> (60, 0.5f), std::vector<float> (60, -0.5f));
    EXPECT_FALSE (f.fifo.peek (out, 100));   // not enough yet: nothing copied
    EXPECT_EQ (out.getSample (0, 0), 0.0f);

    std::vector<float> ramp (60);
    for (int i = 0; i < 60; ++i)
        ramp[(size_t) i] = (float) i / 100.0f;
    f.push (ramp, ramp);
    ASSERT_TRUE (f.fifo.peek (out, 100));
    EXPECT_EQ (out.getSample (0, 0), 0.5f);
    EXPECT_EQ (out.getSample (1, 59), -0.5f);
    // The 100 oldest samples are the 60 constants and then the first 40 of the ramp, so index 99
    // holds ramp[39] = 0.39.
    EXPECT_FLOAT_EQ (out.getSample (0, 99), 0.39f);
    // All 60 + 60 samples are still ready after the peek.
    EXPECT_EQ (f.fifo.fifo.getNumReady(), 120);

    // Reading past the end of the ring wraps to its start.
    f.fifo.fifo.finishedRead (120);
    f.push (std::vector<float> (130, 0.25f), std::vector<float> (130, 0.25f));
    ASSERT_TRUE (f.fifo.peek (out, 100));
    EXPECT_EQ (out.getSample (0, 99), 0.25f);
}

TEST (ScopeDisplay, ColumnsSpanFromTheLowestToTheHighestSample)
{
    // The band runs from y 10 to 66 and loses 3 pixels at both ends, so +1 lands on 13; -3 is
    // clamped to -1 and lands on 63.
    EXPECT_EQ (ScopeDisplay::sampleToY ({ 0, 10, 100, 56 }, 1.0f), 13.0f);
    EXPECT_EQ (ScopeDisplay::sampleToY ({ 0, 10, 100, 56 }, -3.0f), 63.0f);

    ScopeFixture f;
    EXPECT_EQ (f.inkRows (f.paint(), 10, 0, 106), 0);   // nothing ready: silence

    std::vector<float> swing (100), silent (100, 0.0f);
    // With two samples a column, the alternating signs put both extremes in every column.
    for (int i = 0; i < 100; ++i)
        swing[(size_t) i] = (i % 2 == 0) ? 1.0f : -1.0f;
    f.push (swing, silent);

    const auto image = f.paint();
    EXPECT_EQ (f.inkRows (image, 10, 0, 53), 47);      // the whole band but its 3-pixel margins
    EXPECT_EQ (image.getPixelAt (10, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 3).getAlpha(), 255);
    // Lowest and highest sample are both 0 here, so the column has no height to fill.
    EXPECT_EQ (f.inkRows (image, 10, 53, 106), 0);     // silent: zero-height rectangles

    // Wider than the samples: every column holds one sample at most, which draws nothing visible.
    f.display.setSize (400, 106);
    juce::Image wide (juce::Image::ARGB, 400, 106, true);
    {
        juce::Graphics g (wide);
        f.display.paint (g);
    }
    int inkColumns = 0;
    for (int x = 0; x < 400; ++x)
        inkColumns += f.inkRows (wide, x, 0, 53) > 0 ? 1 : 0;
    EXPECT_EQ (inkColumns, 0);
}
