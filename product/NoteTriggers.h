#pragma once

#include "model/catalogue/CatalogueRows.h"

#include <array>
#include <cstdint>

namespace Morvex
{

class MidiControllerState;
class Sound;

/** The note triggers of a sound and the note history they read: the times of the last note-on
    and note-off (seconds of the high-resolution clock, and the transport position in beats) and
    the velocity of every held key.

    Eight triggers of seven rows each (Logic, Type, Low, High, CC, Time, Clock, from the sound's
    first trigger row) decide in turn whether a played note may start the sound; a Key Switch
    trigger's own keys never do. Audio thread only; nothing allocates.
*/
class NoteTriggers
{
public:
    static constexpr int numTriggers = 8;
    static constexpr int rowsPerTrigger = CatalogueRows::soundTriggerStride;

    /** Books a note-off at time (seconds) and stamp (beats): the key counts as released. */
    void noteReleased (int note, double time, double stamp) noexcept;

    /** Books a note-on (note 0..127, velocity byte above 0) at time and stamp, then evaluates the
        sound's triggers for it, reading its values and the controllers. */
    bool notePlayed (const Sound& sound, const MidiControllerState& controllers, int note, int velocityByte,
                     double time, double stamp);

    /** The high-resolution clock, in seconds. */
    static double now();

private:
    bool evaluate (const Sound& sound, const MidiControllerState& controllers, int note) const;

    double lastNoteOnTime = -1.0e9, lastNoteOffTime = -1.0e9;
    double previousNoteOnTime = -1.0e9;
    double lastNoteOnStamp = 0.0, lastNoteOffStamp = 0.0;
    std::array<std::int32_t, 128> heldVelocity {};
};

} // namespace Morvex
