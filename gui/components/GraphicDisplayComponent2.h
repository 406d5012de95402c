#pragma once

#include "GraphicDisplayComponent.h"
#include "utilities/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{

/** The base of the second family of parameter-bound curve editors (the multi-stage envelope and
    the key-tracking curve).

    Holds stages, each with three bound directions (horizontal, vertical, slope) and two handles,
    and a list of plain bound values that subclasses size. Every direction may be bound to a
    parameter of its own, or the whole curve travels in one data parameter (the "blockIndex"
    property): 12 bytes per stage, the x, y and slope values as little-endian floats.

    Dragging edits a raw value that is compressed around the direction's default, so a band of
    0.1 around it snaps to the default. Subclasses place the handles and stage areas and supply
    the curve; the base maps values to pixels, hit-tests, drags and paints, and reports edits
    and gestures to its listeners (the type handler). Repaints from the shared 50 ms timer only
    when something shown changed. Message thread only.
*/
class GraphicDisplayComponent2 : public juce::Component,
                                 public brackvane_utilities::SharedTimerClient
{
public:
    static constexpr int unboundId = INT_MAX;

    /** Bytes of one stage in the data block: x, y and slope as 32-bit floats. */
    static constexpr size_t bytesPerStage = 12;

    /** The most stages a display holds: more, from a description or in code, are refused. */
    static constexpr size_t maxStages = 256;

    /** Applies a per-stage setter to every stage. */
    static constexpr size_t allStages = (size_t) -1;

    enum ColourIds
    {
        tintColourId = 0x70000100,
        lineColourId = 0x70000101,
        startColourId = 0x70000102,
        endColourId = 0x70000103,
        guideColourId = 0x70000104,
        valueTextColourId = 0x70000105,
        handleLineColourId = 0x70000106,
        handleStartColourId = 0x70000107,
        handleEndColourId = 0x70000108,
        handleTextColourId = 0x70000109,
        slopeHandleLineColourId = 0x7000010a,
        slopeHandleStartColourId = 0x7000010b,
        slopeHandleEndColourId = 0x7000010c,
        slopeHandleTextColourId = 0x7000010d
    };

    /** Handle states: the index of the per-state colours and images. */
    enum HandleState
    {
        normalState = 0,
        clickedState,
        focussedState,
        hoveredState,
        disabledState,
        numHandleStates
    };

    enum Axis
    {
        horizontal = 0,
        vertical = 1,
        slope = 2
    };

    enum Behaviour
    {
        relative = 0,
        absolute = 1,
        slave = 2,
        limit = 3,
        abslimit = 4
    };

    /** One bound value, and one of the three values of a stage (axis, behaviour, enabled,
        guide, offset and `bounds`, the drag divisor): the same records as the first display
        family's. A direction's default is also the centre of its drag detent. */
    using Parameter = GraphicDisplayComponent::Parameter;
    using StageDirection = GraphicDisplayComponent::StageDirection;

    /** The appearance of one handle. */
    struct HandleStyle
    {
        HandleStyle();

        /** A box of the handle's size centred on its position: the first image's size for an
            image handle that has one, else the absolute shape size. */
        juce::Rectangle<float> getBounds() const;

        int type = 2; // 0 text only, 1 image, 2 shape
        juce::Image images[numHandleStates];
        juce::Colour lineColours[numHandleStates], startColours[numHandleStates], endColours[numHandleStates],
            textColours[numHandleStates];
        juce::Point<float> position;
        juce::Point<float> size { 24.0f, 24.0f };
        float lineWidth = 2.0f, radius = 4.0f, angle = 0.0f;
        juce::String text;
    };

    struct Stage
    {
        Stage();
        virtual ~Stage() = default;

        virtual bool isChanged() const;
        virtual void clearChanged();
        virtual juce::Point<float>& getHandlePosition() { return handle.position; }
        virtual juce::Point<float>& getSlopeHandlePosition() { return slopeHandle.position; }
        /** The rectangle spanned by areaStart and the handle position. */
        virtual juce::Rectangle<float> getArea() const;
        /** The same, stretched to the edges of `bounds` that areaEdges names. */
        virtual juce::Rectangle<float> getAreaWithin (juce::Rectangle<float> bounds) const;

        StageDirection directions[3];
        HandleStyle handle, slopeHandle;
        juce::Point<float> areaStart;
        int areaEdges = 0; // 1 left, 2 right, 4 top, 8 bottom
        float curveH = 1.0f, curveL = 0.0f; // segment coefficients of the envelope subclass
    };

    /** The user's edits, implemented by the type handler. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void displayValueChanged (GraphicDisplayComponent2* display, int parameterIndex, float value) = 0;
        virtual void displayDragStarted (int) {}
        virtual void displayDragEnded (int) {}
    };

    /** The controller (not owned) gives the value texts; may be null. */
    explicit GraphicDisplayComponent2 (Morvex::Controller* controller);
    ~GraphicDisplayComponent2() override;

    Morvex::Controller* getController() const noexcept { return controller; }

    /** Null is ignored, and so is a listener already added. */
    virtual void addListener (Listener* listener);
    virtual void removeListener (Listener* listener);
    virtual bool isRepaintingContinuously() const { return repaintContinuously; }

    //==============================================================================
    // Bound values
    /** A stage direction bound to the index takes the value (and is the last touched one);
        otherwise the plain parameter bound to it, through setParameterValueAt. */
    virtual void setParameterValue (int parameterIndex, float value);
    virtual float getParameterValue (int parameterIndex);
    virtual void setParameterIndexAt (size_t position, int parameterIndex);
    virtual int getParameterIndexAt (size_t position) const;
    /** Does nothing here; subclasses restore the stage values from the block. */
    virtual void setBlockData (juce::MemoryBlock block);
    /** Every stage's x, y and slope value, 12 bytes per stage, no header. */
    virtual juce::MemoryBlock getBlockData();
    /** The component's "blockIndex" property, unbound when absent. */
    virtual int getBlockParameterIndex() const;
    virtual int indexOfParameter (int parameterIndex) const;
    /** At most maxStages. */
    virtual void setNumStages (size_t count);
    virtual size_t getNumStages() const { return stages.size(); }
    virtual Parameter* findParameter (int parameterIndex);
    virtual StageDirection* findStageDirection (int parameterIndex);
    virtual Parameter* getParameterAt (size_t position) { return &parameters[position]; }
    virtual void setParameterValueAt (size_t position, float value);
    virtual float getParameterValueAt (size_t position) const;
    size_t getNumParameters() const noexcept { return parameters.size(); }

    /** Every bound parameter index: the plain list's, then the stages' directions'. */
    std::vector<int> getBoundParameterIndices() const;

    //==============================================================================
    // Appearance
    virtual void setUseEditStateColours (bool shouldUse);
    virtual bool getUseEditStateColours() const { return useEditStateColours; }
    /** Stores the colour; the tint derives the display and handle colours. */
    virtual void setDisplayColour (int colourId, juce::Colour colour);
    virtual void setSmoothThreshold (float v);
    virtual float getSmoothThreshold() const { return smoothThreshold; }
    virtual void setYMin (float v);
    virtual float getYMin() const { return yMin; }
    virtual void setYMax (float v);
    virtual float getYMax() const { return yMax; }
    virtual void setYCenter (float v);
    virtual float getYCenter() const { return yCenter; }
    virtual void setFirstStageLevelMode (int mode) { firstStageLevelMode = mode; }
    virtual int getFirstStageLevelMode() const { return firstStageLevelMode; }
    virtual void setLastStageLevelMode (int mode) { lastStageLevelMode = mode; }
    virtual int getLastStageLevelMode() const { return lastStageLevelMode; }
    virtual void setLineWidth (float v);
    virtual float getLineWidth() const { return lineWidth; }
    virtual void setGuideLineWidth (float v);
    virtual float getGuideLineWidth() const { return guideLineWidth; }
    virtual void setShowHandles (bool v);
    virtual bool getShowHandles() const { return showHandles; }

    virtual void setStageHandleLineWidth (size_t stage, float v);
    virtual float getStageHandleLineWidth (size_t stage) const { return stages[stage].handle.lineWidth; }
    virtual void setStageHandleSize (size_t stage, juce::Point<float> size);
    virtual juce::Point<float> getStageHandleSize (size_t stage) const { return stages[stage].handle.size; }
    virtual void setStageHandleRadius (size_t stage, float v);
    virtual float getStageHandleRadius (size_t stage) const { return stages[stage].handle.radius; }
    virtual void setStageHandleAngle (size_t stage, float v);
    virtual float getStageHandleAngle (size_t stage) const { return stages[stage].handle.angle; }
    virtual void setStageHandleImage (size_t stage, int state, const juce::Image& image);
    virtual juce::Image getStageHandleImage (size_t stage, int state) const { return stages[stage].handle.images[state]; }
    virtual void setStageHandleText (size_t stage, const juce::String& text);
    virtual juce::String getStageHandleText (size_t stage) const { return stages[stage].handle.text; }
    /** The x value text, a line break, the y value text. */
    virtual juce::String getStageValueText (const Stage& stage) const;
    /** Ids handleLineColourId .. handleTextColourId; others are ignored. */
    virtual void setStageHandleColour (size_t stage, int colourId, int state, juce::Colour colour);
    virtual juce::Colour getStageHandleColour (size_t stage, int colourId, int state) const;

    virtual void setStageSlopeHandleLineWidth (size_t stage, float v);
    virtual float getStageSlopeHandleLineWidth (size_t stage) const { return stages[stage].slopeHandle.lineWidth; }
    virtual void setStageSlopeHandleSize (size_t stage, juce::Point<float> size);
    virtual juce::Point<float> getStageSlopeHandleSize (size_t stage) const { return stages[stage].slopeHandle.size; }
    virtual void setStageSlopeHandleRadius (size_t stage, float v);
    virtual float getStageSlopeHandleRadius (size_t stage) const { return stages[stage].slopeHandle.radius; }
    virtual void setStageSlopeHandleAngle (size_t stage, float v);
    virtual float getStageSlopeHandleAngle (size_t stage) const { return stages[stage].slopeHandle.angle; }
    virtual void setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image);
    virtual juce::Image getStageSlopeHandleImage (size_t stage, int state) const { return stages[stage].slopeHandle.images[state]; }
    virtual void setStageSlopeHandleText (size_t stage, const juce::String& text);
    virtual juce::String getStageSlopeHandleText (size_t stage) const { return stages[stage].slopeHandle.text; }
    virtual juce::String getStageSlopeValueText (const Stage& stage) const;
    /** Ids slopeHandleLineColourId .. slopeHandleTextColourId; others are ignored. */
    virtual void setStageSlopeHandleColour (size_t stage, int colourId, int state, juce::Colour colour);
    virtual juce::Colour getStageSlopeHandleColour (size_t stage, int colourId, int state) const;

    virtual void setFont (const juce::Font& f);
    virtual juce::Font getFont() const { return font; }
    /** On: every handle text is the stage's 1-based number; turning it off clears them. */
    virtual void setShowHandleNumber (bool v);
    virtual bool getShowHandleNumber() const { return showHandleNumber; }
    virtual void setShowHandleValueText (bool v);
    virtual bool getShowHandleValueText() const { return showHandleValueText; }
    virtual void setShowMouseOverHandleValueText (bool v);
    virtual bool getShowMouseOverHandleValueText() const { return showMouseOverHandleValueText; }
    virtual void setInsetTopLeft (juce::Point<float> p);
    virtual juce::Point<float> getInsetTopLeft() const { return insetTopLeft; }
    virtual void setInsetBottomRight (juce::Point<float> p);
    virtual juce::Point<float> getInsetBottomRight() const { return insetBottomRight; }
    virtual void setStageAreaEdges (size_t stage, int flags);
    virtual int getStageAreaEdges (size_t stage) const { return stages[stage].areaEdges; }

    //==============================================================================
    // Stage directions (stage, axis 0 horizontal / 1 vertical / 2 slope)
    virtual void setStageDirectionBehaviour (size_t stage, int axis, int behaviour);
    virtual int getStageDirectionBehaviour (size_t stage, int axis) const { return stages[stage].directions[axis].behaviour; }
    /** Disabling also resets the value to the default. */
    virtual void setStageDirectionEnabled (size_t stage, int axis, bool enabled);
    virtual bool isStageDirectionEnabled (size_t stage, int axis) const { return stages[stage].directions[axis].enabled; }
    virtual void setStageDirectionGuide (size_t stage, int axis, bool guide);
    virtual bool getStageDirectionGuide (size_t stage, int axis) const { return stages[stage].directions[axis].guide; }
    virtual void setStageDirectionOffset (size_t stage, int axis, float v);
    virtual float getStageDirectionOffset (size_t stage, int axis) const { return stages[stage].directions[axis].offset; }
    virtual void setStageDirectionBounds (size_t stage, int axis, float v);
    virtual float getStageDirectionBounds (size_t stage, int axis) const { return stages[stage].directions[axis].bounds; }
    virtual void setStageDirectionParameterIndex (size_t stage, int axis, int parameterIndex);
    virtual int getStageDirectionParameterIndex (size_t stage, int axis) const { return stages[stage].directions[axis].parameterIndex; }
    /** A disabled direction also takes the default as its value. */
    virtual void setStageDirectionDefault (size_t stage, int axis, float v);
    virtual float getStageDirectionDefault (size_t stage, int axis) const { return stages[stage].directions[axis].defaultValue; }
    virtual void setStageDirectionValue (size_t stage, int axis, float v);
    virtual float getStageDirectionValue (size_t stage, int axis) const { return stages[stage].directions[axis].getValue(); }
    virtual void setStageDirectionMinimum (size_t stage, int axis, float v);
    virtual float getStageDirectionMinimum (size_t stage, int axis) const { return stages[stage].directions[axis].minimum; }
    virtual void setStageDirectionMaximum (size_t stage, int axis, float v);
    virtual float getStageDirectionMaximum (size_t stage, int axis) const { return stages[stage].directions[axis].maximum; }

    //==============================================================================
    /** The detent around a default d strictly between 0 and 1: a raw band of 0.1 around d
        compresses to d. expand maps a value to the raw value a drag starts from; compress is
        its inverse outside the band. Both are the identity for other defaults. */
    static float expandDetent (float value, float defaultValue);
    static float compressDetent (float raw, float defaultValue);

    /** Clamps a dragged raw value to the direction's range (with abslimit, between the same
        axis of the neighbouring stages), then compresses it around the default; the result is
        written back and returned. */
    virtual float constrainValue (size_t stage, StageDirection& direction, float& value);

    /** The shared-timer tick: repaints when something shown changed (or continuously). */
    virtual void repaintIfChanged();
    /** The curve at a proportion 0..1 of its width; 0 here. */
    virtual float getCurveValueAt (float proportion);
    /** Grows the stage list to reach the stage; false (nothing grown) beyond maxStages. */
    virtual bool ensureStage (size_t stage);

    virtual bool hitTestHandles (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);
    virtual bool hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                    StageDirection*& slopeDir);
    /** Handles, then areas; slave directions redirect to the previous stage; disabled ones, and
        unbound ones without a block parameter, are dropped. */
    virtual bool hitTestStages (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);

    virtual void sendDragStarted (int parameterIndex);
    virtual void sendDragEnded (int parameterIndex);
    virtual void sendValueChanged (int parameterIndex, float value);

    /** Derives the display colours and every stage's handle colours from the tint. */
    virtual void updateColoursFromTint();
    /** The bounds less the insets (each truncated). */
    virtual juce::Rectangle<int> getDisplayArea() const;
    /** Builds the filled curve and its stroked outline over the area. */
    virtual void updatePaths (juce::Rectangle<int> area);
    /** Not called here: 1 brighter x 1.2, 3 brighter x 1.1, 4 grey at half alpha. */
    virtual juce::Colour adjustColourForHandleState (juce::Colour colour, int state) const;
    /** Half alpha when disabled, brighter x 1.2 while pressed, alpha x 1.1 under the mouse. */
    virtual juce::Colour getColourForState (juce::Colour colour) const;
    virtual juce::Colour findStateColour (int colourId) const;
    virtual void setVerticalGradientFill (juce::Graphics& g, int topColourId, float topY, int bottomColourId, float bottomY);
    virtual void paintBackground (juce::Graphics& g);
    virtual void paintCurve (juce::Graphics& g);
    virtual void drawHandleValueText (juce::Graphics& g, const Stage& stage, bool slopeHandle, int state);
    /** The value text in a bubble on the enclosing frame; nothing calls it. */
    virtual void showValueBubble (const Stage& stage, bool slopeHandle);
    virtual void paintStageHandle (juce::Graphics& g, const Stage& stage, bool slopeHandle);
    virtual void paintHandles (juce::Graphics& g);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void sharedTimerCallback() override { repaintIfChanged(); }

    bool isRepaintPending() const noexcept { return needsRepaint; }
    bool isLayoutChanged() const noexcept { return layoutChanged; }
    /** Rebuilds the paths now when the layout changed, as the next paint would. */
    void prepareLayout();

    const juce::Path& getFillPath() const noexcept { return fillPath; }
    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }
    const Stage& getStage (size_t stage) const { return stages[stage]; }
    size_t getActiveStage() const noexcept { return activeStage; }
    int getActiveParameterIndex() const noexcept { return activeParameterIndex; }
    const StageDirection* getLastTouchedDirection() const noexcept { return lastTouchedDirection; }
    const StageDirection* getGrabbed (int axis) const noexcept { return axis == 0 ? grabbedX : axis == 1 ? grabbedY : grabbedSlope; }
    float getXScale() const noexcept { return xScale; }
    float getYScale() const noexcept { return yScale; }

