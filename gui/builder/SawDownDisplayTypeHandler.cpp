/*
 * Creates saw-down displays, binds two of their positions to parameters and forwards parameter
 * values to them. A derived handler can reuse all of this under its own element name.
 */
#include "SawDownDisplayTypeHandler.h"

#include "gui/components/SawDownDisplayComponent.h"

namespace corvant
{

// Delegates to the protected constructor, which derived handlers call with their own element name.
SawDownDisplayTypeHandler::SawDownDisplayTypeHandler()
    : SawDownDisplayTypeHandler ("sawdowndisplay")
{
}

SawDownDisplayTypeHandler::SawDownDisplayTypeHandler (const juce::Identifier& elementName)
    : GraphicDisplayTypeHandler (elementName)
{
}

juce::Component* SawDownDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<SawDownDisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void SawDownDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<SawDownDisplayComponent*> (component))
    {
        // Numbering starts at 2 because positions 0 and 1 are left unbound here; renumbering from
        // 0 would drive the wrong values of the display.
        bindPositions (*display, node, { { "syncPitchIndex", 2 }, { "startPhaseIndex", 3 } }, node.getProperty (part, -1));
    }
}

void SawDownDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* display = dynamic_cast<SawDownDisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
