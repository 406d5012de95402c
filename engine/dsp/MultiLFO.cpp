/*
 * Computes one modulation value per block from the active shape record. Record edits and note-ons
 * mark the setup as stale; the next processSample past the delay switches records if needed and
 * calls setupShape. It then steps the phase, shapes it, advances it and applies fade and amount.
 * The parameter array also holds running state: the phase, the last shaped value and the random or
 * step targets.
 */
#include "engine/dsp/MultiLFO.h"

#include "engine/Engine.h"
#include "engine/dsp/DspRandom.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{


MultiLFO::MultiLFO()
{
    setNumParameters (23);
    parameters[3] = 0.1f;
    parameters[17] = 1.0f;
    parameters[18] = 1.0f;
    records.reserve (16);
    // current() indexes the list unchecked, so at least one record has to exist from the start.
    records.emplace_back();
    stepTable.reserve (64);
    updateRateRange();
}

float MultiLFO::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    setupShape();
    return duration;
}

void MultiLFO::setEngine (Engine* engineToUse)
{
    engine = engineToUse;
}

const Engine& MultiLFO::tempoSource() const noexcept
{
    return engine != nullptr ? *engine : Engine::getDefaultEngine();
}

// Prepares the exponential rate map. With the fallback range of 0.1 to 10 Hz the ratio is 100, so
// a normalised 0.5 means 0.1 * 100^0.5 = 1 Hz.
void MultiLFO::updateRateRange() noexcept
{
    minimumRate = parameters[6] > 0.0f ? parameters[6] : 0.1f;
    maximumRate = parameters[7] > 0.0f ? parameters[7] : 10.0f;
    inverseMinimum = 1.0f / minimumRate;
    rateRatio = maximumRate / minimumRate;
    inverseLogRatio = 1.0f / std::log (rateRatio);
}

float MultiLFO::toValue (int index, float x) const
{
    if (index >= firstRecordParameter)
    {
        switch ((index - firstRecordParameter) % recordStride)
        {
            // Gives each of the 15 shapes an equal share of the range, as setupShape truncates:
            // 0.7 becomes 10.5, shape 10. The clamp keeps 1.0 at shape 14.
            case 0: return std::clamp (15.0f * x, 0.0f, 14.0f);
            case 1: case 3: case 5: return std::clamp (x, 0.0f, 1.0f);
            case 6: return std::clamp (x, -1.0f, 1.0f);
            default: return x;
        }
    }
    const float c = std::clamp (x, 0.0f, 1.0f); // stepped selections stay within 0..1 on both sides
    switch (index)
    {
        // With 4 records, 0.5 gives 2 and 1.0 is held at index 3; the outer max covers a count of
        // 0.
        case 11: return std::max (0.0f, std::min (parameters[9] - 1.0f, parameters[9] * c));
        case 12: return std::max (0.0f, std::min (parameters[11], parameters[9] * c));
        case 15: return std::clamp (x * x * x * x, 0.0f, 1.0f);
        case 16: return std::clamp (x, -1.0f, 1.0f);
        case 17: return c + 1.0f;
        // Counts from 1: with a table of 8, 0.5 gives 5 and 1.0 gives 8.
        case 19: return std::min (c * parameters[10], parameters[10] - 1.0f) + 1.0f;
        default: return x;
    }
}

float MultiLFO::toNormalised (int index, float value) const
{
    // Inverts the exponential map for a value in Hz: in the range 0.1 to 10, 1 Hz gives log(10) /
    // log(100) = 0.5.
    if (index >= firstRecordParameter && (index - firstRecordParameter) % recordStride == 1)
        return std::log (value * inverseMinimum) * inverseLogRatio;
    return value;
}

float MultiLFO::getParameter (int index) const
{
    if (index >= firstRecordParameter)
    {
        const auto r = (std::size_t) ((index - firstRecordParameter) / recordStride);
        return r < records.size() ? records[r].field[(index - firstRecordParameter) % recordStride] : 0.0f;
    }
    return parameters[(std::uint64_t) index];
}

