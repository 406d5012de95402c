/*
 * Holds counted references to each oscillator's sample sets and picks one set per note. load
 * builds the new list without the lock, then exchange swaps it in and drops the old references.
 * find runs against the same lock without blocking, and shares the round-robin positions that
 * exchange resets.
 */
#include "product/OscillatorSampleSets.h"

#include "samples/MultiSample.h"
#include "samples/MultiSampleManager.h"

#include <algorithm>

namespace Morvex
{

OscillatorSampleSets::~OscillatorSampleSets()
{
    for (auto& list : sets)
    {
        for (auto* set : list)
            set->decReferenceCount();

        list.clear();
    }
}

int OscillatorSampleSets::load (int oscillator, const juce::String& path, MultiSampleManager* manager)
{
    SampleSetList list;

    // An empty path leaves the list empty, so the exchange below takes the oscillator's sets away.
    if (path.isNotEmpty() && manager != nullptr)
    {
        int result = 0;
        list = manager->loadMultiSamples (path, result, false);
    }

    return exchange (oscillator, std::move (list));
}

int OscillatorSampleSets::exchange (int oscillator, SampleSetList list)
{
    {
        // find takes this lock too: the exchange is all it waits for.
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (list, sets[(std::size_t) oscillator]);
        roundRobin[(std::size_t) oscillator] = 0;
    }

    // After the swap, list holds the old sets; releasing them outside the lock keeps the time in
    // which find gives up short.
    for (auto* set : list)
        set->decReferenceCount();

    return (int) sets[(std::size_t) oscillator].size();
}

Sample* OscillatorSampleSets::find (int oscillator, int robbingMode, int setIndex, int key, int velocity,
                                    int unisonIndex)
{
    // Never waits on the audio thread: a note that meets the exchange plays no sample.
    const std::unique_lock<std::mutex> guard (lock, std::try_to_lock);

    if (! guard.owns_lock())
        return nullptr;

    const auto k = (std::size_t) oscillator;
    const auto& list = sets[k];
    const auto n = (std::uint64_t) list.size();

    if (n == 0)
        return nullptr;

    std::uint64_t chosen = 0;

    switch (robbingMode)
    {
        case 1:
            chosen = std::min (roundRobin[k], n - 1);

            // With 3 sets the position runs 0, 1, 2, 0 over calls at unison index 0; other unison
            // indexes read it without moving it.
            if (unisonIndex == 0)
                roundRobin[k] = chosen + 1 > n - 1 ? 0 : chosen + 1;
            break;

        case 2:
            // Wraps round the sets: unison index 5 of 3 sets picks set 2.
            chosen = (std::uint64_t) std::max (0, unisonIndex) % n;
            roundRobin[k] = chosen;
            break;

        case 3:
            // The draw reaches 32767, where the quotient equals n, hence the cap: of 4 sets, 16384
            // picks set 2 and 32767 picks set 3.
            chosen = std::min (n - 1, (std::uint64_t) ((double) n * random.nextInt (32768) / 32767.0));
            break;

        default:
            chosen = (std::uint64_t) std::clamp<std::int64_t> (setIndex, 0, (std::int64_t) n - 1);
            break;
    }

    return list[chosen]->getSample (std::clamp (key, 0, 127), std::clamp (velocity, 0, 127));
}

juce::String OscillatorSampleSets::nameOf (const juce::String& path)
{
    // Both separators are cut, and only the last extension goes: "Kits/Snare.v2.wav" gives
    // "Snare.v2".
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

} // namespace Morvex
