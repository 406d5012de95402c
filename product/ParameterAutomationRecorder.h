#pragma once

#include "engine/Automation.h"
#include "engine/AutomationPlayer.h"

namespace Morvex
{

class AudioObject;
class Engine;
class ParameterManager;

/** The automation recording of a sound or a bus and the player bound to it (the owner is its
    target, the synthesizer its engine). Gestures and values are recorded only while the player
    is active and the catalogue lets the row be automated; nothing activates the player of a
    sound or a bus, so as things stand nothing is recorded and the owner only applies values.
*/
class ParameterAutomationRecorder
{
public:
    /** target: the owner, whose numRows rows are those of part partIndex of documentType in the
        catalogue rows. All must outlive the recorder. */
    ParameterAutomationRecorder (AudioObject& target, Engine* engine, const ParameterManager& rows, int documentType,
                                 int partIndex, int numRows);

    /** The player is active and the row is an automatable row of the owner. */
    bool isAutomatable (int index) const;

    /** When automatable, a touch begins (continuous for a row without steps) or ends. */
    void beginGesture (double timeInBeats, int index);
    void endGesture (double timeInBeats, int index);

    void clearLane (int index);

    /** When automatable, records normalised over the target's current value; the owner then
        applies it. */
    void recordValue (double timeInBeats, int index, float normalised);

    Automation& getAutomation() noexcept { return automation; }
    AutomationPlayer& getPlayer() noexcept { return player; }

private:
    AudioObject& target;
    const ParameterManager& rows;
    const int documentType, partIndex, numRows;
    Automation automation;
    AutomationPlayer player;
};

} // namespace Morvex
