/*
 * Passes touches and values for one owner's rows into its automation, dropping those for rows that
 * may not be automated. A gesture is a beginGesture, any recorded values and an endGesture, each
 * checked on its own.
 */
#include "product/ParameterAutomationRecorder.h"

#include "model/ParameterManager.h"

namespace Morvex
{

// The player is handed automation, so automation has to stay declared before it in the class.
ParameterAutomationRecorder::ParameterAutomationRecorder (AudioObject& targetToUse, Engine* engine,
                                                          const ParameterManager& rowsToUse, int documentTypeToUse,
                                                          int partIndexToUse, int numRowsToUse)
    : target (targetToUse),
      rows (rowsToUse),
      documentType (documentTypeToUse),
      partIndex (partIndexToUse),
      numRows (numRowsToUse),
      player (automation, &targetToUse, engine)
{
}

bool ParameterAutomationRecorder::isAutomatable (int index) const
{
    // The range is checked before the catalogue is asked, so it is not queried for a row the owner
    // lacks.
    return player.isActive() && index >= 0 && index < numRows && rows.isAutomatable (documentType, partIndex, index);
}

void ParameterAutomationRecorder::beginGesture (double timeInBeats, int index)
{
    if (isAutomatable (index))
        automation.beginTouch (timeInBeats, index, rows.getParameterInfo (documentType, partIndex, index).steps == 0.0f);
}

void ParameterAutomationRecorder::endGesture (double timeInBeats, int index)
{
    if (isAutomatable (index))
        automation.endTouch (timeInBeats, index);
}

void ParameterAutomationRecorder::clearLane (int index)
{
    // Not gated by isAutomatable: a lane can be removed while the player is inactive.
    automation.removeLane (index);
}

void ParameterAutomationRecorder::recordValue (double timeInBeats, int index, float normalised)
{
    if (isAutomatable (index))
        automation.recordValue (timeInBeats, index, normalised, target.getParameterNormalised (index));
}

} // namespace Morvex
