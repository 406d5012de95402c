/*
 * Turns what a block rendered into numbers for the displays: meter, LFO and load values go to
 * reportBlockValue, the left output goes out as display data, and grains go through a snapshot
 * feed. A block calls startBlock before rendering and reportLoad after it, since the load is
 * worked out from clock times that the two share. The meter holds, the sample counter and the last
 * transport position carry over between blocks, so reportOutput and reportLoad expect one call per
 * block. The value ranges are laid out once, at construction, and the values are then addressed by
 * global parameter id.
 */
#include "product/EngineReports.h"

#include "engine/MeteredMix.h"
#include "model/CorvantParameterManager.h"
#include "model/ParameterManager.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/CorvantBus.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSound.h"
#include "product/CorvantSynthesizer.h"
#include "product/CorvantVoice.h"
#include "samples/GrainOscillator.h"
#include "samples/Sample.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
using namespace PartNumbers;

const std::string noPath;
} // namespace

EngineReports::EngineReports (CorvantSynthesizer& synthesizerToUse, ParameterManager& manager)
    : synthesizer (synthesizerToUse), parameterManager (manager)
{
    layOutBlockValues();
}

void EngineReports::layOutBlockValues()
{
    const auto base = [this] (int part, int instance) { return parameterManager.getPartBaseId (part, instance); };
    // The distance between two instances is measured on the first two only, so it serves a whole
    // range only while a part's instances lie evenly spaced. Bases of 1000 and 1300 give 300.
    const auto stride = [&base] (int part) { return base (part, 1) - base (part, 0); };

    // A sound's meters and LFO displays (from vuSumRow) and its compressor meters end at the
    // compressor's output rows; a bus has its compressor meters. Sounds and buses past the
    // caps report through the queue.
    constexpr int soundRows = CorvantSound::compressorOutputRow + CatalogueRows::numSoundFxSlots - CorvantSound::vuSumRow;
    // Both counts include the output row of the last compressor slot: with a first row of 20,
    // output rows from 50 and 4 slots, 50 + 4 - 20 gives 34 rows, 20 to 53. They hold only while
    // the rows keep this order.
    constexpr int busRows = CorvantBus::compressorOutputRow + CatalogueRows::numBusFxSlots - CorvantBus::compressorRmsRow;

    // Each range gives a first id, a row count, a stride and an instance count. The instrument and
    // global ranges have one instance, hence stride 0 and count 1.
    synthesizer.getBlockValues().setRanges ({
        { base (soundPart, 0) + CorvantSound::vuSumRow, soundRows, stride (soundPart), CorvantSynthesizer::maxSounds },
        { base (busPart, 0) + CorvantBus::compressorRmsRow, busRows, stride (busPart), CorvantSynthesizer::maxBuses },
        { base (instrumentPart, 0) + CorvantSynthesizer::instrumentVuLeftRow, 2, 0, 1 },
        { base (instrumentPart, 0) + CorvantInstrument::modSeqPositionRow, 1, 0, 1 },
        { base (globalPart, 0) + CorvantSynthesizer::globalCpuRow,
          CorvantSynthesizer::globalUsedVoicesRow + 1 - CorvantSynthesizer::globalCpuRow, 0, 1 },
    });
}

void EngineReports::startBlock() noexcept
{
    previousBlockStart = blockStart;
    // Saved before reportLoad overwrites blockEnd, which needs the old end to measure the period
    // between two blocks.
    previousBlockEnd = blockEnd;
    blockStart = Clock::now();
}

// Reads outputs[0] and outputs[1] unchecked, so the caller must pass at least two channels of
// count samples.
void EngineReports::reportOutput (const float* const* outputs, std::size_t count, float duration)
{
    reportMeter (largestMagnitude (outputs[0], count), meterHoldLeft, CorvantSynthesizer::instrumentVuLeftRow, duration);
    reportMeter (largestMagnitude (outputs[1], count), meterHoldRight, CorvantSynthesizer::instrumentVuRightRow, duration);
    synthesizer.sendDisplayData (parameterManager.getGlobalId (instrumentPart, 0, CorvantSynthesizer::instrumentVuLeftRow),
                                 outputs[0], (int) count);
}

