#pragma once

#include <juce_core/juce_core.h>

namespace vantor_test
{

/** The peer program of these tests (tests/peers/UtilitiesPeer.cpp) run as a second process. */
class Peer
{
public:
    /** Starts the peer with these arguments; false when it could not be started. */
    bool start (const juce::StringArray& args);

    /** Reads the peer's output up to the next line; true when that line is `expected`. */
    bool readLine (const juce::String& expected);

    /** Waits for the peer to end and returns its exit code (-1 when it did not end in time). */
    int finish (int timeoutMs = 20000);

private:
    juce::ChildProcess process;
};

} // namespace vantor_test
