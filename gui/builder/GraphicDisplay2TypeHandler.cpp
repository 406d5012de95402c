/*
 * Turns an element's attributes into the settings, parameter bindings and colours of a
 * GraphicDisplayComponent2, and carries values between that display and the controller in both
 * directions. Creation goes through addDisplay, which applies the node first and then pulls the
 * current values of the bound parameters. The update makes the element-wide settings, then calls
 * applyStage in rising stage order with one StageCarry, so that later stages can inherit from
 * earlier ones. Edits come back through the listener methods. Both value paths must use the same
 * form for a parameter.
 */
#include "GraphicDisplay2TypeHandler.h"

#include "GraphicDisplayTypeHandler.h"
#include "controller/Controller.h"
#include "gui/components/GUIHelpers.h"

#include <cmath>

namespace corvant
{

namespace
{
using Display = GraphicDisplayComponent2;

struct DisplayColour
{
    int id;
    const char* attribute;
    const char* displayName;
};

// The constructor registers these rows in this order, tint first. Handle colours are left out
// because applyStage sets them per stage and state.
const DisplayColour displayColours[] = {
    { Display::tintColourId, "tintColour", "Tint Colour" },
    { Display::lineColourId, "lineColour", "Line Colour" },
    { Display::startColourId, "startColour", "Start Colour" },
    { Display::endColourId, "endColour", "End Colour" },
    { Display::guideColourId, "guideColour", "Guide Colour" },
    { Display::valueTextColourId, "valueTextColour", "Tint Colour" },
};

// The position in these two arrays is the axis number: 0 for x, 1 for y, 2 for the slope.
// StageCarry's arrays and the setStageDirection calls use the same numbering.
const char* const indexStems[] = { "xIndex", "yIndex", "sIndex" };
const char* const defaultStems[] = { "xDefault", "yDefault", "sDefault" };
// The order must match that of the handle colour ids, since applyStage adds the position here to
// the first id: position 2, handleEndColour, is handleLineColourId + 2. The slope stems follow the
// same rule from slopeHandleLineColourId.
const char* const handleColourStems[] = { "handleLineColour", "handleStartColour", "handleEndColour", "handleTextColour" };
const char* const slopeHandleColourStems[] = { "slopeHandleLineColour", "slopeHandleStartColour", "slopeHandleEndColour",
                                               "slopeHandleTextColour" };

juce::Point<float> readPair (const juce::ValueTree& node, const juce::Identifier& name, juce::Point<float> fallback)
{
    if (! node.hasProperty (name))
        return fallback;

    return parseIntPair (node[name].toString()).toFloat();
}

// An infinite or not-a-number result gives the fallback, which for handle values is the previous
// stage's value. Text without a number converts to 0 and stays 0.
float readFloat (const juce::ValueTree& node, const juce::Identifier& name, float fallback)
{
    const float v = (float) (double) node.getProperty (name, fallback);
    return std::isfinite (v) ? v : fallback;
}

// The match is exact and case-sensitive, and unknown text means relative. The caller tests for the
// attribute first, so an absent one does not come here.
int horizontalBehaviour (const juce::String& text)
{
    if (text == "absolute") return Display::absolute;
    if (text == "abslimit") return Display::abslimit;
    if (text == "slave") return Display::slave;
    if (text == "limit") return Display::limit;
    return Display::relative;
}

// Takes the same words as the horizontal direction, but unknown text means absolute.
int verticalBehaviour (const juce::String& text)
{
    if (text == "relative") return Display::relative;
    if (text == "slave") return Display::slave;
    if (text == "limit") return Display::limit;
    if (text == "abslimit") return Display::abslimit;
    return Display::absolute;
}

const juce::Identifier& stageAttribute (const char* stem, int stage)
{
    return GraphicDisplayTypeHandler::stageAttribute (stem, stage);
}
} // namespace

/** What one update carries from stage to stage. */
struct GraphicDisplay2TypeHandler::StageCarry
{
    // Starting values, in force until a stage attribute replaces them from its stage onwards.
    juce::Point<float> size { 20.0f, 20.0f }, slopeSize { 20.0f, 20.0f };
    float radius = 2.0f, angle = 0.0f, width = 2.0f, slopeRadius = 6.0f, slopeAngle = 0.0f, slopeWidth = 2.0f;
    // The index each axis would take at the current stage; unboundId means none.
    int running[3] = { unboundId, unboundId, unboundId }; // x, y, slope
    float defaults[3] = {};
    bool automatic = false, autoColours = false;
    int increment = 0, part = -1, block = unboundId;
};

GraphicDisplay2TypeHandler::GraphicDisplay2TypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
    // The attribute name also forms the registered id name: lineColour becomes
    // GraphicDisplayComponent2::lineColourId.
    for (auto& c : displayColours)
        addColourId (c.id, juce::String ("GraphicDisplayComponent2::") + c.attribute + "Id", c.displayName, c.attribute);
}

