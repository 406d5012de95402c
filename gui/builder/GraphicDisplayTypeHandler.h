#pragma once

#include "ComponentTypeHandler.h"
#include "gui/components/GraphicDisplayComponent.h"

namespace corvant
{

/** The common handler of the graphic displays (registered under no element name of its own):
    applies the display and per-stage attributes of an element to a GraphicDisplayComponent,
    binds the stage directions to parameters, pushes parameter changes into the display and
    turns the display's edits into gestures on the controller.

    Per-stage attributes are the stem plus the two-digit stage number ("xIndex00"), per-state
    colours the stem, the state name and the number ("handleLineColourHovered01"); a per-stage
    value not given repeats the previous stage's. Horizontal and vertical values travel
    normalised; slopes and plain display parameters in the parameter's real range.
    Subclass handlers run this handler's updateComponentFromState first.
*/
class GraphicDisplayTypeHandler : public ComponentTypeHandler,
                                  public GraphicDisplayComponent::Listener
{
public:
    explicit GraphicDisplayTypeHandler (const juce::Identifier& elementName);

    /** A plain GraphicDisplayComponent; nothing without a controller. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    void displayValueChanged (GraphicDisplayComponent* display, int parameterIndex, float value) override;
    void displayDragStarted (GraphicDisplayComponent* display, int parameterIndex) override;
    void displayDragEnded (GraphicDisplayComponent* display, int parameterIndex) override;

    /** The names of handle states in per-state attributes, by state. */
    static const juce::StringArray& getStateNames();

    /** The identifier of stem + NN (stage written with two digits), interned once. */
    static const juce::Identifier& stageAttribute (const juce::String& stem, int stage);
    /** The identifier of stem + state name + NN. */
    static const juce::Identifier& stateStageAttribute (const juce::String& stem, int state, int stage);

protected:
    /** Adds the display, applies the node and gives it the bound parameters' current values;
        nothing without a controller. */
    juce::Component* addDisplay (std::unique_ptr<GraphicDisplayComponent> display, const juce::ValueTree& node, juce::Component* parent);

    /** Resolves an index attribute with `part`, registers the display under it; unbound when
        the node lacks the attribute. */
    int bindIndex (GraphicDisplayComponent& display, const juce::ValueTree& node, const juce::Identifier& attribute, int part);

    struct PositionBinding
    {
        juce::Identifier attribute;
        size_t position;
    };

    /** Binds each index attribute the node has to its plain parameter position (resolved with
        `part`, registered); absent ones leave their position as it is. */
    void bindPositions (GraphicDisplayComponent& display, const juce::ValueTree& node, std::initializer_list<PositionBinding> bindings,
                        int part);

    /** A stage count from the description, held to 0..maxStages. */
    static size_t readStageCount (const juce::ValueTree& node, const juce::Identifier& attribute, int fallback);

    const juce::Identifier stageCount { "stageCount" }, lineWidth { "lineWidth" }, handleSize { "handleSize" },
        handleLineWidth { "handleLineWidth" }, handleRadius { "handleRadius" }, handleAngle { "handleAngle" },
        smoothThreshold { "smoothThreshold" }, yMin { "yMin" }, yMax { "yMax" }, yCenter { "yCenter" }, insetTopLeft { "insetTopLeft" },
        insetBottomRight { "insetBottomRight" }, font { "font" }, useEditStateColours { "useEditStateColours" }, showHandles { "showHandles" },
        showHandleNumber { "showHandleNumber" }, showHandleValueText { "showHandleValueText" },
        showMouseOverHandleValueText { "showMouseOverHandleValueText" }, lastStageLevelIsAlwaysZero { "lastStageLevelIsAlwaysZero" },
        guideLineWidth { "guideLineWidth" }, autoIndex { "autoIndex" }, part { "part" };
};

} // namespace corvant
