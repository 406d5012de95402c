#include "ExternalOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

extern char** environ;

namespace brackvane_utilities
{

bool ExternalOpener::isAllowedWebAddress (const juce::String& address)
{
    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    const auto authority = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);

    if (! address.contains ("://") || authority.isEmpty() || authority.containsChar ('@') || authority.containsChar ('\\'))
        return false;

    auto host = authority.startsWithChar ('[') ? authority.upToFirstOccurrenceOf ("]", true, false)
                                               : authority.upToFirstOccurrenceOf (":", false, false);
    host = host.toLowerCase();

    if (scheme == "https")
        return host.isNotEmpty();

    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

bool ExternalOpener::openWebAddress (const juce::String& address)
{
    return isAllowedWebAddress (address) && startDetached ({ "xdg-open", address });
}

bool ExternalOpener::openFile (const juce::File& file)
{
    return file.exists() && startDetached ({ "xdg-open", file.getFullPathName() });
}

bool ExternalOpener::revealFolder (const juce::File& folder)
{
    return folder.isDirectory() && startDetached ({ "xdg-open", folder.getParentDirectory().getFullPathName() });
}

bool ExternalOpener::startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    std::vector<std::string> texts;

    for (auto& a : arguments)
        texts.push_back (a.toStdString());

    std::vector<char*> argv;

    for (auto& t : texts)
        argv.push_back (t.data());

    argv.push_back (nullptr);

    pid_t pid = 0;

    if (posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    std::thread ([pid] { int status = 0; ::waitpid (pid, &status, 0); }).detach();
    return true;
}

} // namespace brackvane_utilities
