/*
 * Runs a table of DSP blocks, one after another, through the same playing routine and expects zero
 * counted allocations from each. A table entry supplies a factory and the parameters to move; the
 * test builds and prepares the block, lets it process once, and only then starts counting.
 * Parameter changes, note events and three ways of processing audio all fall inside the counted
 * stretch. The wave-table blocks share one table set, built on first use, which happens in a
 * factory and so before counting.
 */
#include "tests/support/AllocationCounter.h"

#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/Decimator.h"
#include "engine/dsp/Drive2ndOrder.h"
#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/DriveClip.h"
#include "engine/dsp/DriveFuzz.h"
#include "engine/dsp/DriveTube.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/FormantFilter.h"
#include "engine/dsp/LFO.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/MultiLFO.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/PinkBurstNoise.h"
#include "engine/dsp/PinkNoise.h"
#include "engine/dsp/PulseOscillator.h"
#include "engine/dsp/RampDown.h"
#include "engine/dsp/RampUp.h"
#include "engine/dsp/SampleEnvelope.h"
#include "engine/dsp/SineClick.h"
#include "engine/dsp/SineOsc.h"
#include "engine/dsp/Spike.h"
#include "engine/dsp/StereoBiQuadFilter.h"
#include "engine/dsp/StereoStateVariableFilterOversample.h"
#include "engine/dsp/StereoStateVariableFilterOversample24.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveOscillator.h"
#include "engine/dsp/WhiteBurstNoise.h"
#include "engine/dsp/WhiteNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{

const WaveTableSet& sawSet()
{
    // The static outlives every block, so the address handed to setWaveTableSet stays valid for as
    // long as a block can use it.
    static const WaveTableSet set = [] { WaveTableSet s; makeSawWaveTableSet (s); return s; }();
    return set;
}

struct BlockCase
{
    const char* name;
    // A factory rather than a ready object, so each block is built only when its turn comes and
    // starts in a fresh state.
    std::function<std::unique_ptr<Morvex::AudioObject>()> make;
    std::vector<int> automated; // parameter indices that change while it plays (normalised values)
};

// Sets the table while the concrete type is still at hand; the caller gets only an AudioObject
// pointer.
template <typename T>
std::unique_ptr<Morvex::AudioObject> makeWithSet()
{
    auto block = std::make_unique<T>();
    block->setWaveTableSet (&sawSet());
    return block;
}

template <typename T>
std::unique_ptr<Morvex::AudioObject> make()
{
    return std::make_unique<T>();
}

