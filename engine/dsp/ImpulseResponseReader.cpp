/*
 * Turns an untrusted stream into a bounded buffer by a chain of refusals. Facts from the file's
 * header are checked before memory is allocated, and the samples once they are decoded. The
 * caller's buffer and rate are written only after the last check.
 */
#include "engine/dsp/ImpulseResponseReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace Morvex
{

juce::Result ImpulseResponseReader::read (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName,
                                          juce::AudioBuffer<float>& samples, double& sampleRate)
{
    const auto fail = [&sourceName] (const juce::String& problem) {
        return juce::Result::fail ("Impulse response \"" + sourceName + "\" " + problem);
    };

    if (stream == nullptr)
        return fail ("cannot be opened.");
    // A stream of unknown length reports -1 and passes on to the format readers.
    if (stream->getTotalLength() == 0)
        return fail ("is empty.");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        return fail ("is not an audio file.");

    const auto length = reader->lengthInSamples;
    if (length <= 0 || reader->numChannels == 0)
        return fail ("is empty.");
    // Written as a negated range so that a NaN rate is refused too.
    if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 1.0e6))
        return fail ("has no usable sample rate.");
    if ((double) length > maxSeconds * reader->sampleRate)
        return fail ("is too long (" + juce::String ((double) length / reader->sampleRate, 1) + " s; at most "
                     + juce::String (maxSeconds, 0) + " s).");

    const int channels = juce::jmin (2, (int) reader->numChannels);
    // Dividing the limit avoids a product that could overflow. Stereo may have 2097152 frames, and
    // 10 s at 192 kHz needs 1920000.
    if (length > maxValues / channels)
        return fail ("is too long (" + juce::String (length) + " frames of " + juce::String (channels)
                     + " channels; at most " + juce::String (maxValues) + " values).");

    // The checks above keep length within the range of int.
    juce::AudioBuffer<float> buffer (channels, (int) length);
    if (! reader->read (buffer.getArrayOfWritePointers(), channels, 0, (int) length))
        return fail ("cannot be read.");

    for (int c = 0; c < channels; ++c)
    {
        double energy = 0.0;
        for (int i = 0; i < (int) length; ++i)
        {
            // In double, even the square of the largest float does not overflow.
            const double v = buffer.getSample (c, i);
            if (! std::isfinite (v))
                return fail ("holds values that are not numbers.");
            energy += v * v;
        }

        // The convolution engine normalises by the energy summed in floats: it must stay far
        // from overflowing, or the response turns silent.
        if (energy > maxEnergy)
            return fail ("holds values too large to use.");
    }

    samples = std::move (buffer);
    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

} // namespace Morvex
