#pragma once

#include "utilities/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <functional>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{

/** The base of the parameter-bound graphic displays (filter and equaliser responses, previews,
    compressor curve, oscilloscope, ...).

    Holds plain bound values (`parameters`) and stages, each stage with three bound directions
    (horizontal, vertical, slope) and two draggable handles. Subclasses supply the curve through
    getCurveValueAt and place the handles in updatePaths; the base maps curve values to pixels,
    fills the curve with a gradient centred on the yCenter line, lets the user drag the handles
    and reports every edit to its listeners (the type handler), which turn them into gestures.

    Repaints from the shared 50 ms timer only when something it shows changed. Values travel
    normalised for the horizontal and vertical directions, in the parameter's real range for
    slopes and plain parameters. Message thread only.
*/
class GraphicDisplayComponent : public juce::Component,
                                public brackvane_utilities::SharedTimerClient
{
public:
    static constexpr int unboundId = INT_MAX;

    /** The most stages a description gives a display, as many as an envelope holds. */
    static constexpr int maxStages = 64;

    enum ColourIds
    {
        tintColourId = 0x70000100,
        lineColourId = 0x70000101,
        startColourId = 0x70000102,
        endColourId = 0x70000103,
        guideColourId = 0x70000104,
        handleLineColourId = 0x70000105,
        handleStartColourId = 0x70000106,
        handleEndColourId = 0x70000107,
        slopeHandleLineColourId = 0x70000108,
        slopeHandleStartColourId = 0x70000109,
        slopeHandleEndColourId = 0x7000010a,
        handleTextColourId = 0x7000010b,
        valueTextColourId = 0x7000010c
    };

    /** Handle states, the index of the per-state colours and images. */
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
        limit = 3
    };

    /** One bound value. */
    struct Parameter
    {
        virtual ~Parameter() = default;

        /** Stores the value; `changed` when it differs (a NaN always differs). */
        virtual void setValue (float newValue);
        virtual float getValue() const { return value; }

        int parameterIndex = unboundId;
        bool changed = true;
        float defaultValue = 0.0f, minimum = 0.0f, maximum = 1.0f, value = 0.0f;
    };

    /** One of the three values of a stage. `bounds` is the pointer travel in pixels for a
        change of 1; only the slave behaviour acts here (a drag goes to the previous stage). */
    struct StageDirection : Parameter
    {
        int axis = horizontal;
        int behaviour = relative;
        bool enabled = true, guide = false;
        float offset = 0.0f, bounds = 1.0f;
    };

    struct Stage
    {
        Stage();
        virtual ~Stage() = default;

        virtual bool isChanged() const;
        virtual void clearChanged();
        /** Origin 0,0; by handleType: none 0, image the first image's size, shape handleSize. */
        virtual juce::Rectangle<float> getHandleSize() const;
        virtual juce::Rectangle<float> getSlopeHandleSize() const;
        virtual juce::Rectangle<float> getHandleBounds() const;
        virtual juce::Rectangle<float> getSlopeHandleBounds() const;

        StageDirection directions[3];
        juce::Image handleImages[numHandleStates], slopeHandleImages[numHandleStates];
        juce::Point<float> areaStart, position;
        int areaEdges = 0;
        int handleType = 2; // 0 none, 1 image, 2 shape
        juce::Point<float> handleSize { 24.0f, 24.0f };
        float handleLineWidth = 2.0f, handleRadius = 4.0f, handleAngle = 0.0f;
        juce::Colour handleLineColours[numHandleStates], handleStartColours[numHandleStates], handleEndColours[numHandleStates];
        juce::String handleText;
        juce::Point<float> slopePosition;
        juce::Point<float> slopeHandleSize { 16.0f, 16.0f };
        float slopeHandleLineWidth = 2.0f, slopeHandleRadius = 8.0f, slopeHandleAngle = 0.0f;
        juce::Colour slopeHandleLineColours[numHandleStates], slopeHandleStartColours[numHandleStates], slopeHandleEndColours[numHandleStates];
        juce::String slopeHandleText;
    };

    /** The user's edits, implemented by the type handler. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void displayValueChanged (GraphicDisplayComponent* display, int parameterIndex, float value) = 0;
        virtual void displayDragStarted (GraphicDisplayComponent*, int) {}
        virtual void displayDragEnded (GraphicDisplayComponent*, int) {}
    };

    /** The controller (not owned) gives the value texts; may be null. */
    explicit GraphicDisplayComponent (Morvex::Controller* controller);
    ~GraphicDisplayComponent() override;

    Morvex::Controller* getController() const noexcept { return controller; }

    virtual void addListener (Listener* listener);
    virtual void removeListener (Listener* listener);
    virtual bool isRepaintingContinuously() const { return repaintContinuously; }

    //==============================================================================
    // Bound values by parameter index (plain list first, then the stages' directions)
    virtual void setParameterValue (int parameterIndex, float value);
    virtual float getParameterValue (int parameterIndex);
    virtual void setParameterDefault (int parameterIndex, float value);
    virtual float getParameterDefault (int parameterIndex);
    virtual void setParameterMinimum (int parameterIndex, float value);
    virtual float getParameterMinimum (int parameterIndex);
    virtual void setParameterMaximum (int parameterIndex, float value);
    virtual float getParameterMaximum (int parameterIndex);
    virtual void setParameterIndexAt (size_t position, int parameterIndex);
    virtual int getParameterIndexAt (size_t position) const;
    virtual int indexOfParameter (int parameterIndex) const;
    virtual void setNumStages (size_t count);
    virtual size_t getNumStages() const { return stages.size(); }
    virtual Parameter* findParameter (int parameterIndex);
    virtual StageDirection* findStageDirection (int parameterIndex);
    virtual Parameter* getParameterAt (size_t position) { return &parameters[position]; }
    virtual void setParameterValueAt (size_t position, float value);
    virtual float getParameterValueAt (size_t position) const;

    /** Every bound parameter index: the plain list's, then the stages' directions'. */
    virtual std::vector<int> getBoundParameterIndices() const;

    /** Sizes the plain parameter list (new entries unbound, 0). */
    void setNumParameters (size_t count) { parameters.resize (count); }
    size_t getNumParameters() const noexcept { return parameters.size(); }

    //==============================================================================
    // Appearance
    virtual void setUseEditStateColours (bool shouldUse);
    virtual bool getUseEditStateColours() const { return useEditStateColours; }
    /** Stores the colour; the tint derives every other colour. */
    virtual void setDisplayColour (int colourId, juce::Colour colour);
    virtual void setSmoothThreshold (float v);
    virtual float getSmoothThreshold() const { return smoothThreshold; }
    virtual void setYMin (float v);
    virtual float getYMin() const { return yMin; }
    virtual void setYMax (float v);
    virtual float getYMax() const { return yMax; }
    virtual void setYCenter (float v);
    virtual float getYCenter() const { return yCenter; }
    virtual void setLineWidth (float v);
    virtual float getLineWidth() const { return lineWidth; }
    virtual void setShowHandles (bool v);
    virtual bool getShowHandles() const { return showHandles; }

    virtual void setStageHandleSize (size_t stage, juce::Point<float> size);
    virtual void setHandleSize (juce::Point<float> size);
    virtual juce::Point<float> getStageHandleSize (size_t stage) const { return stages[stage].handleSize; }
    virtual juce::Point<float> getHandleSize() const { return handleSize; }
    virtual void setStageHandleRadius (size_t stage, float v);
    virtual void setHandleRadius (float v);
    virtual float getStageHandleRadius (size_t stage) const { return stages[stage].handleRadius; }
    virtual float getHandleRadius() const { return handleRadius; }
    virtual void setStageHandleAngle (size_t stage, float v);
    virtual void setHandleAngle (float v);
    virtual float getStageHandleAngle (size_t stage) const { return stages[stage].handleAngle; }
    virtual float getHandleAngle() const { return handleAngle; }
    virtual void setStageHandleLineWidth (size_t stage, float v);
    virtual void setHandleLineWidth (float v);
    virtual float getStageHandleLineWidth (size_t stage) const { return stages[stage].handleLineWidth; }
    virtual float getHandleLineWidth() const { return handleLineWidth; }

    virtual void setStageHandleLineColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageHandleLineColour (size_t stage, int state) const;
    virtual void setStageHandleStartColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageHandleStartColour (size_t stage, int state) const;
    virtual void setStageHandleEndColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageHandleEndColour (size_t stage, int state) const;
    virtual void setStageHandleImage (size_t stage, int state, const juce::Image& image);
    virtual juce::Image getStageHandleImage (size_t stage, int state) const { return stages[stage].handleImages[state]; }
    virtual void setStageHandleText (size_t stage, const juce::String& text);
    /** Horizontal value text, a line break, vertical value text. */
    virtual juce::String getStageValueText (size_t stage) const;
    virtual juce::String getStageHandleText (size_t stage) const { return stages[stage].handleText; }

    virtual void setStageSlopeHandleLineWidth (size_t stage, float v);
    virtual float getStageSlopeHandleLineWidth (size_t stage) const { return stages[stage].slopeHandleLineWidth; }
    virtual void setStageSlopeHandleLineColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageSlopeHandleLineColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleStartColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageSlopeHandleStartColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleEndColour (size_t stage, int state, juce::Colour c);
    virtual juce::Colour getStageSlopeHandleEndColour (size_t stage, int state) const;
    virtual void setStageSlopeHandleSize (size_t stage, juce::Point<float> size);
    virtual juce::Point<float> getStageSlopeHandleSize (size_t stage) const { return stages[stage].slopeHandleSize; }
    virtual void setStageSlopeHandleRadius (size_t stage, float v);
    virtual float getStageSlopeHandleRadius (size_t stage) const { return stages[stage].slopeHandleRadius; }
    virtual void setStageSlopeHandleAngle (size_t stage, float v);
    virtual float getStageSlopeHandleAngle (size_t stage) const { return stages[stage].slopeHandleAngle; }
    virtual void setStageSlopeHandleImage (size_t stage, int state, const juce::Image& image);
    virtual juce::Image getStageSlopeHandleImage (size_t stage, int state) const { return stages[stage].slopeHandleImages[state]; }
    virtual void setStageSlopeHandleText (size_t stage, const juce::String& text);
    virtual juce::String getStageSlopeValueText (size_t stage) const;
    virtual juce::String getStageSlopeHandleText (size_t stage) const { return stages[stage].slopeHandleText; }

    virtual void setFont (const juce::Font& f);
    virtual juce::Font getFont() const { return font; }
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
    // Stage directions (stage, dir 0 horizontal / 1 vertical / 2 slope)
    virtual void setStageDirectionBehaviour (size_t stage, int dir, int behaviour);
    virtual int getStageDirectionBehaviour (size_t stage, int dir) const { return stages[stage].directions[dir].behaviour; }
    /** Disabling resets the value to the default. */
    virtual void setStageDirectionEnabled (size_t stage, int dir, bool enabled);
    virtual bool isStageDirectionEnabled (size_t stage, int dir) const { return stages[stage].directions[dir].enabled; }
    virtual void setStageDirectionGuide (size_t stage, int dir, bool guide);
    virtual bool getStageDirectionGuide (size_t stage, int dir) const { return stages[stage].directions[dir].guide; }
    virtual void setStageDirectionOffset (size_t stage, int dir, float v);
    virtual float getStageDirectionOffset (size_t stage, int dir) const { return stages[stage].directions[dir].offset; }
    virtual void setStageDirectionBounds (size_t stage, int dir, float v);
    virtual float getStageDirectionBounds (size_t stage, int dir) const { return stages[stage].directions[dir].bounds; }
    virtual void setStageDirectionParameterIndex (size_t stage, int dir, int parameterIndex);
    virtual int getStageDirectionParameterIndex (size_t stage, int dir) const { return stages[stage].directions[dir].parameterIndex; }
    /** A disabled direction also takes the default as its value. */
    virtual void setStageDirectionDefault (size_t stage, int dir, float v);
    virtual float getStageDirectionDefault (size_t stage, int dir) const { return stages[stage].directions[dir].defaultValue; }
    virtual void setStageDirectionValue (size_t stage, int dir, float v);
    virtual float getStageDirectionValue (size_t stage, int dir) const { return stages[stage].directions[dir].getValue(); }
    virtual void setStageDirectionMinimum (size_t stage, int dir, float v);
    virtual float getStageDirectionMinimum (size_t stage, int dir) const { return stages[stage].directions[dir].minimum; }
    virtual void setStageDirectionMaximum (size_t stage, int dir, float v);
    virtual float getStageDirectionMaximum (size_t stage, int dir) const { return stages[stage].directions[dir].maximum; }

    //==============================================================================
    /** The shared-timer tick: repaints when something shown changed (or continuously). */
    virtual void repaintIfChanged();
    /** The curve at a proportion 0..1 of the width; 0 here. */
    virtual float getCurveValueAt (float proportion);
    virtual void ensureStage (size_t stage);

    virtual bool hitTestHandles (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);
    virtual bool hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);
    virtual bool hitTestStages (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir);

    virtual void sendDragStarted (int parameterIndex);
    virtual void sendDragEnded (int parameterIndex);
    virtual void sendValueChanged (int parameterIndex, float value);

    /** The bounds less the insets (each truncated), sizes not below 0. */
    virtual juce::Rectangle<int> getDisplayArea() const;
    /** Builds the curve paths over the area (and, in subclasses, places the handles). */
    virtual void updatePaths (juce::Rectangle<int> area);
    virtual juce::Colour getColourForState (juce::Colour colour) const;
    virtual juce::Colour findStateColour (int colourId) const;
    /** A vertical gradient: the edge colour at top and bottom, the centre colour at the yCenter line. */
    virtual void setCentredGradientFill (juce::Graphics& g, int edgeColourId, float, int centreColourId, float);
    virtual void paintBackground (juce::Graphics& g);
    virtual void paintCurve (juce::Graphics& g);
    virtual void drawDirectionValueText (juce::Graphics& g, const StageDirection* dir, juce::Rectangle<float> box);
    virtual void drawHandleShape (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, float angle, float lineWidth,
                                  juce::Colour start, juce::Colour end, juce::Colour line);
    virtual void paintHandle (juce::Graphics& g, Stage& stage);
    virtual void paintSlopeHandle (juce::Graphics& g, Stage& stage);
    virtual void paintHandles (juce::Graphics& g);

    /** A vertical line across the area at a proportion of its width; dashed at exactly 0. */
    static void drawProportionLine (juce::Graphics& g, juce::Rectangle<int> area, float proportion, float thickness);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;
    void sharedTimerCallback() override { repaintIfChanged(); }

    void markForRepaint() noexcept { needsRepaint = true; }
    void markLayoutChanged() noexcept { layoutChanged = needsRepaint = true; }
    bool isRepaintPending() const noexcept { return needsRepaint; }
    bool isLayoutChanged() const noexcept { return layoutChanged; }

    /** Rebuilds the paths now when the layout changed (as the next paint or hit test would). */
    void prepareLayout();

    const juce::Path& getFillPath() const noexcept { return fillPath; }
    const juce::Path& getOutlinePath() const noexcept { return outlinePath; }
    const Stage& getStage (size_t stage) const { return stages[stage]; }
    size_t getActiveStage() const noexcept { return activeStage; }
    int getActiveParameterIndex() const noexcept { return activeParameterIndex; }
    StageDirection* getGrabbed (int dir) const noexcept { return dir == 0 ? grabbedX : dir == 1 ? grabbedY : grabbedSlope; }

    /** The text of one direction's value: the controller's text and unit, or the plain number
        when unbound. */
    juce::String getDirectionValueText (const StageDirection& dir) const;

    /** The vertical pixel scale of an area of that height, 0 when yMax equals yMin (nothing can
        be mapped then). */
    float getVerticalScale (float areaHeight) const noexcept;

