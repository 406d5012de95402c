/*
 * Turns the held notes and the pattern into one timed note per playStep call. A call first turns
 * the walk round if the note index has left the window from firstNote up to numNotes, then picks
 * an entry, works out pitch, velocity and times, and last moves the step time and indexes on. Note
 * index, octave, travel, step index and step time persist between calls, so removed notes and
 * restarts have to be reported through noteRemoved, restart or replayFirstStep. The clock and
 * swing must be set before times are computed, because swung reads values derived from them.
 */
#include "engine/ArpeggiatorStepPlayer.h"

#include "engine/Arpeggiator.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace Morvex
{

// Needs at least one held note and one pattern entry, since both lists are indexed without a test
// for empty.
ArpeggiatorStepPlayer::PlayedNote ArpeggiatorStepPlayer::playStep (const Context& context) noexcept
{
    // Taken before the walk moves, because turning or picking can raise stepIndex. This note still
    // uses the old step's transpose, velocity and length, and moveToNextStep measures the distance
    // from it.
    const int playedStep = stepIndex;
    const auto& steps = context.steps;
    const auto& step = steps[(std::size_t) juce::jlimit (0, (int) steps.size() - 1, playedStep)];
    // Step types 2 and 3 replace the direction for this step only; travel keeps its value.
    const int mode = step.type == 2 ? Arpeggiator::random : (step.type == 3 ? Arpeggiator::chord1Octave : context.direction);

    turnAtWindowEnds (mode, context);
    const auto& entry = context.notes[(std::size_t) entryIndex (nextWindowPosition (mode, context), context)];

    PlayedNote note;
    note.channel = (std::uint8_t) ((context.omni ? entry.channel : context.channel) & 0x0F);
    note.note = (std::uint8_t) noteNumber (entry, step, context);
    note.velocity = (std::uint8_t) velocity (entry, step);
    note.fourthByte = entry.fourthByte;
    timeNote (note, step, context);

    moveToNextStep (playedStep, context);
    return note;
}

double ArpeggiatorStepPlayer::stepPosition (const std::vector<ArpeggiatorStep>& steps, int index) noexcept
{
    if (steps.empty())
        return 0.0;

    return steps[(std::size_t) juce::jlimit (0, (int) steps.size() - 1, index)].position;
}

//==============================================================================
void ArpeggiatorStepPlayer::turnAtWindowEnds (int mode, const Context& context) noexcept
{
    if (travel > 0 && noteIndex >= context.numNotes)
        turnAtTop (mode, context);
    else if (travel < 0 && noteIndex < context.firstNote)
        turnAtBottom (mode, context);
}

void ArpeggiatorStepPlayer::turnAtTop (int mode, const Context& context) noexcept
{
    const int range = context.octaveRange;
    ++octave;

    if (mode == Arpeggiator::alternate1 || mode == Arpeggiator::alternate2)
    {
        if (octave > range)
        {
            octave = range;
            // alternate1 does not repeat the top note, alternate2 does: four notes over one octave
            // go 0 1 2 3 2 1 or 0 1 2 3 3 2. The max keeps a single note inside the window.
            noteIndex = std::max (context.firstNote, context.numNotes - (mode == Arpeggiator::alternate1 ? 2 : 1));
            travel = -1;
        }
        else
        {
            noteIndex = context.firstNote;
        }

        return;
    }

    noteIndex = context.firstNote;

    if (mode == Arpeggiator::chord1Octave)
    {
        if (octave > range)
            octave = 0;

        // One octave of the chord is complete, so the pattern moves on; chordAllOctaves waits
        // until the octaves have wrapped too.
        ++stepIndex;
    }
    else if (mode == Arpeggiator::chordAllOctaves)
    {
        if (octave > range)
        {
            octave = 0;
            ++stepIndex;
        }
    }
    else if (octave > range)
    {
        octave = 0;
    }
}

void ArpeggiatorStepPlayer::turnAtBottom (int mode, const Context& context) noexcept
{
    --octave;

    if (mode == Arpeggiator::alternate1 || mode == Arpeggiator::alternate2)
    {
        if (octave < 0)
        {
            octave = 0;
            noteIndex = std::min (context.numNotes - 1, context.firstNote + (mode == Arpeggiator::alternate1 ? 1 : 0));
            travel = 1;
        }
        else
        {
            noteIndex = context.numNotes - 1;
        }

        return;
    }

    noteIndex = context.numNotes - 1;

    // Walking down past the lowest octave starts again from the highest one.
    if (octave < 0)
        octave = context.octaveRange;
}

int ArpeggiatorStepPlayer::nextWindowPosition (int mode, const Context& context) noexcept
{
    const int a = context.numNotes;
    int g;

    switch (mode)
    {
        case Arpeggiator::cascade:
        {
            ++stepIndex;
            const int c = cascadeCounter++;
            // The offsets run 0 1 0 2 1 3 2 4: two up, one back after the start. With four notes
            // the 4 is cut to 3 and the counter restarts, giving 0 1 0 2 1 3 2 3.
            g = context.firstNote + std::max (0, c / 2 - 1 + 2 * (c % 2));

            if (g >= a)
            {
                g = a - 1;
                cascadeCounter = 0;
            }
            break;
        }

        case Arpeggiator::random:
            // The max avoids a division by zero when the window is empty.
            g = context.firstNote + nextRandom() % std::max (1, a - context.firstNote);

            if (context.octaveRange > 0)
                octave = nextRandom() % context.octaveRange;

            ++stepIndex;
            break;

        case Arpeggiator::chord1Octave:
        case Arpeggiator::chordAllOctaves:
            g = noteIndex; // the step index stays: the following notes sound on the same step
            break;

        default:
            g = noteIndex;
            ++stepIndex;
            break;
    }

    // Several releases at once can leave the index beyond the notes.
    return juce::jlimit (0, a - 1, g);
}

int ArpeggiatorStepPlayer::entryIndex (int windowPosition, const Context& context) const noexcept
{
    const int sortOrder = settings.sortOrder;

    if (sortOrder != Arpeggiator::ascending && sortOrder != Arpeggiator::descending)
        return windowPosition;

    const int a = context.numNotes;
    int wanted = windowPosition - context.firstNote;

    // Walks the notes in pitch order, skips those before the window and returns the one at the
    // wanted rank. With firstNote 1, ascending order 2 0 1 and position 2, the rank is 1: entry 2
    // is passed, 0 skipped and 1 returned.
    for (int k = 0; k < a; ++k)
    {
        const int value = context.pitchOrder[(std::size_t) (sortOrder == Arpeggiator::ascending ? k : a - 1 - k)];

        if (value < context.firstNote)
            continue;

        if (wanted-- == 0)
            return value;
    }

    return windowPosition;
}

//==============================================================================
int ArpeggiatorStepPlayer::noteNumber (const HeldNote& entry, const ArpeggiatorStep& step,
                                       const Context& context) const noexcept
{
    // Mapping comes before octave and transpose, so the note range limits the held note and not
    // the sounding one.
    int t = mapNoteNumber (entry.note);
    t += 12 * octave + step.transpose + context.frozenNote - context.rootNote;

    if (t > 127)
        t = 116 + (t - 128) % 12;
    else if (t < 0)
        t = ((t % 12) + 12) % 12;

    return t;
}

int ArpeggiatorStepPlayer::mapNoteNumber (int t) const noexcept
{
    const int low = settings.lowestNote, high = settings.highestNote;
    int mode = settings.noteMode;

    // A fold range without width folds nowhere: it clips.
    if (mode == Arpeggiator::noteModeFoldRange && high - low + 1 <= 0)
        mode = Arpeggiator::noteModeClip;

    switch (mode)
    {
        case Arpeggiator::noteModeFix:
            return low;

        case Arpeggiator::noteModeClip:
            return t < low ? low : (t > high ? high : t);

        case Arpeggiator::noteModeFoldOctave:
            if (t < low)
                t += 12 * ((low - t - 1) / 12) + 12;

            if (t > high)
                t -= 12 * ((t - high - 1) / 12) + 12;

            return t;

        case Arpeggiator::noteModeFoldRange:
            // With a range of 60 to 71, note 75 gives 60 + 15 % 12 = 63.
            return low + (t - low) % (high - low + 1);

        default:
            return t;
    }
}

int ArpeggiatorStepPlayer::velocity (const HeldNote& entry, const ArpeggiatorStep& step) noexcept
{
    const int playedVelocity = settings.velocityMode == 1 ? settings.fixVelocity : entry.velocity;
    int v = step.velocityOffset + playedVelocity + (int) (bipolarRandom() * settings.randomVelocity * 64.0);

    // The lower limit is 1 because a MIDI note-on with velocity 0 means note-off.
    if (v >= 128)
        v = 127;
    else if (v <= 0)
        v = 1;

    return v;
}

void ArpeggiatorStepPlayer::timeNote (PlayedNote& note, const ArpeggiatorStep& step, const Context& context) noexcept
{
    const double clock = context.clock;
    // The same delay goes on both times after the swing, so it shifts the note without changing
    // its length.
    const double delay = unipolarRandom() * settings.randomPosition * clock;
    note.onTime = swung (nextStepTime) + delay;

    const double lengthJitter = clock * settings.randomLength * bipolarRandom();
    note.offTime = swung (nextStepTime + clock * step.length * context.gate + lengthJitter) + delay;
}

void ArpeggiatorStepPlayer::moveToNextStep (int playedStep, const Context& context) noexcept
{
    const auto& steps = context.steps;
    const double here = stepPosition (steps, playedStep);
    // stepPosition clamps the index, so the last step measures to the end entry: from 3.75 to an
    // end at 4.0 adds 0.25 units. A chord note that stays on its step adds nothing.
    setNextStepTime (nextStepTime + (stepPosition (steps, stepIndex) - here) * context.clock);
    noteIndex += travel;

    if (stepIndex < context.stepCount)
        return;

    if (stepPosition (steps, stepIndex) <= here)
    {
        // A chord step that did not move on, or several steps at one position: the pattern starts
        // again after the distance to the first entry that lies later.
        double distance = 1.0;

        for (int k = stepIndex; k < (int) steps.size(); ++k)
        {
            if (steps[(std::size_t) k].position > here)
            {
                distance = steps[(std::size_t) k].position - here;
                break;
            }
        }

        setNextStepTime (nextStepTime + distance * context.clock);
    }

    stepIndex = 0;
}

//==============================================================================
void ArpeggiatorStepPlayer::restart (int startOctave) noexcept
{
    noteIndex = 0;
    stepIndex = 0;
    octave = startOctave;
}

void ArpeggiatorStepPlayer::replayFirstStep (int fromNote) noexcept
{
    noteIndex = fromNote;
    stepIndex = 0;
}

void ArpeggiatorStepPlayer::noteRemoved (int index) noexcept
{
    // The entries behind the removed one close up, so the index follows its note: removing entry 1
    // turns index 3 into 2.
    if (index < noteIndex)
        --noteIndex;
}

void ArpeggiatorStepPlayer::resetTravel (int direction, bool hasNotes) noexcept
{
    if (direction == Arpeggiator::down)
        travel = -1;
    else if (direction == Arpeggiator::alternate1 || direction == Arpeggiator::alternate2)
        travel = hasNotes ? travel : 1;
    else
        travel = 1;
}

void ArpeggiatorStepPlayer::limitOctave (int range) noexcept { octave = std::min (octave, range); }

//==============================================================================
void ArpeggiatorStepPlayer::setNextStepTime (double beats) noexcept
{
    nextStepTime = beats;
    // Stored here, so a later change of swing or clock reaches this value only with the next call.
    nextStepTimeSwung = swung (beats);
}

void ArpeggiatorStepPlayer::setSwing (double amount) noexcept
{
    if (amount == swingAmount)
        return;

    swingAmount = amount;
    swingUp = 1.0 + amount;
    swingDown = 1.0 - amount;
}

void ArpeggiatorStepPlayer::setClock (double clock) noexcept
{
    if (clock == halfClockSource)
        return;

    halfClockSource = clock;
    halfClock = clock * 0.5;
    // The clock must not be zero, as swung multiplies by this inverse.
    invHalfClock = 1.0 / halfClock;
}

// Warps time inside each half clock while its ends stay put; both branches meet at 0.5 + amount /
// 2. With clock 1 and amount 0.5, time 0.25 becomes 0.375 and 0.5 stays 0.5. floor keeps the
// fraction positive for negative times too.
double ArpeggiatorStepPlayer::swung (double time) const noexcept
{
    const double a = time * invHalfClock;
    const double whole = std::floor (a);
    const double f = a - whole;
    const double warped = f < 0.5 ? f * swingUp : f * swingDown + swingAmount;
    return (whole + warped) * halfClock;
}

int ArpeggiatorStepPlayer::nextRandom() noexcept
{
    // The classic C library generator: 0..32767, one sequence per arpeggiator, no shared lock.
    randomState = randomState * 214013u + 2531011u;
    // The low bits of such a generator repeat after short periods, so bits 16 to 30 are used.
    return (int) ((randomState >> 16) & 0x7FFF);
}

} // namespace Morvex
