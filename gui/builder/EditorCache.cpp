#include "EditorCache.h"

#include "ComponentTypeHandlerBase.h"
#include "LookAndFeelGroupTypeHandler.h"

#include "plugin/Controller.h"

EditorCache::EditorCache (Morvex::Controller& owner)
    : controller (owner)
{
    builder.registerTypeHandler (new corvant::LookAndFeelGroupTypeHandler());
    controller.registerGuiTypeHandlers (builder);
    builder.loadDescription (&controller, this);
}

EditorCache::~EditorCache()
{
    clearComponents();
}

void EditorCache::buildFrames()
{
    builder.buildFrames();

    if (auto* first = getChildComponent (0))
        setSize (first->getWidth(), first->getHeight());
}

void EditorCache::clearComponents()
{
    // Last first: an ancestor goes before its descendants, which it only lets go of.
    components.clear (true);
    updaters.clear();
}

void EditorCache::addComponent (juce::Component* component)
{
    if (component != nullptr)
        components.add (component);
}

void EditorCache::registerComponent (juce::Component* component, corvant::ComponentTypeHandlerBase* handler, int parameterId)
{
    if (parameterId == corvant::ComponentTypeHandlerBase::unboundId || component == nullptr || handler == nullptr)
        return;

    auto& updater = updaters[parameterId];

    if (updater == nullptr)
        updater = std::make_unique<corvant::ComponentUpdater>();

    updater->addBinding (component, handler);
}

void EditorCache::unregisterComponent (juce::Component* component, int parameterId)
{
    if (auto found = updaters.find (parameterId); found != updaters.end())
        found->second->removeBinding (component);
}

void EditorCache::unregisterComponentEverywhere (juce::Component* component)
{
    for (auto& entry : updaters)
        entry.second->removeBinding (component);
}

void EditorCache::refreshAllComponents()
{
    for (auto& entry : updaters)
        entry.second->update (&controller, entry.first, controller.getParameterValue (entry.first));
}

void EditorCache::updateComponents()
{
    for (auto& entry : updaters)
        if (entry.second->holdsValue())
            entry.second->handleAsyncUpdate();
}

void EditorCache::parameterChanged (int parameterId, float value)
{
    int part = -1, instance = -1, index = 0;

    if (controller.decodeParameterIndex (parameterId, part, instance, index) && instance == controller.getActiveInstance (part))
    {
        const int prototypeId = controller.mapFromEditedInstance (parameterId);

        if (prototypeId != parameterId)
            parameterChanged (prototypeId, value);
    }

    if (auto found = updaters.find (parameterId); found != updaters.end())
        found->second->update (&controller, parameterId, value);
}

int EditorCache::getNumBindings (int parameterId) const
{
    const auto found = updaters.find (parameterId);
    return found != updaters.end() ? found->second->getNumBindings() : 0;
}
