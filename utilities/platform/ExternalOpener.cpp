/*
 * Opens web addresses, files and folders through a configurable opener command, and starts
 * programs directly. An open request is checked first; its target then becomes the last argument
 * of the command, which is started without a shell. The command and its time-out sit in one
 * process-wide object behind a mutex, and are copied out so that the lock isn't held while a child
 * starts. Each started child gets a detached thread that reaps it, so the caller doesn't wait for
 * it to end.
 */
#include "ExternalOpener.h"

#include "ChildProgram.h"

#include "utilities/TextHelpers.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

namespace brackvane_utilities
{
namespace
{
struct Opener
{
    std::mutex lock;
    juce::StringArray command { "xdg-open" };
    std::chrono::milliseconds timeOut = ExternalOpener::defaultTimeOut;
};

// Built on first use, which the language makes thread-safe, so it is ready however early the first
// call comes.
Opener& opener()
{
    static Opener instance;
    return instance;
}

juce::StringArray openerCommand (const juce::String& argument)
{
    const std::lock_guard<std::mutex> guard (opener().lock);
    auto arguments = opener().command;
    arguments.add (argument);
    return arguments;
}

std::chrono::milliseconds openerTimeOut()
{
    const std::lock_guard<std::mutex> guard (opener().lock);
    return opener().timeOut;
}

} // namespace

void ExternalOpener::setOpener (const juce::StringArray& programAndArguments, std::chrono::milliseconds timeOut)
{
    const std::lock_guard<std::mutex> guard (opener().lock);
    opener().command = programAndArguments;
    opener().timeOut = timeOut;
}

bool ExternalOpener::isAllowedWebAddress (const juce::String& address)
{
    // An address from the network may hold bytes that are not UTF-8, which the framework's
    // string functions misread: they are looked at as bytes first.
    const auto* bytes = address.toRawUTF8();

    if (! isStrictUtf8 (bytes, std::strlen (bytes)))
        return false;

    for (auto c : address)
        if (c <= ' ' || c == 0x7f)
            return false;

    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    // The authority ends at the first slash, question mark or hash: "localhost:8080/a?b" gives
    // "localhost:8080", and the host below is then "localhost".
    const auto authority = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);

    // Both characters blur which host is meant: text before "@" is user information, and some
    // browsers read a backslash as a slash.
    if (! address.contains ("://") || authority.isEmpty() || authority.containsChar ('@') || authority.containsChar ('\\'))
        return false;

    // A bracketed IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:80"
    // gives "[::1]".
    auto host = authority.startsWithChar ('[') ? authority.upToFirstOccurrenceOf ("]", true, false)
                                               : authority.upToFirstOccurrenceOf (":", false, false);
    host = host.toLowerCase();

    if (scheme == "https")
        return host.isNotEmpty();

    // Plain http passes only for these loopback names; https passes for every host that isn't
    // empty.
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

bool ExternalOpener::openWebAddress (const juce::String& address)
{
    return isAllowedWebAddress (address) && startDetached (openerCommand (address));
}

bool ExternalOpener::isSafeToOpen (const juce::File& file)
{
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    // On a folder the execute bits mean search, so they don't count there. A regular file passes
    // only when nobody may execute it: 0644 passes, 0744 doesn't. Devices, sockets and pipes fail.
    return S_ISDIR (info.st_mode) || (S_ISREG (info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0);
}

bool ExternalOpener::openFile (const juce::File& file)
{
    // The opener gets the resolved path: a link changed after the check can't lead it elsewhere.
    char resolved[PATH_MAX] = {};

    if (file.getFullPathName().isEmpty() || ::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return false;

    const juce::File target (juce::String::fromUTF8 (resolved));
    return isSafeToOpen (target) && startDetached (openerCommand (target.getFullPathName()));
}

bool ExternalOpener::revealFolder (const juce::File& folder)
{
    return folder.isDirectory() && startDetached (openerCommand (folder.getParentDirectory().getFullPathName()));
}

bool ExternalOpener::startDetached (const juce::StringArray& arguments)
{
    const pid_t pid = ChildProgram::start (arguments);

    if (pid < 0)
        return false;

    // The deadline is worked out on the calling thread, so a late start of the new thread doesn't
    // lengthen it.
    std::thread ([pid, deadline = std::chrono::steady_clock::now() + openerTimeOut()] { ChildProgram::reap (pid, deadline); }).detach();
    return true;
}

bool ExternalOpener::startProgram (const juce::File& program, const juce::StringArray& arguments)
{
    if (program.getFullPathName().isEmpty() || ! program.existsAsFile())
        return false;

    auto argv = arguments;
    argv.insert (0, program.getFullPathName());
    const pid_t pid = ChildProgram::start (argv);

    if (pid < 0)
        return false;

    // With the latest possible deadline the program is never killed; the thread polls until it
    // ends by itself.
    std::thread ([pid] { ChildProgram::reap (pid, std::chrono::steady_clock::time_point::max()); }).detach();
    return true;
}

} // namespace brackvane_utilities
