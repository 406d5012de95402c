/*
 * Draws a scrolling, block-wise or triggered trace from a ring of samples. Blocks go from
 * addSamples through two queues to pullSamples, which the shared timer runs, and on to writeBlock,
 * which fills the ring and marks the layout changed when a new picture is due. updatePaths then
 * picks the position to start from; getCurveValueAt and getMinMaxAt return one column per call and
 * move readPosition on, so they rely on that start and on being called in column order.
 */
#include "OscilloscopeComponent.h"

#include <cmath>

namespace corvant
{

namespace
{
constexpr int maxQueuedBlocks = 1024;

float clampToRange (float v, float low, float high) noexcept
{
    return std::min (std::max (v, low), high);
}

/** The stride of the scan over one column of several samples: an eighth of them, 1 below 2. */
int scanStride (double step) noexcept
{
    // A step of 20 gives 2, so 10 samples are read; the largest step, 100, gives 12 and 9 reads.
    // The cost of a column thus stays bounded however far the view is zoomed out.
    const int eighth = (int) (step / 8.0);
    return eighth < 2 ? 1 : eighth;
}
} // namespace

OscilloscopeComponent::OscilloscopeComponent (Morvex::Controller* controllerToUse, int ringSize)
    : GraphicDisplayComponent (controllerToUse),
      ring ((size_t) juce::jmax (1, ringSize), 0.0f),
      sampleFifo (juce::jmax (1, ringSize) + 1),
      lengthFifo (maxQueuedBlocks + 1)
{
    const int size = (int) ring.size();
    lastWritten = size - 1;
    activeLength = size;
    pulled.resize (ring.size());
    fifoSamples.resize ((size_t) sampleFifo.getTotalSize());
    fifoLengths.resize ((size_t) lengthFifo.getTotalSize());

    setNumParameters (numPositions);
    yMin = -1.0f;
    yMax = 1.0f;
    yCenter = 0.0f;
    insetTopLeft = { -2.0f, 0.0f };
    insetBottomRight = { -2.0f, 0.0f };
}

OscilloscopeComponent::~OscilloscopeComponent() = default;

void OscilloscopeComponent::setShowGrid (bool show)
{
    if (show != showGrid)
    {
        showGrid = show;
        markForRepaint();
    }
}

void OscilloscopeComponent::setShowZoomText (bool show)
{
    if (show != showZoomText)
    {
        showZoomText = show;
        markForRepaint();
    }
}

void OscilloscopeComponent::setAllowZoom (bool allow)
{
    allowZoom = allow;
}

//==============================================================================
void OscilloscopeComponent::setParameterIndexAt (size_t position, int parameterIndex)
{
    GraphicDisplayComponent::setParameterIndexAt (position, parameterIndex);

    // addSamples compares against this on the audio thread, so the feed's index is mirrored in an
    // atomic.
    if (position == blockFeed)
        feedIndex.store (parameterIndex, std::memory_order_release);
}

void OscilloscopeComponent::addSamples (int parameterIndex, const float* samples, int count)
{
    if (parameterIndex == unboundId || parameterIndex != feedIndex.load (std::memory_order_acquire) || count < 0
        || (samples == nullptr && count > 0))
        return;

    // Keeps the first samples of an overlong block. pulled has the ring's length, so this cut also
    // keeps pullSamples within its buffer.
    count = juce::jmin (count, (int) ring.size());

    // Both queues are checked before either is written, so a block goes in whole with its length
    // or not at all.
    if (lengthFifo.getFreeSpace() < 1 || sampleFifo.getFreeSpace() < count)
    {
        droppedBlocks.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    {
        // The inner braces matter: the scope's destructor publishes the samples, and that must
        // happen before the length is written. A reader that sees a length can then count on
        // finding that many samples.
        const auto scope = sampleFifo.write (count);

        if (scope.blockSize1 > 0)
            std::copy_n (samples, scope.blockSize1, fifoSamples.data() + scope.startIndex1);
        if (scope.blockSize2 > 0)
            std::copy_n (samples + scope.blockSize1, scope.blockSize2, fifoSamples.data() + scope.startIndex2);
    }

    const auto scope = lengthFifo.write (1);
    fifoLengths[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = count;
}

void OscilloscopeComponent::pullSamples()
{
    while (lengthFifo.getNumReady() > 0)
    {
        int count = 0;
        {
            const auto scope = lengthFifo.read (1);
            count = fifoLengths[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        }

        {
            const auto scope = sampleFifo.read (count);

            if (scope.blockSize1 > 0)
                std::copy_n (fifoSamples.data() + scope.startIndex1, scope.blockSize1, pulled.data());
            if (scope.blockSize2 > 0)
                std::copy_n (fifoSamples.data() + scope.startIndex2, scope.blockSize2, pulled.data() + scope.blockSize1);
        }

        writeBlock (pulled.data(), count);
    }
}

void OscilloscopeComponent::writeSample (float sample) noexcept
{
    const int size = (int) ring.size();
    ring[(size_t) writePosition] = sample;
    lastWritten = writePosition;
    writePosition = (writePosition + 1) % size;
}

void OscilloscopeComponent::writeBlock (const float* samples, int count)
{
    const int size = (int) ring.size();

    if (getParameterValueAt (continuousPosition) < 0.5f)
    {
        // Block mode: the ring shows this block alone; the same block again draws the same.
        const bool unchanged = count > 0 && count <= size && activeLength == count && writePosition == count % size
                            && std::equal (samples, samples + count, ring.begin());
        // The comparison above has to come before this reset, since it needs the old position: a
        // 512-sample block leaves it at 512 in a larger ring, one of the ring's full length wraps
        // to 0.
        writePosition = 0;
        // Reading wraps at the block's end, so older samples beyond it stay hidden; an empty block
        // brings the whole ring back into view.
        activeLength = count > 0 ? count : size;
        steadyRun = 0;

        for (int i = 0; i < count; ++i)
            writeSample (samples[i]);

        if (! unchanged)
            markLayoutChanged();

        return;
    }

    // Samples still enter the ring while the trigger waits or captures, but this branch asks for a
    // redraw only once a capture is complete.
    if (triggerState == triggerArmed || triggerState == triggerCapturing)
    {
        steadyRun = 0;
        const float level = getParameterValueAt (triggerLevelPosition);
        const int width = getDisplayArea().getWidth();

        for (int i = 0; i < count; ++i)
        {
            const float previous = ring[(size_t) lastWritten];
            ring[(size_t) writePosition] = samples[i];

            if (triggerState == triggerArmed)
            {
                if (previous < level && samples[i] >= level)
                {
                    // Goes back so that the edge falls on column triggerOffset, where
                    // paintBackground draws its line: an edge at 1000 with offset 50 and step 4
                    // starts at 800.
                    int start = writePosition - (int) (triggerOffset * zoomStep);

                    while (start < 0)
                        start += size;

                    triggerStart = start;
                    capturedColumns = 0.0;
                    triggerState = triggerCapturing;
                }
            }
            else
            {
                // Each sample after the edge is worth a fraction of a column. At step 4 and width
                // 200 that is 0.25, so the capture completes on sample 801.
                capturedColumns += 1.0 / zoomStep;

                if (capturedColumns > width)
                {
                    triggerState = triggerCaptured;
                    markLayoutChanged();
                }
            }

            lastWritten = writePosition;
            writePosition = (writePosition + 1) % size;
        }

        return;
    }

    if (writePosition < 0)
        writePosition = 0;

    // A ring holding one value all round draws the same wherever it is written: more of that
    // value changes nothing (silence at rest).
    const float steadyValue = ring[(size_t) lastWritten];
    const bool wasSteady = steadyRun >= size;

    for (int i = 0; i < count; ++i)
    {
        // A sample that differs starts a new run of 1, itself; the cap keeps endless silence from
        // overflowing the counter.
        steadyRun = samples[i] == ring[(size_t) lastWritten] ? std::min (steadyRun + 1, size) : 1;
        writeSample (samples[i]);
    }

    // The value is compared too, because a block of the ring's full length can replace one steady
    // value with another, say 0 with 0.5, and end with a full run as well.
    if (! (wasSteady && steadyRun >= size && ring[(size_t) lastWritten] == steadyValue))
        markLayoutChanged();
}

//==============================================================================
double OscilloscopeComponent::zoomStepFor (float value)
{
    const double b = juce::jlimit (0.0, 1.0, 1.0 - (double) value);
    const double step = 0.1 * std::pow (1000.0, b);

    // Value 0 gives 100 samples per column and 1 gives 0.1. The rounding also absorbs float error:
    // 2/3 as a float comes out a hair below 1 and is rounded to exactly 1.
    if (step < 1.0)
        return juce::jmax (0.1, std::round (step * 10.0) / 10.0);

    return std::round (step);
}

void OscilloscopeComponent::setParameterValue (int parameterIndex, float value)
{
    if (parameterIndex == unboundId)
        return;

    const int position = indexOfParameter (parameterIndex);

    if (position == sampleFeed)
    {
        // One value as one sample; the position before it is not remembered.
        ring[(size_t) writePosition] = value;
        writePosition = (writePosition + 1) % (int) ring.size();
        steadyRun = 0;
        markLayoutChanged();
    }
    else if (position > 0)
    {
        setParameterValueAt ((size_t) position, value);
    }
}

void OscilloscopeComponent::setParameterValueAt (size_t position, float value)
{
    // Stops NaN and infinity before they reach the zoom step, scale or offset, where the readers
    // would compute with them.
    if (! std::isfinite (value))
        return;

    switch (position)
    {
        case zoomPosition:
            zoomStep = zoomStepFor (value);
            markLayoutChanged();
            break;

        case scalePosition:
            verticalScale = 1.0f + 49.0f * value;
            markLayoutChanged();
            break;

        case offsetPosition:
            setYCenter (2.0f * value - 1.0f);
            break;

        case triggerPosition:
            // The base class gets the new value only at the end, so this still sees the old one.
            // Sending the same value again therefore leaves a running capture alone.
            if (value != getParameterValueAt (triggerPosition))
                triggerState = value >= 0.5f ? triggerArmed : triggerOff;
            break;

        case triggerOffsetPosition:
        {
            const int offset = (int) ((float) getDisplayArea().getWidth() * value);

            if (offset != triggerOffset)
            {
                triggerOffset = offset;
                markLayoutChanged();
            }

            break;
        }

        default:
            break;
    }

    GraphicDisplayComponent::setParameterValueAt (position, value);
}

//==============================================================================
void OscilloscopeComponent::updatePaths (juce::Rectangle<int> area)
{
    const int size = (int) ring.size();

    if (getParameterValueAt (continuousPosition) < 0.5f)
    {
        // Starts that many columns before the block's end, so its first sample lands on the offset
        // line: length 512, offset 100 and step 2 give 312, and 100 columns later reading wraps to
        // 0.
        readPosition = triggerOffset > 0 ? (double) wrapLength() - triggerOffset * zoomStep : 0.0;
    }
    else if (triggerState == triggerCaptured)
    {
        readPosition = triggerStart;
        triggerState = triggerArmed;
    }
    else if (triggerState != triggerCapturing)
    {
        // Goes back one display width from the write position, so the newest samples end up at the
        // right edge.
        readPosition = writePosition - getDisplayArea().getWidth() * zoomStep;

        // A whole number of ring lengths at once: the loop ends for any width and zoom.
        if (readPosition < 0.0)
            readPosition += std::ceil (-readPosition / size) * size;
    }

    GraphicDisplayComponent::updatePaths (area);
}

float OscilloscopeComponent::readAt (int index) const noexcept
{
    return ring[(size_t) (index % wrapLength())];
}

float OscilloscopeComponent::getCurveValueAt (float)
{
    float value = 0.0f;

    if (readPosition >= 0.0)
    {
        const int length = wrapLength();
        const int i = (int) readPosition % length;

        if (zoomStep > 1.001)
        {
            // The swapped limits let the first sample in range replace both ends. The end farther
            // from 0 wins, so a peak keeps its sign: -0.8 and 0.3 give -0.8.
            const auto [lo, hi] = scanColumn (i, yMax, yMin);
            value = std::abs (lo) > std::abs (hi) ? lo : hi;
        }
        else if (zoomStep < 0.999 && getParameterValueAt (interpolatePosition) >= 0.5f)
        {
            const float fraction = (float) (readPosition - std::floor (readPosition));
            const float a = readAt (i), b = readAt (i + 1);
            value = a + (b - a) * fraction;
        }
        else
        {
            value = readAt (i);
        }

        readPosition = std::fmod (readPosition + zoomStep, (double) length);
    }

    // Clamped before scaling, so a magnified value may leave yMin..yMax: 0.1 at scale 25.5 and
    // centre 0 becomes 2.55.
    return clampToRange (value, yMin, yMax) * verticalScale + yCenter;
}

std::pair<float, float> OscilloscopeComponent::getMinMaxAt()
{
    if (readPosition < 0.0)
        return { 0.0f, 0.0f };

    if (zoomStep <= 1.001)
    {
        const float v = getCurveValueAt (0.0f);
        return { v, v };
    }

    // Seeding with 0 ties each column to the zero line: samples from 0.2 to 0.6 give (0, 0.6).
    const auto column = scanColumn ((int) readPosition % wrapLength(), 0.0f, 0.0f);
    readPosition = std::fmod (readPosition + zoomStep, (double) wrapLength());
    return column;
}

std::pair<float, float> OscilloscopeComponent::scanColumn (int first, float lo, float hi) const noexcept
{
    const int stride = scanStride (zoomStep);

    for (int offset = 0; offset < zoomStep; offset += stride)
    {
        const float s = readAt (first + offset);
        lo = std::min (lo, s);
        hi = std::max (hi, s);
    }

    return { lo, hi };
}

//==============================================================================
void OscilloscopeComponent::paintBackground (juce::Graphics& g)
{
    if (! showGrid)
        return;

    const int height = getHeight();

    if (triggerOffset > 0)
        g.drawLine ((float) triggerOffset, 0.0f, (float) triggerOffset, (float) height);

    const int half = height / 2;

    for (float d : { 0.5f, 0.25f, 0.125f, 0.0625f })
    {
        const int step = (int) ((float) height * d);
        g.fillRect (0, half - step, getWidth(), 1);
        g.fillRect (0, half + step, getWidth(), 1);
    }
}

void OscilloscopeComponent::paint (juce::Graphics& g)
{
    GraphicDisplayComponent::paint (g);

    if (showZoomText)
        g.drawText (juce::String (zoomStep), juce::Rectangle<int> (0, 0, 100, 20), juce::Justification::centredLeft, true);
}

//==============================================================================
void OscilloscopeComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // 2/3 is the zoom value for one sample per column.
    if (allowZoom)
        setParameterValueAt (zoomPosition, 2.0f / 3.0f);
}

void OscilloscopeComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! allowZoom || std::abs (wheel.deltaY) < std::abs (wheel.deltaX))
        return;

    const float zoom = juce::jlimit (0.0f, 1.0f, getParameterValueAt (zoomPosition) + wheel.deltaY);
    setParameterValueAt (zoomPosition, zoom);

    if (const int index = getParameterIndexAt (zoomPosition); index != unboundId)
    {
        // One wheel step is a complete gesture of its own, so start, value and end are sent
        // together.
        sendDragStarted (index);
        sendValueChanged (index, zoom);
        sendDragEnded (index);
    }
}

void OscilloscopeComponent::sharedTimerCallback()
{
    // Pulling first lets blocks that arrived since the last tick show in this one.
    pullSamples();
    repaintIfChanged();
}

} // namespace corvant
