/*
 * Resolves data folders from environment variables, taking the first that holds an absolute path
 * and falling back to the home folder; nothing is cached or created here.
 */
#include "SpecialFolders.h"

namespace brackvane_utilities
{
namespace
{
juce::File fromEnvironment (const char* variable)
{
    auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    // An unset, empty or relative value gives an empty File, which callers take as "not set" and
    // move on.
    return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
}

juce::File homeChild (const char* relative)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (relative);
}
} // namespace

juce::File SpecialFolders::commonApplicationData()
{
    if (auto root = fromEnvironment ("VANTOR_ROOT"); root != juce::File())
        return root.getChildFile ("share");

    if (auto xdg = fromEnvironment ("XDG_DATA_HOME"); xdg != juce::File())
        return xdg;

    return homeChild (".local/share");
}

juce::File SpecialFolders::userApplicationData()
{
    if (auto config = fromEnvironment ("VANTOR_CONFIG_HOME"); config != juce::File())
        return config;

    // Must precede the XDG check: with VANTOR_ROOT=/tmp/t and XDG_CONFIG_HOME=/x the result is
    // /tmp/t/config.
    if (auto root = fromEnvironment ("VANTOR_ROOT"); root != juce::File())
        return root.getChildFile ("config");

    if (auto xdg = fromEnvironment ("XDG_CONFIG_HOME"); xdg != juce::File())
        return xdg;

    return homeChild (".config");
}

juce::File SpecialFolders::moduleFolder()
{
    // Inside a plug-in, currentExecutableFile is the shared library, not the host program.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

} // namespace brackvane_utilities
