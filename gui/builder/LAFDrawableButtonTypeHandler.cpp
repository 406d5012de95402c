/*
 * Extends the drawable button handler to build buttons whose icon takes its colours from four
 * extra colour attributes. The constructor registers those attributes, and each update recolours
 * the icon once the inherited attributes are in place.
 */
#include "LAFDrawableButtonTypeHandler.h"

#include "gui/components/LAFDrawableButton.h"

namespace corvant
{

LAFDrawableButtonTypeHandler::LAFDrawableButtonTypeHandler()
    : DrawableButtonTypeHandler ("lafdrawablebutton")
{
    addColourId (LAFDrawableButton::fillColourId, "LAFDrawableButton::fillColourId", "Fill Colour", "fillColour");
    addColourId (LAFDrawableButton::strokeColourId, "LAFDrawableButton::strokeColourId", "Stroke Colour", "strokeColour");
    addColourId (LAFDrawableButton::fillColourOnId, "LAFDrawableButton::fillColourOnId", "Fill On Colour", "fillColourOn");
    addColourId (LAFDrawableButton::strokeColourOnId, "LAFDrawableButton::strokeColourOnId", "Stroke On Colour", "strokeColourOn");
    addDrawableButtonColourIds();
}

juce::Component* LAFDrawableButtonTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto button = std::make_unique<LAFDrawableButton>();
    // Set before the hand-over, so anything addAndUpdate does to the button comes later and can
    // replace this indent.
    button->setEdgeIndent (3);
    return addAndUpdate (std::move (button), node, parent);
}

void LAFDrawableButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    DrawableButtonTypeHandler::updateComponentFromState (component, node);

    // Must follow the parent's update, because the icon is recoloured from the state that call
    // leaves behind.
    if (auto* button = dynamic_cast<LAFDrawableButton*> (component))
        button->updateIconColours();
}

} // namespace corvant
