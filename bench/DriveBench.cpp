/*
 * Times the drive blocks and the decimator at 48 kHz, each prepared, given fixed settings and then
 * handed to runSteps, which feeds it 16 samples per iteration.
 */
#include "DspBench.h"

#include "engine/dsp/Decimator.h"
#include "engine/dsp/Drive2ndOrder.h"
#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/DriveClip.h"
#include "engine/dsp/DriveFuzz.h"
#include "engine/dsp/DriveTube.h"

using namespace dsp_bench;

namespace
{

/** A drive at 70 % of its control; range(0) != 0 keeps its amount moving (a new target every
    block) where the drive ramps. */
template <typename Drive>
void drive (benchmark::State& state)
{
    Drive d;
    d.prepare (sampleRate, step);
    d.setParameterNormalised (0, 0.7f);
    d.noteOn (0, 0, 60, 0.0f, 1.0f, 0, 0);
    const bool moving = state.range (0) != 0;
    // Runs before each step: the amount cycles through 0.5, 0.55, 0.6 and 0.65, so the target
    // differs from the one before.
    runSteps (state, d, true, [&] (int stepNumber) {
        if (moving)
            d.setParameterNormalised (0, 0.5f + 0.05f * (float) (stepNumber & 3));
    });
}

void decimator (benchmark::State& state)
{
    Decimator d;
    d.prepare (sampleRate, step);
    d.setParameterNormalised (0, 0.3f);
    d.setParameterNormalised (1, 0.5f);
    runSteps (state, d);
}

} // namespace

// Arg 0 holds the amount at 0.7, Arg 1 moves it.
BENCHMARK (drive<Drive2ndOrder>)->Arg (0)->Arg (1);
BENCHMARK (drive<Drive3rdOrder>)->Arg (0)->Arg (1);
BENCHMARK (drive<DriveClip>)->Arg (0);
BENCHMARK (drive<DriveFuzz>)->Arg (0)->Arg (1);
BENCHMARK (drive<DriveTube>)->Arg (0);
BENCHMARK (decimator);
