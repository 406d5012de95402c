#include "engine/Arpeggiator.h"
#include "engine/Automation.h"
#include "engine/AutomationPlayer.h"

#include <benchmark/benchmark.h>

namespace
{

/** One 256-sample block at 48 kHz of an arpeggio of eight held keys over three octaves, read as
    the synthesizer reads it. Range 0: sixteenths; range 1: a chord of every note per step. */
void arpeggiatorBlock (benchmark::State& state)
{
    Morvex::Arpeggiator arp;
    arp.prepare (48000.0f, 256);
    arp.setParameter (27, 1.0f);
    arp.setEnabled (true);
    arp.setOctaveRange (2);
    arp.setDirection (state.range (0) == 0 ? Morvex::Arpeggiator::alternate1 : Morvex::Arpeggiator::chordAllOctaves);
    arp.setTempo (180.0);

    for (int key : { 48, 52, 55, 59, 60, 64, 67, 71 })
        arp.offerMessage (Morvex::MIDIMessage (0x90, (std::uint8_t) key, 100, 64, 0.0));

    Morvex::MIDIMessage message;
    std::int64_t events = 0;

    for (auto _ : state)
    {
        while (arp.getCurrentEvent (message) && message.getTime() < 256.0)
        {
            arp.advance();
            ++events;
        }

        arp.advancePosition (256);
    }

    state.counters["events/block"] = benchmark::Counter ((double) events / (double) state.iterations());
}

/** One 256-sample block of a looping recording of 32 continuous lanes, 64 points each. */
void automationPlayerBlock (benchmark::State& state)
{
    Morvex::Automation automation;
    Morvex::AutomationPlayer player (automation, nullptr, nullptr);
    automation.setResolution (0.0);

    for (int lane = 0; lane < 32; ++lane)
    {
        automation.beginTouch (0.0, lane, true);

        for (int p = 0; p < 64; ++p)
            automation.recordValue (p / 16.0, lane, (float) ((p * 7 + lane) % 13) / 13.0f, 0.0f);

        automation.endTouch (4.0, lane);
    }

    player.prepare (48000.0f, 256);
    player.setActive (true);

    for (auto _ : state)
        player.playBlock (256);
}

} // namespace

BENCHMARK (arpeggiatorBlock)->Arg (0)->Arg (1);
BENCHMARK (automationPlayerBlock);
