/*
 * Carries audio samples from a writer through a ring buffer to a waveform drawn per channel. push
 * appends samples and peek copies the oldest ready ones without using them up. paint holds the
 * lock only around that copy, then draws from its own buffer. Neither push nor peek takes the
 * lock, so the code that calls push has to hold it.
 */
#include "ScopeDisplay.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

void ScopeFifo::push (const float* const* channels, int count, int numSamples)
{
    // The write is completed when scope is destroyed, after the copying. If space is short the two
    // blocks hold fewer than numSamples, and the rest is dropped.
    const auto scope = fifo.write (numSamples);

    for (int ch = 0; ch < juce::jmin (count, buffer.getNumChannels()); ++ch)
    {
        if (scope.blockSize1 > 0)
            buffer.copyFrom (ch, scope.startIndex1, channels[ch], scope.blockSize1);
        // The second block holds what wraps to the start: 4 samples written at index 6 of 8 go to
        // 6 and 7, then to 0 and 1.
        if (scope.blockSize2 > 0)
            buffer.copyFrom (ch, scope.startIndex2, channels[ch] + scope.blockSize1, scope.blockSize2);
    }
}

bool ScopeFifo::peek (juce::AudioBuffer<float>& destination, int n) const
{
    // All or nothing: with too few samples the destination is left as it was.
    if (fifo.getNumReady() < n)
        return false;

    // Reading positions without finishing the read: the samples stay in the fifo.
    int start1, size1, start2, size2;
    fifo.prepareToRead (n, start1, size1, start2, size2);

    for (int ch = juce::jmin (destination.getNumChannels(), buffer.getNumChannels()); --ch >= 0;)
    {
        // A buffer flagged as cleared holds only zeros, so clearing the destination replaces the
        // copy, and even that is skipped if it is already clear.
        if (buffer.hasBeenCleared())
        {
            if (! destination.hasBeenCleared())
                destination.clear (ch, 0, n);
            continue;
        }

        if (size1 > 0)
            destination.copyFrom (ch, 0, buffer, ch, start1, size1);
        if (size2 > 0)
            destination.copyFrom (ch, size1, buffer, ch, start2, size2);
    }

    return true;
}

ScopeDisplay::ScopeDisplay (juce::SpinLock& lock, ScopeFifo& source, int channels, int samples)
    : fifoLock (&lock), fifo (source), numChannels (channels), numSamples (samples)
{
    // Mouse events pass through to whatever lies beneath the display.
    setInterceptsMouseClicks (false, false);
}

float ScopeDisplay::sampleToY (juce::Rectangle<int> area, float value)
{
    // Leaves 3 pixels free at the top and bottom: in an area 106 high, 1 lies at 3, 0 at 53 and -1
    // at 103, counted from its top.
    return (float) area.getY() + 3.0f + (1.0f - juce::jlimit (-1.0f, 1.0f, value)) * 0.5f * (float) (area.getHeight() - 6);
}

void ScopeDisplay::paint (juce::Graphics& g)
{
    if (numChannels <= 0)
        return;

    // Allocated before the lock is taken, so the writer is not held up by it.
    juce::AudioBuffer<float> local (numChannels, numSamples);
    local.clear();

    {
        // A few quick tries, then yield between tries: the writer holds the lock for one block only.
        int attempts = 0;
        while (! fifoLock->tryEnter())
            if (++attempts > 20)
                juce::Thread::yield();

        // The result can be ignored: when too few samples are ready, the cleared buffer is drawn
        // as silence.
        fifo.peek (local, numSamples);
        fifoLock->exit();
    }

    g.setColour (findColour (PluginLookAndFeel::waveformColourId));
    // Whole pixels only, so with height 101 and two channels each band gets 50 and the last row
    // stays empty.
    const int bandHeight = getHeight() / numChannels;
    int y = 0, remaining = getHeight();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const int height = juce::jmin (remaining, bandHeight);
        drawChannel (g, { 0, y, getWidth(), height }, local.getReadPointer (ch), numSamples);
        y += height;
        remaining -= height;
    }
}

void ScopeDisplay::drawChannel (juce::Graphics& g, juce::Rectangle<int> area, const float* samples, int count)
{
    const int w = area.getWidth();

    if (w <= 0)
        return;

    const float samplesPerPixel = (float) count / (float) w;
    float position = 0.0f;

    for (int c = 0; c < w; ++c)
    {
        // The fractional position is rounded for each column, so one column's end is the next
        // one's start and no sample between them is left out.
        const int start = juce::roundToInt (position);
        position += samplesPerPixel;
        // Limited to count, as the summed position may round past the last sample.
        const int end = juce::jmin (count, juce::roundToInt (position));

        // With fewer samples than pixels, some columns have none: 100 samples over 400 pixels
        // leave about three in four undrawn.
        if (end <= start)
            continue;

        // The column spans the lowest to the highest sample, so a short peak stays visible however
        // many samples share a pixel.
        float lo = samples[start], hi = samples[start];
        for (int i = start + 1; i < end; ++i)
        {
            lo = juce::jmin (lo, samples[i]);
            hi = juce::jmax (hi, samples[i]);
        }

        const auto top = sampleToY (area, hi);
        g.fillRect (area.getX() + c, juce::roundToInt (top), 1, juce::roundToInt (sampleToY (area, lo) - top));
    }
}

} // namespace brackvane::plugins
