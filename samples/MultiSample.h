#pragma once

#include "engine/ReferenceCountedObject.h"
#include "samples/Sample.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>

namespace Morvex
{

/** Maps every MIDI note and velocity to the sample that plays it.

    Each of the 128 notes has a velocity map: a key is the lowest velocity of a range that runs up
    to the next key minus 1 (the last up to 127); an entry holds a sample or none (velocities
    without a sample). Every entry with a sample holds one reference on it.

    Filled by its builder, then handed to a sound; getSample is a lookup in a small ordered map
    that neither allocates nor locks, so it may run at note-on on the audio thread. */
class MultiSample : public ReferenceCountedObject
{
public:
    MultiSample() = default;

    /** Every further reference also holds one reference on every entry's sample. */
    std::int64_t incReferenceCount() override;
    std::int64_t decReferenceCount() override;

    /** The sample serving the velocity (0..127) on the note (0..127), or null; no reference is
        taken. */
    virtual Sample* getSample (int note, int velocity) const;

    /** Releases every entry and empties every note. */
    virtual void clear();

    virtual void setName (const juce::String& newName) { name = newName; }
    virtual juce::String getName() const { return name; }
    virtual void setFileName (const juce::String& newName) { fileName = newName; }
    virtual juce::String getFileName() const { return fileName; }

    /** clear, then the sample on every note at velocities 1..127. */
    virtual void setSample (Sample* sample);

    /** Maps the sample (or, for null, nothing) to notes lowNote..highNote (only 0..127 exist) and
        velocities lowVelocity..highVelocity, replacing what earlier zones mapped there. Without
        alwaysInsert a zone adjoining a range of the same sample merges with it. */
    virtual void addZone (int lowNote, int highNote, int lowVelocity, int highVelocity, Sample* sample,
                          bool alwaysInsert);

    /** A report of the gaps (empty notes, velocities not covered), or "error: Multisample empty";
        empty when every note between the lowest and highest mapped one is fully covered. */
    virtual juce::String validate() const;

protected:
    ~MultiSample() override;

private:
    using VelocityMap = std::map<int, Sample*>;

    static Sample* find (const VelocityMap& map, int velocity);
    static void erase (VelocityMap& map, int low, int high);
    void forEachSample (void (*action) (Sample&)) const;

    juce::String name, fileName;
    std::array<VelocityMap, 128> notes;
};

} // namespace Morvex
