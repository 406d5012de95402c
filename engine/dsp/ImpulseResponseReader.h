#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace Morvex
{

/** Reads an impulse response from an audio file's bytes (any format JUCE reads: WAV, AIFF, FLAC,
    Ogg) into one or two channels of floats, refusing what a convolution cannot use: data that is
    not audio, an empty response, one longer than `maxSeconds`, a sample rate that is not usable,
    more values than `maxValues`, samples that are not finite, and a channel whose energy (sum of squares) exceeds `maxEnergy`. Allocates and may block on I/O: never call it on the audio
    thread.
*/
struct ImpulseResponseReader
{
    /** The longest response accepted, in seconds at its own rate. */
    static constexpr double maxSeconds = 10.0;

    /** The most values (frames x channels read) accepted: 10 s of stereo at 192 kHz fit. */
    static constexpr juce::int64 maxValues = (juce::int64) 1 << 22;

    /** The largest impulse response file opened. */
    static constexpr juce::int64 maxFileBytes = (juce::int64) 64 * 1024 * 1024;

    /** The largest energy of a channel accepted, well within the float range. */
    static constexpr double maxEnergy = 1.0e36;

    /** Reads `stream` (taken over; null for a source that could not be opened). On success fills
        `samples` (one or two channels, the first two of the file) and `sampleRate`; on failure
        returns a message naming `sourceName` and leaves both untouched. */
    static juce::Result read (std::unique_ptr<juce::InputStream> stream, const juce::String& sourceName,
                              juce::AudioBuffer<float>& samples, double& sampleRate);
};

} // namespace Morvex
