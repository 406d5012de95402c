#pragma once

#include "engine/NanReporter.h"

#include <juce_core/juce_core.h>

namespace vantor_test
{

/** Captures every line written to juce::Logger while alive. */
class LogCapture : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    /** The captured lines that start with prefix. */
    juce::StringArray linesStartingWith (const juce::String& prefix) const
    {
        juce::StringArray found;

        for (auto& line : lines)
            if (line.startsWith (prefix))
                found.add (line);

        return found;
    }

    juce::StringArray lines;
};

/** One tick of the shared 5000 ms timer of the NaN reporters, as the message thread runs it
    once the engine has started the reports. */
inline void tickNanReporters()
{
    Morvex::NanReporter::startReports();
    juce::SharedResourcePointer<Morvex::NanReporter::Timer> timer;
    timer->timerCallback();
}

} // namespace vantor_test