juce::Component* GraphicDisplay2TypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<GraphicDisplayComponent2> (getController()), node, parent);
}

juce::Component* GraphicDisplay2TypeHandler::addDisplay (std::unique_ptr<GraphicDisplayComponent2> display, const juce::ValueTree& node,
                                                         juce::Component* parent)
{
    auto* controller = getController();

    // Ownership leaves the unique_ptr only once a controller is known; on this early return the
    // unique_ptr still deletes the display.
    if (controller == nullptr)
        return nullptr;

    auto* made = display.release();

    if (parent != nullptr)
        parent->addChildComponent (made);

    // A virtual call, so a derived handler's bindings are in place before the values are fetched
    // below.
    updateComponentFromState (made, node);

    // A new display shows the values as they are; later changes come through the editor cache.
    if (const int block = made->getBlockParameterIndex(); block != unboundId)
        updateComponentFromParameter (made, controller, block, controller->getParameterValue (block));

    for (int id : made->getBoundParameterIndices())
        updateComponentFromParameter (made, controller, id, controller->getParameterValue (id));

    return made;
}

void GraphicDisplay2TypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* display = dynamic_cast<GraphicDisplayComponent2*> (component);

    if (display == nullptr)
        return;

    // a negative count gives no stages, a huge one the most a display holds
    const int count = juce::jlimit (0, (int) Display::maxStages, (int) node.getProperty (stageCount, 0));
    StageCarry carry;
    carry.part = node.getProperty (part, -1);
    const bool editStateColours = node.getProperty (useEditStateColours, false);

    display->addListener (this);
    display->setNumStages ((size_t) count);

    display->setLineWidth (readFloat (node, lineWidth, 2.0f));
    display->setShowHandles (node.getProperty (showHandles, true));
    display->setStageHandleSize (Display::allStages, readPair (node, handleSize, { 4.0f, 4.0f }));
    display->setStageHandleRadius (Display::allStages, readFloat (node, handleRadius, 4.0f));
    display->setStageHandleAngle (Display::allStages, readFloat (node, handleAngle, 0.0f));
    display->setSmoothThreshold (readFloat (node, smoothThreshold, 0.0f));

    // Without the attribute the display keeps its own limit, unlike the settings above, which
    // return to their defaults.
    if (node.hasProperty (yMax)) display->setYMax (readFloat (node, yMax, 1.0f));
    if (node.hasProperty (yMin)) display->setYMin (readFloat (node, yMin, 0.0f));
    if (node.hasProperty (yCenter)) display->setYCenter (readFloat (node, yCenter, 0.0f));

    display->setInsetTopLeft (readPair (node, insetTopLeft, {}));
    display->setInsetBottomRight (readPair (node, insetBottomRight, {}));
    display->setShowHandleNumber (node.getProperty (showHandleNumber, false));
    display->setShowHandleValueText (node.getProperty (showHandleValueText, false));
    display->setShowMouseOverHandleValueText (node.getProperty (showMouseOverHandleValueText, true));
    display->setFont (node.hasProperty (font) ? getNamedFont (node[font].toString()) : makeDefaultFont (13.0f));

    // The tint comes first, so colour attributes after it replace what it derives.
    applyColours (*display, node);

    for (auto& entry : getColourIds())
        if (node.hasProperty (entry.attribute))
            display->setDisplayColour (entry.colourId, getNamedColour (node[entry.attribute].toString(), juce::Colours::white));

    display->setUseEditStateColours (editStateColours);

    carry.block = bindIndexProperty (*display, node, blockIndex);

    // Drops a binding left in the component's properties by an earlier node that had a block.
    if (carry.block == unboundId)
        display->getProperties().remove (blockIndex);

    carry.automatic = node.getProperty (autoIndex, false);
    carry.increment = node.getProperty (autoIndexInc, 0);


    // Stage 0 seeds the counting and the defaults. A stage without its own default gets stage 0's
    // and not its neighbour's: with yDefault00 at 0.5 and yDefault01 at 0.8, stage 2 gets 0.5.
    for (int axis = 0; axis < 3; ++axis)
    {
        carry.running[axis] = parseParameterIndex (node.getProperty (stageAttribute (indexStems[axis], 0)).toString(), carry.part);
        carry.defaults[axis] = readFloat (node, stageAttribute (defaultStems[axis], 0), 0.0f);
    }

    // With no increment given, a stage's parameters are taken to lie side by side. Ids 10, 11 and
    // 12 for x, y and slope give 3, so stage 1 uses 13, 14 and 15; without a slope the step is 2.
    // If x or y is unbound the step stays 0 and the indices repeat.
    if (carry.automatic && carry.increment == 0 && carry.running[0] != unboundId && carry.running[1] != unboundId)
        carry.increment = carry.running[2] != unboundId ? 3 : 2;

    carry.autoColours = node.getProperty (autoHandleColour, false);

    // Rising order matters: each stage reads what the one before left in carry, and may copy
    // colours from stage 0.
    for (int n = 0; n < count; ++n)
        applyStage (*display, node, n, carry);
}

