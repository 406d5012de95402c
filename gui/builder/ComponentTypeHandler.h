#pragma once

#include "ComponentTypeHandlerBase.h"
#include "GeometricAttribute.h"

namespace corvant
{

/** The handler of plain components (`component`) and the base of every concrete handler: it
    applies the attributes every component shares.

    A concrete handler's updateComponentFromState runs this one first, so the binding and the
    common attributes are in place before the handler's own.
*/
class ComponentTypeHandler : public ComponentTypeHandlerBase
{
public:
    explicit ComponentTypeHandler (const juce::Identifier& elementName);

    /** A plain component, added to `parent` (when given) as its last child, not made visible,
        then updated from the node. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;

    /** The binding (`index`, `part`), the colours, then `name`, `visible`, `bounds`, `look`,
        `opaque`, `clickToFront`, `wantKeyFocus`, `enabled`, `alpha` and, only when given,
        `allowClicks` with `allowClicksOnChildren`. */
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** Width and height above this, or below 0, are refused: a component that large could
        not be drawn without an enormous image. Positions are refused beyond maxPosition. */
    static constexpr int maxComponentSize = (int) GeometricAttribute::maxLength;

protected:
    /** A user's text edit of a parameter: the text and the number it starts with (0 when none),
        between a begin and an end gesture. Nothing without a controller or for the unbound id,
        so an edit never lands on a parameter the element is not bound to. */
    void sendTextEdit (int parameterId, const juce::String& text);

    /** Adds a new component to the parent (when given) without showing it, and applies the
        node through the most derived updateComponentFromState. */
    juce::Component* addAndUpdate (std::unique_ptr<juce::Component> component, const juce::ValueTree& node, juce::Component* parent);
};

} // namespace corvant
