/*
 * Plays timed note-ons and note-offs through note triggers and checks which notes they accept.
 * Each case writes its triggers into the rows of a new sound, sets the pitch bend row and
 * controller 7, then sends its events in order to one NoteTriggers, whose history decides the
 * timed types. The answers are gathered as a string of 1 and 0 and compared at the end.
 */
#include "product/CorvantSound.h"
#include "product/MidiControllerState.h"
#include "product/NoteTriggers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvex;

namespace
{
// The fields go into six consecutive rows in this order. The timed types use the time, pitch bend
// uses low and high, and a control uses those and the controller.
struct Trigger
{
    int logic; // 0 And, 1 Or, 2 And Not
    int type;  // 2 Play Speed Time, 4 Legato Time, 6 Pitch Bend, 7 Control
    int low, high, controller;
    float time; // seconds
};

struct Event
{
    bool on; // note-on, else note-off (note 60 both)
    double time;
};

// Note-offs add no character to accepted: the four legato events give the three of "010".
struct Case
{
    const char* what;
    std::vector<Trigger> triggers; // the rest are Always
    float bend;                    // the sound's Pitch Bend row
    int volume;                    // controller 7
    std::vector<Event> events;
    const char* accepted; // per note-on
};
} // namespace

TEST (NoteTriggers, TypeAndLogicDecideFromTheNoteHistoryAndTheSourceRows)
{
    // With 0.5 s, And Play Speed rejects the note at 10.0, accepts 10.3 and rejects 11.0, 0.7 s
    // later; so a rejected note still counts as the last one. Legato measures from the note-off
    // instead: 11.6 is 0.6 s after it and fails, though a note began at 11.2. For pitch bend, 60
    // to 70 means about 0.47 to 0.55.
    const Case cases[] = {
        { "no trigger before Always", {}, 0.0f, 0, { { true, 10.0 }, { true, 10.1 } }, "11" },
        { "And Play Speed: only a note soon after the last", { { 0, 2, 0, 0, 0, 0.5f } }, 0.0f, 0,
          { { true, 10.0 }, { true, 10.3 }, { true, 11.0 } }, "010" },
        { "And Not Play Speed: only a slow note", { { 2, 2, 0, 0, 0, 0.5f } }, 0.0f, 0,
          { { true, 10.0 }, { true, 10.3 }, { true, 11.0 } }, "101" },
        { "Or of a false pitch bend and play speed", { { 1, 6, 100, 127, 0, 0.0f }, { 1, 2, 0, 0, 0, 0.5f } }, 0.0f, 0,
          { { true, 10.0 }, { true, 10.2 } }, "01" },
        { "And Legato: only a note soon after the last note-off", { { 0, 4, 0, 0, 0, 0.5f } }, 0.0f, 0,
          { { true, 10.0 }, { false, 11.0 }, { true, 11.2 }, { true, 11.6 } }, "010" },
        { "pitch bend inside Low..High / 127", { { 0, 6, 60, 70, 0, 0.0f } }, 0.5f, 0, { { true, 10.0 } }, "1" },
        { "pitch bend outside Low..High / 127", { { 0, 6, 60, 70, 0, 0.0f } }, 0.9f, 0, { { true, 10.0 } }, "0" },
        { "controller inside Low..High", { { 0, 7, 90, 110, 7, 0.0f } }, 0.0f, 100, { { true, 10.0 } }, "1" },
        { "controller outside Low..High", { { 0, 7, 90, 110, 7, 0.0f } }, 0.0f, 50, { { true, 10.0 } }, "0" },
    };

    for (const auto& c : cases)
    {
        // New objects per case keep note history and controller values from reaching the next one.
        ModulatedSound sound;
        MidiControllerState controllers;
        NoteTriggers triggers;

        for (std::size_t t = 0; t < c.triggers.size(); ++t)
        {
            const auto& trigger = c.triggers[t];
            const int base = CorvantSound::firstTriggerRow + NoteTriggers::rowsPerTrigger * (int) t;
            sound.setParameter (base, (float) trigger.logic);
            sound.setParameter (base + 1, (float) trigger.type);
            sound.setParameter (base + 2, (float) trigger.low);
            sound.setParameter (base + 3, (float) trigger.high);
            sound.setParameter (base + 4, (float) trigger.controller);
            sound.setParameter (base + 5, trigger.time);
        }

        sound.setParameter (CorvantSound::pitchBendRow, c.bend);
        controllers.controlChange (sound, 0, 7, c.volume);

        std::string accepted;

        for (const auto& e : c.events)
        {
            // Asked once per note-on, because the call also records the note for the ones after
            // it.
            if (e.on)
                accepted += triggers.notePlayed (sound, controllers, 60, 100, e.time, 0.0) ? '1' : '0';
            else
                triggers.noteReleased (60, e.time, 0.0);
        }

        EXPECT_EQ (accepted, c.accepted) << c.what;
    }
}
