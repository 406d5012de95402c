// A second process for the tests of what several processes share (the settings file).
//
//   vantor_utilities_peer set <file> <key> <value>        sets one root property; exit 3 when the
//                                                         settings report a problem
//   vantor_utilities_peer set-limited <file> <key> <value> <bytes>
//                                                         the same with files limited to <bytes>
//                                                         (RLIMIT_FSIZE), as on a full disk
//   vantor_utilities_peer remove <file> <key>             removes one root property
//   vantor_utilities_peer set-many <file> <prefix> <n>    sets <prefix>0 .. <prefix>n-1 to "peer"
//   vantor_utilities_peer append-many <file> <key> <prefix> <n>
//                                                         appends "<prefix>i " to <key>, one
//                                                         read-modify-write per i
//   vantor_utilities_peer await <file> <key> <value> <ms> prints "ready", then waits until its
//                                                         tree holds key=value; exit 0 when seen
//   vantor_utilities_peer hold <file> <ms> <marker>       prints "holding" once it holds the file's
//                                                         lock, keeps it <ms>, creates <marker>,
//                                                         then lets go

#include "support/MessageLoop.h"

#include "utilities/GlobalSettings.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <sys/resource.h>

using brackvane_utilities::GlobalSettings;

namespace
{
int run (const juce::StringArray& args)
{
    const auto command = args[0];
    const juce::File file (args[1]);

    if (command == "set" && args.size() == 4)
    {
        GlobalSettings settings (file);
        settings.setProperty (args[2], args[3]);
        return settings.getLastError().isEmpty() ? 0 : 3;
    }

    if (command == "set-limited" && args.size() == 5)
    {
        ::signal (SIGXFSZ, SIG_IGN); // a write past the limit then stops short instead of killing
        const rlimit limit { (rlim_t) args[4].getLargeIntValue(), (rlim_t) args[4].getLargeIntValue() };

        if (::setrlimit (RLIMIT_FSIZE, &limit) != 0)
            return 2;

        GlobalSettings settings (file);
        settings.setProperty (args[2], args[3]);
        std::cout << settings.getLastError() << std::endl;
        return settings.getLastError().isEmpty() ? 0 : 3;
    }

    if (command == "remove" && args.size() == 3)
    {
        GlobalSettings settings (file);
        settings.removeProperty (args[2]);
        return 0;
    }

    if (command == "set-many" && args.size() == 4)
    {
        GlobalSettings settings (file);

        for (int i = 0; i < args[3].getIntValue(); ++i)
            settings.setProperty (args[2] + juce::String (i), "peer");

        return 0;
    }

    if (command == "append-many" && args.size() == 5)
    {
        GlobalSettings settings (file);

        for (int i = 0; i < args[4].getIntValue(); ++i)
            settings.modifyProperty (args[2], [&] (const juce::var& v) { return v.toString() + args[3] + juce::String (i) + " "; });

        return 0;
    }

    if (command == "await" && args.size() == 5)
    {
        GlobalSettings settings (file);
        std::cout << "ready" << std::endl;

        const juce::Identifier key (args[2]);
        const bool seen = vantor_test::runMessageLoopUntil ([&] { return settings.getProperty (key).toString() == args[3]; },
                                                            args[4].getIntValue());
        return seen ? 0 : 1;
    }

    if (command == "hold" && args.size() == 4)
    {
        brackvane_utilities::NamedInterProcessLock lock (GlobalSettings::lockNameFor (file), GlobalSettings::lockFileFor (file));
        const brackvane_utilities::NamedInterProcessLock::ScopedLockType sl (lock);
        std::cout << "holding" << std::endl;
        juce::Thread::sleep (args[2].getIntValue());
        return juce::File (args[3]).create() ? 0 : 1;
    }

    std::cerr << "unknown command" << std::endl;
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() < 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
