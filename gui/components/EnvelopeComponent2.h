#pragma once

#include "GraphicDisplayComponent2.h"

namespace corvant
{

/** The multi-stage envelope editor of the second display family.

    The stage list holds the stage slots; the first getNumStages of them are active (display
    parameter 0 is the active count minus one). Adds a sustain loop and a release loop drawn as
    bands, a tempo grid (the clock) to which dragged x values snap, horizontal zoom inside a
    viewport (the component makes itself wider than the visible area), first- and last-stage
    level modes, insertion and removal of stages by double-click, and restoring every slot from
    a data block.

    Display parameters: 0 stage count - 1, 1 sustain loop on, 2 sustain loop start, 3 sustain
    stage, 4 release loop on, 5 release loop start, 6 clock on, 7 clock resolution (1..48),
    8 zoom, 9 zoom while the clock is on (0.0002..1). Stage indexes are truncated values.
    Message thread only.
*/
class EnvelopeComponent2 : public GraphicDisplayComponent2,
                           private juce::Timer
{
public:
    enum ColourIds
    {
        sustainLoopLineColourId = 0x7000010f,
        sustainLoopStartColourId = 0x70000110,
        sustainLoopEndColourId = 0x70000111,
        releaseLoopLineColourId = 0x70000112,
        releaseLoopStartColourId = 0x70000113,
        releaseLoopEndColourId = 0x70000114
    };

    enum DisplayParameter
    {
        stageCountParameter = 0,
        sustainLoopActiveParameter,
        sustainLoopStartParameter,
        sustainStageParameter,
        releaseLoopActiveParameter,
        releaseLoopStartParameter,
        clockActiveParameter,
        clockMaxResolutionParameter,
        zoomParameter,
        clockZoomParameter,
        numDisplayParameters
    };

    enum LevelMode
    {
        levelZero = 0,
        levelSlave = 1,
        levelCenter = 2,
        levelWrap = 3,
        levelFree = 4
    };

    static constexpr float minimumZoom = 0.0002f;
    static constexpr size_t maxBeatsLimit = 128;

    explicit EnvelopeComponent2 (Morvex::Controller* controller);
    ~EnvelopeComponent2() override;

    virtual void setFixZoomWidth (bool fix) { fixZoomWidth = fix; }
    virtual bool getFixZoomWidth() const { return fixZoomWidth; }
    /** Display parameter 6 to 1 or 0. */
    virtual void setClockActive (bool active);
    virtual bool isClockActive() const;
    virtual void setMaxBeatsCountPerStage (bool perStage) { maxBeatsCountPerStage = perStage; }
    virtual bool getMaxBeatsCountPerStage() const { return maxBeatsCountPerStage; }
    /** Clamped to 1..128. */
    virtual void setMaxBeats (size_t beats);
    virtual size_t getMaxBeats() const { return maxBeats; }
    virtual size_t getNumStageSlots() const { return stages.size(); }
    /** A fixed count follows the slots; a variable one is raised to the minimum. The minimum is
        kept within 1..slots. */
    virtual void setStageCountVariable (bool variable, size_t minCount);
    virtual bool isStageCountVariable() const { return stageCountVariable; }
    virtual size_t getMinStageCount() const { return minStageCount; }
    virtual void setStageCountEditable (bool editable) { stageCountEditable = editable; }
    virtual bool canEditStageCount() const { return stageCountEditable && stageCountVariable; }
    /** Sets the layout flag; true also repaints. */
    virtual void setLayoutChanged (bool changed);
    /** Handle hit test over the active stages from the last. */
    virtual bool findHandlesAt (juce::Point<float> p, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);
    virtual bool isStageCountClick (const juce::MouseEvent& e) const;
    /** Removes the stage whose handle is under the double-click, else inserts one in the
        segment under it (or after the last stage, right of it). */
    virtual void handleStageCountClick (const juce::MouseEvent& e);
    /** A new stage at index (at most the active count) where the position says; nothing when
        every slot is active. */
    virtual void insertStage (size_t index, juce::Point<float> position);
    /** Nothing at the minimum stage count. */
    virtual void removeStage (size_t index);
    /** Position of the zoom entry in use: 9 while the clock is on and 9 is bound, else 8. */
    virtual size_t getActiveZoomParameter() const;
    virtual float getZoom() const;
    /** Takes the enclosing viewport's visible width divided by the zoom. */
    virtual void updateWidthForZoom();
    virtual void computeScale (juce::Rectangle<int> area);
    virtual void layoutStages (juce::Rectangle<int> area);
    virtual void computeClockDivisions (juce::Rectangle<int> area);
    virtual void addStageToPaths (size_t index, juce::Point<float> offset);

    //==============================================================================
    size_t getNumStages() const override;
    void setNumStages (size_t count) override;
    void setParameterValueAt (size_t position, float value) override;
    void setParameterValue (int parameterIndex, float value) override;
    /** Every slot's x, y and slope from the block (12 bytes per slot); slots past its end take
        their defaults; values are kept within each direction's range. */
    void setBlockData (juce::MemoryBlock block) override;
    void setDisplayColour (int colourId, juce::Colour colour) override;
    /** The base's clamp and detent, then x values snap to the clock grid while it is on. */
    float constrainValue (size_t stage, StageDirection& direction, float& value) override;
    void updatePaths (juce::Rectangle<int> area) override;
    void paintBackground (juce::Graphics& g) override;
    void paintCurve (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The clock grid's label of a tick: every fourth tick shows tick x step, over the
        denominator when that is 2 or more; the others none. */
    static juce::String getClockLabel (int tick, size_t step, int denominator);

    size_t getClockDivisions() const noexcept { return clockDivisions; }
    float getXExtent() const noexcept { return xExtent; }
    float getYExtent() const noexcept { return yExtent; }
    bool isTimerRunningForLastTouched() const { return isTimerRunning(); }

protected:
    void timerCallback() override;

    /** A display parameter read as a stage index; none (SIZE_MAX) for negative or NaN values. */
    size_t stageIndexAt (size_t position) const;
    /** Sets a display parameter and tells the listeners. */
    void setDisplayParameterNotified (size_t position, float value);
    /** Sets a stage direction's value and tells the listeners. */
    void setDirectionNotified (StageDirection& direction, float value);
    /** The pixel point of stage units in the area. */
    juce::Point<float> toPixels (juce::Point<float> units, juce::Rectangle<int> area) const;

    float xExtent = 0.0f, yExtent = 0.0f;
    bool fixZoomWidth = false, stageCountVariable = false, stageCountEditable = false;
    size_t minStageCount = 1;
    bool maxBeatsCountPerStage = true;
    size_t maxBeats = maxBeatsLimit;
    size_t clockDivisions = 1;
    int pathColumnLimit = 0; // columns one segment may walk, from the area width

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeComponent2)
};

} // namespace corvant
