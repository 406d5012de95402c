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

    // The download manager's web service and connectivity probe point at a closed loopback port,
    // so that no test (nor a process it starts) reaches another address; tests that talk to the
    // service run their own loopback server.
    const auto webService = root.getChildFile ("config/Brackvane/BrackvaneWebService.xml");
    webService.getParentDirectory().createDirectory();
    webService.replaceWithText ("<WEBSERVICE baseURL=\"http://127.0.0.1:9/\" probeAddresses=\"http://127.0.0.1:9/\"/>\n");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    root.deleteRecursively();
    return result;
}