void GraphicDisplay2TypeHandler::applyStage (GraphicDisplayComponent2& display, const juce::ValueTree& node, int n, StageCarry& carry)
{
    const auto s = (size_t) n;

    for (int axis = 0; axis < 3; ++axis)
        display.setStageDirectionDefault (s, axis, readFloat (node, stageAttribute (defaultStems[axis], n), carry.defaults[axis]));

    if (carry.block == unboundId)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            int& r = carry.running[axis];

            // An explicit index also restarts the count: xIndex03 at id 40 with an increment of 2
            // gives stage 4 id 42. Without autoIndex a missing index unbinds the axis.
            if (const auto& name = stageAttribute (indexStems[axis], n); node.hasProperty (name))
                r = parseParameterIndex (node[name].toString(), carry.part);
            else if (! carry.automatic)
                r = unboundId;

            display.setStageDirectionParameterIndex (s, axis, r);

            if (r == unboundId)
            {
                display.setStageDirectionEnabled (s, axis, false);
            }
            else
            {
                display.setStageDirectionEnabled (s, axis, true);
                registerParameterComponent (display, r);
            }
        }

        // Runs after this stage is bound, to prepare the next. The limit keeps the sum below
        // unboundId; an index that would reach it stays where it is. The slope moves only with an
        // increment of 3, and unboundId - 4 is the same limit with 3 filled in.
        if (carry.automatic)
        {
            // unbound indexes stay unbound rather than counting on from INT_MAX
            for (int axis = 0; axis < 2; ++axis)
                if (carry.running[axis] != unboundId && carry.running[axis] <= unboundId - 1 - carry.increment)
                    carry.running[axis] += carry.increment;

            if (carry.increment == 3 && carry.running[2] != unboundId && carry.running[2] <= unboundId - 4)
                carry.running[2] += 3;
        }
    }
    else
    {
        // the whole curve travels in the block
        for (int axis = 0; axis < 3; ++axis)
        {
            // The axes have no parameters of their own here but stay enabled, since their values
            // arrive through setBlockData.
            display.setStageDirectionParameterIndex (s, axis, unboundId);
            display.setStageDirectionEnabled (s, axis, true);
        }
    }

    // An absent behaviour leaves the display's own, whereas offset, bounds and guide go back to 0,
    // 1 and off when absent. None of them is carried on to the next stage.
    if (const auto& name = stageAttribute ("horizontalBehaviour", n); node.hasProperty (name))
        display.setStageDirectionBehaviour (s, Display::horizontal, horizontalBehaviour (node[name].toString()));

    display.setStageDirectionOffset (s, Display::horizontal, readFloat (node, stageAttribute ("horizontalOffset", n), 0.0f));
    display.setStageDirectionBounds (s, Display::horizontal, readFloat (node, stageAttribute ("horizontalBounds", n), 1.0f));
    display.setStageDirectionGuide (s, Display::horizontal, node.getProperty (stageAttribute ("horizontalGuide", n), false));

    if (const auto& name = stageAttribute ("verticalBehaviour", n); node.hasProperty (name))
        display.setStageDirectionBehaviour (s, Display::vertical, verticalBehaviour (node[name].toString()));

    display.setStageDirectionOffset (s, Display::vertical, readFloat (node, stageAttribute ("verticalOffset", n), 0.0f));
    display.setStageDirectionBounds (s, Display::vertical, readFloat (node, stageAttribute ("verticalBounds", n), 1.0f));
    display.setStageDirectionGuide (s, Display::vertical, node.getProperty (stageAttribute ("verticalGuide", n), false));

    // Handle looks carry on: handleRadius00 at 5 and handleRadius03 at 8 give stages 0 to 2 a
    // radius of 5 and stages from 3 on a radius of 8.
    carry.size = readPair (node, stageAttribute ("handleSize", n), carry.size);
    carry.radius = readFloat (node, stageAttribute ("handleRadius", n), carry.radius);
    carry.angle = readFloat (node, stageAttribute ("handleAngle", n), carry.angle);
    carry.width = readFloat (node, stageAttribute ("handleLineWidth", n), carry.width);
    display.setStageHandleSize (s, carry.size);
    display.setStageHandleRadius (s, carry.radius);
    display.setStageHandleAngle (s, carry.angle);
    display.setStageHandleLineWidth (s, carry.width);

    carry.slopeSize = readPair (node, stageAttribute ("slopeHandleSize", n), carry.slopeSize);
    carry.slopeRadius = readFloat (node, stageAttribute ("slopeHandleRadius", n), carry.slopeRadius);
    carry.slopeAngle = readFloat (node, stageAttribute ("slopeHandleAngle", n), carry.slopeAngle);
    carry.slopeWidth = readFloat (node, stageAttribute ("slopeHandleLineWidth", n), carry.slopeWidth);
    display.setStageSlopeHandleSize (s, carry.slopeSize);
    display.setStageSlopeHandleRadius (s, carry.slopeRadius);
    display.setStageSlopeHandleAngle (s, carry.slopeAngle);
    display.setStageSlopeHandleLineWidth (s, carry.slopeWidth);

    // A missing text keeps the one the display already has.
    display.setStageHandleText (s, node.getProperty (stageAttribute ("handleText", n), display.getStageHandleText (s)).toString());
    display.setStageSlopeHandleText (s, node.getProperty (stageAttribute ("slopeHandleText", n), display.getStageSlopeHandleText (s)).toString());

    // per-state colours: a name the colour registry lacks, or none with autoHandleColour, gives stage 0's
    for (bool slopeHandle : { false, true })
    {
        const auto* stems = slopeHandle ? slopeHandleColourStems : handleColourStems;
        const int firstId = slopeHandle ? Display::slopeHandleLineColourId : Display::handleLineColourId;
        // Reads back what the display holds, so stage 0 must be done before the other stages. For
        // stage 0 itself it returns the current colour, which autoHandleColour then sets again
        // unchanged.
        auto stageZeroColour = [&] (int id, int state)
        { return slopeHandle ? display.getStageSlopeHandleColour (0, id, state) : display.getStageHandleColour (0, id, state); };

        for (int state = 0; state < Display::numHandleStates; ++state)
        {
            for (int kind = 0; kind < 4; ++kind)
            {
                const int id = firstId + kind;
                const auto& name = GraphicDisplayTypeHandler::stateStageAttribute (stems[kind], state, n);

                if (! node.hasProperty (name) && ! carry.autoColours)
                    continue;

                const auto colour = node.hasProperty (name) ? getNamedColour (node[name].toString(), stageZeroColour (id, state))
                                                            : stageZeroColour (id, state);

                if (slopeHandle)
                    display.setStageSlopeHandleColour (s, id, state, colour);
                else
                    display.setStageHandleColour (s, id, state, colour);
            }
        }
    }
}

