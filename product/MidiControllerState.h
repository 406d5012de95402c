#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Morvex
{

class Sound;

/** The MIDI controller values and the per-channel MPE state of a sound, which its voices read as
    modulation sources, and the handling of the controller, bend and pressure messages that keep
    them and set the sound's source rows (Mod Wheel, Pitch Bend, Pressure, MPE Timbre and so on).

    Entries 0..127 hold the controllers, 128 the global pitch bend and 129 the global channel
    pressure; the MPE records hold MIDI channels 0..15, timbre as 14 bits. Audio thread only;
    the reads are inline because the voices call them in every modulation step.
*/
class MidiControllerState
{
public:
    /** Stores the controller and sets the row it drives on the sound (reported to the engine's
        listener); 121 resets the sound's controllers. */
    void controlChange (Sound& sound, int midiChannel, int controller, int value);

    /** The sound row a controller sets (Mod Wheel, Breath, Foot, MIDI Volume, Panning and
        Expression, the sustain and sostenuto pedals), or -1 for none. */
    static int rowOfController (int controller) noexcept;

    /** value 0..16383: the global bend, or with MPE on a note channel's own. */
    void pitchBend (Sound& sound, int midiChannel, int value);

    /** value 0..127: the global pressure, or with MPE on a note channel's own. */
    void channelPressure (Sound& sound, int midiChannel, int value);

    /** which: 0 pitch bend (0..16383), 1 pressure, 2 timbre; a channel out of range is centred. */
    int getMpeChannelValue (int midiChannel, int which) const noexcept
    {
        if (midiChannel < 0 || midiChannel > 15)
            return which == 0 ? 8192 : 0;

        const auto& state = mpeChannel[(std::size_t) midiChannel];
        return which == 0 ? state.pitchBend : which == 1 ? state.pressure : state.timbre;
    }

    /** Last value of a controller (0..127), or 128 / 129 for the global bend and pressure. */
    int getControllerValue (int controller) const noexcept
    {
        return controller >= 0 && controller < (int) controllerValue.size() ? controllerValue[(std::size_t) controller]
                                                                             : 0;
    }

    /** The controller as the most significant part and controller + 32 as the least. */
    int getController14Bit (int controller) const noexcept
    {
        return getControllerValue (controller) * 128 + getControllerValue (controller + 32);
    }

    /** The channel's pressure plus the global pressure, 0..1. */
    float getPressure (int midiChannel) const noexcept
    {
        return unit ((float) (getMpeChannelValue (midiChannel, 1) + controllerValue[129]) / 127.0f);
    }

    /** The channel's timbre plus the global controller 74 / 106 pair, 0..1. */
    float getTimbre (int midiChannel) const noexcept
    {
        return unit ((float) (getMpeChannelValue (midiChannel, 2) + getController14Bit (74)) * (1.0f / 16383.0f));
    }

private:
    static float unit (float value) noexcept { return juce::jlimit (0.0f, 1.0f, value); }

    std::array<std::int32_t, 130> controllerValue {};
    struct MpeState { std::int32_t pitchBend = 8192, pressure = 0, timbre = 0; };
    std::array<MpeState, 16> mpeChannel {};
};

} // namespace Morvex
