#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AlignedFloatBuffer.h"
#include "engine/AudioObject.h"
#include "engine/NanReporter.h"
#include "engine/dsp/FilterValue.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/ReverbDelay.h"
#include "engine/dsp/ReverbModulator.h"

#include <cstdint>

namespace Morvex
{

/** The base of the three reverbs: a network buffer of up to 262144 floats, a scratch buffer of one
    channel of 262144 floats per pre-delay (the hall has two, the others one), four left/right pairs of one-pole filters, the pannable wet gains
    and the machinery the reverbs share (line layout, pre-delay, parameter changes, the guard after
    each block).

    The filter pairs start open: pair 0 is a low-pass at half the rate ("High Cut"), pair 1 a
    high-pass at 0 Hz ("Low Cut"), pair 2 a low-pass ("High Damp"), pair 3 a high-pass ("Low Damp").
    The network holds the largest layout the reverb makes at its rate (a power of two, sized at
    construction and again by prepare, which may reallocate it); positions are computed as in the
    full buffer and masked into it, so its length never changes the output. Nothing is allocated
    while processing, and a new size or pre-delay only moves positions within the buffers.
*/
class ReverbBase : public AudioObject
{
public:
    /** preDelayChannels: 1 or 2 scratch channels. */
    explicit ReverbBase (int preDelayChannels);
    ~ReverbBase() override;

    /** The base prepare, then the left filters of pairs 0..3 and the right ones; the wet smoothers
        get their 100 Hz coefficient and the next block lays out the network again. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Silences the network, the scratch channels and the filters. Positions, coefficients,
        smoothers and modulator phases keep their values. */
    void reset() override;

    static constexpr std::int32_t bufferSize = 262144;

    /** The network's position mask (its length - 1). */
    std::uint32_t networkMask() const noexcept { return mask; }

    /** One line of a network table. Its write cell lies trunc (scaledGap * s + fixedGap) below its
        predecessor's read cell (the buffer's top cell without one) and its read cell
        trunc (scaledLength * s) below that. */
    struct LineLayout
    {
        int predecessor; // index into the table, -1 for none
        float scaledGap, fixedGap, scaledLength;
    };

    /** An output tap reading `offset * s` cells below a line's read cell into one channel. */
    struct TapLayout
    {
        int line;
        float offset;
    };

protected:
    enum FilterPair { highCut = 0, lowCut = 1, highDamp = 2, lowDamp = 3 };

    /** Sizes the parameters and sets the defaults the reverbs share: size (2) 1, wet amount (0)
        and wet pan from the normalised 0.2 and 0.5, no pre-delay (1). The amount and pan go
        through the reverb's own toValue and setParameter, so call it from its constructor body. */
    void setUpParameters (int count, int panIndex);

    OnePole& filter (int pair, int channel) noexcept { return filters[pair][channel]; }

    /** Sets a filter's cutoff (a fraction of the rate); a non-finite value counts as 0, so it
        cannot stick in the filter. */
    void setCutoff (int pair, int channel, float cutoff);

    float* network() noexcept { return networkBuffer.getData(); }

    /** Lays out `count` lines for the size factor s (positions masked into the buffer). Every line
        but the last is at least 16 samples long. unmaskedReads, when given, receives the read
        positions before masking. */
    void layOut (const LineLayout* table, int count, float s, ReverbDelay* lines, std::int64_t* unmaskedReads = nullptr) noexcept;

    /** Places taps below their lines' read cells for the size factor s. */
    void placeTaps (const TapLayout* table, int count, float s, const ReverbDelay* lines, ReverbDelay* taps) const noexcept;

    /** A reverb's tables and the largest size factor it lays out at the current rate. */
    struct NetworkShape
    {
        const LineLayout* lines;
        int numLines;
        const TapLayout* taps; // may be null
        int numTaps;
        float largestScale;
    };

    virtual NetworkShape networkShape() const noexcept = 0;

    /** Points the reverb's lines, taps and modulators at the network. */
    virtual void attachNetwork() noexcept = 0;

    /** Sizes the network for networkShape and attaches it again (from the reverb's constructor and
        from prepare; never while processing). */
    void fitNetwork();

    /** The cells the network needs for a shape: a power of two from 4096 to bufferSize. */
    static std::int32_t networkCellsFor (const NetworkShape& shape) noexcept;


    /** Points lines at the network buffer with the buffer's mask. */
    void attachToNetwork (ReverbDelay* lines, int count) noexcept;

    /** Points the tank modulators at the network buffer. */
    void attachToNetwork (ReverbModulator (&modulators)[2]) noexcept;

    /** Points pre-delays (one per scratch channel, in order) at the scratch channels, gain 1. */
    void attachPreDelays (ReverbDelay* delays, int count) noexcept;

