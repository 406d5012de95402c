/*
 * Wraps the JUCE convolution engine and remembers which kind of response it holds, so that prepare
 * can load the single-sample ones again. Both processing entry points go through run, which leaves
 * the outputs untouched until prepare has been called. Loading a file ends in one of three states:
 * the file's audio, a unit impulse that passes the signal through when there is no usable path, or
 * silence when the content cannot be read.
 */
#include "engine/dsp/Convolution.h"

#include "engine/dsp/DspMath.h"
#include "engine/dsp/ImpulseResponseReader.h"
#include "utilities/platform/GuardedFileInputStream.h"

#include <algorithm>

namespace Morvex
{

Convolution::Convolution() = default;
Convolution::~Convolution() = default;

void Convolution::reset()
{
    engine.reset();
}

void Convolution::setNumChannels (std::int64_t count)
{
    AudioObject::setNumChannels (count);
    // Counts below 1 become 1 and counts above 2 become 2. The engine is given the new count only
    // in prepare, so prepare has to follow a change.
    spec.numChannels = (juce::uint32) std::clamp<std::int64_t> (count, 1, 2);
}

float Convolution::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const float duration = AudioObject::prepare (newSampleRate, newBlockSize);
    // The minimum of 1 matters to run, whose loop advances by this block size and would never end
    // with 0.
    spec = { (double) newSampleRate, (juce::uint32) std::max<std::uint64_t> (newBlockSize, 1), spec.numChannels };

    // The engine resamples a response from the rate it was given at to the prepared rate, which
    // would smear a single-sample response given at an earlier rate: give it again at this one.
    if (response == Response::unitImpulse)
        loadUnitImpulse();
    else if (response == Response::silence)
        loadSingleSample (0.0f);

    engine.prepare (spec);
    active = true;
    return duration;
}

void Convolution::setParameter (int index, float value)
{
    if (index >= 0 && index < getNumParameters())
        AudioObject::setParameter (index, value);
}

void Convolution::run (const float* const* inputs, float* const* outputs, std::size_t channels, std::size_t count)
{
    const juce::ScopedNoDenormals noDenormals; // denormal inputs cost nothing
    if (! active)
        return;

    // The replacing form is used only if every channel shares its buffer; one differing channel
    // sends the whole call through the separate input and output blocks.
    bool inPlace = true;
    for (std::size_t c = 0; c < channels; ++c)
        inPlace = inPlace && inputs[c] == outputs[c];

    // The engine takes at most the prepared block length at a time.
    for (std::size_t start = 0; start < count; start += spec.maximumBlockSize)
    {
        // With a prepared length of 512, a call of 1000 samples runs as 512 and then 488.
        const std::size_t n = std::min<std::size_t> (spec.maximumBlockSize, count - start);
        juce::dsp::AudioBlock<float> output (outputs, channels, start, n);
        if (inPlace)
        {
            engine.process (juce::dsp::ProcessContextReplacing<float> (output));
        }
        else
        {
            const juce::dsp::AudioBlock<const float> input (inputs, channels, start, n);
            engine.process (juce::dsp::ProcessContextNonReplacing<float> (input, output));
        }
    }

    // A non-finite input would stay in the engine's partitions for good: restart from silence.
    bool nonFinite = false;
    for (std::size_t c = 0; c < channels; ++c)
        nonFinite = nonFinite || hasNonFinite (outputs[c], count);
    // One bad sample in either channel silences the whole call in all its channels. The loaded
    // response stays in place, so later calls continue with it.
    if (nonFinite)
    {
        engine.reset();
        for (std::size_t c = 0; c < channels; ++c)
            std::fill_n (outputs[c], count, 0.0f);
    }
}

void Convolution::processChannel (const float* inputSamples, float* outputSamples, std::size_t count)
{
    // The address of each pointer parameter serves as a one-entry channel list.
    run (&inputSamples, &outputSamples, 1, count);
}

void Convolution::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    run (inputs, outputs, spec.numChannels, count);
}

void Convolution::loadUnitImpulse()
{
    loadSingleSample (1.0f);
    response = Response::unitImpulse;
}

// Leaves the response field to its callers, since prepare also uses this to load silence again.
// Without trimming or normalising the sample keeps its value, so 1 copies the input and 0 mutes
// it; both channels are filled because the response is loaded as stereo.
void Convolution::loadSingleSample (float value)
{
    juce::AudioBuffer<float> single (2, 1);
    single.setSample (0, 0, value);
    single.setSample (1, 0, value);
    engine.loadImpulseResponse (std::move (single), (double) sampleRate, juce::dsp::Convolution::Stereo::yes,
                                juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
}

juce::Result Convolution::loadImpulseResponseFile (const juce::String& path)
{
    const auto unixPath = path.replaceCharacter ('\\', '/');
    // An empty or relative path, like a missing file below, counts as having no response: the
    // signal passes through and the result is ok, so callers cannot tell this case from a
    // successful load.
    if (unixPath.isEmpty() || ! juce::File::isAbsolutePath (unixPath))
    {
        loadUnitImpulse();
        return juce::Result::ok();
    }

    const juce::File file (unixPath);
    if (! file.existsAsFile())
    {
        loadUnitImpulse();
        return juce::Result::ok();
    }

    return loadImpulseResponseStream (brackvane_utilities::GuardedFileInputStream::open (file, ImpulseResponseReader::maxFileBytes),
                                      file.getFileName());
}

juce::Result Convolution::loadImpulseResponseStream (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName)
{
    juce::AudioBuffer<float> samples;
    double rate = 0.0;
    const auto result = ImpulseResponseReader::read (std::move (stream), sourceName, samples, rate);
    // A failed read also drops the previous response, so the output goes silent instead of
    // continuing with the old sound, and the caller gets the reader's error.
    if (result.failed())
    {
        loadSingleSample (0.0f);
        response = Response::silence;
        return result;
    }

    response = Response::audio;
    // The file's own rate goes along so that the engine can resample to the prepared one.
    // Normalising evens out the level between files, unlike the single-sample responses, which
    // must keep their exact gain.
    engine.loadImpulseResponse (std::move (samples), rate, juce::dsp::Convolution::Stereo::yes,
                                juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
    return juce::Result::ok();
}

} // namespace Morvex
