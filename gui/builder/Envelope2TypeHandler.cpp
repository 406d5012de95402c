/*
 * Builds an EnvelopeComponent2 from a description node and copies the node's attributes onto it.
 * Creation goes through addDisplay; updateComponentFromState lets the base class apply the shared
 * display attributes first and then sets the envelope's own stage, zoom, clock and level settings.
 * Ten further attributes are parsed to parameter ids, stored in the component by position and
 * registered for it. The handler also adds itself as the component's listener.
 */
#include "Envelope2TypeHandler.h"

#include "gui/components/EnvelopeComponent2.h"

namespace corvant
{

namespace
{
/** An int attribute widened with its sign to a size, as the component's unsigned setters take
    it: negative values become very large. */
size_t readSize (const juce::ValueTree& node, const juce::Identifier& name, int fallback)
{
    // -1 passes through a signed 64-bit value and ends as the largest size_t, while 4 stays 4.
    return (size_t) (juce::int64) (int) node.getProperty (name, fallback);
}
} // namespace

Envelope2TypeHandler::Envelope2TypeHandler() : Envelope2TypeHandler ("envelope2") {}

Envelope2TypeHandler::Envelope2TypeHandler (const juce::Identifier& elementName)
    : GraphicDisplay2TypeHandler (elementName)
{
    using Env = EnvelopeComponent2;
    addColourId (Env::sustainLoopLineColourId, "EnvelopeComponent2::sustainLoopLineColourId", "Sustain Loop Line Colour", "sustainLoopLineColour");
    addColourId (Env::sustainLoopStartColourId, "EnvelopeComponent2::sustainLoopStartColourId", "Sustain Loop Start Colour",
                 "sustainLoopStartColour");
    addColourId (Env::sustainLoopEndColourId, "EnvelopeComponent2::sustainLoopEndColourId", "Sustain Loop End Colour", "sustainLoopEndColour");
    addColourId (Env::releaseLoopLineColourId, "EnvelopeComponent2::releaseLoopLineColourId", "Release Loop Line Colour", "releaseLoopLineColour");
    addColourId (Env::releaseLoopStartColourId, "EnvelopeComponent2::releaseLoopStartColourId", "Release Loop Start Colour",
                 "releaseLoopStartColour");
    addColourId (Env::releaseLoopEndColourId, "EnvelopeComponent2::releaseLoopEndColourId", "Release Loop End Colour", "releaseLoopEndColour");
}

// Matches the whole text with exact case, so an absent attribute, which arrives as an empty text,
// gives levelZero. "free" counts only for the last stage; on the first stage it falls through to
// levelZero as well.
int Envelope2TypeHandler::parseLevelMode (const juce::String& text, bool lastStage)
{
    if (text == "center") return EnvelopeComponent2::levelCenter;
    if (text == "wrap") return EnvelopeComponent2::levelWrap;
    if (text == "slave") return EnvelopeComponent2::levelSlave;
    if (lastStage && text == "free") return EnvelopeComponent2::levelFree;
    return EnvelopeComponent2::levelZero;
}

juce::Component* Envelope2TypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addDisplay (std::make_unique<EnvelopeComponent2> (getController()), node, parent);
}

void Envelope2TypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplay2TypeHandler::updateComponentFromState (component, node);

    auto* envelope = dynamic_cast<EnvelopeComponent2*> (component);

    if (envelope == nullptr)
        return;

    // the loop colours of the element win over those the tint derived
    applyColours (*envelope, node);

    const int partNumber = node.getProperty (part, -1);
    envelope->addListener (this);
    envelope->setStageCountVariable (node.getProperty (stageCountVariable, false), readSize (node, minStageCount, 1));
    envelope->setStageCountEditable (node.getProperty (stageCountEditable, true));

    // Without the attribute the component keeps its own sustain value. The value is set by
    // position, so it does not depend on the ids bound further down.
    if (node.hasProperty (sustainStage))
        envelope->setParameterValueAt (EnvelopeComponent2::sustainStageParameter, (float) (double) node[sustainStage]);

    envelope->setFixZoomWidth (node.getProperty (fixZoomWidth, false));
    envelope->setClockActive (node.getProperty (clockActive, false));
    envelope->setMaxBeatsCountPerStage (node.getProperty (maxBeatsCountPerStage, true));
    envelope->setMaxBeats (readSize (node, maxBeats, 128));

    // k is both the place in parameterProperties and the component's position, so "sustainIndex",
    // the fourth name, binds position 3. Reordering the array would bind attributes to other
    // positions.
    for (size_t k = 0; k < 10; ++k)
    {
        const int index = parseParameterIndex (node.getProperty (parameterProperties[k]).toString(), partNumber);
        envelope->setParameterIndexAt (k, index);
        registerParameterComponent (*envelope, index);
    }

    envelope->setStageAreaEdges (GraphicDisplayComponent2::allStages, 12);
    envelope->setFirstStageLevelMode (parseLevelMode (node[firstStageLevel].toString(), false));
    envelope->setLastStageLevelMode (parseLevelMode (node[lastStageLevel].toString(), true));
}

} // namespace corvant
