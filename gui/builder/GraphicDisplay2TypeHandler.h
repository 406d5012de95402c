#pragma once

#include "ComponentTypeHandler.h"
#include "gui/components/GraphicDisplayComponent2.h"

namespace corvant
{

/** The common handler of the second display family (registered under no element name of its
    own; the envelope-2 and curve handlers derive from it).

    Applies the stage count, drawing settings, per-stage directions, handle appearance and
    colours of an element to a GraphicDisplayComponent2, binds each stage value to a parameter
    of its own (numbered automatically with "autoIndex") or the whole curve to one data
    parameter ("blockIndex"), pushes parameter changes into the display and turns its edits and
    gestures into controller calls. x and y travel normalised; slopes and plain display
    parameters in the parameter's real range; a block-bound curve as its data block.
*/
class GraphicDisplay2TypeHandler : public ComponentTypeHandler,
                                   public GraphicDisplayComponent2::Listener
{
public:
    explicit GraphicDisplay2TypeHandler (const juce::Identifier& elementName);

    /** A plain GraphicDisplayComponent2; nothing without a controller. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    void displayValueChanged (GraphicDisplayComponent2* display, int parameterIndex, float value) override;
    void displayDragStarted (int parameterIndex) override;
    void displayDragEnded (int parameterIndex) override;

protected:
    /** Adds the display to the parent, applies the node and gives it the current values of
        its bound parameters (the block included); nothing without a controller. */
    juce::Component* addDisplay (std::unique_ptr<GraphicDisplayComponent2> display, const juce::ValueTree& node, juce::Component* parent);

    const juce::Identifier stageCount { "stageCount" }, lineWidth { "lineWidth" }, handleSize { "handleSize" },
        handleLineWidth { "handleLineWidth" }, handleRadius { "handleRadius" }, handleAngle { "handleAngle" },
        smoothThreshold { "smoothThreshold" }, yMin { "yMin" }, yMax { "yMax" }, yCenter { "yCenter" }, insetTopLeft { "insetTopLeft" },
        insetBottomRight { "insetBottomRight" }, font { "font" }, useEditStateColours { "useEditStateColours" }, showHandles { "showHandles" },
        showHandleNumber { "showHandleNumber" }, showHandleValueText { "showHandleValueText" },
        showMouseOverHandleValueText { "showMouseOverHandleValueText" }, lastStageLevelIsAlwaysZero { "lastStageLevelIsAlwaysZero" },
        guideLineWidth { "guideLineWidth" }, autoIndex { "autoIndex" }, autoIndexInc { "autoIndexInc" },
        autoHandleColour { "autoHandleColour" }, blockIndex { "blockIndex" }, xGridIndex { "xGridIndex" }, yGridIndex { "yGridIndex" },
        part { "part" };

private:
    struct StageCarry;
    void applyStage (GraphicDisplayComponent2& display, const juce::ValueTree& node, int stage, StageCarry& carry);
};

} // namespace corvant