void EngineReports::reportMeter (float peak, float& hold, int row, float duration)
{
    // A silent channel (below the meter's floor) stops reporting once its hold has run out.
    if (peak <= 0.001f && hold <= 0.0f)
        return;

    // Each halving of the peak takes off 0.1: a peak of 1.0 gives 1.0, 0.5 gives 0.9 and 0.25
    // gives 0.8. The floor of 0.001 still gives about 0.003, and the test keeps log2 away from 0.
    const float level = peak > 0.001f ? 0.1f * std::log2 (peak) + 1.0f : 0.0f;
    // The hold loses 1 per second of audio, so full level followed by 10 ms of silence stands at
    // 0.99.
    hold -= duration;

    // A silent channel has level 0, so its hold ends at exactly 0 instead of below. That 0 is
    // still reported once before the early return stops the reports, which brings the display down
    // to zero.
    if (level > hold)
        hold = level;

    synthesizer.reportBlockValue (parameterManager.getGlobalId (instrumentPart, 0, row), hold);
}

void EngineReports::reportSounds()
{
    for (int i = 0; i < synthesizer.getNumSounds(); ++i)
    {
        auto* sound = synthesizer.getSound (i);

        if (sound == nullptr)
            continue;

        // Skipped places keep their index, so a sound's ids depend on its position alone.
        const auto base = parameterManager.getPartBaseId (soundPart, i);

        for (int row : { (int) CorvantSound::vuSumRow, (int) CorvantSound::vuLeftRow, (int) CorvantSound::vuRightRow })
            synthesizer.reportBlockValue (base + row, sound->getParameter (row));

        for (int k = 0; k < CorvantSound::numLfos; ++k)
        {
            synthesizer.reportBlockValue (base + CorvantSound::lfoOutputRow + k, sound->getParameter (CorvantSound::lfoOutputRow + k));
            synthesizer.reportBlockValue (base + CorvantSound::lfoPhaseRow + k, sound->getParameter (CorvantSound::lfoPhaseRow + k));

            const float slot = sound->getParameter (CorvantSound::lfoSlotOutputRow + k);
            // The stored value is one less than the number of slots, and each slot adds 0.125 to
            // the cap: a stored 3 gives 4 slots and a cap of 0.5, so an output of 0.7 is reported
            // as 0.5.
            const float slots = sound->getParameter (CorvantSound::lfoSlotCountRow + CatalogueRows::soundLfoStride * k) + 1.0f;
            synthesizer.reportBlockValue (base + CorvantSound::lfoSlotOutputRow + k,
                                          slot < 0.0f ? 0.0f : std::min (slot, slots * 0.125f));
        }
    }

    reportGrains();
}

