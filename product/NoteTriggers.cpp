/*
 * Decides whether a played note may start a sound, from the keys held, the times of earlier notes,
 * controllers and pitch bend. notePlayed books the note before evaluate judges it, and
 * noteReleased books the releases that later decisions rely on. The triggers are walked in order,
 * each folding its condition into one result, and a refusal can end the walk early.
 */
#include "product/NoteTriggers.h"

#include "engine/Synthesizer.h"
#include "product/CorvantSound.h"
#include "product/MidiControllerState.h"

#include <algorithm>

namespace Morvex
{

void NoteTriggers::noteReleased (int note, double time, double stamp) noexcept
{
    lastNoteOffTime = time;
    lastNoteOffStamp = stamp;

    if (note >= 0 && note < 128)
        heldVelocity[(std::size_t) note] = 0;
}

bool NoteTriggers::notePlayed (const Sound& sound, const MidiControllerState& controllers, int note,
                               int velocityByte, double time, double stamp)
{
    // Shift the old time before overwriting it, or trigger types 2 and 3 would measure a gap of 0.
    previousNoteOnTime = lastNoteOnTime;
    lastNoteOnTime = time;
    lastNoteOnStamp = stamp;
    heldVelocity[(std::size_t) note] = velocityByte;

    return evaluate (sound, controllers, note);
}

double NoteTriggers::now()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

bool NoteTriggers::evaluate (const Sound& sound, const MidiControllerState& controllers, int note) const
{
    bool result = false;
    bool keySwitched = false;
    const double current = lastNoteOnTime;
    auto* synthesizer = sound.getSynthesizer();

    // Without an eighth converter a clock value counts as 0 seconds, so no gap of 0 or more can be
    // shorter.
    const auto clockSeconds = [synthesizer] (float clock) {
        auto* converter = synthesizer != nullptr && synthesizer->getNumConverters() > 7 ? synthesizer->getConverter (7) : nullptr;
        return converter != nullptr ? (double) converter->toValue (0, clock) : 0.0;
    };

    for (int t = 0; t < numTriggers; ++t)
    {
        const int base = CorvantSound::firstTriggerRow + rowsPerTrigger * t;
        const int logic = sound.getParameterInt (base);
        const int type = sound.getParameterInt (base + 1);
        const int low = sound.getParameterInt (base + 2);
        const int high = sound.getParameterInt (base + 3);

        // The first type 0 ends the list; when it is the very first trigger, the note is accepted
        // unconditionally.
        if (type == 0)
            return t == 0 || (! keySwitched && result);

        bool c = false;

        switch (type)
        {
            case 1:
                for (int key = std::max (0, low); key <= std::min (127, high) && ! c; ++key)
                    c = heldVelocity[(std::size_t) key] > 0;

                // The played key is already booked as held, so a note inside Low..High meets this
                // condition itself; keySwitched still keeps it from sounding.
                keySwitched = keySwitched || (low <= note && note <= high);
                break;

            // With a time of 0.5, a note 0.3 seconds after the one before passes and one 0.6
            // seconds after it does not.
            case 2: c = sound.getParameter (base + 5) > current - previousNoteOnTime; break;
            case 3: c = clockSeconds (sound.getParameter (base + 6)) > current - previousNoteOnTime; break;
            case 4: c = sound.getNumVoices() > 0 || sound.getParameter (base + 5) > current - lastNoteOffTime; break;
            case 5: c = sound.getNumVoices() > 0 || clockSeconds (sound.getParameter (base + 6)) > current - lastNoteOffTime; break;

            case 6:
            {
                const float bend = sound.getParameter (CorvantSound::pitchBendRow);
                c = (float) low / 127.0f <= bend && bend <= (float) high / 127.0f;
                break;
            }

            case 7:
            {
                const int value = controllers.getControllerValue (sound.getParameterInt (base + 4));
                c = low <= value && value <= high;
                break;
            }

            default:
                continue;
        }

        // Logic 0 requires the condition, 1 takes it as an alternative and 2 forbids it. A
        // satisfied 0 or 2 sets the result even after a failed 1.
        if (logic == 0)
        {
            if (! c)
                return false;

            result = true;
        }
        else if (logic == 1)
        {
            result = result || c;
        }
        else if (logic == 2)
        {
            if (c)
                return false;

            result = true;
        }
    }

    return ! keySwitched && result;
}

} // namespace Morvex
