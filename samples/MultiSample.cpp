/*
 * Keeps one ordered map per note, from starting velocity to sample, together with the reference
 * counts this needs. A zone is written by clearing the keys in its velocity range and inserting
 * one new key; a lookup steps back to the nearest key at or below the velocity. Whatever puts a
 * sample in an entry takes one reference, and whatever removes the entry gives it back. The gap
 * report only reads the maps.
 */
#include "MultiSample.h"

#include "utilities/TextHelpers.h"

#include <algorithm>

namespace Morvex
{

MultiSample::~MultiSample()
{
    forEachSample ([] (Sample& s) { s.decReferenceCount(); });
}

// A sample sitting in several entries gets the action once for each, matching the one reference
// every such entry holds.
void MultiSample::forEachSample (void (*action) (Sample&)) const
{
    for (const auto& map : notes)
        for (const auto& entry : map)
            if (entry.second != nullptr)
                action (*entry.second);
}

std::int64_t MultiSample::incReferenceCount()
{
    forEachSample ([] (Sample& s) { s.incReferenceCount(); });
    return ReferenceCountedObject::incReferenceCount();
}

std::int64_t MultiSample::decReferenceCount()
{
    // At a count of 1 the samples are left alone, because the destructor releases the entries
    // itself.
    if (getReferenceCount() > 1)
        forEachSample ([] (Sample& s) { s.decReferenceCount(); });

    return ReferenceCountedObject::decReferenceCount();
}

Sample* MultiSample::find (const VelocityMap& map, int velocity)
{
    // This is the first key above the velocity, so the entry before it serves. With keys 1 and 64,
    // velocity 63 finds key 1, 64 finds key 64, and 0 finds nothing.
    auto above = map.upper_bound (velocity);

    if (above == map.begin())
        return nullptr;

    return std::prev (above)->second;
}

Sample* MultiSample::getSample (int note, int velocity) const
{
    return find (notes[(std::size_t) note], velocity);
}

void MultiSample::clear()
{
    forEachSample ([] (Sample& s) { s.decReferenceCount(); });

    for (auto& map : notes)
        map.clear();
}

void MultiSample::setSample (Sample* sample)
{
    // The caller needs its own reference on the sample: clear may drop those held here before
    // addZone takes new ones.
    clear();
    addZone (0, 127, 1, 127, sample, false);
}

void MultiSample::erase (VelocityMap& map, int low, int high)
{
    if (map.empty() || low > map.rbegin()->first || high < map.begin()->first)
        return;

    if (low <= map.begin()->first && high >= map.rbegin()->first)
    {
        for (auto& entry : map)
            if (entry.second != nullptr)
                entry.second->decReferenceCount();

        map.clear();
        return;
    }

    // With A at 1 and B at 64, erasing 50..80 visits key 64, puts B at 81 and removes 64. The walk
    // then stops, as 81 lies past the range.
    for (auto it = map.lower_bound (low); it != map.end() && it->first <= high;)
    {
        const auto next = std::next (it);

        // The velocities above the range keep what served them.
        if (high < 127 && (next == map.end() || next->first > high + 1))
        {
            if (it->second != nullptr)
                it->second->incReferenceCount();

            map.emplace (high + 1, it->second);
        }

        if (it->second != nullptr)
            it->second->decReferenceCount();

        it = map.erase (it);
    }
}

void MultiSample::addZone (int lowNote, int highNote, int lowVelocity, int highVelocity, Sample* sample,
                           bool alwaysInsert)
{
    if (lowNote > highNote)
        return;

    for (int note = std::max (0, lowNote); note <= std::min (127, highNote); ++note)
    {
        auto& map = notes[(std::size_t) note];

        if (sample != nullptr)
        {
            // Taken before erase, which may release this same sample and could otherwise drop its
            // last reference.
            sample->incReferenceCount();
            erase (map, lowVelocity, highVelocity);

            // The reference goes back when no entry was made: the velocity already plays this
            // sample, or its key is still occupied.
            if ((! alwaysInsert && find (map, lowVelocity) == sample) || ! map.emplace (lowVelocity, sample).second)
                sample->decReferenceCount();
        }
        else
        {
            erase (map, lowVelocity, highVelocity);

            // Without a null entry here, the range below would run on into these velocities.
            if (alwaysInsert || find (map, lowVelocity) != nullptr)
                map.emplace (lowVelocity, nullptr);
        }
    }
}

juce::String MultiSample::validate() const
{
    int lowest = -1, highest = -1;

    for (int note = 0; note < 128; ++note)
    {
        if (! notes[(std::size_t) note].empty())
        {
            if (lowest < 0)
                lowest = note;

            highest = note;
        }
    }

    if (lowest < 0)
        return "error: Multisample empty";

    juce::StringArray emptyNotes, lowGaps, highGaps;
    juce::String missing;

    for (int note = lowest; note <= highest; ++note)
    {
        const auto& map = notes[(std::size_t) note];
        const auto noteName = brackvane_utilities::noteNumberToName (note);

        if (map.empty())
        {
            emptyNotes.add (noteName);
            continue;
        }

        if (map.begin()->first > 1)
            lowGaps.add (noteName + ": " + juce::String (map.begin()->first));

        // A null last entry means silence from its key up to 127. The same key also appears among
        // the missing velocities below.
        if (map.rbegin()->second == nullptr)
            highGaps.add (noteName + ": " + juce::String (map.rbegin()->first));

        juce::StringArray holes;

        for (const auto& entry : map)
            if (entry.second == nullptr)
                holes.add (juce::String (entry.first));

        if (! holes.isEmpty())
            missing << "\n" << noteName << ": " << holes.joinIntoString (", ");
    }

    juce::String report;

    if (! emptyNotes.isEmpty())
        report << "warning: no samples for notes " << emptyNotes.joinIntoString (", ") << "\n";

    if (! lowGaps.isEmpty())
        report << "warning: lowest vel > 1 for " << lowGaps.joinIntoString (", ") << "\n";

    if (! highGaps.isEmpty())
        report << "warning: highest vel < 127 for " << highGaps.joinIntoString (", ") << "\n";

    if (missing.isNotEmpty())
        report << "warning: velocities missing in notes " << missing << "\n";

    if (report.isNotEmpty())
        report = fileName + "\n" + name + "\n\n" + report;

    return report;
}

} // namespace Morvex
