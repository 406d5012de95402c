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

    auto folder = testRoot().getChildFile ("tmp").getNonexistentChildFile (name.replaceCharacters ("/ ", "__"), {}, false);
    folder.createDirectory();
    return folder;
}

} // namespace vantor_test
