/*
 * Builds an EnvelopeComponent from a description node and carries values between it and the
 * controller. The update runs from the whole to the parts: stage count and global slots,
 * element-wide look, automatic parameter ids, the attributes of single stages, and last the
 * handles, so that later steps can replace or build on what earlier ones set. Attributes of a
 * stage carry its two-digit number in their names. Once the ids are bound,
 * updateComponentFromParameter brings controller values to the display, and the display callbacks
 * send edits and drag gestures back. Both directions convert between normalised and real values by
 * the same rule, which depends on the axis a parameter is bound to.
 */
#include "EnvelopeTypeHandler.h"

#include "CachedIdentifier.h"
#include "ColourManager.h"
#include "GUIPropertyIds.h"

#include "controller/Controller.h"
#include "gui/components/GUIHelpers.h"

#include <climits>

namespace corvant
{
namespace
{
using Env = EnvelopeComponent;

const juce::Identifier stageCountId { "stageCount" }, minStageCountId { "minStageCount" },
    stageCountVariableId { "stageCountVariable" }, stageCountEditableId { "stageCountEditable" }, autoIndexId { "autoIndex" },
    sustainStageId { "sustainStage" }, fixZoomWidthId { "fixZoomWidth" }, insetTopLeftId { "insetTopLeft" },
    insetBottomRightId { "insetBottomRight" }, showHandlesId { "showHandles" }, showHandleNumberId { "showHandleNumber" },
    showHandleValueTextId { "showHandleValueText" }, showMouseOverHandleValueTextId { "showMouseOverHandleValueText" },
    lastStageLevelIsAlwaysZeroId { "lastStageLevelIsAlwaysZero" };

// The attributes that bind the global slots, in slot order.
const juce::Identifier slotIds[Env::numSlots] = { "stageCountIndex",        "sustainLoopActiveIndex", "sustainLoopStartIndex",
                                                  "sustainIndex",           "releaseLoopActiveIndex", "releaseLoopStartIndex",
                                                  "zoomIndex" };

// The element-wide colours, in id order from EnvelopeComponent::tintColourId.
const char* const colourNames[] = { "tintColour",         "lineColour",            "startColour",           "endColour",
                                    "guideColour",        "handleLineColour",      "handleStartColour",     "handleEndColour",
                                    "slopeHandleLineColour", "slopeHandleStartColour", "slopeHandleEndColour", "handleTextColour",
                                    "valueTextColour",    "sustainLoopLineColour", "sustainLoopStartColour", "sustainLoopEndColour",
                                    "releaseLoopLineColour", "releaseLoopStartColour", "releaseLoopEndColour" };

// The place in this array is the state number handed to the component's colour setters, so the
// order must follow the handle states of EnvelopeComponent.
const char* const stateNames[Env::numHandleStates] = { "Normal", "Clicked", "Focussed", "Hovered", "Disabled" };

// Indexed by axis: rateAxis, levelAxis and slopeAxis pick their stem here, so the order must match
// those constants.
const char* const directionStems[3] = { "rate", "level", "slope" };

/** A per-stage attribute: the stem, then the stage in two digits ("rate03"), with a state name
    between them for per-state colours ("handleLineColourHovered03"), from the process-wide cache. */
const juce::Identifier& stageAttribute (const juce::String& stem, int stage, const char* state = "")
{
    return getCachedIdentifier (stem + state + juce::String::formatted ("%02i", stage));
}

juce::Point<float> readPair (const juce::var& value)
{
    // The text is read as a pair of integers and only then widened to float, the type the
    // component's setters take.
    return parseIntPair (value.toString()).toFloat();
}

int rateBehaviour (const juce::String& text)
{
    // "relative" needs no test of its own, since that word and any unknown one end in the last
    // branch. Levels have a different fallback, which is why the two parsers are separate.
    return text == "absolute" ? Env::absoluteBehaviour : text == "slave" ? Env::slaveBehaviour
                                                       : text == "limit" ? Env::limitBehaviour
                                                                         : Env::relativeBehaviour;
}

int levelBehaviour (const juce::String& text)
{
    // The counterpart for levels: here "absolute" and unknown words share the fallback, and
    // "relative" has to be named.
    return text == "relative" ? Env::relativeBehaviour : text == "slave" ? Env::slaveBehaviour
                                                       : text == "limit" ? Env::limitBehaviour
                                                                         : Env::absoluteBehaviour;
}

/** A count from the description, held to 0..maxStages. */
int readStageCount (const juce::ValueTree& node, const juce::Identifier& attribute, int fallback)
{
    // The lower limit matters because callers cast the result to size_t: -4 becomes 0 here instead
    // of a huge count. The upper limit keeps the loops over stages within maxStages.
    return juce::jlimit (0, Env::maxStages, (int) node.getProperty (attribute, fallback));
}

/** The six colours of one handle state carried from stage to stage. */
struct StateColours
{
    // applyHandles fills these by position from a braced list, so the order of the fields must
    // stay in step with the order of the getters there.
    juce::Colour line, start, end, slopeLine, slopeStart, slopeEnd;
};
} // namespace

EnvelopeTypeHandler::EnvelopeTypeHandler()
    : ComponentTypeHandler ("envelope")
{
    // Id and name are paired by position, here and again when the colours are applied, so a new
    // name belongs at the place its id has after tintColourId.
    for (int i = 0; i < (int) juce::numElementsInArray (colourNames); ++i)
    {
        const juce::String name (colourNames[i]);
        const auto stem = name.dropLastCharacters (6); // "Colour"
        // "tintColour" loses its six-letter ending and gives the id name
        // "EnvelopeComponent::tintColourId" and the label "Tint Colour". Inner capitals are not
        // split, so "lineColour" gives "Line Colour" but "handleLineColour" gives "HandleLine
        // Colour".
        addColourId (Env::tintColourId + i, "EnvelopeComponent::" + name + "Id", stem.substring (0, 1).toUpperCase() + stem.substring (1) + " Colour",
                     name);
    }
}

juce::Component* EnvelopeTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();

