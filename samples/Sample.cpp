/*
 * Joins a sound's playing settings to shared audio that it holds by reference. Questions about the
 * audio pass through to the SampleData and answer zero, false or null while none is set. Loop
 * positions are checked in setLoop, before a record reaches the list.
 */
#include "Sample.h"

#include "utilities/PathHelpers.h"

#include <cmath>

namespace Morvex
{

Sample::Sample (std::string path)
{
    setFilePath (path);
}

Sample::~Sample()
{
    setSampleData (nullptr);
}

void Sample::setSampleData (SampleData* data)
{
    // Taking the new reference first keeps the data alive when the same object is set again and
    // this sample holds its last reference.
    if (data != nullptr)
        data->incReferenceCount();

    auto* old = sampleData;
    sampleData = data;

    if (old != nullptr)
        old->decReferenceCount();
}

std::uint64_t Sample::getNumChannels() const { return sampleData != nullptr ? sampleData->getNumChannels() : 0; }
bool Sample::getDataFlag() const { return sampleData != nullptr && sampleData->getDataFlag(); }
bool Sample::hasData() const { return sampleData != nullptr; }
std::uint64_t Sample::getNumSamples() const { return sampleData != nullptr ? sampleData->getNumSamples() : 0; }

const float* Sample::getReadPointer (std::uint64_t channel) const
{
    return sampleData != nullptr ? sampleData->getReadPointer (channel) : nullptr;
}

float* Sample::getWritePointer (std::uint64_t channel)
{
    return sampleData != nullptr ? sampleData->getWritePointer (channel) : nullptr;
}

float Sample::getLevel (float note, float velocity) const
{
    // With root 60, key scale 0.01, base level 1 and velocity scale 0.5, note 72 at velocity 1
    // gives 1.12 * 1.5 = 1.68.
    return ((note - rootNote) * keyLevelScale + baseLevel) * (velocity * velLevelScale + 1.0f);
}

void Sample::setLoop (std::int32_t index, std::int32_t type, std::int32_t playCount, double start, double end,
                      double crossfade, float tune)
{
    // Non-finite positions are dropped too: the players step through them every sample.
    if (! (std::isfinite (start) && std::isfinite (end) && std::isfinite (crossfade)))
        return;

    // The crossfade must fit both before the start and inside the loop: for a loop from 100 to
    // 200, 100 passes and 101 is dropped.
    if (start > end || start < crossfade || crossfade > end - start)
        return;

    const SampleLoop loop { index, type, playCount, start, end, crossfade, tune };

    if (index < 0 || (std::size_t) index >= loops.size())
    {
        loops.push_back (loop);
        loops.back().index = (std::int32_t) (loops.size() - 1);
    }
    else
    {
        // Inserting at 0 ahead of records 0 and 1 leaves the stored indexes 0, 0, 1.
        loops.insert (loops.begin() + index, loop);
    }
}

void Sample::setFilePath (const std::string& path)
{
    filePath = path;
    fileName = brackvane_utilities::fileNameFromPath (path, "/\\");
}

} // namespace Morvex