protected:
    /** The display area shrunk by half the line width on every side. */
    juce::Rectangle<int> getCurveArea() const;

    /** Builds a closed fill path over the area's columns and its stroked outline: the point of
        column i (x = i, counted from the component's left edge) comes from value (i / w); a jump
        above the threshold becomes a vertical step; the fill returns to the yCenter line. The
        columns are clipped to the component. Nothing for an empty vertical range. */
    void buildCurve (juce::Rectangle<int> area, const std::function<float (float)>& value, float threshold, juce::Path& fill,
                     juce::Path& outline) const;

    Morvex::Controller* controller = nullptr;
    juce::Point<float> insetTopLeft, insetBottomRight;
    float lineWidth = 2.0f, guideLineWidth = 2.0f;
    juce::Font font;
    bool useEditStateColours = false, showHandleNumber = false, showHandleValueText = false, showMouseOverHandleValueText = true,
         showHandles = true;
    float smoothThreshold = 0.0f;
    float yMin = 0.0f, yMax = 1.0f, yCenter = 0.0f;
    juce::Point<float> handleSize;
    float handleRadius = 2.0f, handleAngle = 0.0f, handleLineWidth = 0.0f;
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

private:
    friend struct DisplayStages;

    void applyDrag (StageDirection* dir, float& running, float delta);
    void notify (const std::function<void (Listener&)>& call);

    juce::SharedResourcePointer<brackvane_utilities::SharedTimer<50>> sharedTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicDisplayComponent)
};

} // namespace corvant
