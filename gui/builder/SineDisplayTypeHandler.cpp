/*
 * Creates sine displays, binds five of their positions to parameters named by the element and
 * forwards parameter values to them. Without a controller no display is made.
 */
#include "SineDisplayTypeHandler.h"

#include "gui/components/SineDisplayComponent.h"

namespace corvant
{

SineDisplayTypeHandler::SineDisplayTypeHandler()
    : GraphicDisplayTypeHandler ("sinedisplay")
{
}

juce::Component* SineDisplayTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    auto display = std::make_unique<SineDisplayComponent> (getController());
    return addDisplay (std::move (display), node, parent);
}

void SineDisplayTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    // The shared display attributes are applied first, for any component; the bindings follow only
    // if it is a sine display.
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    if (auto* display = dynamic_cast<SineDisplayComponent*> (component))
    {
        // The numbers are the display's own position order, so `slopeIndex` drives position 1.
        // Reordering the pairs is harmless, renumbering them is not.
        bindPositions (*display, node,
                       { { "symmetryIndex", 0 }, { "slopeIndex", 1 }, { "saturationIndex", 2 }, { "syncPitchIndex", 3 }, { "startPhaseIndex", 4 } },
                       node.getProperty (part, -1));
    }
}

void SineDisplayTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* display = dynamic_cast<SineDisplayComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
