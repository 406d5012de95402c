/*
 * Keeps the download manager's visibility and its bound parameter in step. A value of 0.5 or more
 * shows the wrapper, and the wrapper's visibility callback writes 1 or 0 back through the
 * controller.
 */
#include "DownloadManagerTypeHandler.h"

#include "controller/Controller.h"

namespace corvant
{

DownloadManagerTypeHandler::DownloadManagerTypeHandler()
    : ComponentTypeHandler ("downloadmanager")
{
}

juce::Component* DownloadManagerTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();
    const auto identifier = controller != nullptr ? controller->getPluginIdentifier() : juce::String();
    const auto version = controller != nullptr ? controller->getPluginVersion() : juce::String();

    // The wrapper receives this handler as its listener, so the handler has to outlive it.
    return addAndUpdate (std::make_unique<DownloadManagerWrapper> (this, identifier, version), node, parent);
}

void DownloadManagerTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    // Visibility is saved around the common step, so refreshing the node neither opens nor closes
    // the manager.
    const bool wasVisible = component != nullptr && component->isVisible();
    ComponentTypeHandler::updateComponentFromState (component, node);

    if (component != nullptr)
        component->setVisible (wasVisible);
}

void DownloadManagerTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    auto* wrapper = dynamic_cast<DownloadManagerWrapper*> (component);

    // The unbound test matters because a wrapper without a parameter would otherwise match a call
    // carrying unboundId.
    if (wrapper == nullptr || parameterId == unboundId || getComponentParameterIndex (*wrapper) != parameterId)
        return;

    if (value >= 0.5f)
        wrapper->show (false);
}

void DownloadManagerTypeHandler::downloadManagerVisibilityChanged (DownloadManagerWrapper& wrapper)
{
    auto* controller = getController();
    const int id = getComponentParameterIndex (wrapper);

    if (controller == nullptr || id == unboundId)
        return;

    // Should the 0 written on hiding return as a parameter update, it stays below 0.5 and reopens
    // nothing.
    controller->setParameterValueWithGesture (id, wrapper.isVisible() ? 1.0f : 0.0f);
}

} // namespace corvant
