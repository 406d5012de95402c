#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/AudioObject.h"
#include "engine/Gain.h"
#include "engine/dsp/Convolution.h"
#include "engine/dsp/StereoBiQuadFilter.h"
#include "engine/dsp/WetDryCrossfade.h"

namespace Morvex
{

/** A stereo convolution effect: convolution, a high-pass and a low-pass filter stage, a gain and
    a final dry/wet stage.

    Parameters, set through setParameterNormalised (x in 0..1): 0 dry/wet amount (1 = wet only),
    1 gain (the gain block's curve at 1.4 x: 1/1.4 gives unity, 1 about +14 dB), 2 the high-pass
    stage's cutoff as a fraction of the rate (0: the stage is off), 3 the low-pass stage's cutoff
    (0.5 and above: off).
    They start at 1, 1/1.4, 0 and 0.5: the response alone at unity gain. A direct setParameter only
    stores.

    Responses come from audio files, from audio-file bytes in memory or the unit impulse, as in
    `Convolution`; loading is never done on the audio thread. Blocks longer than the block size
    given to `prepare` are processed in parts; in and out may be the same blocks.
*/
class StereoConvolutionFilter : public AudioObject
{
public:
    StereoConvolutionFilter();
    ~StereoConvolutionFilter() override;

    /** Clears the convolution, both filter stages and the scratch channels; gain and dry/wet stage
        keep their state. */
    void reset() override;

    void setNumChannels (std::int64_t count) override;

    /** Prepares the convolution, the filter stages and the dry/wet stage; sizes the scratch
        channels for the block size (they only grow). */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    /** Stores x and routes it to the stage the index names (see the class comment). */
    void setParameterNormalised (int index, float normalised) override;

    /** Mono processing does nothing: the output is left untouched. */
    void processChannel (const float*, float*, std::size_t) override {}

    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    virtual void loadUnitImpulse();

    /** The bytes of an audio file as the response; no data loads the unit impulse. The bytes are
        read before the call returns. Data that cannot serve is refused with a message and leaves
        the convolution silent. */
    virtual juce::Result loadImpulseResponseData (const void* data, std::size_t size);

    /** As `Convolution::loadImpulseResponseFile`. */
    virtual juce::Result loadImpulseResponseFile (const juce::String& path);

private:
    Convolution convolution;
    StereoBiQuadFilter highPass, lowPass;
    Gain gain;
    WetDryCrossfade dryWet;
    AlignedChannelSet scratch; // 0, 1: between the filter stages; 2, 3: the dry input when in place
};

} // namespace Morvex
