/*
 * Runs one child process for a test: start launches it with its output piped, readLine consumes
 * that output line by line, and finish collects the exit code or kills the process at the timeout.
 */
#include "Peer.h"

namespace vantor_test
{

bool Peer::start (const juce::StringArray& args)
{
    juce::StringArray command (VANTOR_UTILITIES_PEER);
    command.addArray (args);
    return process.start (command, juce::ChildProcess::wantStdOut);
}

bool Peer::readLine (const juce::String& expected)
{
    juce::String line;
    char c = 0;

    // Reads byte by byte, so nothing after the newline is taken away from the next call. The end
    // of the output also ends the line.
    while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
        line += c;

    return line == expected;
}

int Peer::finish (int timeoutMs)
{
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return -1;
    }

    return (int) process.getExitCode();
}

} // namespace vantor_test