// An empty index list means the block gets notes and audio but no parameter changes. A new block
// needs a row here to be covered.
std::vector<BlockCase> blockCases()
{
    return {
        { "WaveOscillator", makeWithSet<Morvex::WaveOscillator>, { 0, 1, 2, 5 } },
        { "PulseOscillator", makeWithSet<Morvex::PulseOscillator>, { 0, 1, 5, 9 } },
        { "SineOsc", make<Morvex::SineOsc>, { 0, 1, 5, 6, 7, 8 } },
        { "SuperWaveOscillator", makeWithSet<Morvex::SuperWaveOscillator<>>, { 0, 1, 5, 8, 9 } },
        { "WhiteNoise", make<WhiteNoise>, {} },
        { "PinkNoise", make<PinkNoise>, {} },
        { "WhiteBurstNoise", make<WhiteBurstNoise>, { 0 } },
        { "PinkBurstNoise", make<PinkBurstNoise>, { 0 } },
        { "Spike", make<Spike>, { 0, 2, 4 } },
        { "SineClick", make<SineClick>, { 0, 1, 3, 5 } },
        { "BiQuadFilter", make<BiQuadFilter>, { 0, 1, 2, 4 } },
        { "StereoBiQuadFilter", make<StereoBiQuadFilter>, { 0, 1, 2 } },
        { "StateVariableFilterOversample", make<StateVariableFilterOversample>, { 0, 1, 3, 4 } },
        { "StateVariableFilterOversample24", make<StateVariableFilterOversample24>, { 0, 1, 3, 4 } },
        { "StereoStateVariableFilterOversample", make<StereoStateVariableFilterOversample>, { 0, 1 } },
        { "StereoStateVariableFilterOversample24", make<StereoStateVariableFilterOversample24>, { 0, 1 } },
        { "LadderFilter", make<LadderFilter>, { 0, 1, 3, 4 } },
        { "CKorgThreeFiveFilter", make<CKorgThreeFiveFilter>, { 0, 1 } },
        { "OnePole", make<OnePole>, { 0, 1 } },
        { "DCFilter", make<DCFilter>, { 0 } },
        { "CombFilter", make<CombFilter>, { 0, 1 } },
        { "FormantFilter", make<FormantFilter>, { 0, 1, 2 } },
        { "Envelope", make<Morvex::Envelope>, { 5, 7, 9, 10, 21, 22, 25, 26, 27, 28, 29, 30 } },
        { "SampleEnvelope", make<Morvex::SampleEnvelope>, { 7, 10, 21, 25, 28, 31 } },
        { "RampDown", make<RampDown>, { 0 } },
        { "RampUp", make<RampUp>, { 0 } },
        { "MultiLFO", make<Morvex::MultiLFO>, { 12, 13, 15, 16, 17, 23, 24, 26, 28, 29, 30, 31 } },
        { "LFO", make<Morvex::LFO>, { 1, 2, 4, 5, 6, 9, 10, 11 } },
        { "Drive2ndOrder", make<Drive2ndOrder>, { 0, 1 } },
        { "Drive3rdOrder", make<Drive3rdOrder>, { 0, 1 } },
        { "DriveClip", make<DriveClip>, { 0, 1, 2 } },
        { "DriveFuzz", make<DriveFuzz>, { 0 } },
        { "DriveTube", make<DriveTube>, { 0, 1 } },
        { "Decimator", make<Decimator>, { 0, 1 } },
    };
}

} // namespace

TEST (RealTimeSafety, NoBlockAllocatesWhileItPlays)
{
    // 64 is the longest run requested below, so both buffers must grow with it.
    std::vector<float> input (64), output (64);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.8f * std::sin (0.3f * (float) i);

    for (const auto& c : blockCases())
    {
        auto block = c.make();
        block->prepare (48000.0f, 16);
        block->setMasterTune (440.0f);
        block->processChannel (input.data(), output.data(), 16); // first-use work before counting

        // Must stay after make, prepare and the first processChannel, whose allocations are
        // allowed. Anything added to the loop below that allocates would be charged to the block.
        vantor_test::AllocationCounter counter;
        for (int step = 0; step < 300; ++step)
        {
            // 37 and 101 share no factor, so x visits all 101 values from 0 to 1 before repeating,
            // in big jumps: 0, 0.37, 0.74, 0.10.
            const float x = (float) ((step * 37) % 101) / 100.0f;
            for (int index : c.automated)
                block->setParameterNormalised (index, x);
            // Notes start at steps 0, 50, 100 and so on, with the second-to-last argument
            // alternating 1, 0, 1; each is released 25 steps later.
            if (step % 50 == 0)
                block->noteOn (0, 0, 60, 0.0f, 1.0f, step % 100 == 0 ? 1 : 0, 0);
            if (step % 50 == 25)
                block->noteOff (0, 0, 60, 0.5f, 0);
            // The sample-count call asks for 64 samples although prepare was given 16, so longer
            // runs are covered too.
            block->processChannel16 (input.data(), output.data());
            block->processChannel (input.data(), output.data(), 64);
            block->processSample (input[0]);
        }
        // EXPECT rather than ASSERT lets the remaining blocks run after one fails, and the name
        // tells which one it was.
        EXPECT_EQ (counter.count(), 0) << c.name;
    }
}
