/*
 * Applies the inherited switch settings first, then passes the node's animate flag, false when
 * absent, to a component that is a Visibler.
 */
#include "VisiblerTypeHandler.h"

namespace corvant
{

VisiblerTypeHandler::VisiblerTypeHandler()
    : SwitchTypeHandler<Visibler> ("visibler")
{
}

void VisiblerTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    SwitchTypeHandler<Visibler>::updateComponentFromState (component, node);

    if (auto* visibler = dynamic_cast<Visibler*> (component))
        visibler->setAnimate (node.getProperty (animate, false));
}

} // namespace corvant