    // The component is constructed with the controller, so without one nothing is built and the
    // caller gets null.
    if (controller == nullptr)
        return nullptr;

    return addAndUpdate (std::make_unique<EnvelopeComponent> (controller), node, parent);
}

void EnvelopeTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* envelope = dynamic_cast<EnvelopeComponent*> (component);

    if (envelope == nullptr)
        return;

    const int part = node.getProperty (IDs::part, -1);
    // Bounds every per-stage step below. Without the attribute there are three stages; a count of
    // 0 skips all per-stage work.
    const int stageCount = readStageCount (node, stageCountId, 3);

    // A fixed sustain stage must be one of the stages.
    if (node.hasProperty (sustainStageId))
    {
        const float sustain = node.getProperty (sustainStageId);
        const int stage = Env::stageNumberOf (sustain);

        // With three stages, stages 0 to 2 pass. Any other value is dropped and the slot keeps
        // what the component had.
        if (stage >= 0 && stage < stageCount)
            envelope->setParameterValueAt (Env::sustainSlot, sustain);
    }

    const bool autoIndex = node.getProperty (autoIndexId, false);
    envelope->addListener (this);
    envelope->setNumStages ((size_t) stageCount);
    envelope->setStageCountVariable (node.getProperty (stageCountVariableId, false),
                                     (size_t) readStageCount (node, minStageCountId, 1));
    envelope->setStageCountEditable (node.getProperty (stageCountEditableId, true));

    // The slot number is also the place in slotIds, so the fourth attribute, "sustainIndex", binds
    // slot 3. The same id is stored in the envelope and registered, because updates arriving for
    // an id are matched against the ids the envelope holds.
    for (size_t slot = 0; slot < Env::numSlots; ++slot)
    {
        const int id = parseParameterIndex (node.getProperty (slotIds[slot]).toString(), part);
        envelope->setParameterIndexAt (slot, id);
        registerParameterComponent (*envelope, id);
    }

    envelope->setInsetTopLeft (readPair (node.getProperty (insetTopLeftId, "0,0")));
    envelope->setInsetBottomRight (readPair (node.getProperty (insetBottomRightId, "0,0")));
    envelope->setLineWidth (node.getProperty (IDs::lineWidth, 1.0f));
    envelope->setFont (node.hasProperty (IDs::font) ? getNamedFont (node.getProperty (IDs::font).toString()) : makeDefaultFont (13.0f));
    envelope->setShowHandles (node.getProperty (showHandlesId, true));
    envelope->setShowHandleNumber (node.getProperty (showHandleNumberId, false));
    envelope->setShowHandleValueText (node.getProperty (showHandleValueTextId, false));
    envelope->setShowMouseOverHandleValueText (node.getProperty (showMouseOverHandleValueTextId, true));
    envelope->setLastStageLevelIsAlwaysZero (node.getProperty (lastStageLevelIsAlwaysZeroId, false));
    envelope->setFixZoomWidth (node.getProperty (fixZoomWidthId, false));

    // In id order: the tint derives every colour before the later names override single ones.
    for (int i = 0; i < (int) juce::numElementsInArray (colourNames); ++i)
        if (const juce::Identifier name (colourNames[i]); node.hasProperty (name))
            envelope->setDisplayColour (Env::tintColourId + i, getNamedColour (node.getProperty (name).toString(), juce::Colour (0xff008000)));

    // Comes before applyStage, so that an attribute naming a single stage replaces the automatic
    // id or default. Reversed, the automatic values would overwrite the named ones.
    if (autoIndex && stageCount > 0)
        applyAutomaticIndices (*envelope, node, part, stageCount);

    for (int stage = 0; stage < stageCount; ++stage)
        applyStage (*envelope, node, part, stage, autoIndex);

    // Comes after the element-wide colours, because applyHandles reads its starting colours back
    // from the envelope.
    applyHandles (*envelope, node, stageCount);
}

