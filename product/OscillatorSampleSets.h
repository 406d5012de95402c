#pragma once

#include "model/catalogue/CatalogueRows.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Morvex
{

class MultiSample;
class MultiSampleManager;
class Sample;

/** The multisample sets of a sound's four oscillators, with each oscillator's round-robin
    position.

    A new list of sets is loaded completely on the calling thread and exchanged under a lock that
    the audio thread only tries: a note that meets the exchange plays no sample. The old sets are
    released after the exchange, on the calling thread.
*/
class OscillatorSampleSets
{
public:
    static constexpr int numOscillators = CatalogueRows::numOscillators;

    OscillatorSampleSets() = default;
    ~OscillatorSampleSets();

    OscillatorSampleSets (const OscillatorSampleSets&) = delete;
    OscillatorSampleSets& operator= (const OscillatorSampleSets&) = delete;

    /** Loads the sets of path (none for an empty path or without a manager) and exchanges them
        for the oscillator's. Answers how many sets the oscillator has now. Never on the audio
        thread. */
    int load (int oscillator, const juce::String& path, MultiSampleManager* manager);

    /** Takes over one reference of each of newSets for the oscillator (0..3), restarts its round
        robin and releases the sets it had. Answers how many sets it has now. Never on the audio
        thread. */
    int exchange (int oscillator, std::vector<MultiSample*> newSets);

    /** The sample for key and velocity from the set that robbingMode picks: 0 setIndex (capped),
        1 the round-robin position (advanced at unison index 0), 2 the unison index, 3 one at
        random. Null without sets, or while an exchange holds the lock. */
    Sample* find (int oscillator, int robbingMode, int setIndex, int key, int velocity, int unisonIndex);

    bool hasSets (int oscillator) const noexcept { return ! sets[(std::size_t) oscillator].empty(); }

    /** The name a sample path shows: its file name without folder and extension. */
    static juce::String nameOf (const juce::String& path);

private:
    using SampleSetList = std::vector<MultiSample*>;

    std::array<SampleSetList, numOscillators> sets;
    std::mutex lock;
    std::array<std::uint64_t, numOscillators> roundRobin {};
    juce::Random random;
};

} // namespace Morvex
