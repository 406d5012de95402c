#pragma once

#include <juce_core/juce_core.h>

namespace vantor_test
{

/** Keeps every line written to juce::Logger while alive. */
struct LoggedLines : juce::Logger
{
    LoggedLines() { juce::Logger::setCurrentLogger (this); }
    ~LoggedLines() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
};

} // namespace vantor_test
