// main() of every test binary: JUCE set up for headless use, and a fresh VANTOR_ROOT so
// that no test reads or writes the real home folder.

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    auto base = juce::File (juce::SystemStats::getEnvironmentVariable ("VANTOR_TEST_TMP", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
    base.createDirectory();
    // Test processes run in parallel: the pid keeps their roots apart.
    auto root = base.getChildFile ("vantor-test-" + juce::String (static_cast<int> (::getpid()))
                                   + "-" + juce::String::toHexString (juce::Random().nextInt64()));
    root.createDirectory();
    ::setenv ("VANTOR_ROOT", root.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
