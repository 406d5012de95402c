#pragma once

#include "engine/AudioObject.h"

#include <climits>

/** A few sine cycles of the note's frequency subtracted from the input after a note-on, the last
    one faded linearly to zero; an event count of 100 or more repeats without end.

    Parameters: 0 start phase 0..1, 1 note, 2 tune (2 x reference Hz), 3 amplitude,
    4 1 - amplitude (derived), 5 events - 1 (normalised x 100), 6 phase increment (state),
    7 phase -1..1 (state).
*/
class SineClick : public Morvex::AudioObject
{
public:
    SineClick();

    bool respondsToNotes() const override { return true; }
    float toValue (int index, float normalised) const override;
    void setParameter (int index, float value) override;
    void setMasterTune (float referencePitch) override { setParameter (2, 2.0f * referencePitch); }
    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity,
                 std::int32_t legato, std::int32_t voiceNumber) override;
    void processChannel (const float* input, float* output, std::size_t count) override;

private:
    int eventCount = 1;
    int counter = INT_MAX; // no events until the first note-on
};