void EngineReports::reportGrains() noexcept
{
    // Read once and captured by value, so the whole snapshot speaks of one sound even if the
    // request changes meanwhile.
    const int soundIndex = grainFeed.getRequestedSound();

    if (soundIndex < 0)
        return;

    // A request for a sound that is gone or has no voice still fills a snapshot: the null pointers
    // run through the loop and mark the grains inactive, so no stale ones stay on show.
    grainFeed.publish ([this, soundIndex] (GrainDisplaySnapshot& snapshot)
    {
        // Every voice of the product synthesizer is a product voice.
        auto* sound = soundIndex < synthesizer.getNumSounds() ? synthesizer.getSound (soundIndex) : nullptr;
        auto* voice = sound != nullptr ? static_cast<CorvantVoice*> (synthesizer.getLastVoice (soundIndex)) : nullptr;

        snapshot.sound = soundIndex;
        snapshot.hasVoice = voice != nullptr;

        for (int k = 0; k < GrainDisplaySnapshot::numOscillators; ++k)
        {
            auto& shown = snapshot.oscillators[(std::size_t) k];
            const auto* sample = voice != nullptr ? voice->getCurrentSample (k) : nullptr;
            // The cast doubles as a test: another kind of oscillator, or none, gives null and
            // counts as not granular.
            const auto* grains = voice != nullptr ? dynamic_cast<const GrainOscillator*> (voice->getOscillatorBlockInfo (k)) : nullptr;

            shown.numSamples = sample != nullptr ? (std::int64_t) sample->getNumSamples() : 0;
            const std::string& path = sample != nullptr ? sample->getFilePath() : noPath;
            // A path is copied whole or not at all, as a shortened one would name another file.
            // The strict comparison leaves room for the closing zero: an array of 256 takes 255
            // characters, and a path of 256 comes out empty.
            const auto bytes = path.size() < shown.samplePath.size() ? path.size() : 0;
            std::copy_n (path.data(), bytes, shown.samplePath.data());
            shown.samplePath[bytes] = 0;

            shown.granular = grains != nullptr;

            for (int n = 0; n < GrainDisplaySnapshot::maxGrains; ++n)
            {
                auto& grain = shown.grains[(std::size_t) n];

                // Only the flag is written for an inactive grain, so its other fields may be old
                // and mean nothing while active is false.
                if (grains == nullptr || grains->getGrains()[n].stage == 4)
                {
                    grain.active = false;
                    continue;
                }

                const auto& live = grains->getGrains()[n];
                grain = { (float) live.pitchOffset, (float) live.position, live.envelope, true };
            }
        }
    });
}

void EngineReports::reportLoad (std::size_t count, float duration)
{
    blockEnd = Clock::now();

    // A default time point means that no earlier block has ended, so the first block has no period
    // and leaves the load as it is.
    if (previousBlockEnd != Clock::time_point {})
    {
        const auto period = std::chrono::duration<double, std::micro> (blockEnd - previousBlockEnd).count();
        const auto busy = std::chrono::duration<double, std::micro> (blockEnd - blockStart).count();
        // Rendering for 2 ms in blocks that end 10 ms apart gives 0.2.
        cpuLoad = period > 0.0 ? busy / period : 0.0;
    }

    const auto globalBase = parameterManager.getPartBaseId (globalPart, 0);
    synthesizer.reportBlockValue (globalBase + CorvantSynthesizer::globalUsedVoicesRow,
                                  std::min (1.0f, (float) synthesizer.getNumActiveVoices() / (float) CorvantSynthesizer::numVoices));

    cpuReportSamples += (std::int32_t) count;

    // At 48000 Hz with 512 samples a block, the threshold of 24000 is reached at block 47, with
    // 24064 samples. The counter then restarts at 0 and drops the surplus.
    if ((float) cpuReportSamples >= 0.5f * synthesizer.getSampleRate())
    {
        synthesizer.reportBlockValue (globalBase + CorvantSynthesizer::globalCpuRow, (float) getCpuLoad());
        cpuReportSamples = 0;
    }

    const auto timeInSamples = synthesizer.getTransport().timeInSamples;

    // With a block of 512 samples, moving from 1000 to 1512 is steady playback, while 1513 sets
    // the hold. A move backwards does not.
    if (timeInSamples > lastTimeInSamples + (std::int64_t) count)
        cpuClipHold = 1.0f;

    // The hold starts at 0, so it is reported once, turns negative and falls silent until a jump
    // sets it to 1, which then lasts about a second of audio.
    if (cpuClipHold >= 0.0f)
    {
        synthesizer.reportBlockValue (globalBase + CorvantSynthesizer::globalCpuClipRow, cpuClipHold);
        cpuClipHold -= duration;
    }

    lastTimeInSamples = timeInSamples;
}

} // namespace Morvex
