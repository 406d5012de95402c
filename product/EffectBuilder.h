#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace Morvex
{

/** The thread that builds what the audio thread asks for without allocating there: the effect
    blocks of live effect slots (deleting the blocks they replace) and the delay histories of the
    voices' modifiers.

    Jobs register while they exist (never from the audio thread). The audio thread only marks
    what it wants with atomics; the thread runs every registered job every 5 ms, which needs no
    signal from the audio side. One thread serves the process while any job exists (hold it
    through juce::SharedResourcePointer).
*/
class EffectBuilder : private juce::Thread
{
public:
    /** Work the thread does for an owner that registered it. */
    class Job
    {
    public:
        virtual ~Job() = default;

        /** Builds (and frees) what the audio thread asked for since the last run. */
        virtual void runPendingWork() = 0;
    };

    EffectBuilder();

    /** Stops the thread (2 s time-out). */
    ~EffectBuilder() override;

    /** Adds a job to the ones served. */
    void add (Job& job);

    /** Removes a job; once this returns the thread no longer touches it. */
    void remove (Job& job);

    /** How often the thread looks for work, in milliseconds. */
    static constexpr int pollMilliseconds = 5;

private:
    void run() override;

    std::mutex listLock;
    std::vector<Job*> jobs;
};

} // namespace Morvex
