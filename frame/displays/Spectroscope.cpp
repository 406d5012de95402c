/*
 * Turns incoming magnitude spectra into a line path and an area path, and repaints only when the
 * line has changed. bufferGenerated stores the held peaks and sets needsRebuild. On the message
 * thread timerCallback consumes that flag through rebuildPaths, which applies the decay, maps the
 * bins to pixels and compares the result with the path in use. Peaks are stored undecayed with
 * their time stamps, and the fall is worked out afresh at each reading. The peak arrays are shared
 * under lock, while the flag, the sample rate and the last arrival time are atomics.
 */
#include "Spectroscope.h"

#include "SpectrumMapping.h"

#include <cmath>

namespace brackvane::plugins
{

namespace
{

// Walks both paths in step and compares them exactly, without tolerance, so a shift of any size
// counts as a change and leads to a repaint.
bool samePath (const juce::Path& a, const juce::Path& b)
{
    if (a.isUsingNonZeroWinding() != b.isUsingNonZeroWinding())
        return false;

    juce::Path::Iterator ia (a), ib (b);

    for (;;)
    {
        const bool moreA = ia.next(), moreB = ib.next();

        // One path ended before the other; when both end together, every element has matched.
        if (moreA != moreB)
            return false;
        if (! moreA)
            return true;
        if (ia.elementType != ib.elementType || ia.x1 != ib.x1 || ia.y1 != ib.y1 || ia.x2 != ib.x2 || ia.y2 != ib.y2
            || ia.x3 != ib.x3 || ia.y3 != ib.y3)
            return false;
    }
}

} // namespace

Spectroscope::Spectroscope (BufferGenerator& g)
    : generator (g)
{
    setInterceptsMouseClicks (false, false);
    generator.addListener (this);
}

Spectroscope::~Spectroscope()
{
    // The timer stops first, while the paths and arrays that timerCallback uses still exist. The
    // listener is then removed under the generator's own lock, so the removal cannot interleave
    // with other work done under it.
    stopTimer();
    const juce::ScopedLock generatorLock (generator.lock);
    generator.removeListener (this);
}

void Spectroscope::setNumBins (int newNumBins, double newSampleRate)
{
    // Reassigning the arrays also wipes the held peaks, so it happens only when the count really
    // changes; a new sample rate alone keeps them.
    if (newNumBins != numBins)
    {
        const juce::ScopedLock sl (lock);
        const auto n = (size_t) juce::jmax (0, newNumBins);
        incoming.assign (n, 0.0f);
        peaks.assign (n, 0.0f);
        scratch.assign (n, 0.0f);
        peakTimes.assign (n, 0);
        numBins = newNumBins;
    }

    sampleRate = newSampleRate;
}

int Spectroscope::getNumBins() const
{
    const juce::ScopedLock sl (lock);
    return numBins;
}

// The first 50 ms count as age 0 and give a factor of 1. After 550 ms the age is 500, which is -12
// dB or a factor of about 0.25. At -100 dB the factor becomes exactly 0.
float Spectroscope::getPeakDecay (juce::uint32 setTime, juce::uint32 now)
{
    // Signed 64-bit: a peak stamped after `now` (another thread's clock read) is simply fresh.
    const auto age = juce::jmax ((juce::int64) 0, (juce::int64) now - (juce::int64) setTime - 50);
    const auto decayDb = (double) age * 0.001 * -24.0;
    return decayDb > -100.0 ? (float) std::pow (10.0, decayDb * 0.05) : 0.0f;
}

float Spectroscope::getPeakDecay (int bin, juce::uint32 time) const
{
    const juce::ScopedLock sl (lock);
    return bin >= 0 && bin < numBins ? getPeakDecay (peakTimes[(size_t) bin], time) : 0.0f;
}

void Spectroscope::bufferGenerated (const float* magnitudes, int count, double rate)
{
    if (count != numBins)
        setNumBins (count, rate);

    sampleRate = rate;
    const auto time = now();
    lastSpectrumTime = time;

    // From here the arrays and their time stamps change together as far as a reader holding the
    // lock can see.
    const juce::ScopedLock sl (lock);
    const auto scale = count > 0 ? 1.0f / (float) count : 0.0f;

    for (int i = 0; i < count; ++i)
    {
        incoming[(size_t) i] = magnitudes[i] * scale;

        // The new value competes with the peak as it has fallen by now, not as it was stored. A
        // peak of 0.5 set 1050 ms ago has dropped 24 dB to about 0.032, so 0.04 replaces it and
        // restarts the hold.
        if (incoming[(size_t) i] >= peaks[(size_t) i] * getPeakDecay (peakTimes[(size_t) i], time))
        {
            peaks[(size_t) i] = incoming[(size_t) i];
            peakTimes[(size_t) i] = time;
        }
    }

    needsRebuild = true;
}

std::pair<float, float> Spectroscope::getDecibelRange() const
{
    const auto start = gainToDecibelsFloor100 (minLevel);
    // An inverted level range collapses to zero width instead of turning negative.
    return { start, juce::jmax (start, gainToDecibelsFloor100 (maxLevel)) };
}

float Spectroscope::heightFraction (float level, float minDb, float maxDb) const
{
    if (decibelScale)
    {
        // Gains above 2, about +6 dB, are cut off there. With the range -60 to 0 dB a level of 0.1
        // is -20 dB and lies at 40 / 60, about 0.67 of the height. The result is not clamped, so
        // levels under the range fall below the bottom edge.
        const auto db = level < 0.0f ? -100.0f : gainToDecibelsFloor100 (juce::jmin (level, 2.0f));
        return (db - minDb) / (maxDb - minDb);
    }

    return (level - minLevel) / (maxLevel - minLevel);
}

float Spectroscope::xFor (float f, float width) const
{
    return width * frequencyProportion (f, minFrequency, maxFrequency, logFrequency);
}

// Returns true only when the paths were replaced. The flag is cleared before the peaks are read,
// so a spectrum that arrives during the rebuild sets it again for the next tick.
bool Spectroscope::rebuildPaths()
{
    if (! needsRebuild.exchange (false))
        return false;

    const auto time = now();
    int count;
    {
        const juce::ScopedLock sl (lock);
        count = numBins;

        if (count == 0)
            return false;

        // The decayed levels go to scratch so that the path building below runs without holding
        // the lock.
        for (int i = 0; i < count; ++i)
            scratch[(size_t) i] = peaks[(size_t) i] * getPeakDecay (peakTimes[(size_t) i], time);
    }

    const auto [minDb, maxDb] = getDecibelRange();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto nyquist = (float) (sampleRate.load() * 0.5);

    juce::Path curve, area;

    if (barMode)
    {
        for (int i = 0; i < count; ++i)
        {
            // Bin i starts at i / count of the Nyquist frequency: with 512 bins at 44100 Hz, bin
            // 10 lies near 431 Hz.
            const auto f = (float) i / (float) count * nyquist;

            if (! (minFrequency <= f && f < maxFrequency))
                continue;

            const auto x = xFor (f, w);
            const auto y = h - heightFraction (scratch[(size_t) i], minDb, maxDb) * h;
            curve.startNewSubPath (x, y);
            curve.lineTo (x, h);
        }

        if (samePath (curve, linePath))
            return false;

        linePath = curve;
        areaPath = juce::Path();
        return true;
    }

    float lastX = -100.0f, carried = -100.0f, areaLastX = 0.0f;
    bool first = true;

    for (int i = 0; i < count; ++i)
    {
        const auto f = (float) i / (float) count * nyquist;

        if (! (minFrequency <= f && f < maxFrequency))
            continue;

        const auto x = xFor (f, w);
        auto level = scratch[(size_t) i];

        // Bins closer than minPointSpacing to the last point are merged: their maximum is carried
        // into the next point drawn, so a narrow peak in the crowded upper end of a logarithmic
        // axis still shows.
        if (minPointSpacing > x - lastX)
        {
            carried = juce::jmax (carried, level);
            continue;
        }

        level = juce::jmax (level, carried);
        carried = -100.0f;
        const auto y = h - heightFraction (level, minDb, maxDb) * h;

        // A logarithmic axis that starts at 0 Hz, or a level range of zero width, can give NaN,
        // which must not enter a path.
        if (std::isnan (x) || std::isnan (y))
            continue;

        // The first point is moved to the left edge, so the curve starts there and not at its
        // first bin.
        if (first)
        {
            curve.startNewSubPath (0.0f, y);
            area.startNewSubPath (0.0f, y);
        }
        else
        {
            curve.lineTo (x, y);
            area.lineTo (x, y);
            areaLastX = x;
        }

        lastX = x;
        first = false;
    }

    // A path with only a start point counts as empty, so a single point gets no area. Otherwise
    // the outline drops to the bottom under the last point and runs back to the left edge.
    if (! area.isEmpty())
    {
        area.lineTo (areaLastX, h);
        area.lineTo (0.0f, h);
        area.closeSubPath();
    }

    curve = curve.createPathWithRoundedCorners (cornerRadius);
    area = area.createPathWithRoundedCorners (cornerRadius);

    // The comparison comes after the rounding because linePath holds a rounded curve.
    if (samePath (curve, linePath))
        return false;

    linePath = curve;
    areaPath = area;
    return true;
}

void Spectroscope::checkForDecayRepaint()
{
    // While spectra keep arriving they set the flag themselves; this takes over once they pause
    // for more than 30 ms, so the curve goes on falling.
    if (now() - lastSpectrumTime.load() <= 30)
        return;

    const juce::ScopedLock sl (lock);

    for (int i = 0; i < numBins; ++i)
    {
        // Stored peaks never shrink, so this still holds after the curve has fallen fully;
        // samePath then ends the repaints.
        if (peaks[(size_t) i] > 0.0f)
        {
            needsRebuild = true;
            return;
        }
    }
}

void Spectroscope::timerCallback()
{
    // This has to precede rebuildPaths, which would otherwise see the flag one tick late.
    checkForDecayRepaint();
    lastRepaintArea = {};

    if (! rebuildPaths())
        return;

    // Nothing drawn yet, or a perfectly flat line whose bounds have no height: repaint everything.
    if (lastDrawnBounds.getWidth() <= 0.0f || lastDrawnBounds.getHeight() <= 0.0f)
    {
        lastRepaintArea = getLocalBounds();
    }
    else
    {
        // The old curve has to be erased as well as the new one drawn, hence the union. The 2
        // pixels on each side leave room for the stroke, which reaches 0.75 pixels beyond the
        // path.
        const auto both = lastDrawnBounds.getUnion (linePath.getBounds()).getSmallestIntegerContainer();
        lastRepaintArea = { both.getX() - 2, both.getY() - 2, juce::jmax (0, both.getWidth() + 4), juce::jmax (0, both.getHeight() + 4) };
    }

    repaint (lastRepaintArea);
}

void Spectroscope::paint (juce::Graphics& g)
{
    // Recorded here and not in the timer, so that the next tick knows the bounds of what was
    // really painted last.
    lastDrawnBounds = linePath.getBounds();
    drawSpectrum (g, { &linePath, &areaPath, strokeType });
}

void Spectroscope::drawSpectrum (juce::Graphics& g, const DrawData& data)
{
    const auto colour = findColour (lineColourId);

    if (! barMode && ! data.areaPath->isEmpty())
    {
        // The fill takes a tenth of the line colour's alpha, so 200 becomes 20.
        g.setColour (colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.1f))));
        g.fillPath (*data.areaPath);
    }

    if (! data.linePath->isEmpty())
    {
        g.setColour (colour);
        g.strokePath (*data.linePath, data.strokeType);
    }
}

} // namespace brackvane::plugins
