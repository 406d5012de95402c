/*
 * Computes an endless stream of clicks from a bar and a beat counter: rewinding, seeking and
 * stepping move the counters, then restamp one of two prebuilt notes, which reading copies out
 * without moving on.
 */
#include "engine/Metronome.h"

#include <cmath>

namespace Morvex
{

Metronome::MetronomeIterator::MetronomeIterator (const MIDISequence* settingsToUse) : settings (settingsToUse)
{
    barClickEvent.setNote (0, 0, 65, 96, 64, 64, 0.0, 0.125);
    beatClickEvent.setNote (0, 0, 60, 96, 64, 64, 0.0, 0.125);
    rewind();
}

double Metronome::MetronomeIterator::beatsPerBar() const noexcept
{
    const double beats = settings != nullptr ? settings->getBeatsPerBar() : 4.0;
    // At least 1, because seek divides by it.
    return beats >= 1.0 ? beats : 1.0;
}

void Metronome::MetronomeIterator::setClick (bool barClick)
{
    click = barClick ? &barClickEvent : &beatClickEvent;
    // The bar length is read afresh, so a changed setting also shifts the bars already counted.
    const double time = bar * beatsPerBar() + beat;
    click->setTime (time);
    click->getNoteOff().setTime (time + 0.125);
}

void Metronome::MetronomeIterator::rewind()
{
    bar = 0.0;
    beat = 0.0;
    setClick (true);
}

void Metronome::MetronomeIterator::seek (double beats)
{
    const double perBar = beatsPerBar();
    // With 4 beats per bar, 9.5 gives bar 2 and beat 1: the beat click at 9.
    bar = std::trunc (beats / perBar);
    beat = std::trunc (beats) - bar * perBar;
    setClick (std::abs (beat) < 0.1);
}

bool Metronome::MetronomeIterator::getCurrent (MIDIEvent& out)
{
    out = *click;
    return true;
}

bool Metronome::MetronomeIterator::getRaw (MIDIEvent& out)
{
    return getCurrent (out);
}

void Metronome::MetronomeIterator::next()
{
    beat += 1.0;

    if (beat >= beatsPerBar())
    {
        beat = 0.0;
        bar += 1.0;
        setClick (true);
    }
    else
    {
        setClick (false);
    }
}

} // namespace Morvex