void GraphicDisplay2TypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                                               float value)
{
    auto* display = dynamic_cast<GraphicDisplayComponent2*> (component);

    // The unboundId test matters below: a display without a block has that as its block index, so
    // an unbound id would be taken for the block.
    if (display == nullptr || controller == nullptr || parameterId == unboundId)
        return;

    // A block ignores value and takes the whole curve. Slopes ignore it too: with a linear range
    // of -5 to 5, a normalised 0.75 is shown as 2.5.
    if (parameterId == display->getBlockParameterIndex())
        display->setBlockData (controller->getParameterMemoryBlock (parameterId));
    else if (auto* dir = display->findStageDirection (parameterId); dir != nullptr && dir->axis != Display::slope)
        display->setParameterValue (parameterId, value);
    else
        display->setParameterValue (parameterId, controller->getParameterRealValue (parameterId));
}

void GraphicDisplay2TypeHandler::displayValueChanged (GraphicDisplayComponent2* display, int parameterIndex, float value)
{
    auto* controller = getController();

    if (controller == nullptr || display == nullptr || parameterIndex == unboundId)
        return;

    if (parameterIndex == display->getBlockParameterIndex())
    {
        controller->setParameterMemoryBlock (parameterIndex, display->getBlockData());
        return;
    }

    auto* dir = display->findStageDirection (parameterIndex);

    // Reverses the choice made in updateComponentFromParameter. x and y are normalised already; a
    // slope of 2.5 in a linear range of -5 to 5 becomes 0.75.
    if (dir == nullptr || dir->axis == Display::slope)
        value = controller->toNormalisedValue (parameterIndex, value);

    controller->setParameterValue (parameterIndex, value);
}

// Tells the controller that a drag begins, as displayDragEnded does for its end; without a
// controller both are dropped.
void GraphicDisplay2TypeHandler::displayDragStarted (int parameterIndex)
{
    if (auto* controller = getController())
        controller->beginParameterGesture (parameterIndex);
}

void GraphicDisplay2TypeHandler::displayDragEnded (int parameterIndex)
{
    if (auto* controller = getController())
        controller->endParameterGesture (parameterIndex);
}

} // namespace corvant