    /** Puts a modulator's p and q on the cells after the read cells of the two lines it sweeps. */
    void placeModulator (ReverbModulator& modulator, const ReverbDelay& pLine, const ReverbDelay& qLine) const noexcept;

    /** Sets the pre-delays (one per scratch channel, in order) to trunc (seconds * rate) samples,
        at most 262143, and clears the scratch channels. */
    void setPreDelay (float seconds, ReverbDelay* delays, int count) noexcept;

    void clearNetwork() noexcept;

    /** The reverbs' control mapping: non-finite x gives 0, the pre-delay index clamps to 0..60000 s,
        the decay index (when there is one, -1 otherwise) to 0.001..60000 s, the rest to 0..1. */
    static float reverbToValue (int index, float x, int preDelayIndex, int decayIndex) noexcept;

    /** Stores the value and answers whether it changed (a NaN always counts as a change). */
    bool storeIfChanged (int index, float value) noexcept;

    /** The gain that a loop of loopLength samples applies gainsPerLoop times per pass so that
        the level falls by 60 dB in the decay time (a non-finite decay counts as 0.001 s); at
        most 1. */
    float loopGainFor (float loopLength, float decaySeconds, float gainsPerLoop) const noexcept;

    /** Passes a network cell through the channel's high-damp and then low-damp filter, in place. */
    void damp (float& cell, int channel) noexcept
    {
        cell = filters[lowDamp][channel].processSample (filters[highDamp][channel].processSample (cell));
    }

    /** The channel's wet signal through its low-cut and then high-cut filter. */
    float cutWet (float wet, int channel) noexcept
    {
        return filters[highCut][channel].processSample (filters[lowCut][channel].processSample (wet));
    }

    /** Left (1 - pan^2) * mix, right (1 - (1 - pan)^2) * mix. */
    void setWetTargets (float mix, float pan) noexcept;

    /** The routing of a changed parameter in the reverbs with a tank (plate and hall): 0 and 11 set
        the wet targets, 1 and 2 mark the pre-delay and size for the next block, 6 reshapes the
        taps, 7..10 set the cutoffs of pairs 0..3, every other index updates the decay. A value
        equal to the stored one changes nothing. */
    template <typename DecayUpdate, typename TapUpdate>
    void routeTankParameter (int index, float value, DecayUpdate&& updateDecay, TapUpdate&& updateOutputTaps)
    {
        if (! storeIfChanged (index, value))
            return;

        switch (index)
        {
            case 0: case 11: setWetTargets (parameters[0], parameters[11]); break;
            case 1: preDelayChanged = true; break;
            case 2: sizeChanged = true; break;
            case 6: updateOutputTaps(); break;
            case 7: case 8: case 9: case 10: setCutoff (index - 7, 0, value); setCutoff (index - 7, 1, value); break;
            default: updateDecay(); break;
        }
    }

    /** The tank modulators' rates: one phase cycle in 8 s and in about 0.69 s. */
    void setModulatorRates (ReverbModulator (&modulators)[2]) const noexcept
    {
        modulators[0].increment = (samplePeriod * 0.5f) * 0.5f;
        modulators[1].increment = (samplePeriod * 5.761f) * 0.5f;
    }

    /** Runs the pending pre-delay and size updates at the start of a block; after either, both wet
        gains jump to their targets. */
    template <typename PreDelayUpdate, typename SizeUpdate>
    void applyPendingChanges (PreDelayUpdate&& updatePreDelay, SizeUpdate&& updateSize)
    {
        if (! (preDelayChanged || sizeChanged))
            return;
        if (preDelayChanged)
            updatePreDelay();
        if (sizeChanged)
            updateSize();
        for (auto* smoother : { &wetLeft, &wetRight })
            smoother->jumpToTarget();
    }

    /** After a block: reports a non-finite `watched` sample, and resets and silences the block
        when the last left and right samples multiply to a non-finite value. */
    void finishBlock (float* const* outputs, std::size_t count, float watched, NanReporter& reporter) noexcept;

    std::int32_t preDelayLength = 0;
    bool preDelayChanged = true, sizeChanged = true;
    FilterValue wetLeft, wetRight;
    float* scratch[2] {}; // null past the scratch channels

private:
    void clearScratch() noexcept;

    std::int32_t masked (std::int64_t position) const noexcept { return (std::int32_t) ((std::uint64_t) position & mask); }

    OnePole filters[4][2];
    AlignedFloatBuffer networkBuffer;
    std::uint32_t mask = ReverbDelay::bufferMask;
    AlignedChannelSet scratchBuffer;
};

} // namespace Morvex
