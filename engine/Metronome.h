#pragma once

#include "engine/MIDISequence.h"

namespace Morvex
{

/** The click of a sequence player. */
class Metronome
{
public:
    /** Generates clicks instead of walking events: a bar click (note 65) on the first beat of
        every bar and a beat click (note 60) on the others, velocity 96, each 0.125 beats long.
        Bars take the beats per bar of the sequence given (4 without one). */
    class MetronomeIterator : public MIDISequence::Iterator
    {
    public:
        explicit MetronomeIterator (const MIDISequence* settings = nullptr);

        /** Bar 0, beat 0, the bar click. */
        void rewind() override;

        /** To the beat at or before beats. */
        void seek (double beats) override;

        /** Always the click (true). */
        bool getCurrent (MIDIEvent& out) override;
        bool getRaw (MIDIEvent& out) override;

        /** The next beat. */
        void next() override;

        double getBar() const noexcept { return bar; }
        double getBeat() const noexcept { return beat; }

    private:
        double beatsPerBar() const noexcept;
        void setClick (bool barClick);

        const MIDISequence* settings;
        MIDIEvent barClickEvent, beatClickEvent;
        MIDIEvent* click = &barClickEvent;
        double bar = 0.0, beat = 0.0;
    };
};

} // namespace Morvex
