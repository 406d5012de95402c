/*
 * Plays note 69 on one voice with the saw alone, renders 9600 samples and prints loudness, three
 * tone magnitudes and route values for reading, with no expectations.
 */
#include "VoiceTestKit.h"

#include <gtest/gtest.h>

using namespace voice_test;

TEST (CorvantVoice, Smoke)
{
    VoiceRig rig;
    rig.sound.playOnly (saw);
    rig.start (69);
    auto out = render (rig.voice, 9600);
    std::printf ("rms %f  440: %f  880: %f  466: %f level %f\n", rms (out[0]), magnitudeAt (out[0], 440, 4800),
                 magnitudeAt (out[0], 880, 4800), magnitudeAt (out[0], 466.16, 4800), rig.voice.getLevel());
    std::printf ("route 108 %f vol %f finished %d\n", rig.voice.getRouteValue (108), rig.voice.getRouteValue (230), rig.voice.isFinished());
}
