#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <climits>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{

/** The multi-stage envelope editor: a chain of segments ("stages"), each ending in a draggable
    handle, with a second "slope" handle per segment that bends it exponentially.

    Every stage has three values (rate along x, level along y, slope), each of which may be bound
    to a parameter; seven global slots (active stage count, sustain and release loops, zoom) may
    be bound as well. Edits go to the listeners (the envelope handler), values come in through
    setParameterValue. Layout is lazy: setters raise a flag, and scale, handle positions and the
    curve are recomputed at the next paint.

    Stage indices that arrive as values (stage count, loop starts, sustain) are range-checked
    before they are used; the stage list holds at most maxStages stages. Message thread only.
*/
class EnvelopeComponent : public juce::Component,
                          public juce::Timer
{
public:
    /** The most stages an envelope holds; counts and stage numbers beyond it are clamped or
        refused. */
    static constexpr int maxStages = 64;

    /** Handle states: the index into the per-state colours and images. */
    enum HandleState { normalState = 0, clickedState, focussedState, hoveredState, disabledState, numHandleStates };

    /** The axes of a stage's three values. */
    enum Axis { rateAxis = 0, levelAxis, slopeAxis };

    /** How a stage value places its handle: relative to the previous handle, at an absolute
        position, following the previous stage (slave), or relative but held within the previous
        stage's bounds (limit). */
    enum Behaviour { relativeBehaviour = 0, absoluteBehaviour, slaveBehaviour, limitBehaviour };

    /** The global slots. */
    enum Slot { stageCountSlot = 0, sustainLoopActiveSlot, sustainLoopStartSlot, sustainSlot,
                releaseLoopActiveSlot, releaseLoopStartSlot, zoomSlot, numSlots };

    enum ColourIds
    {
        tintColourId = 0x70000000,
        lineColourId,
        startColourId,
        endColourId,
        guideColourId,
        handleLineColourId,
        handleStartColourId,
        handleEndColourId,
        slopeHandleLineColourId,
        slopeHandleStartColourId,
        slopeHandleEndColourId,
        handleTextColourId,
        valueTextColourId,
        sustainLoopLineColourId,
        sustainLoopStartColourId,
        sustainLoopEndColourId,
        releaseLoopLineColourId,
        releaseLoopStartColourId,
        releaseLoopEndColourId
    };

    /** A bound value. */
    struct Parameter
    {
        virtual ~Parameter() = default;

        /** Stores the value; `changed` is raised when it differs (a NaN always differs). */
        virtual void setValue (float newValue);
        virtual float getValue() const { return value; }
        bool isBound() const noexcept { return parameterIndex != INT_MAX; }

        int parameterIndex = INT_MAX;
        bool changed = true;
        float defaultValue = 0.0f, minimum = 0.0f, maximum = 1.0f, value = 0.0f;
    };

    /** One of the three values of a stage; `bounds` is units per value 1 and the drag span. */
    struct StageDirection : Parameter
    {
        int axis = rateAxis;
        int behaviour = relativeBehaviour;
        bool enabled = true, guide = false;
        float offset = 0.0f, bounds = 1.0f;
    };

    /** One segment and its two handles. */
    struct Stage
    {
        Stage();
        virtual ~Stage() = default;

        virtual bool isChanged() const;
        virtual void clearChanged();
        virtual juce::Rectangle<float> getHandleSize() const;
        virtual juce::Rectangle<float> getSlopeHandleSize() const;
        virtual juce::Rectangle<float> getHandleBounds() const;
        virtual juce::Rectangle<float> getSlopeHandleBounds() const;

        StageDirection directions[3];
        juce::Image handleImages[numHandleStates], slopeHandleImages[numHandleStates];
        juce::Point<float> start, handle;
        int areaEdges = 12;
        float curveMultiplier = 1.0f, curveIncrement = 0.0f;
        juce::Point<float> handleSize { 24.0f, 24.0f };
        float handleLineWidth = 2.0f, handleRadius = 4.0f, handleAngle = 0.0f;
        juce::Colour handleLineColour[numHandleStates], handleStartColour[numHandleStates], handleEndColour[numHandleStates];
        juce::String handleText;
        juce::Point<float> slopeHandlePosition;
        juce::Point<float> slopeHandleSize { 16.0f, 16.0f };
        float slopeHandleLineWidth = 2.0f, slopeHandleRadius = 8.0f, slopeHandleAngle = 0.0f;
        juce::Colour slopeHandleLineColour[numHandleStates], slopeHandleStartColour[numHandleStates],
            slopeHandleEndColour[numHandleStates];
        juce::String slopeHandleText;
    };

    /** Receives the user's edits: values as the component holds them (rate and level 0..1, slope
        -1..1, global slots in their own units, the stage count as count - 1). */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void displayValueChanged (EnvelopeComponent* component, int parameterIndex, float value) = 0;
        virtual void displayDragStarted (int parameterIndex) { juce::ignoreUnused (parameterIndex); }
        virtual void displayDragEnded (int parameterIndex) { juce::ignoreUnused (parameterIndex); }
    };

    /** The controller formats value texts; it is not owned and may be null (no value texts). */
    explicit EnvelopeComponent (Morvex::Controller* controller);
    ~EnvelopeComponent() override;

    //==============================================================================
    // Mouse-wheel zoom speed, shared by every envelope editor of the process
    /** The factor of the wheel's zoom step, 1 until set; values are clamped to 1..100. */
    static void setMouseWheelSensitivity (float factor);
    static float getMouseWheelSensitivity();

    /** One wheel step applied to a zoom value: the step is (Shift ? 0.5 : 0.05) x sensitivity,
        clamped to 0.05..50; the result is value x (deltaY x step + 1), clamped to lowest..1. */
    static float zoomForWheel (float value, float deltaY, bool shift, float lowest);

    //==============================================================================
    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    virtual void addListener (Listener* listener);
    virtual void removeListener (Listener* listener);

    virtual bool hasParameter (int index) const;
    virtual void getParameterIndices (std::vector<int>& indices) const;
    virtual void setParameterValue (int index, float value);
    virtual float getParameterValue (int index) const;
    virtual void setParameterDefault (int index, float value);
    virtual float getParameterDefault (int index) const;
    virtual void setParameterMinimum (int index, float value);
    virtual float getParameterMinimum (int index) const;
    virtual void setParameterMaximum (int index, float value);
    virtual float getParameterMaximum (int index) const;
    virtual void setParameterIndexAt (size_t slot, int index);
    virtual int getParameterIndexAt (size_t slot) const;
    virtual int indexOfParameter (int index) const;

    virtual void setFixZoomWidth (bool fix) { fixZoomWidth = fix; }
    virtual bool getFixZoomWidth() const { return fixZoomWidth; }

    /** Resizes the stage list to n, clamped to 0..maxStages; with a fixed stage count the active
        count follows. */
    virtual void setNumStages (size_t n);
    virtual size_t getNumStages() const { return stages.size(); }
    virtual void setStageCountVariable (bool variable, size_t minCount);
    virtual bool isStageCountVariable() const { return stageCountVariable; }
    virtual size_t getMinStageCount() const { return minStageCount; }
    virtual void setStageCountEditable (bool editable) { stageCountEditable = editable; }
    virtual bool isStageCountEditable() const { return stageCountVariable && stageCountEditable; }
    virtual void setLastStageLevelIsAlwaysZero (bool zero) { lastStageLevelIsAlwaysZero = zero; }
    virtual bool getLastStageLevelIsAlwaysZero() const { return lastStageLevelIsAlwaysZero; }

    /** Grows the list to hold the stage; false (nothing grown) beyond maxStages. */
    virtual bool ensureStage (size_t stage);
    virtual Parameter* findParameter (int index);
    virtual StageDirection* findStageDirection (int index);
    const StageDirection* findStageDirection (int index) const;
    virtual Parameter* getParameterAt (size_t slot) { return &parameters[slot]; }
    virtual void setParameterValueAt (size_t slot, float value);
    virtual float getParameterValueAt (size_t slot) const { return parameters[slot].getValue(); }

    /** The active stage count: slot 0's value, within 0..number of stages (0 when not finite). */
    int getActiveStageCount() const;

    virtual void setUseEditStateColours (bool use);
    virtual bool getUseEditStateColours() const { return useEditStateColours; }
    /** Sets a colour; the tint derives every other colour first. */
    virtual void setDisplayColour (int colourId, juce::Colour colour);
    virtual void setLineWidth (float width);
    virtual float getLineWidth() const { return lineWidth; }
    virtual void setGuideLineWidth (float width);
    virtual float getGuideLineWidth() const { return guideLineWidth; }

    //==============================================================================
    // Per stage: a setter grows the list to hold the stage (a stage beyond maxStages is
    // ignored); getters of a missing stage give the defaults.
    virtual void setStageHandleLineWidth (size_t stage, float width);
    virtual float getStageHandleLineWidth (size_t stage) const;
    virtual void setStageHandleLineColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageHandleLineColour (size_t stage, int state) const;
    virtual void setStageHandleStartColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageHandleStartColour (size_t stage, int state) const;
    virtual void setStageHandleEndColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageHandleEndColour (size_t stage, int state) const;
    virtual void setStageHandleSize (size_t stage, juce::Point<float> size);
    virtual juce::Point<float> getStageHandleSize (size_t stage) const;
    virtual void setStageHandleRadius (size_t stage, float radius);
    virtual float getStageHandleRadius (size_t stage) const;
    virtual void setStageHandleAngle (size_t stage, float radians);
    virtual float getStageHandleAngle (size_t stage) const;
    virtual void setStageHandleImage (size_t stage, int state, const juce::Image& image);
    virtual void setStageHandleText (size_t stage, const juce::String& text);
    virtual juce::String getStageHandleText (size_t stage) const;
    virtual juce::Image getStageHandleImage (size_t stage, int state) const;

    virtual void setStageSlopeHandleLineWidth (size_t stage, float width);
    virtual float getStageSlopeHandleLineWidth (size_t stage) const;
    virtual void setStageSlopeHandleLineColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageSlopeHandleLineColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleStartColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageSlopeHandleStartColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleEndColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getStageSlopeHandleEndColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleSize (size_t stage, juce::Point<float> size);
    virtual juce::Point<float> getStageSlopeHandleSize (size_t stage) const;
    virtual void setStageSlopeHandleRadius (size_t stage, float radius);
    virtual float getStageSlopeHandleRadius (size_t stage) const;
    virtual void setStageSlopeHandleAngle (size_t stage, float radians);
    virtual float getStageSlopeHandleAngle (size_t stage) const;
    virtual void setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image);
    virtual void setStageSlopeHandleText (size_t stage, const juce::String& text);
    virtual juce::String getStageSlopeHandleText (size_t stage) const;
    virtual juce::Image getStageSlopeHandleImage (size_t stage, int state) const;

    virtual void setFont (const juce::Font& newFont);
    virtual juce::Font getFont() const { return font; }
    virtual void setShowHandles (bool show);
    virtual bool getShowHandles() const { return showHandles; }
    virtual void setShowHandleNumber (bool show);
    virtual bool getShowHandleNumber() const { return showHandleNumber; }
    virtual void setShowHandleValueText (bool show);
    virtual bool getShowHandleValueText() const { return showHandleValueText; }
    virtual void setShowMouseOverHandleValueText (bool show);
    virtual bool getShowMouseOverHandleValueText() const { return showMouseOverHandleValueText; }
    virtual void setInsetTopLeft (juce::Point<float> inset);
    virtual juce::Point<float> getInsetTopLeft() const { return insetTopLeft; }
    virtual void setInsetBottomRight (juce::Point<float> inset);
    virtual juce::Point<float> getInsetBottomRight() const { return insetBottomRight; }

    virtual void setStageAreaEdges (size_t stage, int edges);
    virtual int getStageAreaEdges (size_t stage) const;
    virtual void setStageDirectionBehaviour (size_t stage, int dir, int behaviour);
    virtual int getStageDirectionBehaviour (size_t stage, int dir) const;
    /** Disabling also sets the value to the default. */
    virtual void setStageDirectionEnabled (size_t stage, int dir, bool enabled);
    virtual bool isStageDirectionEnabled (size_t stage, int dir) const;
    virtual void setStageDirectionGuide (size_t stage, int dir, bool guide);
    virtual bool getStageDirectionGuide (size_t stage, int dir) const;
    virtual void setStageDirectionOffset (size_t stage, int dir, float offset);
    virtual float getStageDirectionOffset (size_t stage, int dir) const;
    virtual void setStageDirectionBounds (size_t stage, int dir, float bounds);
    virtual float getStageDirectionBounds (size_t stage, int dir) const;
    virtual void setStageDirectionParameterIndex (size_t stage, int dir, int index);
    virtual int getStageDirectionParameterIndex (size_t stage, int dir) const;
    /** A disabled direction also takes the default as its value. */
    virtual void setStageDirectionDefault (size_t stage, int dir, float value);
    virtual float getStageDirectionDefault (size_t stage, int dir) const;
    virtual void setStageDirectionValue (size_t stage, int dir, float value);
    virtual float getStageDirectionValue (size_t stage, int dir) const;
    virtual void setStageDirectionMinimum (size_t stage, int dir, float value);
    virtual float getStageDirectionMinimum (size_t stage, int dir) const;
    virtual void setStageDirectionMaximum (size_t stage, int dir, float value);
    virtual float getStageDirectionMaximum (size_t stage, int dir) const;

    /** Raises or clears the layout flag; raising it repaints. */
    virtual void setNeedsLayout (bool needed);
    bool getNeedsLayout() const noexcept { return needsLayout; }

    //==============================================================================
    // Editing
    /** The directions under the event's position, on the last layout. */
    virtual bool hitTestStages (const juce::MouseEvent& event, StageDirection*& x, StageDirection*& y, StageDirection*& slope);
    virtual void handleStageDoubleClick (const juce::MouseEvent& event);
    /** Makes stage a + 1 a copy of stage a and adds one active stage (when a spare one exists). */
    virtual void insertStage (size_t a);
    /** Removes stage k by moving the later stages down (down to the minimum count). */
    virtual void removeStage (size_t k);
    virtual void updateColoursFromTint();
    virtual void sendDragStarted (int index);
    virtual void sendDragEnded (int index);
    virtual void sendValueChanged (int index, float value);

    //==============================================================================
    // Layout
    virtual void updateScale (juce::Rectangle<int> area);
    virtual void updateHandlePositions (juce::Rectangle<int> area);
    virtual void updateCurvePath();

    /** Lays out now when the flag is raised (painting does this itself). */
    void layoutIfNeeded();

    float getXScale() const noexcept { return xScale; }
    float getYScale() const noexcept { return yScale; }
    float getXExtent() const noexcept { return xExtent; }
    float getYExtent() const noexcept { return yExtent; }
    const juce::Path& getCurve() const noexcept { return curve; }
    const Stage* getStage (size_t stage) const { return stage < stages.size() ? &stages[stage] : nullptr; }
    /** The direction last dragged or changed from outside, until the timer clears it. */
    const StageDirection* getHighlightedDirection() const noexcept { return highlightedDirection; }
    bool isDragging() const noexcept { return dragging; }

    //==============================================================================
    // Painting
    virtual juce::Colour getColourForHandleState (juce::Colour colour, int state) const;
    virtual juce::Colour getColourForEnablement (juce::Colour colour) const;
    virtual juce::Colour findStateColour (int colourId) const;
    virtual void setVerticalGradientFill (juce::Graphics& g, int topId, float yTop, int bottomId, float yBottom) const;
    virtual void paintGuides (juce::Graphics& g, juce::Rectangle<int> area);
    virtual void paintHandles (juce::Graphics& g);
    virtual void drawHandleShape (juce::Graphics& g, juce::Rectangle<float> b, float radius, float angle, float width,
                                  juce::Colour startColour, juce::Colour endColour, juce::Colour lineColour);
    virtual void drawDirectionValueText (juce::Graphics& g, const StageDirection* direction, juce::Rectangle<float> r);
    virtual void paintEnvelope (juce::Graphics& g, juce::Rectangle<int> area);
    virtual void ensureBufferedImage();

    /** A stage number carried as a value (loop start, sustain): its whole part, or -1 when it is
        not finite or outside 0..maxStages. */
    static int stageNumberOf (float value) noexcept;

    /** The value held to low..high (low wins when they cross; NaN passes). */
    static float clampTo (float value, float low, float high) noexcept;