// With rate00, level00 and slope00 at ids 10, 11 and 12, stage 01 gets 13, 14 and 15. Without a
// slope the stride is 2, so 10 and 11 are followed by 12 and 13. Only the slope decides the
// stride: a bound rate with an unbound level still moves on by 2.
void EnvelopeTypeHandler::applyAutomaticIndices (EnvelopeComponent& envelope, const juce::ValueTree& node, int part, int stageCount)
{
    // Rate, level and slope of consecutive stages take consecutive ids from those of stage 00.
    int bases[3];
    float defaults[3];

    for (int dir = 0; dir < 3; ++dir)
    {
        bases[dir] = parseParameterIndex (node.getProperty (stageAttribute (directionStems[dir], 0)).toString(), part);
        // Read once from the attributes of stage 00, such as "rateDefault00", and given to each
        // stage bound here. A later stage's own default attribute replaces it in applyStage.
        defaults[dir] = node.getProperty (stageAttribute (juce::String (directionStems[dir]) + "Default", 0), 0.0f);
    }

    const int stride = bases[Env::slopeAxis] != unboundId ? 3 : 2;

    for (int stage = 0; stage < stageCount; ++stage)
        for (int dir = 0; dir < 3; ++dir)
        {
            // Covers a direction that stage 00 leaves unbound as well as one whose ids have run
            // out. The slope is switched off here too, unlike in applyStage without automatic ids.
            if (bases[dir] == unboundId)
            {
                envelope.setStageDirectionEnabled ((size_t) stage, dir, false);
                continue;
            }

            envelope.setStageDirectionParameterIndex ((size_t) stage, dir, bases[dir]);
            envelope.setStageDirectionEnabled ((size_t) stage, dir, true);
            envelope.setStageDirectionDefault ((size_t) stage, dir, defaults[dir]);
            registerParameterComponent (envelope, bases[dir]);
            // The comparison comes before the addition, so the sum never reaches unboundId. With a
            // stride of 3, unboundId - 4 moves on to unboundId - 1, and the next step sets
            // unboundId, which disables the direction for the remaining stages.
            bases[dir] = bases[dir] < unboundId - stride ? bases[dir] + stride : unboundId;
        }
}

