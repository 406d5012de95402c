#pragma once

#include "engine/GrainDisplayFeed.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Morvex
{

class CorvantSynthesizer;
class ParameterManager;

/** What a product synthesizer reports back every block through its engine: the instrument
    meters with their decaying holds and the oscilloscope feed of the left output, every sound's
    meters and LFO displays, the grain snapshot of the sound a granular display asks for, the used
    voices, the CPU load and the CPU clip hold. Lays out the
    places of these values in the engine's block-value table when it is made.

    Audio thread only (but for construction); allocates nothing and takes no lock.
*/
class EngineReports
{
public:
    /** synthesizer and manager must outlive the reports. */
    EngineReports (CorvantSynthesizer& synthesizer, ParameterManager& manager);

    /** At the start of the render: the block's start time for the load. */
    void startBlock() noexcept;

    /** The instrument meters of both output channels and the oscilloscope feed; duration is the
        block's length in seconds. */
    void reportOutput (const float* const* outputs, std::size_t count, float duration);

    /** Every sound's meters and LFO displays, then the grain snapshot. */
    void reportSounds();

    /** The grain snapshot of the requested sound's current voice (nothing when none is asked
        for). */
    void reportGrains() noexcept;

    GrainDisplayFeed& getGrainDisplayFeed() noexcept { return grainFeed; }

    /** After the render: the used voices, the CPU load every half second of audio, and the CPU
        clip hold that a forward jump of the host position sets. */
    void reportLoad (std::size_t count, float duration);

    /** Busy time of the last block over the time between the ends of the last two blocks. */
    double getCpuLoad() const noexcept { return cpuLoad; }

private:
    /** The places of the per-block values: every sound's meters and LFO displays, the buses' and
        the instrument's meters, the sequencer position and the load rows. */
    void layOutBlockValues();
    void reportMeter (float sample, float& hold, int row, float duration);

    CorvantSynthesizer& synthesizer;
    ParameterManager& parameterManager;

    using Clock = std::chrono::steady_clock;
    Clock::time_point blockStart {}, blockEnd {}, previousBlockStart {}, previousBlockEnd {};
    double cpuLoad = 0.0;
    std::int32_t cpuReportSamples = 0;
    float meterHoldLeft = 0.0f, meterHoldRight = 0.0f;
    std::int64_t lastTimeInSamples = 0;
    float cpuClipHold = 0.0f;
    GrainDisplayFeed grainFeed;
};

} // namespace Morvex
