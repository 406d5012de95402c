#include "plugin/ProgramLoadTask.h"

#include "plugin/BaseController.h"

namespace Morvex
{

ProgramLoadTask::ProgramLoadTask (BaseController& owner, int index) : controller (owner), loadIndex (index) {}

ProgramLoadTask::~ProgramLoadTask()
{
    finished = true;
    // The load uses the controller's documents: they may go only once it has returned.
    waitForTask();
}

void ProgramLoadTask::start (const juce::File& file)
{
    startTask ([this, file]
               {
                   {
                       const std::lock_guard<std::recursive_mutex> loading (controller.getLoadLock());
                       controller.loadSampleIntoParameter (loadIndex, file);
                   }
                   finished = true;
               },
               100);
}

void ProgramLoadTask::taskFinished()
{
    stopTimer();
    controller.finishProgramLoad(); // deletes this
}

} // namespace Morvex
