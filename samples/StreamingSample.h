#pragma once

#include "samples/Sample.h"
#include "samples/StreamingSampleData.h"

namespace Morvex
{

/** A sample whose audio stays on disk: the description of Sample with StreamingSampleData in
    place of in-memory data. Its read and write pointers are null; players reach the audio
    through the streaming data. */
class StreamingSample : public Sample
{
public:
    explicit StreamingSample (std::string filePath) : Sample (std::move (filePath)) {}

    /** Takes a reference on the new data (may be null) and releases the old. */
    void setStreamingData (StreamingSampleData* data);
    StreamingSampleData* getStreamingData() const { return streamingData; }

    std::uint64_t getNumChannels() const override;
    bool getDataFlag() const override;
    bool hasData() const override { return streamingData != nullptr; }
    std::uint64_t getNumSamples() const override;
    const float* getReadPointer (std::uint64_t) const override { return nullptr; }
    float* getWritePointer (std::uint64_t) override { return nullptr; }

protected:
    ~StreamingSample() override;

private:
    StreamingSampleData* streamingData = nullptr;
};

} // namespace Morvex
