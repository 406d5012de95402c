/*
 * Gives tests their folders below VANTOR_ROOT and lists what a folder holds. The root is read from
 * the environment on each call, so main() must set it first.
 */
#include "TestFolders.h"

#include <gtest/gtest.h>

namespace vantor_test
{

juce::File testRoot()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("VANTOR_ROOT", {}));
}

juce::File makeTempFolder (const juce::String& hint)
{
    juce::String name = hint;

    if (name.isEmpty())
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name = juce::String (info->test_suite_name()) + "_" + info->name();

    // Parameterised test names contain slashes: "Suite/0_Name" becomes "Suite_0_Name", one folder
    // rather than two levels.
    auto folder = testRoot().getChildFile ("tmp").getNonexistentChildFile (name.replaceCharacters ("/ ", "__"), {}, false);
    folder.createDirectory();
    return folder;
}

juce::StringArray pathsBelow (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}

} // namespace vantor_test
