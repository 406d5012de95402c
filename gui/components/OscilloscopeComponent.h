#pragma once

#include "GraphicDisplayComponent.h"
#include "gui/builder/SampleDisplay.h"

#include <atomic>
#include <vector>

namespace corvant
{

/** A graphic display that shows a stretch of a signal kept in a ring: zoom (samples per
    column), vertical scale and offset, an optional rising-edge trigger and optional
    interpolation.

    Samples arrive as whole blocks from the engine's output feed (addSamples, on the audio
    thread, for the index bound to position 1) and as single values of the parameter bound to
    position 0. The audio thread only hands its blocks over: it copies them into a lock-free
    first-in first-out buffer allocated at construction (a block longer than the ring is cut to
    the ring's length, a block that finds no room is dropped) and never touches the ring the
    display reads. The message thread takes them out on every shared-timer tick (pullSamples)
    and writes them into the ring there, running the block and trigger logic; so the display
    never reads what the audio thread is writing, and nothing is allocated after construction.

    Positions: 0 sample feed, 1 block feed, 2 zoom, 3 vertical scale, 4 vertical offset,
    5 trigger on/off, 6 trigger offset, 7 interpolate, 8 continuous, 9 trigger level (0).
    Trigger states: 0 off, 1 armed, 2 capturing, 3 captured.
*/
class OscilloscopeComponent : public GraphicDisplayComponent,
                              public SampleDisplay
{
public:
    static constexpr int defaultRingSize = 65536;
    static constexpr size_t numPositions = 12;

    enum Position
    {
        sampleFeed = 0,
        blockFeed,
        zoomPosition,
        scalePosition,
        offsetPosition,
        triggerPosition,
        triggerOffsetPosition,
        interpolatePosition,
        continuousPosition,
        triggerLevelPosition
    };

    enum TriggerState
    {
        triggerOff = 0,
        triggerArmed,
        triggerCapturing,
        triggerCaptured
    };

    explicit OscilloscopeComponent (Morvex::Controller* controller, int ringSize = defaultRingSize);
    ~OscilloscopeComponent() override;

    virtual void setShowGrid (bool show);
    virtual void setShowZoomText (bool show);
    virtual void setAllowZoom (bool allow);

    /** Audio thread: a block of the feed bound to position 1; other indices are ignored. Copies
        at most the ring's length, without allocating, locking or waiting. */
    void addSamples (int parameterIndex, const float* samples, int count) override;

    /** (min, max) of the next column, unscaled; advances the read position. */
    virtual std::pair<float, float> getMinMaxAt();

    /** Message thread: writes the blocks the feed handed over into the ring. */
    void pullSamples();

    void setParameterValue (int parameterIndex, float value) override;
    void setParameterValueAt (size_t position, float value) override;
    void setParameterIndexAt (size_t position, int parameterIndex) override;

    float getCurveValueAt (float proportion) override;
    void updatePaths (juce::Rectangle<int> area) override;
    void paintBackground (juce::Graphics& g) override;
    void paint (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void sharedTimerCallback() override;

    //==============================================================================
    double getZoomStep() const noexcept { return zoomStep; }
    float getVerticalScaleFactor() const noexcept { return verticalScale; }
    int getTriggerState() const noexcept { return triggerState; }
    int getTriggerOffset() const noexcept { return triggerOffset; }
    int getTriggerStart() const noexcept { return triggerStart; }
    double getReadPosition() const noexcept { return readPosition; }
    int getWritePosition() const noexcept { return writePosition; }
    int getActiveLength() const noexcept { return activeLength; }
    int getRingSize() const noexcept { return (int) ring.size(); }
    float getRingSample (int index) const { return ring[(size_t) index]; }
    /** Blocks the feed dropped for want of room (audio thread counts them). */
    int getNumDroppedBlocks() const noexcept { return droppedBlocks.load (std::memory_order_relaxed); }

    /** The zoom step (samples per column) of a zoom value 0..1: 0.1 x 1000^(1 - value), below 1
        rounded to one decimal (at least 0.1), else to a whole number. */
    static double zoomStepFor (float value);

private:
    void writeBlock (const float* samples, int count);
    void writeSample (float sample) noexcept;
    int wrapLength() const noexcept { return activeLength > 0 ? activeLength : (int) ring.size(); }
    float readAt (int index) const noexcept;
    /** The least and largest of lo, hi and the samples of one column of several samples from first on. */
    std::pair<float, float> scanColumn (int first, float lo, float hi) const noexcept;

    // Message-thread state: the ring the display reads.
    std::vector<float> ring;
    int writePosition = 0, lastWritten = 0, activeLength = 0;
    int steadyRun = 0; // the latest writes that all equal the last one, at most the ring's size
    double readPosition = 0.0, zoomStep = 1.0;
    bool showGrid = false, showZoomText = false, allowZoom = false;
    int triggerState = triggerOff, triggerStart = 0, triggerOffset = 0;
    double capturedColumns = 0.0;
    float verticalScale = 1.0f;
    std::vector<float> pulled; // one block taken out of the feed

    // The hand-over from the audio thread: samples and the lengths of their blocks.
    std::atomic<int> feedIndex { unboundId };
    juce::AbstractFifo sampleFifo, lengthFifo;
    std::vector<float> fifoSamples;
    std::vector<int> fifoLengths;
    std::atomic<int> droppedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE (OscilloscopeComponent)
};

} // namespace corvant