private:
    void timerCallback() override;
    void layoutIfNeeded (juce::Rectangle<int> area);

    Stage* stageAt (size_t stage);
    const Stage* stageAt (size_t stage) const;
    StageDirection* directionAt (size_t stage, int dir);
    const StageDirection* directionAt (size_t stage, int dir) const;
    /** The stage's area for hit tests and double clicks (Part of the hit test). */
    juce::Rectangle<float> stageArea (const Stage& stage) const;
    int handleStateOf (const StageDirection* a, const StageDirection* b) const;
    void hover (const juce::MouseEvent& event);
    void dragDirection (StageDirection* direction, float& dragValue);
    /** Moves slots 2, 3 and 5 by `delta` when their stage number is within first..limit - 1. */
    void shiftStageSlots (int first, int limit, int delta);
    void copyStage (size_t to, size_t from);
    void setNotified (StageDirection& direction, float value);
    void walkSegment (Stage& stage, float zoom, int maxSteps);

    /** Writes the field of every stage direction and slot bound to the index. */
    void setBoundField (int index, float Parameter::*field, float value);
    /** The field of the first stage direction bound to the index, else of its slot. */
    float getBoundField (int index, float Parameter::*field, float fallback) const;

    template <typename Value>
    void setStageField (size_t stage, Value Stage::*field, Value value);

    Morvex::Controller* controller;
    juce::Point<float> insetTopLeft, insetBottomRight;
    float xScale = 1.0f, yScale = 1.0f;
    float lineWidth = 1.0f, guideLineWidth = 1.0f;
    float xExtent = 0.0f, yExtent = 0.0f;
    juce::Font font { 14.0f };
    juce::Colour tint;
    bool fixZoomWidth = false, useEditStateColours = false, showHandleNumber = false, showHandleValueText = false,
         showMouseOverHandleValueText = true, showHandles = true, stageCountVariable = false, stageCountEditable = false,
         lastStageLevelIsAlwaysZero = true;
    size_t minStageCount = 1;
    juce::Path curve;
    bool buffered = false;
    bool needsLayout = true;
    std::array<Parameter, numSlots> parameters;
    std::vector<Stage> stages;
    bool dragging = false;
    int lastParameterIndex = INT_MAX;
    StageDirection* highlightedDirection = nullptr;
    StageDirection* grabbedX = nullptr;
    StageDirection* grabbedY = nullptr;
    StageDirection* grabbedSlope = nullptr;
    float dragStartX = 0.0f, dragStartY = 0.0f, dragStartSlope = 0.0f;
    float dragX = 0.0f, dragY = 0.0f, dragSlope = 0.0f;
    juce::Point<float> lastMousePosition, mouseDownPosition;
    int lastModifiers = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeComponent)
};

} // namespace corvant
