#pragma once

#include "presets/TaskRunner.h"

#include <juce_core/juce_core.h>

namespace Morvex
{

class BaseController;

/** One background load of a file double-clicked in a browser, under the controller's loading
    lock; polled every 100 ms. Once the load has returned the controller deletes the task; the
    destructor waits for a running load, which uses the controller's documents.
*/
class ProgramLoadTask : public corvant::TaskRunner
{
public:
    ProgramLoadTask (BaseController& controller, int loadIndex);
    ~ProgramLoadTask() override;

    void start (const juce::File& file);

    /** Stops polling and has the controller delete this task. */
    void taskFinished() override;

private:
    BaseController& controller;
    int loadIndex;
};

} // namespace Morvex
