/*
 * Ties an asynchronous menu to the life of its target component. show creates a MenuWatcher owned
 * by the menu's callback, and the watcher clears its target and dismisses the menus when the
 * component is deleted. The static list of watchers lets isShowingFor find open menus.
 */
#include "utilities/WatchedPopupMenu.h"

#include <memory>

namespace brackvane_utilities
{
namespace
{
/** Follows one target while its menu is open; deletes itself when the menu has answered. */
class MenuWatcher : private juce::ComponentListener
{
public:
    explicit MenuWatcher (juce::Component& t) : target (&t)
    {
        t.addComponentListener (this);
        watchers().add (this);
    }

    ~MenuWatcher() override
    {
        watchers().removeFirstMatchingValue (this);

        if (target != nullptr)
            target->removeComponentListener (this);
    }

    juce::Component::SafePointer<juce::Component> target;

    static juce::Array<MenuWatcher*>& watchers()
    {
        // Holds plain pointers without owning them; the constructor and destructor keep it in
        // step.
        static juce::Array<MenuWatcher*> open;
        return open;
    }

private:
    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        // Cleared before dismissing, so the callback finds no target and skips onResult.
        target = nullptr;
        juce::PopupMenu::dismissAllActiveMenus();
    }
};
} // namespace

void WatchedPopupMenu::show (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult,
                             juce::PopupMenu::Options options)
{
    // Shared ownership makes the lambda copyable, which std::function requires.
    auto watcher = std::make_shared<MenuWatcher> (target);

    menu.showMenuAsync (options.withTargetComponent (&target),
                        [watcher, onResult = std::move (onResult)] (int result) mutable
                        {
                            // Read before the reset, which may destroy the watcher and take it off
                            // the list before onResult runs.
                            const bool targetAlive = watcher->target != nullptr;
                            watcher.reset();

                            if (targetAlive && onResult)
                                onResult (result);
                        });
}

bool WatchedPopupMenu::isShowingFor (const juce::Component& target)
{
    for (auto* watcher : MenuWatcher::watchers())
        if (watcher->target.getComponent() == &target)
            return true;

    return false;
}

} // namespace brackvane_utilities
