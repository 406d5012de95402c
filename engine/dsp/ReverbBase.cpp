/*
 * Manages the buffers, filters and pending changes under a reverb whose delay lines share one
 * circular buffer. The derived reverb describes its layout through networkShape; fitNetwork sizes
 * the buffer from that and calls attachNetwork to hand out the pointer and mask, after which
 * layOut, placeTaps and placeModulator set the positions. Size and pre-delay changes raise flags
 * that are worked off at the start of a block, and finishBlock checks the result at its end.
 * Sizing and layout both go through lineWrite and lineRead, so they agree on the cells.
 */
#include "engine/dsp/ReverbBase.h"

#include "engine/dsp/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

namespace Morvex
{

namespace
{

// The write cell of line i of a table laid out from a top cell, given the earlier lines' reads.
std::int64_t lineWrite (const ReverbBase::LineLayout& line, float s, const std::int64_t* reads) noexcept
{
    // A predecessor must stand earlier in the table, because reads is filled in table order. With
    // no predecessor, scaledGap 100, fixedGap 10 and s = 1.5, the write cell is 262143 - 160 =
    // 261983.
    const std::int64_t start = line.predecessor < 0 ? (std::int64_t) ReverbDelay::bufferMask : reads[line.predecessor];
    return start - (std::int64_t) (line.scaledGap * s + line.fixedGap);
}

std::int64_t lineRead (const ReverbBase::LineLayout& line, float s, std::int64_t write, bool last) noexcept
{
    const auto read = (std::int64_t) ((float) write - line.scaledLength * s);
    // Lines of 16 cells or fewer are set to exactly 16, except the last: write 1000 and length 10
    // give 984 instead of 990.
    return ! last && read + 16 >= write ? write - 16 : read;
}

} // namespace

ReverbBase::ReverbBase (int preDelayChannels)
{
    numInputs = numChannels = 2;
    scratchBuffer.setSize (std::clamp (preDelayChannels, 1, 2), bufferSize);
    for (int c = 0; c < scratchBuffer.getNumChannels(); ++c)
        scratch[c] = scratchBuffer.getChannel (c);

    const float modes[4] { 0.0f, 1.0f, 0.0f, 1.0f };
    const float cutoffs[4] { 1.0f, 0.0f, 1.0f, 0.0f };
    for (int pair = 0; pair < 4; ++pair)
        for (auto& member : filters[pair])
        {
            member.setParameter (1, modes[pair]);
            member.setParameter (0, cutoffs[pair]);
        }
}

ReverbBase::~ReverbBase() = default;

float ReverbBase::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (auto& pair : filters)
            pair[channel].prepare (newSampleRate, newBlockSize);

    // At 48000 Hz the exponent is about -0.0131 and the coefficient about 0.013.
    wetLeft.coefficient = wetRight.coefficient = 1.0f - std::exp (-628.31854f / sampleRate);
    // Both are lengths in samples that depend on the rate, so they are redone even if the network
    // keeps its size.
    preDelayChanged = sizeChanged = true;
    fitNetwork();
    return duration;
}

std::int32_t ReverbBase::networkCellsFor (const NetworkShape& shape) noexcept
{
    // Lengths grow with s, so the largest factor gives the lowest cell any layout reaches.
    std::int64_t reads[32];
    std::int64_t lowest = ReverbDelay::bufferMask;
    const float s = shape.largestScale;
    // The negated test also catches NaN, which then gets the full buffer.
    if (! (s >= 0.0f && s <= 64.0f))
        return bufferSize;

    for (int i = 0; i < shape.numLines; ++i)
    {
        const auto write = lineWrite (shape.lines[i], s, reads);
        reads[i] = lineRead (shape.lines[i], s, write, i == shape.numLines - 1);
        lowest = std::min (lowest, reads[i]);
    }

    // A tap reads below its line's read cell and can therefore reach lower than the lines
    // themselves.
    for (int i = 0; i < shape.numTaps; ++i)
        lowest = std::min (lowest, reads[shape.taps[i].line] - (std::int64_t) (shape.taps[i].offset * s));

    // Room past the lowest cell for the taps and modulators that read next to the lines.
    const std::int64_t needed = (std::int64_t) ReverbDelay::bufferMask - lowest + 1 + 1024;
    // Doubling keeps the length a power of two, as the mask of cells - 1 requires. With lowest =
    // 252143, needed is 10000 + 1 + 1024 = 11025 and cells ends at 16384.
    std::int32_t cells = 4096;
    while (cells < needed && cells < bufferSize)
        cells *= 2;
    return cells;
}

// Calls two pure virtual methods, so it can run only once the derived reverb's constructor body is
// reached, not from the base constructor.
void ReverbBase::fitNetwork()
{
    const auto cells = networkCellsFor (networkShape());

    if (cells != networkBuffer.getSize())
    {
        networkBuffer.setSize (cells);
        mask = (std::uint32_t) cells - 1;
        // Positions masked for the old length do not fit the new one, so the next block must lay
        // out the lines again.
        sizeChanged = true;
    }

    attachNetwork();
}

void ReverbBase::reset()
{
    clearNetwork();
    clearScratch();
    for (auto& pair : filters)
        for (auto& member : pair)
            member.reset();
}

void ReverbBase::setUpParameters (int count, int panIndex)
{
    setNumParameters (count);
    // Size and pre-delay are written directly, without setParameter; their change flags already
    // start out true.
    parameters[2] = 1.0f;
    setParameter (0, toValue (0, 0.2f));
    setParameter (panIndex, toValue (panIndex, 0.5f));
    parameters[1] = 0.0f;
}

