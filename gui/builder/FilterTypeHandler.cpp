/*
 * Adds the band type and band colours to what the graphic display handler applies, for components
 * that are FilterComponents. The base update runs first, then one pass over the bands reads their
 * optional attributes and sets only those present. Parameter changes go straight to the display by
 * parameter id.
 */
#include "FilterTypeHandler.h"

#include "ColourManager.h"
#include "gui/components/FilterComponent.h"

namespace corvant
{

FilterTypeHandler::FilterTypeHandler()
    : FilterTypeHandler ("filter")
{
}

FilterTypeHandler::FilterTypeHandler (const juce::Identifier& elementName)
    : GraphicDisplayTypeHandler (elementName)
{
}

juce::Component* FilterTypeHandler::addNewComponentFromState (const juce::ValueTree&, juce::Component*)
{
    return nullptr;
}

void FilterTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GraphicDisplayTypeHandler::updateComponentFromState (component, node);

    auto* display = dynamic_cast<FilterComponent*> (component);

    if (display == nullptr)
        return;

    // Without a part attribute the number is -1, which is handed on to bindIndex as it stands.
    const int partNumber = node.getProperty (part, -1);
    const size_t count = readStageCount (node, stageCount, 1);
    // Last colour for each kind (line, start, end) and handle state, carried from band to band.
    // All begin as transparent black, which an unknown name in the first band therefore gets.
    juce::Colour carried[3][GraphicDisplayComponent::numHandleStates] {};
    static const char* const stems[] = { "lineColour", "startColour", "endColour" };

    for (int n = 0; n < (int) count; ++n)
    {
        const auto s = (size_t) n;

        if (const auto& name = stageAttribute ("typeDefault", n); node.hasProperty (name))
            display->setStageDirectionDefault (s, 3, (float) (double) node[name]);

        // Slot 3 of a stage's directions carries the band type. It is enabled here only when a
        // parameter is named for it; a default alone sets the value and leaves the slot's state
        // untouched.
        if (const auto& name = stageAttribute ("typeIndex", n); node.hasProperty (name))
        {
            display->setStageDirectionParameterIndex (s, 3, bindIndex (*display, node, name, partNumber));
            display->setStageDirectionEnabled (s, 3, true);
        }

        for (int state = 0; state < GraphicDisplayComponent::numHandleStates; ++state)
        {
            for (int c = 0; c < 3; ++c)
            {
                const auto& name = stateStageAttribute (stems[c], state, n);

                if (! node.hasProperty (name))
                    continue;

                // The carried colour is both fallback and result. If band 0 names a registered
                // red, band 1 has no attribute and band 2 an unknown name, band 1 is skipped and
                // band 2 becomes red.
                carried[c][state] = ColourManager::getInstance()->getColour (node[name].toString(), carried[c][state]);

                if (c == 0)
                    display->setBandLineColour (s, state, carried[c][state]);
                else if (c == 1)
                    display->setBandStartColour (s, state, carried[c][state]);
                else
                    display->setBandEndColour (s, state, carried[c][state]);
            }
        }
    }
}

void FilterTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    if (auto* display = dynamic_cast<FilterComponent*> (component))
        display->setParameterValue (parameterId, value);
}

} // namespace corvant
