/*
 * Keeps one ContentInstaller in a function-local static, beside a list of pointers to the members'
 * callbacks. join registers the member, then keeps the running installer if its settings match or
 * builds and starts another. The installer's callbacks go through callMembers to the registered
 * members. Nothing here takes a lock, so the list and the installer rely on every access staying
 * on the message thread.
 */
#include "SharedContentInstaller.h"

#include <algorithm>
#include <vector>

namespace brackvane_utilities
{
namespace
{
using Membership = SharedContentInstaller::Membership;
using Callback = std::function<void()> SharedContentInstaller::Callbacks::*;

struct Shared
{
    std::unique_ptr<ContentInstaller> installer;
    juce::StringArray names;
    SharedContentInstaller::Destinations destinations;
    juce::File contentFolder;
    std::vector<const SharedContentInstaller::Callbacks*> callbacks;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

/** Calls one callback of every member; a member that leaves meanwhile is skipped. */
void callMembers (Callback which)
{
    // Iterates over a copy, because a callback may join or leave and so change the list; a member
    // that joins meanwhile is first called for the next event.
    const auto callbacks = shared().callbacks;

    for (const auto* c : callbacks)
    {
        const auto& live = shared().callbacks;

        if (std::find (live.begin(), live.end(), c) != live.end() && c->*which != nullptr)
            (c->*which)();
    }
}
} // namespace

std::unique_ptr<Membership> SharedContentInstaller::join (const juce::StringArray& productNames, const Destinations& destinations,
                                                          Callbacks callbacks, const juce::File& contentFolder)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = shared();
    const auto folder = contentFolder == juce::File() ? ContentInstaller::getDefaultContentFolder() : contentFolder;

    std::unique_ptr<Membership> member (new Membership (std::move (callbacks)));
    // The pointer leads into the heap-allocated Membership, so it stays valid when the unique_ptr
    // is moved to the caller, and the destructor finds its entry by the same address.
    s.callbacks.push_back (&member->callbacks);

    // The order of the names counts too: the same names in another order replace the installer.
    if (s.installer == nullptr || s.names != productNames || s.destinations != destinations || s.contentFolder != folder)
    {
        s.installer.reset(); // the previous worker stops before the new one starts
        s.names = productNames;
        s.destinations = destinations;
        s.contentFolder = folder;

        auto installer = std::make_unique<ContentInstaller> (productNames, folder);

        for (const auto& [key, destination] : destinations)
            installer->addDestination (key, destination);

        installer->installStartedCallback = [] { callMembers (&Callbacks::installStarted); };
        installer->installEndedCallback = [] { callMembers (&Callbacks::installEnded); };
        installer->contentInstalledCallback = [] { callMembers (&Callbacks::contentInstalled); };

        s.installer = std::move (installer);
        s.installer->startWorker();
    }

    return member;
}

ContentInstaller* SharedContentInstaller::getInstaller()
{
    return shared().installer.get();
}

int SharedContentInstaller::getNumMembers()
{
    return (int) shared().callbacks.size();
}

//==============================================================================
Membership::~Membership()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = shared();
    s.callbacks.erase (std::remove (s.callbacks.begin(), s.callbacks.end(), &callbacks), s.callbacks.end());

    if (s.callbacks.empty())
        s.installer.reset();
}

void Membership::addFileToInstall (const juce::File& file)
{
    getInstaller().addFileToInstall (file);
}

void Membership::cancel()
{
    getInstaller().cancel();
}

ContentInstaller& Membership::getInstaller()
{
    // Holds from join until the last member leaves. Don't store the reference: a later join with
    // other settings deletes this installer.
    jassert (shared().installer != nullptr);
    return *shared().installer;
}

} // namespace brackvane_utilities