void ReverbBase::setCutoff (int pair, int channel, float cutoff)
{
    filters[pair][channel].setParameter (0, EffectMath::finiteClamp (cutoff, 0.0f, 1.0f));
}

void ReverbBase::clearNetwork() noexcept
{
    std::memset (network(), 0, (std::size_t) networkBuffer.getSize() * sizeof (float));
}

void ReverbBase::attachToNetwork (ReverbDelay* lines, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        lines[i].buffer = network();
        lines[i].mask = mask;
    }
}

void ReverbBase::attachToNetwork (ReverbModulator (&modulators)[2]) noexcept
{
    for (auto& m : modulators)
    {
        m.buffer = network();
        m.mask = mask;
    }
}

void ReverbBase::attachPreDelays (ReverbDelay* delays, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        delays[i].buffer = scratch[i];
        delays[i].coefficient = 1.0f;
    }
}

void ReverbBase::placeModulator (ReverbModulator& modulator, const ReverbDelay& pLine, const ReverbDelay& qLine) const noexcept
{
    modulator.p = masked ((std::int64_t) pLine.read + 1);
    modulator.q = masked ((std::int64_t) qLine.read + 1);
}

void ReverbBase::layOut (const LineLayout* table, int count, float s, ReverbDelay* lines, std::int64_t* unmaskedReads) noexcept
{
    // Laid out from the top of a full-length buffer and masked into the network, so the float
    // arithmetic and so the layout are the same for every network length.
    std::int64_t reads[32];
    for (int i = 0; i < count; ++i)
    {
        const std::int64_t write = lineWrite (table[i], s, reads);
        const std::int64_t read = lineRead (table[i], s, write, i == count - 1);

        // Later lines continue from the unmasked position. Masking keeps the distance below the
        // top cell: 261983 lies 160 below it and becomes 16223 in a network of 16384 cells.
        reads[i] = read;
        lines[i].write = masked (write);
        lines[i].read = masked (read);
        if (unmaskedReads != nullptr)
            unmaskedReads[i] = read;
    }
}

void ReverbBase::placeTaps (const TapLayout* table, int count, float s, const ReverbDelay* lines, ReverbDelay* taps) const noexcept
{
    // The difference may go negative and wraps through the mask: read 5 with an offset of 10 cells
    // gives 16379 in a network of 16384.
    for (int i = 0; i < count; ++i)
        taps[i].read = masked ((std::int64_t) lines[table[i].line].read - (std::int64_t) (table[i].offset * s));
}

void ReverbBase::setPreDelay (float seconds, ReverbDelay* delays, int count) noexcept
{
    // Negative, huge and non-finite lengths all end at the longest delay the scratch holds.
    const float samples = seconds * sampleRate;
    auto n = (std::uint32_t) ReverbDelay::bufferMask;
    if (samples >= 0.0f && samples < (float) ReverbDelay::bufferMask)
        n = (std::uint32_t) samples;

    for (int i = 0; i < count; ++i)
    {
        // The delay is write - read: 0.5 s at 48000 Hz puts write at 24000 and read at 0.
        delays[i].write = (std::int32_t) n;
        delays[i].read = 0;
        delays[i].mask = ReverbDelay::bufferMask;
        delays[i].buffer = scratch[i];
    }
    preDelayLength = (std::int32_t) n;
    // The positions start over, so old samples left in the scratch would be heard at the wrong
    // time.
    clearScratch();
    preDelayChanged = false;
}

void ReverbBase::clearScratch() noexcept
{
    for (int c = 0; c < scratchBuffer.getNumChannels(); ++c)
        std::memset (scratchBuffer.getChannel (c), 0, (std::size_t) bufferSize * sizeof (float));
}

float ReverbBase::reverbToValue (int index, float x, int preDelayIndex, int decayIndex) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    if (index == preDelayIndex)
        return EffectMath::finiteClamp (x, 0.0f, 60000.0f);
    if (index == decayIndex)
        return EffectMath::finiteClamp (x, 0.001f, 60000.0f);
    return EffectMath::finiteClamp (x, 0.0f, 1.0f);
}

bool ReverbBase::storeIfChanged (int index, float value) noexcept
{
    if (parameters[(std::size_t) index] == value)
        return false;
    parameters[(std::size_t) index] = value;
    return true;
}

float ReverbBase::loopGainFor (float loopLength, float decaySeconds, float gainsPerLoop) const noexcept
{
    const float decay = EffectMath::finiteClamp (decaySeconds, 0.001f, std::numeric_limits<float>::max());
    // A fall of 60 dB is a factor of 10^-3, spread over all gains applied within the decay time. A
    // loop of 4800 samples at 48000 Hz with 2 gains per pass and a decay of 1 s gives 0.1 * -1.5 =
    // -0.15, a gain of about 0.708; its 20 applications in that second add up to -3.
    const float exponent = loopLength * samplePeriod * (-3.0f / gainsPerLoop) / decay;
    return (float) std::min (1.0, std::pow (10.0, (double) exponent));
}

void ReverbBase::setWetTargets (float mix, float pan) noexcept
{
    EffectMath::setPannedWet (wetLeft, wetRight, mix, pan);
}

void ReverbBase::finishBlock (float* const* outputs, std::size_t count, float watched, NanReporter& reporter) noexcept
{
    if (count == 0)
        return;
    // The watched sample only triggers the report; the restart below is decided from the outputs.
    if (! std::isfinite (watched))
        reporter.reportNan();
    EffectMath::restartIfNonFinite (*this, outputs, count);
}

} // namespace Morvex
