#pragma once

namespace corvant
{

/** A component that shows samples of the rendered audio (an oscilloscope). The editor cache
    hands it the samples of each rendered block for the parameter it is bound to.

    addSamples runs on the audio thread while the samples are valid only for the call: it must
    copy what it needs without allocating, locking or waiting.
*/
class SampleDisplay
{
public:
    virtual ~SampleDisplay() = default;

    virtual void addSamples (int parameterId, const float* samples, int count) = 0;
};

} // namespace corvant
