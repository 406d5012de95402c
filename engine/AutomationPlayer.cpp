/*
 * Plays an Automation: once per block it reads the lanes at the position where the block starts,
 * sends changed values to the target or the engine, and then moves the position on. Reading goes
 * through cursors, one per lane, which the listener callbacks make, rewind and drop as the
 * recording changes. playBlock and getValuesAt share these cursors, which point into the lanes, so
 * both use them under the Automation's lock.
 */
#include "engine/AutomationPlayer.h"

#include "engine/Engine.h"

#include <cmath>

namespace Morvex
{

AutomationPlayer::AutomationPlayer (Automation& automationToPlay, AudioObject* targetToUse, Engine* engineToUse)
    : automation (automationToPlay), engine (engineToUse), target (targetToUse)
{
    updateBeatsPerSample();
    automation.addListener (this);
}

// automation is bound to *ownedAutomation, so ownRecording must not be null, and ownedAutomation
// has to be declared before automation, as members are initialised in declaration order.
AutomationPlayer::AutomationPlayer (std::unique_ptr<Automation> ownRecording)
    : ownedAutomation (std::move (ownRecording)), automation (*ownedAutomation), engine (nullptr), target (nullptr)
{
    updateBeatsPerSample();
    automation.addListener (this);
}

AutomationPlayer::~AutomationPlayer()
{
    // Unregistered first, so that no message can make new cursors after they are cleared.
    automation.removeListener (this);
    const juce::ScopedLock sl (automation.getLock());
    cursors.clear();
}

float AutomationPlayer::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    if (newSampleRate == sampleRate && newBlockSize == blockSize)
        return blockDuration;

    const auto duration = AudioObject::prepare (newSampleRate, newBlockSize);
    updateBeatsPerSample();
    return duration;
}

void AutomationPlayer::updateBeatsPerSample() noexcept
{
    // At 120 beats per minute and 48000 Hz this is 120 / 2880000, so 480 samples advance 0.02
    // beats. With no sample rate the position stands still.
    beatsPerSample = sampleRate > 0.0f ? tempo / ((double) sampleRate * 60.0) : 0.0;
}

void AutomationPlayer::setTempo (double beatsPerMinute)
{
    if (! std::isfinite (beatsPerMinute))
        return;

    tempo = std::max (0.0, beatsPerMinute);
    updateBeatsPerSample();
}

void AutomationPlayer::setPosition (double beats)
{
    position = std::isfinite (beats) ? beats : 0.0;
    wrapPosition();
}

void AutomationPlayer::setLoopLength (double beats)
{
    // The position is not wrapped here; the next setPosition or advanceTime does that when
    // looping.
    if (std::isfinite (beats))
        loopLength = std::max (minimumLoopLength, beats);
}

void AutomationPlayer::advanceTime (std::int64_t samples)
{
    position += (double) samples * beatsPerSample;
    wrapPosition();
}

// With a loop of 4, position 9.5 loses two lengths and becomes 1.5, and -1 gains one and becomes
// 3.
void AutomationPlayer::wrapPosition() noexcept
{
    if (! looping || ! (loopLength > 0.0))
        return;

    // Whole loop lengths at once: a far position must not cost a loop per length.
    if (position < 0.0 || position >= loopLength)
        position -= std::floor (position / loopLength) * loopLength;

    // A tiny negative position such as -1e-20 plus 4 rounds to exactly 4, which is outside the
    // loop.
    if (position >= loopLength || position < 0.0) // rounding at the edges
        position = 0.0;
}

//==============================================================================
void AutomationPlayer::playBlock (std::int64_t numSamples)
{
    if (! active)
        return;

    if (looping || position < loopLength)
    {
        const juce::ScopedLock sl (automation.getLock());

        for (auto& [index, cursor] : cursors)
        {
            // A stored recording may name lanes its target does not have.
            if (cursor->getLane().touching || index < 0 || (target != nullptr && index >= target->getNumParameters()))
                continue;

            float value = 0.0f;
            bool changed = false;

            // changed compares with the last point passed, so a stepped lane is sent once per new
            // value, an interpolated one in each block where it differs from that point.
            if (! cursor->valueAt (position, interpolate, loopLength, value, changed) || ! changed)
                continue;

            // The target may record under the same lock and so add or replace a cursor during this
            // loop. std::map iterators survive that, and cursor is not used after this point;
            // removing the lane being played from here would break the loop.
            if (target != nullptr)
                target->setParameterNormalised (index, value);

            if (engine != nullptr)
            {
                // The engine takes the lane index shifted by parameterIdOffset, the target the
                // plain index. With a target the engine is just notified, so the value is not set
                // twice.
                if (target == nullptr)
                    engine->setParameterNormalised (index + parameterIdOffset, value);

                engine->notifyParameterChanged (0, index + parameterIdOffset, value);
            }
        }

        if (engine != nullptr && positionParameter != Engine::noParameter)
            engine->reportBlockValue (positionParameter, (float) (position / 10000.0));
    }

    advanceTime (numSamples);
}

bool AutomationPlayer::getValuesAt (double time, std::map<int, float>& out)
{
    if (time < loopLength)
    {
        const juce::ScopedLock sl (automation.getLock());

        for (auto& [index, cursor] : cursors)
        {
            float value = 0.0f;
            bool changed = false;

            // changed is not tested, so unchanged and touched lanes are reported too. out is not
            // cleared first, and entries already in it also make the result true.
            if (cursor->valueAt (time, interpolate, loopLength, value, changed))
                out[index] = value;
        }
    }

    return ! out.empty();
}

int AutomationPlayer::getNumCursors() const
{
    const juce::ScopedLock sl (automation.getLock());
    return (int) cursors.size();
}

//==============================================================================
void AutomationPlayer::makeCursor (int index)
{
    if (auto* lane = automation.getLane (index))
        cursors[index] = std::make_unique<AutomatedParameter::Iterator> (*lane);
    else
        cursors.erase (index);
}

void AutomationPlayer::makeAllCursors()
{
    const juce::ScopedLock sl (automation.getLock());
    cursors.clear();

    for (const auto& [index, lane] : automation.getLanes())
        cursors[index] = std::make_unique<AutomatedParameter::Iterator> (*lane);
}

void AutomationPlayer::automationCleared() { cursors.clear(); }

void AutomationPlayer::automationLoaded() { makeAllCursors(); }

void AutomationPlayer::parameterAdded (int index) { makeCursor (index); }

void AutomationPlayer::parameterRemoved (int index) { cursors.erase (index); }

// Added or erased points can leave a cursor's index in the wrong place, so it is rewound and seeks
// again. Lane addresses are compared because a lane replaced under the same index needs a new
// cursor.
void AutomationPlayer::parameterChanged (int index)
{
    const auto found = cursors.find (index);

    // A lane made by recording alone has no cursor yet.
    if (found == cursors.end() || &found->second->getLane() != automation.getLane (index))
        makeCursor (index);
    else
        found->second->rewind();
}

} // namespace Morvex