protected:
    void markForRepaint() noexcept { needsRepaint = true; }
    void markLayoutChanged() noexcept { layoutChanged = needsRepaint = true; }

    /** The display area shrunk by half the line width (truncated) on every side, sizes not
        below 0. */
    juce::Rectangle<int> getCurveArea() const;

    /** The stages that are shown and edited: getNumStages, at most the stage list's size. */
    size_t getActiveCount() const { return juce::jmin (getNumStages(), stages.size()); }

    /** The text of one direction: the controller's text and unit label, or the plain number
        when unbound. */
    juce::String getDirectionValueText (const StageDirection& direction) const;

    /** Applies `set` to one stage (grown to reach it) or, for allStages, to every stage. */
    void forStages (size_t stage, const std::function<bool (Stage&)>& set, bool layout);

    /** The point handle's (or the slope handle's) field, for one stage or all. */
    template <typename T>
    void setHandleField (size_t stage, bool slopeHandle, T HandleStyle::*field, const T& value, bool layout);
    void setHandleImage (size_t stage, bool slopeHandle, int state, const juce::Image& image);
    void setHandleText (size_t stage, bool slopeHandle, const juce::String& text);
    void setHandleColour (size_t stage, bool slopeHandle, int colourId, int state, juce::Colour colour);
    juce::Colour getHandleColour (size_t stage, bool slopeHandle, int colourId, int state) const;

    /** One direction of a stage, the stage list grown to reach it. */
    StageDirection& direction (size_t stage, int axis);

    Morvex::Controller* controller = nullptr;
    juce::Point<float> insetTopLeft, insetBottomRight;
    float xScale = 1.0f, yScale = 1.0f;
    float lineWidth = 2.0f, guideLineWidth = 2.0f;
    juce::Font font;
    bool useEditStateColours = false, showHandleNumber = false, showHandleValueText = false, showMouseOverHandleValueText = true,
         showHandles = true;
    float smoothThreshold = 0.0f;
    float yMin = 0.0f, yMax = 1.0f, yCenter = 0.0f;
    int firstStageLevelMode = 2, lastStageLevelMode = 2;
    juce::Path fillPath, outlinePath;
    bool layoutChanged = true, needsRepaint = true, repaintContinuously = false;
    std::vector<Parameter> parameters;
    std::vector<Stage> stages;
    bool mouseIsDown = false;
    int activeParameterIndex = unboundId;
    size_t activeStage = 0;
    StageDirection* lastTouchedDirection = nullptr;
    StageDirection *grabbedX = nullptr, *grabbedY = nullptr, *grabbedSlope = nullptr;
    float dragStartX = 0.0f, dragStartY = 0.0f, dragStartSlope = 0.0f;
    float dragX = 0.0f, dragY = 0.0f, dragSlope = 0.0f;
    juce::Point<float> lastMousePosition, mouseDownPosition;
    int dragModifiers = 0;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::BubbleMessageComponent> valueBubble;

private:
    friend struct DisplayStages;

    void notify (const std::function<void (Listener&)>& call);
    /** One drag step of a direction: constrain, store, notify. */
    void dragDirection (StageDirection& direction, float raw);
    juce::String getValueText (const Stage& stage, bool slopeHandle) const;

    StageDirection spareDirection;
    juce::SharedResourcePointer<brackvane_utilities::SharedTimer<50>> sharedTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicDisplayComponent2)
};

} // namespace corvant
