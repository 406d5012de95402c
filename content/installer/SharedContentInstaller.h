#pragma once

#include "ContentInstaller.h"

#include <memory>

namespace brackvane_utilities
{

/** The one content installer of the process, shared by every plug-in instance in it.

    Each instance joins with the product names, the destinations and its own callbacks; the
    installer's callbacks reach every member. The first member creates the installer and starts
    its worker once the destinations and callbacks are in place; a member joining with other names
    or destinations (a library moved) replaces it with one set up for them; the last member to
    leave deletes it. Message thread only.
*/
class SharedContentInstaller
{
public:
    struct Callbacks
    {
        std::function<void()> installStarted, installEnded, contentInstalled;
    };

    using Destinations = std::map<juce::String, juce::File>;

    /** A member's hold on the installer; leaving deletes the installer when it was the last. */
    class Membership
    {
    public:
        ~Membership();

        /** Queues a file with the process's installer and asks for a pass. */
        void addFileToInstall (const juce::File& file);

        /** Stops the installer's running pass. */
        void cancel();

        ContentInstaller& getInstaller();

    private:
        friend class SharedContentInstaller;
        explicit Membership (Callbacks c) : callbacks (std::move (c)) {}

        Callbacks callbacks;

        JUCE_DECLARE_NON_COPYABLE (Membership)
    };

    /** Joins the process's installer, creating or replacing it as described above. The content
        folder is the default one unless given (tests). */
    static std::unique_ptr<Membership> join (const juce::StringArray& productNames, const Destinations& destinations,
                                             Callbacks callbacks, const juce::File& contentFolder = {});

    /** The process's installer, or null while no one has joined. */
    static ContentInstaller* getInstaller();

    /** How many members hold the installer. */
    static int getNumMembers();
};

} // namespace brackvane_utilities
