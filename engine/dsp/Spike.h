#pragma once

#include "engine/AudioObject.h"

#include <climits>

/** A train of single-sample spikes added to the input: one right after the note-on and one more
    per cycle of the note's frequency, up to the event count (100 or more repeats without end).

    Parameters: 0 note, 1 tune (2 x reference Hz), 2 amplitude, 3 1 - amplitude (derived),
    4 events - 1, 5 phase increment (state), 6 phase -1..1 (state).
*/
class Spike : public Morvex::AudioObject
{
public:
    Spike();

    bool respondsToNotes() const override { return true; }
    void setParameter (int index, float value) override;
    void setMasterTune (float referencePitch) override { setParameter (1, 2.0f * referencePitch); }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    int eventCount = 1;
    int counter = INT_MAX; // no events until the first note-on
};
