/*
 * Maps an element's attributes onto a GraphicDisplayComponent and passes values and gestures
 * between it and the controller. Derived handlers hand their own display to addDisplay, which
 * applies the node and then shows the present values of the bound parameters. An update works from
 * the whole display down to single stages, and handle looks pass from one stage to the next in
 * local variables. Parameter changes enter through updateComponentFromParameter, and edits leave
 * through the listener callbacks, which undo its choice between normalised and real values.
 */
#include "GraphicDisplayTypeHandler.h"

#include "CachedIdentifier.h"
#include "ColourManager.h"
#include "GeometricAttribute.h"
#include "controller/Controller.h"
#include "gui/components/GUIHelpers.h"

namespace corvant
{

namespace
{
struct DisplayColour
{
    int id;
    const char* attribute;
    const char* displayName;
};

const DisplayColour displayColours[] = {
    { GraphicDisplayComponent::tintColourId, "tintColour", "Tint Colour" },
    { GraphicDisplayComponent::lineColourId, "lineColour", "Line Colour" },
    { GraphicDisplayComponent::startColourId, "startColour", "Start Colour" },
    { GraphicDisplayComponent::endColourId, "endColour", "End Colour" },
    { GraphicDisplayComponent::guideColourId, "guideColour", "Guide Colour" },
    { GraphicDisplayComponent::handleLineColourId, "handleLineColour", "Handle Line Colour" },
    { GraphicDisplayComponent::handleStartColourId, "handleStartColour", "Handle Start Colour" },
    { GraphicDisplayComponent::handleEndColourId, "handleEndColour", "Handle End Colour" },
    { GraphicDisplayComponent::slopeHandleLineColourId, "slopeHandleLineColour", "Slope Handle Line Colour" },
    { GraphicDisplayComponent::slopeHandleStartColourId, "slopeHandleStartColour", "Slope Handle Start Colour" },
    { GraphicDisplayComponent::slopeHandleEndColourId, "slopeHandleEndColour", "Slope Handle End Colour" },
    { GraphicDisplayComponent::handleTextColourId, "handleTextColour", "Handle Text Colour" },
    { GraphicDisplayComponent::valueTextColourId, "valueTextColour", "Value Text Colour" },
};

/** Sizes, radii, widths and insets in pixels, bounded so that they can be painted. */
float readLength (const juce::ValueTree& node, const juce::Identifier& name, float fallback)
{
    return (float) GeometricAttribute::readLength (node, name, fallback);
}

juce::Point<float> readLengths (const juce::ValueTree& node, const juce::Identifier& name, juce::Point<float> fallback)
{
    return GeometricAttribute::readLengthPair (node, name, fallback);
}

// For values that are not pixel lengths, such as angles and the y range: they must be finite but
// are not bounded. A value that is not finite gives the fallback, text without a number gives 0.
float readFloat (const juce::ValueTree& node, const juce::Identifier& name, float fallback)
{
    const float v = (float) (double) node.getProperty (name, fallback);
    return std::isfinite (v) ? v : fallback;
}

// The two directions differ only in what unknown text means, so the caller passes that as other:
// relative for horizontal, absolute for vertical.
int parseBehaviour (const juce::String& text, int other)
{
    if (text == "relative") return GraphicDisplayComponent::relative;
    if (text == "absolute") return GraphicDisplayComponent::absolute;
    if (text == "slave") return GraphicDisplayComponent::slave;
    if (text == "limit") return GraphicDisplayComponent::limit;
    return other;
}
} // namespace

GraphicDisplayTypeHandler::GraphicDisplayTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
    // The row's attribute yields the full id name, so endColour is registered as
    // GraphicDisplayComponent::endColourId.
    for (auto& c : displayColours)
        addColourId (c.id, juce::String ("GraphicDisplayComponent::") + c.attribute + "Id", c.displayName, c.attribute);
}

// The position is the state number, and the exact spelling becomes part of attribute names, so a
// change here alters which attributes are recognised. Each handle state needs an entry, since
// StringArray returns an empty string past its end.
const juce::StringArray& GraphicDisplayTypeHandler::getStateNames()
{
    static const juce::StringArray names { "Normal", "Clicked", "Focussed", "Hovered", "Disabled" };
    return names;
}