void MultiLFO::setParameter (int index, float value)
{
    if (index >= firstRecordParameter)
    {
        // Index 33, for example, is 10 past the first record parameter: record 1, field 3.
        const auto r = (std::size_t) ((index - firstRecordParameter) / recordStride);
        const int f = (index - firstRecordParameter) % recordStride;
        if (r >= records.size() || records[r].field[f] == value)
            return;
        records[r].field[f] = value;
        // The rate in Hz follows the normalised rate; a direct write to field 2 holds until field
        // 1 changes.
        if (f == 1)
            records[r].field[2] = minimumRate * std::pow (rateRatio, value);
        needsSetup = true;
        return;
    }

    parameters[(std::uint64_t) index] = value;
    switch (index)
    {
        case 6: case 7: updateRateRange(); break;
        case 9:
        {
            const auto count = (std::size_t) std::clamp ((int) value, 1, 256);
            records.resize (count);
            if ((std::size_t) currentRecord >= count)
                selectedRecord = (int) count - 1;
            needsSetup = true;
            break;
        }
        // Keeps the steps that still fit and fills new ones with 0. An empty table makes shapes 12
        // and 13 play the plain segments.
        case 10: stepTable.resize ((std::size_t) std::clamp ((int) value, 0, 4096), 0.0f); break;
        case 12: selectedRecord = std::clamp ((int) value, 0, (int) records.size() - 1); needsSetup = true; break;
        case 13: needsSetup = true; break;
        case 16: clock.fadeIncrement = LfoShaper::fadeIncrementFor (value, parameters[8], blocksPerSecond); break;
        // Stores the reciprocal of the time; 0 means no slew, and the sequencer reaches the step
        // in one block.
        case 20: slewUp = value > 0.0f ? 1.0f / value : 0.0f; break;
        case 21: slewDown = value > 0.0f ? 1.0f / value : 0.0f; break;
        default: break;
    }
}

void MultiLFO::setStep (int index, float value)
{
    if (index >= 0 && index < (int) stepTable.size())
        stepTable[(std::size_t) index] = value;
}

void MultiLFO::setRecordWaveTable (int record, const float* table, int length)
{
    if (record < 0 || record >= (int) records.size())
        return;
    // processSample wraps table indices with a mask of length - 1, which works only for powers of
    // two. A rejected table also removes the earlier one.
    const bool powerOfTwo = length > 0 && (length & (length - 1)) == 0;
    records[(std::size_t) record].table = powerOfTwo ? table : nullptr;
    records[(std::size_t) record].tableLength = powerOfTwo ? length : 0;
}

void MultiLFO::setupShape()
{
    if ((std::size_t) currentRecord >= records.size())
        currentRecord = (int) records.size() - 1;
    const Record& record = current();
    float increment;
    if (parameters[13] >= 0.5f)
    {
        // This is the step per unit of tempo, which phaseStep multiplies by the host tempo. For a
        // 24-tick cycle at tempo 120, 0.8 / 24 * 120 is 4 phase units per second, or two cycles,
        // since a cycle spans 2.
        increment = blockDuration * 0.8f / record.field[4];
        clock.cyclesPerBeat = (double) parameters[17] * 24.0 / (double) record.field[4];
    }
    else
    {
        increment = 2.0f * blockDuration * record.field[2];
    }
    increment = std::clamp (increment * parameters[17], 0.0f, 1.0f);
    // Only NaN differs from itself, and clamp lets it through. Stored, it would stick in the
    // phase, because advance wraps only at 1 or above.
    parameters[3] = increment == increment ? increment : 0.0f;

    shape = (int) record.field[0];
    shaper.setup (shape, record.field[5], 1.0f);
    needsSetup = false;
}

