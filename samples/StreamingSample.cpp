/*
 * Holds one counted reference on shared streaming data and answers zero or false while there is
 * none.
 */
#include "StreamingSample.h"

namespace Morvex
{

StreamingSample::~StreamingSample()
{
    setStreamingData (nullptr);
}

// The new reference is taken before the old one goes, so setting the same data again cannot drop
// its last reference.
void StreamingSample::setStreamingData (StreamingSampleData* data)
{
    if (data != nullptr)
        data->incReferenceCount();

    auto* old = streamingData;
    streamingData = data;

    if (old != nullptr)
        old->decReferenceCount();
}

std::uint64_t StreamingSample::getNumChannels() const
{
    return streamingData != nullptr ? streamingData->getNumChannels() : 0;
}

bool StreamingSample::getDataFlag() const
{
    return streamingData != nullptr && streamingData->getDataFlag();
}

std::uint64_t StreamingSample::getNumSamples() const
{
    return streamingData != nullptr ? (std::uint64_t) streamingData->getLength() : 0;
}

} // namespace Morvex