// Two digits with a leading zero: xIndex gives xIndex03 for stage 3 and xIndex12 for stage 12.
const juce::Identifier& GraphicDisplayTypeHandler::stageAttribute (const juce::String& stem, int stage)
{
    return getCachedIdentifier (stem + juce::String::formatted ("%02i", stage));
}

// The state goes between stem and number: handleLineColour, state 1 and stage 2 give
// handleLineColourClicked02.
const juce::Identifier& GraphicDisplayTypeHandler::stateStageAttribute (const juce::String& stem, int state, int stage)
{
    return getCachedIdentifier (stem + getStateNames()[state] + juce::String::formatted ("%02i", stage));
}

juce::Component* GraphicDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<GraphicDisplayComponent> (getController()), node, parent);
}

juce::Component* GraphicDisplayTypeHandler::addDisplay (std::unique_ptr<GraphicDisplayComponent> display, const juce::ValueTree& node,
                                                        juce::Component* parent)
{
    auto* controller = getController();

    if (controller == nullptr)
        return nullptr;

    auto* component = addAndUpdate (std::move (display), node, parent);

    // A new display shows the values as they are; later changes come through the editor cache.
    if (auto* made = dynamic_cast<GraphicDisplayComponent*> (component))
        for (int id : made->getBoundParameterIndices())
            updateComponentFromParameter (made, controller, id, controller->getParameterValue (id));

    return component;
}

// Parses the attribute and registers the display for the resulting parameter, but leaves storing
// the index to the caller. An absent attribute gives unboundId and registers nothing.
int GraphicDisplayTypeHandler::bindIndex (GraphicDisplayComponent& display, const juce::ValueTree& node, const juce::Identifier& attribute,
                                          int partNumber)
{
    if (! node.hasProperty (attribute))
        return unboundId;

    const int id = parseParameterIndex (node[attribute].toString(), partNumber);
    registerParameterComponent (display, id);
    return id;
}

// An absent attribute leaves the position's index alone; bindIndex would return unboundId and
// overwrite it, which is why the check is repeated here.
void GraphicDisplayTypeHandler::bindPositions (GraphicDisplayComponent& display, const juce::ValueTree& node,
                                               std::initializer_list<PositionBinding> bindings, int partNumber)
{
    for (auto& b : bindings)
        if (node.hasProperty (b.attribute))
            display.setParameterIndexAt (b.position, bindIndex (display, node, b.attribute, partNumber));
}

size_t GraphicDisplayTypeHandler::readStageCount (const juce::ValueTree& node, const juce::Identifier& attribute, int fallback)
{
    // The limits apply before the cast, because a negative count turned into size_t would be huge:
    // -1 gives 0 stages, not the largest value.
    return (size_t) juce::jlimit (0, GraphicDisplayComponent::maxStages, (int) node.getProperty (attribute, fallback));
}