// Applies the attributes of one stage. An absent default leaves the present one, which may come
// from applyAutomaticIndices, while an absent binding is treated differently with and without
// autoIndex.
void EnvelopeTypeHandler::applyStage (EnvelopeComponent& envelope, const juce::ValueTree& node, int part, int stage, bool autoIndex)
{
    const auto s = (size_t) stage;

    for (int dir = 0; dir < 3; ++dir)
    {
        const auto& name = stageAttribute (juce::String (directionStems[dir]) + "Default", stage);

        if (node.hasProperty (name))
            envelope.setStageDirectionDefault (s, dir, node.getProperty (name));
    }

    // A named attribute binds and enables the direction in either mode. If it is absent and
    // autoIndex is set, nothing is touched, so the result of applyAutomaticIndices stands.
    const auto bind = [&] (int dir)
    {
        const auto& name = stageAttribute (directionStems[dir], stage);

        if (node.hasProperty (name))
        {
            const int id = parseParameterIndex (node.getProperty (name).toString(), part);
            envelope.setStageDirectionParameterIndex (s, dir, id);
            envelope.setStageDirectionEnabled (s, dir, true);
            registerParameterComponent (envelope, id);
        }
        else if (! autoIndex)
        {
            // An unbound slope is still drawn (and cannot be grabbed); rates and levels go.
            envelope.setStageDirectionEnabled (s, dir, dir == Env::slopeAxis);
        }
    };

    // Used for rate and level only; slopes have no behaviour, offset, bounds or guide attributes.
    // The axis stem completes the names, so "horizontal" at stage 3 reads "horizontalOffset03",
    // "horizontalBounds03" and "horizontalGuide03".
    const auto shape = [&] (int dir, const char* behaviourStem, int (*behaviour) (const juce::String&), const char* axisStem)
    {
        const auto attribute = [&] (const char* what) { return stageAttribute (juce::String (axisStem) + what, stage); };

        // An absent behaviour leaves the component's own setting, whereas offset, bounds and guide
        // are written at every update and return to 0, 1 and false when their attributes are gone.
        if (const auto& name = stageAttribute (behaviourStem, stage); node.hasProperty (name))
            envelope.setStageDirectionBehaviour (s, dir, behaviour (node.getProperty (name).toString()));

        envelope.setStageDirectionOffset (s, dir, node.getProperty (attribute ("Offset"), 0.0f));
        envelope.setStageDirectionBounds (s, dir, node.getProperty (attribute ("Bounds"), 1.0f));
        envelope.setStageDirectionGuide (s, dir, node.getProperty (attribute ("Guide"), false));
    };

    bind (Env::rateAxis);
    shape (Env::rateAxis, "horizontalBehaviour", rateBehaviour, "horizontal");
    bind (Env::levelAxis);
    shape (Env::levelAxis, "verticalBehaviour", levelBehaviour, "vertical");
    bind (Env::slopeAxis);
}

// If only handleRadius02 is given, as 4, stages 0 and 1 get the initial radius 2 and the stages
// from 2 on get 4. The carried values live outside the stage loop for that reason, and the stages
// must be visited in ascending order.
void EnvelopeTypeHandler::applyHandles (EnvelopeComponent& envelope, const juce::ValueTree& node, int stageCount)
{
    // Sizes, radii, angles, line widths and colours pass from each stage to the next until a
    // stage names its own.
    juce::Point<float> handleSize (20.0f, 20.0f), slopeHandleSize (20.0f, 20.0f);
    float handleRadius = 2.0f, handleAngle = 0.0f, handleLineWidth = 2.0f;
    float slopeHandleRadius = 6.0f, slopeHandleAngle = 0.0f, slopeHandleLineWidth = 2.0f;
    StateColours colours[Env::numHandleStates];

    // Taken before the loop writes any stage, so that handles without colour attributes keep the
    // colours the envelope reports for stage 0.
    for (int state = 0; state < Env::numHandleStates; ++state)
        colours[state] = { envelope.getStageHandleLineColour (0, state),      envelope.getStageHandleStartColour (0, state),
                           envelope.getStageHandleEndColour (0, state),       envelope.getStageSlopeHandleLineColour (0, state),
                           envelope.getStageSlopeHandleStartColour (0, state), envelope.getStageSlopeHandleEndColour (0, state) };

    for (int stage = 0; stage < stageCount; ++stage)
    {
        const auto s = (size_t) stage;

        // Overwrites the carried value only if this stage has the attribute. The setters after it
        // run regardless, which is how an inherited value reaches the stage.
        const auto carry = [&] (const char* stem, auto& value)
        {
            const auto& name = stageAttribute (stem, stage);

            if (! node.hasProperty (name))
                return;

            // The branch is chosen at compile time because the two kinds of value are not
            // assignable from each other: sizes are read as a pair, the rest as a single number.
            if constexpr (std::is_same_v<std::decay_t<decltype (value)>, juce::Point<float>>)
                value = readPair (node.getProperty (name));
            else
                value = (float) node.getProperty (name);
        };

        carry ("handleSize", handleSize);
        carry ("handleRadius", handleRadius);
        carry ("handleAngle", handleAngle);
        carry ("handleLineWidth", handleLineWidth);
        envelope.setStageHandleSize (s, handleSize);
        envelope.setStageHandleRadius (s, handleRadius);
        envelope.setStageHandleAngle (s, handleAngle);
        envelope.setStageHandleLineWidth (s, handleLineWidth);

        carry ("slopeHandleSize", slopeHandleSize);
        carry ("slopeHandleRadius", slopeHandleRadius);
        carry ("slopeHandleAngle", slopeHandleAngle);
        carry ("slopeHandleLineWidth", slopeHandleLineWidth);
        envelope.setStageSlopeHandleSize (s, slopeHandleSize);
        envelope.setStageSlopeHandleRadius (s, slopeHandleRadius);
        envelope.setStageSlopeHandleAngle (s, slopeHandleAngle);
        envelope.setStageSlopeHandleLineWidth (s, slopeHandleLineWidth);

        // Each state carries its colours separately: a colour named for "Hovered" at one stage
        // passes to "Hovered" at the next and leaves "Normal" alone.
        for (int state = 0; state < Env::numHandleStates; ++state)
        {
            // Must be a reference, since a colour replaced in a copy would be lost before the next
            // stage.
            auto& c = colours[state];

            // Only a registered colour name replaces the carried colour.
            const auto carryColour = [&] (const char* stem, juce::Colour& colour)
            {
                const auto text = node.getProperty (stageAttribute (stem, stage, stateNames[state])).toString();

                if (text.isNotEmpty() && ColourManager::getInstance()->contains (text))
                    colour = getNamedColour (text, colour);
            };

            carryColour ("handleLineColour", c.line);
            carryColour ("handleStartColour", c.start);
            carryColour ("handleEndColour", c.end);
            carryColour ("slopeHandleLineColour", c.slopeLine);
            carryColour ("slopeHandleStartColour", c.slopeStart);
            carryColour ("slopeHandleEndColour", c.slopeEnd);
            envelope.setStageHandleLineColour (s, state, c.line);
            envelope.setStageHandleStartColour (s, state, c.start);
            envelope.setStageHandleEndColour (s, state, c.end);
            envelope.setStageSlopeHandleLineColour (s, state, c.slopeLine);
            envelope.setStageSlopeHandleStartColour (s, state, c.slopeStart);
            envelope.setStageSlopeHandleEndColour (s, state, c.slopeEnd);
        }
    }
}

