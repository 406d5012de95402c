#pragma once

#include "utilities/DoubleBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Morvex
{

/** What the granular display shows of one sound: per oscillator of the sound's current voice,
    its sample (length and path) and its grains. A plain copy: nothing in it points into the
    engine. */
struct GrainDisplaySnapshot
{
    static constexpr int numOscillators = 4;
    static constexpr int maxGrains = 30;
    static constexpr int maxPathBytes = 1024;

    struct Grain
    {
        float pitchOffset = 0.0f; // semitones
        float position = 0.0f;    // frames into the sample
        float level = 0.0f;
        bool active = false;      // false for a free grain record
    };

    struct Oscillator
    {
        bool granular = false;                       // the slot plays the granular source
        std::int64_t numSamples = 0;                 // 0: no sample
        std::array<char, maxPathBytes> samplePath {}; // UTF-8, ends with 0; empty when it does not fit
        std::array<Grain, maxGrains> grains {};
    };

    std::int32_t sound = -1; // the sound described; -1 before the engine first answered
    bool hasVoice = false;   // false before a note was played on the sound
    std::array<Oscillator, numOscillators> oscillators {};
};

/** The engine's grain snapshot for the displays: a display asks for a sound, the audio thread
    publishes that sound's snapshot after every block into a lock-free double buffer, and the
    display copies the latest one on the message thread. It belongs to the synthesizer, not to an
    instrument, so it outlives every instrument swap. */
class GrainDisplayFeed
{
public:
    /** The sound to describe from the next block on; -1 stops the publishing. Any thread. */
    void requestSound (int sound) noexcept { requested.store (sound, std::memory_order_relaxed); }
    int getRequestedSound() const noexcept { return requested.load (std::memory_order_relaxed); }

    /** Audio thread: fill (GrainDisplaySnapshot&) writes the next snapshot; skipped while the
        reader copies it. */
    template <typename Fill>
    bool publish (Fill&& fill) noexcept { return snapshots.write (fill); }

    /** Message thread: the latest published snapshot. */
    void read (GrainDisplaySnapshot& destination) noexcept { snapshots.read (destination); }

private:
    std::atomic<int> requested { -1 };
    brackvane_utilities::DoubleBuffer<GrainDisplaySnapshot> snapshots;
};

} // namespace Morvex