// Order matters in three places: the stage count comes before anything that addresses a stage, the
// element-wide handle settings before the per-stage ones that replace them, and the stages run
// from 0 upwards because of the carried values.
void GraphicDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* display = dynamic_cast<GraphicDisplayComponent*> (component);

    if (display == nullptr)
        return;

    const size_t count = readStageCount (node, stageCount, 3);
    const int partNumber = node.getProperty (part, -1);
    const bool automatic = node.getProperty (autoIndex, false);
    const bool editStateColours = node.getProperty (useEditStateColours, false);

    display->addListener (this);
    display->setNumStages (count);

    display->setLineWidth (readLength (node, lineWidth, 2.0f));
    display->setHandleSize (readLengths (node, handleSize, { 4.0f, 4.0f }));
    display->setHandleRadius (readLength (node, handleRadius, 4.0f));
    display->setHandleAngle (readFloat (node, handleAngle, 0.0f));
    display->setSmoothThreshold (readFloat (node, smoothThreshold, 0.0f));

    // These limits have no default here: an absent attribute keeps the display's own, and 1, 0 and
    // 0 serve only for values that are not finite.
    if (node.hasProperty (yMax)) display->setYMax (readFloat (node, yMax, 1.0f));
    if (node.hasProperty (yMin)) display->setYMin (readFloat (node, yMin, 0.0f));
    if (node.hasProperty (yCenter)) display->setYCenter (readFloat (node, yCenter, 0.0f));

    display->setInsetTopLeft (readLengths (node, insetTopLeft, {}));
    display->setInsetBottomRight (readLengths (node, insetBottomRight, {}));
    display->setShowHandles (node.getProperty (showHandles, true));
    display->setShowHandleNumber (node.getProperty (showHandleNumber, false));
    display->setShowHandleValueText (node.getProperty (showHandleValueText, false));
    display->setShowMouseOverHandleValueText (node.getProperty (showMouseOverHandleValueText, true));
    display->setFont (node.hasProperty (font) ? getNamedFont (node[font].toString()) : makeDefaultFont (13.0f));

    // Absent colours stay as they are; an unresolved name gives the opaque green 0xff008000.
    for (auto& c : displayColours)
        if (const juce::Identifier attribute (c.attribute); node.hasProperty (attribute))
            display->setDisplayColour (c.id, getNamedColour (node[attribute].toString(), juce::Colour (0xff008000)));

    display->setUseEditStateColours (editStateColours);

    // carried from stage to stage within this update
    juce::Point<float> size { 20.0f, 20.0f }, slopeSize { 20.0f, 20.0f };
    // A stage without its own attribute takes over the last value in force, and these apply until
    // a first attribute appears. handleRadius01 at 6 gives stage 0 a radius of 2 and stages 1 and
    // up a radius of 6.
    float radius = 2.0f, angle = 0.0f, width = 2.0f, slopeRadius = 6.0f, slopeAngle = 0.0f, slopeWidth = 2.0f;
    static const char* const colourStems[] = { "handleLineColour", "handleStartColour", "handleEndColour",
                                               "slopeHandleLineColour", "slopeHandleStartColour", "slopeHandleEndColour" };
    // One colour for each stem and state, kept as the fallback for a later colour name that cannot
    // be resolved. They start as transparent black, JUCE's default colour.
    juce::Colour carried[6][GraphicDisplayComponent::numHandleStates] {};

    for (int n = 0; n < (int) count; ++n)
    {
        const auto s = (size_t) n;

        for (int dir = 0; dir < 3; ++dir)
            if (const auto& name = stageAttribute (dir == 0 ? "xDefault" : dir == 1 ? "yDefault" : "sDefault", n); node.hasProperty (name))
                display->setStageDirectionDefault (s, dir, readFloat (node, name, 0.0f));

        // bindIndex registers the parameter; this stores it and enables the direction. Without an
        // attribute the stored index is not touched, and with autoIndex the enabled state is not
        // touched either.
        auto bindDirection = [&] (const char* stem, int dir)
        {
            const auto& name = stageAttribute (stem, n);

            if (node.hasProperty (name))
            {
                display->setStageDirectionParameterIndex (s, dir, bindIndex (*display, node, name, partNumber));
                display->setStageDirectionEnabled (s, dir, true);
            }
            else if (! automatic)
            {
                display->setStageDirectionEnabled (s, dir, dir == 2); // a slope stays enabled
            }
        };

        // otherBehaviour is for unknown text only; without the attribute the behaviour stays.
        // Offset, bounds and guide are set each time, to 0, 1 and off when absent.
        auto directionSettings = [&] (const char* prefix, int dir, int otherBehaviour)
        {
            // A String, so that + joins text: horizontal and Offset give horizontalOffset02 for
            // stage 2. Two plain character pointers could not be added.
            const juce::String p (prefix);

            if (const auto& name = stageAttribute (p + "Behaviour", n); node.hasProperty (name))
                display->setStageDirectionBehaviour (s, dir, parseBehaviour (node[name].toString(), otherBehaviour));

            display->setStageDirectionOffset (s, dir, readFloat (node, stageAttribute (p + "Offset", n), 0.0f));
            display->setStageDirectionBounds (s, dir, readFloat (node, stageAttribute (p + "Bounds", n), 1.0f));
            display->setStageDirectionGuide (s, dir, node.getProperty (stageAttribute (p + "Guide", n), false));
        };

        bindDirection ("xIndex", 0);
        directionSettings ("horizontal", 0, GraphicDisplayComponent::relative);
        bindDirection ("yIndex", 1);
        directionSettings ("vertical", 1, GraphicDisplayComponent::absolute);
        // The slope is bound like the others but has no behaviour, offset, bounds or guide
        // attributes.
        bindDirection ("sIndex", 2);

        size = readLengths (node, stageAttribute ("handleSize", n), size);

        radius = readLength (node, stageAttribute ("handleRadius", n), radius);
        angle = readFloat (node, stageAttribute ("handleAngle", n), angle);
        width = readLength (node, stageAttribute ("handleLineWidth", n), width);
        display->setStageHandleSize (s, size);
        display->setStageHandleRadius (s, radius);
        display->setStageHandleAngle (s, angle);
        display->setStageHandleLineWidth (s, width);

        slopeSize = readLengths (node, stageAttribute ("slopeHandleSize", n), slopeSize);

        slopeRadius = readLength (node, stageAttribute ("slopeHandleRadius", n), slopeRadius);
        slopeAngle = readFloat (node, stageAttribute ("slopeHandleAngle", n), slopeAngle);
        slopeWidth = readLength (node, stageAttribute ("slopeHandleLineWidth", n), slopeWidth);
        display->setStageSlopeHandleSize (s, slopeSize);
        display->setStageSlopeHandleRadius (s, slopeRadius);
        display->setStageSlopeHandleAngle (s, slopeAngle);
        display->setStageSlopeHandleLineWidth (s, slopeWidth);

        display->setStageHandleText (s, node.getProperty (stageAttribute ("handleText", n), "").toString());
        display->setStageSlopeHandleText (s, node.getProperty (stageAttribute ("slopeHandleText", n), "").toString());

        for (int state = 0; state < GraphicDisplayComponent::numHandleStates; ++state)
        {
            for (int c = 0; c < 6; ++c)
            {
                const auto& name = stateStageAttribute (colourStems[c], state, n);

                if (! node.hasProperty (name))
                    continue;

                // The earlier colour is the fallback and the result is stored again: if
                // handleLineColourNormal00 gives red and the name in handleLineColourNormal01 is
                // unknown, stage 1 becomes red too. A stage without the attribute was skipped
                // above and keeps the display's colour.
                carried[c][state] = ColourManager::getInstance()->getColour (node[name].toString(), carried[c][state]);
                const auto colour = carried[c][state];

                // The cases follow the order of colourStems; a stem added or moved there needs the
                // same change here.
                switch (c)
                {
                    case 0: display->setStageHandleLineColour (s, state, colour); break;
                    case 1: display->setStageHandleStartColour (s, state, colour); break;
                    case 2: display->setStageHandleEndColour (s, state, colour); break;
                    case 3: display->setStageSlopeHandleLineColour (s, state, colour); break;
                    case 4: display->setStageSlopeHandleStartColour (s, state, colour); break;
                    default: display->setStageSlopeHandleEndColour (s, state, colour); break;
                }
            }
        }
    }
}

void GraphicDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                                              float value)
{
    auto* display = dynamic_cast<GraphicDisplayComponent*> (component);

    if (display == nullptr)
        return;

    // x and y take the normalised value as it comes, even without a controller. Slopes and
    // parameters outside the stages need the real value, which is read from the controller: a
    // normalised 0.25 in a linear range of 0 to 8 is shown as 2.
    if (auto* dir = display->findStageDirection (parameterId); dir != nullptr && dir->axis != GraphicDisplayComponent::slope)
        display->setParameterValue (parameterId, value);
    else if (controller != nullptr)
        display->setParameterValue (parameterId, controller->getParameterRealValue (parameterId));
}

void GraphicDisplayTypeHandler::displayValueChanged (GraphicDisplayComponent* display, int parameterIndex, float value)
{
    auto* controller = getController();

    if (controller == nullptr || display == nullptr)
        return;

    auto* dir = display->findStageDirection (parameterIndex);

    // The way back: a real 2 in a linear range of 0 to 8 goes out as 0.25, while x and y are sent
    // unchanged.
    if (dir == nullptr || dir->axis == GraphicDisplayComponent::slope)
        value = controller->toNormalisedValue (parameterIndex, value);

    controller->setParameterValue (parameterIndex, value);
}

// Only the parameter index is passed on, so the display argument stays unnamed. The end of a drag
// takes the same route, and without a controller both are ignored.
void GraphicDisplayTypeHandler::displayDragStarted (GraphicDisplayComponent*, int parameterIndex)
{
    if (auto* controller = getController())
        controller->beginParameterGesture (parameterIndex);
}

void GraphicDisplayTypeHandler::displayDragEnded (GraphicDisplayComponent*, int parameterIndex)
{
    if (auto* controller = getController())
        controller->endParameterGesture (parameterIndex);
}

} // namespace corvant