float MultiLFO::processSample (float)
{
    bool fadeHeld;
    // Returns before the setup and the phase step, so during a silent delay the phase stands still
    // and a pending record change waits.
    if (clock.silentInDelay (fadeHeld))
    {
        parameters[0] = 0.0f;
        return 0.0f;
    }

    if (needsSetup)
    {
        if (selectedRecord != currentRecord && (std::size_t) selectedRecord < records.size())
        {
            const float selectedStart = records[(std::size_t) selectedRecord].field[3];
            // A shrunken list can leave currentRecord past its end, so the old start phase is read
            // only if that record still exists.
            if (selectedStart != 0.0f && (std::size_t) currentRecord < records.size())
                parameters[2] = LfoShaper::wrapPhase (parameters[2] + selectedStart - current().field[3]);
            currentRecord = selectedRecord;
        }
        setupShape();
    }

    const Record& record = current();
    const float amount = record.field[6] * parameters[18];
    float f = parameters[2];
    const float startPhase = record.field[3];
    // Locking needs both parameter 14 and a start phase above 0. The call may replace f with the
    // song's phase, so it must precede the segments.
    const float l = clock.phaseStep (tempoSource(), parameters[13] >= 0.5f, parameters[3], parameters[14] * startPhase > 0.0f,
                                     startPhase, shape, f);

    // Needed for each shape but the random ones: the sequencer and the wavetable use it as their
    // position, and it is the output when they have no table.
    float v = shaper.segments (f);
    switch (shape)
    {
        case 10: v = clock.sampleAndHold (parameters[1]); break;
        case 11: v = clock.smoothRandom (parameters[1], parameters[4], parameters[5], l); break;
        case 12: case 13:
            if (! stepTable.empty())
            {
                // Limits the count to the table's size, which keeps the sequencer's index inside
                // it.
                const int count = std::clamp ((int) parameters[19], 1, (int) stepTable.size());
                const LfoStepSequencer::Inputs in { stepTable, count, record.field[5], slewUp, slewDown, parameters[1] };
                v = sequencer.step (v, l, shape == 13, in, parameters[5], slewIncrement);
            }
            break;
        case 14:
            if (record.table != nullptr)
            {
                const int n = record.tableLength;
                // Maps -1..1 to 0..n and interpolates: with n = 8, v = 0.3 gives u = 5.2, so 0.8
                // of entry 5 plus 0.2 of entry 6. At v = 1 the mask wraps entry 8 to 0.
                const float u = (v * 0.5f + 0.5f) * (float) n;
                const int i = (int) u;
                const float g = u - (float) i;
                v = (1.0f - g) * record.table[i & (n - 1)] + g * record.table[(i + 1) & (n - 1)];
            }
            break;
        default:
            v = LfoShaper::shapeSteps (shape, v);
            break;
    }

    // Advances after shaping, so the random shapes see a wrap in the next block. The value is kept
    // before fade and amount, since held values and sequences continue from it.
    parameters[2] = clock.advance (f, l);
    parameters[1] = v;
    const float output = clock.fade (v, fadeHeld) * amount;
    parameters[0] = output;
    return output;
}

void MultiLFO::noteOn (std::int64_t, int, int, float, float, std::int32_t legato, std::int32_t)
{
    clock.restart ((double) parameters[15] * parameters[8] * blocksPerSecond, parameters[16] > 0.0f);

    const float startPhase = current().field[3];
    // Maps the start phase to the phase range: 0.25 gives -0.5, and 1.0 gives 1, which the wrap
    // below turns into -1.
    if (startPhase > 0.0f)
        parameters[2] = 2.0f * startPhase - 1.0f;
    else if (legato != 1)
        parameters[2] = DspRandom::bipolar();
    if (parameters[2] >= 1.0f)
        parameters[2] -= 2.0f;

    // With -1 as the current step, an index of 0 or more counts as new, so the sequence reads its
    // table afresh.
    sequencer.currentStep = -1;
    sequencer.stepOffset = current().field[5];
    needsSetup = true;
}

} // namespace Morvex
