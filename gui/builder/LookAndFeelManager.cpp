/*
 * Keeps look-and-feels by name and owns them. The first one registered under a name stays, so
 * pointers handed out remain valid until the registry is deleted.
 */
#include "LookAndFeelManager.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (LookAndFeelManager)

LookAndFeelManager::~LookAndFeelManager()
{
    // The desktop must not keep a default that is about to be deleted.
    auto& current = juce::LookAndFeel::getDefaultLookAndFeel();

    for (auto& entry : lookAndFeels)
        if (entry.second.get() == &current)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // Clears the static pointer, which would otherwise go on pointing at the deleted object.
    clearSingletonInstance();
}

juce::LookAndFeel* LookAndFeelManager::registerLookAndFeel (const juce::String& name, std::unique_ptr<juce::LookAndFeel> lookAndFeel)
{
    auto& slot = lookAndFeels[name];

    if (slot == nullptr)
        slot = std::move (lookAndFeel);

    // Indexing the map above creates an empty slot for a new name. If no look-and-feel was given,
    // the slot is removed again, so no name leads to null.
    if (slot == nullptr)
        lookAndFeels.erase (name);

    // Looked up afresh, since slot dangles once its entry is erased.
    return getLookAndFeel (name);
}

juce::LookAndFeel* LookAndFeelManager::registerAndMakeDefault (const juce::String& name, std::unique_ptr<juce::LookAndFeel> lookAndFeel)
{
    auto* registered = registerLookAndFeel (name, std::move (lookAndFeel));

    if (registered == nullptr)
        return nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (registered);

    auto& desktop = juce::Desktop::getInstance();

    // Counting down lets a component leave the desktop during its callback without others being
    // skipped.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent (i))
            component->sendLookAndFeelChange();

    return registered;
}

juce::LookAndFeel* LookAndFeelManager::getLookAndFeel (const juce::String& name) const
{
    const auto found = lookAndFeels.find (name);
    return found != lookAndFeels.end() ? found->second.get() : nullptr;
}

} // namespace corvant
