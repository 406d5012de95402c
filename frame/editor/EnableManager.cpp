/*
 * Mirrors boolean values into the enabled state of components. The two arrays run in parallel: one
 * index holds a component and the private Value that shares its source.
 */
#include "EnableManager.h"

namespace brackvane::plugins
{

EnableManager::~EnableManager()
{
    // Components may outlive this object and would keep a dangling listener pointer.
    for (auto* component : components)
        component->removeComponentListener (this);

    for (int i = values.size(); --i >= 0;)
        values.remove (i);
}

void EnableManager::add (juce::Component& component, const juce::Value& enabled)
{
    auto* value = values.add (new juce::Value());
    value->referTo (enabled);
    value->addListener (this);
    components.add (&component);
    component.addComponentListener (this);
    component.setEnabled ((bool) value->getValue());
}

void EnableManager::valueChanged (juce::Value& changed)
{
    // There is no break after a match, since several components may share one source.
    for (int i = 0; i < values.size(); ++i)
        if (values[i]->refersToSameSourceAs (changed))
            components[i]->setEnabled ((bool) values[i]->getValue());
}

void EnableManager::componentBeingDeleted (juce::Component& component)
{
    const int index = components.indexOf (&component);

    if (index < 0)
        return;

    // Both entries go together to keep the indices aligned.
    components.remove (index);
    values.remove (index);
    components.minimiseStorageOverheads();
    values.minimiseStorageOverheads();
}

} // namespace brackvane::plugins