// Expects a normalised value. Without a controller, either passed in or the handler's own, there
// is nothing to convert with and the value goes to the envelope unchanged.
void EnvelopeTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                                        float value)
{
    auto* envelope = dynamic_cast<EnvelopeComponent*> (component);

    if (envelope == nullptr)
        return;

    if (controller == nullptr)
        controller = getController();

    // Null means that no stage direction holds the id, as for the global slots, so the value is
    // converted to real units.
    const auto* direction = envelope->findStageDirection (parameterId);

    // Rates and levels are shown normalised; slopes and the global slots in their own units.
    if ((direction != nullptr && direction->axis != Env::slopeAxis) || controller == nullptr)
        envelope->setParameterValue (parameterId, value);
    else
        envelope->setParameterValue (parameterId, controller->toRealValue (parameterId, value));
}

// The reverse of updateComponentFromParameter: rates and levels leave the display normalised
// already, slopes and global slots are normalised here. The two conditions must change together,
// or an edited value would come back to the display as a different one.
void EnvelopeTypeHandler::displayValueChanged (EnvelopeComponent* component, int parameterIndex, float value)
{
    auto* controller = getController();

    if (controller == nullptr)
        return;

    // A null component counts as having no direction, so its value is taken to be in real units.
    const auto* direction = component != nullptr ? component->findStageDirection (parameterIndex) : nullptr;

    if (direction == nullptr || direction->axis == Env::slopeAxis)
        value = controller->toNormalisedValue (parameterIndex, value);

    controller->setParameterValue (parameterIndex, value);
}

// Opens a gesture on the controller that displayDragEnded closes for the same id. Without a
// controller both do nothing.
void EnvelopeTypeHandler::displayDragStarted (int parameterIndex)
{
    if (auto* controller = getController())
        controller->beginParameterGesture (parameterIndex);
}

void EnvelopeTypeHandler::displayDragEnded (int parameterIndex)
{
    if (auto* controller = getController())
        controller->endParameterGesture (parameterIndex);
}

} // namespace corvant
