#include "samples/GrainOscillator.h"
#include "samples/SampleOscillator.h"
#include "support/AllocationCounter.h"
#include "tests/engine/dsp/DspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Morvex;

namespace
{
const SincFIRManager& kernels()
{
    static const SincFIRManager instance;
    return instance;
}

/** A sample of n frames (one channel) from a function of the frame, with root note 60 at
    44100 Hz; loops are added by the caller. */
Sample* makeSample (int n, const std::function<float (int)>& frame, const std::string& path)
{
    auto* data = SampleData::getOrCreate (path);
    data->setSize (1, (std::uint64_t) n, 16, true);
    for (int i = 0; i < n; ++i)
        data->getWritePointer (0)[i] = frame (i);

    auto* sample = new Sample (path);
    sample->setSampleData (data);
    data->decReferenceCount();
    sample->setRootNote (60.0f);
    return sample;
}

struct SampleHolder
{
    Sample* sample;
    ~SampleHolder() { sample->decReferenceCount(); }
};

void prepareOscillator (SampleOscillator& osc, const Sample* sample, float pitch)
{
    osc.prepare (44100.0f, 16);
    osc.setInterpolator (&kernels());
    osc.setSample (sample, 0);
    osc.setParameter (0, pitch);
}

std::vector<float> render (AudioObject& block, std::size_t total, std::size_t step = 16)
{
    std::vector<float> out (total);
    for (std::size_t at = 0; at < total; at += step)
        block.processChannel (nullptr, out.data() + at, std::min (step, total - at));
    return out;
}

/** Frequency from the rising zero crossings of a signal, in cycles per sample. */
double measuredFrequency (const std::vector<float>& s, std::size_t from)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < s.size(); ++i)
    {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
        {
            const double at = (double) (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings / (last - first);
}

float maxStep (const std::vector<float>& s, std::size_t from, std::size_t to)
{
    float step = 0.0f;
    for (std::size_t i = from + 1; i < to; ++i)
        step = std::max (step, std::abs (s[i] - s[i - 1]));
    return step;
}

float sine (int i, double period) { return (float) std::sin (2.0 * M_PI * i / period); }
} // namespace

TEST (SampleOscillator, PitchFollowsTheNoteExactly)
{
    SampleHolder holder { makeSample (44100, [] (int i) { return 0.5f * sine (i, 100.0); }, "/osc/pitch") };

    struct Case { float note; double expected; };
    for (const auto& c : { Case { 60.0f, 0.01 }, Case { 72.0f, 0.02 }, Case { 48.0f, 0.005 }, Case { 67.0f, 0.01 * std::pow (2.0, 7.0 / 12.0) } })
    {
        SampleOscillator osc;
        prepareOscillator (osc, holder.sample, c.note);
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);
        const auto out = render (osc, 10000);
        EXPECT_NEAR (measuredFrequency (out, 100) / c.expected, 1.0, 2.0e-4) << c.note;
    }

    // The sample's own rate counts: a 22050 Hz recording at its root plays at half speed.
    holder.sample->setSampleRate (22050.0f);
    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    EXPECT_NEAR (osc.getSpeed(), 0.5, 1.0e-6);
    EXPECT_EQ (osc.getKernelSet(), &kernels().getSet (0)); // the ratio-1 set below speed 1
    osc.setParameter (0, 75.9f);
    // The cut-off follows the speed: the first set at or above it, less than a set apart.
    EXPECT_GE (osc.getKernelSet()->getRatio() / osc.getSpeed(), 1.0 - 1.0e-6);
    EXPECT_LT (osc.getKernelSet()->getRatio() / osc.getSpeed(), std::exp2 (1.0 / 24.0));
}

TEST (SampleOscillator, LoopPlaysItsCountThenRunsOnToTheEnd)
{
    SampleHolder holder { makeSample (3000, [] (int i) { return (float) i / 4000.0f; }, "/osc/count") };
    holder.sample->setLoop (0, 2, 2, 1000.0, 2000.0, 0.0, 0.0f); // alternating type still loops forward

    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);

    std::vector<double> positions;
    float out;
    while (! osc.isFinished() && positions.size() < 10000)
    {
        positions.push_back (osc.getPosition());
        osc.processChannel (nullptr, &out, 1);
    }

    // 1000 frames up to the loop, the loop three times, then the last 1000: 5000 frames in all.
    ASSERT_GE (positions.size(), 5000u);
    EXPECT_LE (positions.size(), 5002u);
    // Each jump goes back by exactly the loop length, from the first position at or past its end.
    const double speed = osc.getSpeed();
    int jumps = 0;
    for (std::size_t i = 1; i < positions.size(); ++i)
    {
        if (positions[i] < positions[i - 1])
        {
            ++jumps;
            EXPECT_GE (positions[i - 1], 2000.0);
            EXPECT_LT (positions[i - 1], 2000.0 + speed);
            EXPECT_DOUBLE_EQ (positions[i] - (positions[i - 1] - 1000.0), speed);
        }
    }
    EXPECT_EQ (jumps, 2);
    EXPECT_NEAR (positions[4999], 2999.0, 1.0e-3);
    EXPECT_TRUE (osc.isFinished());
}

TEST (SampleOscillator, LoopedOutputRepeatsTheLoopExactly)
{
    // A loop of exactly 10 periods, played below and above the root.
    SampleHolder holder { makeSample (20000, [] (int i) { return 0.5f * sine (i, 100.0); }, "/osc/loop") };
    holder.sample->setLoop (0, 1, 0, 5000.0, 6000.0, 0.0, 0.0f);

    for (float note : { 60.0f, 55.0f, 65.0f })
    {
        SampleOscillator osc;
        prepareOscillator (osc, holder.sample, note);
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);
        const auto out = render (osc, 40000);
        const double speed = osc.getSpeed();
        const auto period = (std::size_t) std::lround (1000.0 / speed);
        const auto from = (std::size_t) (7000.0 / speed);

        // After the first jump the output is periodic in the loop length and as smooth as the sine.
        float worst = 0.0f;
        for (std::size_t i = from; i + period < out.size() && i < from + 3 * period; ++i)
            worst = std::max (worst, std::abs (out[i + period] - out[i]));
        EXPECT_LT (worst, 0.01f) << note;
        // (The windowed-sinc kernels time fractional positions to within a few thousandths of a
        // frame, so steps may exceed the sine's own slope by a little; a seam error is far larger.)
        EXPECT_LT (maxStep (out, 100, out.size()), 0.5f * (float) (2.0 * M_PI * speed / 100.0) * 1.1f) << note;
        EXPECT_NEAR (measuredFrequency (out, from), 0.01 * speed, 1.0e-5) << note;
    }
}

TEST (SampleOscillator, CrossfadeRemovesTheClickAtALoopSeam)
{
    // A ramp loop: 0.1 at its start, 0.9 at its end; the jump back is a step of 0.8.
    const auto ramp = [] (int i) { return 0.1f + 0.8f * (float) (i - 1000) / 1000.0f; };
    const auto maxStepOfLoop = [&] (double crossfade, const std::string& path, float loopStartOffset = 0.0f)
    {
        SampleHolder holder { makeSample (4000, ramp, path) };
        holder.sample->setLoop (0, 1, 0, 1000.0, 2000.0, crossfade, 0.0f);
        SampleOscillator osc;
        // Off the root the kernel spreads each frame over its neighbours: the window read just
        // after the jump must hold the crossfaded tail, not the loop's raw last frames.
        prepareOscillator (osc, holder.sample, 60.37f);
        osc.setParameter (5, loopStartOffset);
        osc.setParameter (4, 0.3f); // start inside the loop's lead-in, away from the sample's start
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);
        const auto out = render (osc, 8000);
        return maxStep (out, 10, out.size());
    };

    EXPECT_GT (maxStepOfLoop (0.0, "/osc/xf0"), 0.5f);
    EXPECT_LT (maxStepOfLoop (500.0, "/osc/xf500"), 0.01f);
    // The loop start moved to 1500: a crossfade of 1000 is longer than the loop and covers all of it.
    EXPECT_LT (maxStepOfLoop (1000.0, "/osc/xfall", 500.0f), 0.01f);
}

TEST (SampleOscillator, StartFadesAndRangeLimits)
{
    SampleHolder holder { makeSample (1000, [] (int) { return 1.0f; }, "/osc/range") };
    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);

    osc.setParameter (4, 0.5f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    EXPECT_EQ (osc.getPosition(), 500.0);
    osc.setParameter (4, 3.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    EXPECT_EQ (osc.getPosition(), 999.0);

    osc.setParameter (4, 0.2f);
    osc.setParameter (8, 100.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    const auto out = render (osc, 200);
    EXPECT_NEAR (out[0], 0.01f, 1.0e-5f);
    EXPECT_NEAR (out[49], 0.5f, 1.0e-5f);
    EXPECT_NEAR (out[150], 1.0f, 1.0e-5f);
}

TEST (SampleOscillator, OutOfRangeValuesBecomeSilence)
{
    SampleHolder holder { makeSample (1000, [] (int i) { return i >= 400 && i < 600 ? 5.0f : 0.5f; }, "/osc/loud") };
    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    const auto out = render (osc, 1000);
    EXPECT_NEAR (out[200], 0.5f, 1.0e-5f);
    EXPECT_EQ (out[500], 0.0f);
}

TEST (SampleOscillator, NoteOffTriggerStartsTheSampleAtRelease)
{
    SampleHolder holder { makeSample (1000, [] (int) { return 0.5f; }, "/osc/trigger") };
    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    osc.setParameter (12, 1.0f);
    osc.setParameter (4, 0.1f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);

    auto held = render (osc, 64);
    EXPECT_TRUE (std::all_of (held.begin(), held.end(), [] (float v) { return v == 0.0f; }));
    osc.noteOff (0, 0, 60, 0, 0);
    EXPECT_NEAR (osc.getPosition(), 100.0, 1.0e-4);
    EXPECT_NEAR (render (osc, 16)[0], 0.5f, 1.0e-5f);
}

TEST (SampleOscillator, PitchChangeInATunedLoopUsesTheUnloopedSpeedUntilTheNextJump)
{
    SampleHolder holder { makeSample (5000, [] (int) { return 0.25f; }, "/osc/tune") };
    holder.sample->setLoop (0, 1, 0, 1000.0, 1100.0, 0.0, 12.0f); // the loop plays an octave up

    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    render (osc, 1200);
    EXPECT_NEAR (osc.getSpeed(), 2.0, 1.0e-5);

    osc.setParameter (0, 62.0f);
    EXPECT_NEAR (osc.getSpeed(), std::pow (2.0, 2.0 / 12.0), 1.0e-5);
    render (osc, 200);
    EXPECT_NEAR (osc.getSpeed(), std::pow (2.0, 14.0 / 12.0), 1.0e-5);
}

namespace
{
/** Frame i of a ramp whose frames differ by 1/8192: a wrong frame read stands out. */
float rampFrame (int i) { return (float) i / 8192.0f; }

/** The oscillator prepared on the sample at the note, its note started. */
void startOscillator (SampleOscillator& osc, const Sample* sample, float note)
{
    prepareOscillator (osc, sample, note);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
}

} // namespace

TEST (SampleOscillator, AliasesStayBelowMinus60dBUpToSpeed2)
{
    // Per speed: a tone in the flat band and, above 1, a second sine between the output's
    // Nyquist frequency and the source's, which can only come out as an alias. Besides the tone
    // the output holds nothing above -60 dB (below 1 that includes the tone's images); the tone
    // comes through within 0.1 dB.
    const double cent = std::exp2 (1.0 / 1200.0);
    for (double speed : { 0.5, 1.0 / cent, 1.0, cent, 1.001, 1.03, 1.1, 1.25, 1.5, 1.75, 1.9, 1.97, 1.999, 2.0 })
    {
        // Cycles per source frame.
        const double tone = (0.39 - 0.075 * std::max (0.0, speed - 1.0)) / std::max (1.0, speed);
        const double high = speed > 1.0 ? 0.5 / speed + 0.75 * (0.5 - 0.5 / speed) : 0.0;
        const auto frame = [&] (int i)
        {
            const double a = 0.45 * std::sin (2.0 * M_PI * tone * i);
            return (float) (high > 0.0 ? a + 0.45 * std::sin (2.0 * M_PI * high * i + 1.0) : a);
        };
        SampleHolder holder { makeSample (50000, frame, "/osc/alias" + std::to_string (speed)) };
        SampleOscillator osc;
        prepareOscillator (osc, holder.sample, 60.0f + 12.0f * (float) std::log2 (speed));
        ASSERT_NEAR (osc.getSpeed(), speed, 1.0e-5);
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);

        constexpr int order = 14;
        constexpr std::size_t n = (std::size_t) 1 << order;
        auto out = render (osc, n + 256);
        out.erase (out.begin(), out.begin() + 256);
        const auto spectrum = dsp_test::amplitudeSpectrum (out, order);
        const double toneOut = tone * osc.getSpeed();
        const auto toneBin = (std::size_t) std::lround (toneOut * n);

        double worst = 0.0;
        for (std::size_t k = 2; k < n / 2; ++k)
            if (k + 8 < toneBin || k > toneBin + 8)
                worst = std::max (worst, spectrum[k]);

        EXPECT_NEAR (20.0 * std::log10 (dsp_test::amplitudeAt (out, toneOut, 1.0) / 0.45), 0.0, 0.1) << speed;
        EXPECT_LT (20.0 * std::log10 (worst / 0.45), -60.0) << speed;
    }
}

TEST (SampleOscillator, LoopPointsAreExact)
{
    // A looped ramp (a wrong frame is off by 1/8192 or more) sounds exactly like a recording of
    // the loop unrolled, at the root and off it: the loop 1000..1100 plays 1098, 1099, 1000, 1001.
    SampleHolder holder { makeSample (2000, rampFrame, "/osc/exactloop") };
    holder.sample->setLoop (0, 1, 0, 1000.0, 1100.0, 0.0, 0.0f);
    SampleHolder unrolled { makeSample (4000, [] (int i) { return rampFrame (i < 1100 ? i : 1000 + (i - 1100) % 100); },
                                        "/osc/exactloopunrolled") };
    for (float note : { 60.0f, 60.37f, 53.0f })
    {
        SampleOscillator looped, plain;
        startOscillator (looped, holder.sample, note);
        startOscillator (plain, unrolled.sample, note);
        const auto a = render (looped, 1400), b = render (plain, 1400);
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1.0e-6f) << note << " " << i;
        if (note == 60.0f) // away from the seam a ramp passes unchanged at the root
        {
            EXPECT_NEAR (a[1050], rampFrame (1050), 1.0e-6f);
        }
    }

    // A single-cycle loop at the very start of its sample, played off the root, sounds exactly
    // like a long recording of the same sine: the window crosses the seam on both sides without
    // a spur.
    const auto wave = [] (int i) { return 0.5f * sine (i, 64.0); };
    SampleHolder cycle { makeSample (256, wave, "/osc/cycle") };
    cycle.sample->setLoop (0, 1, 0, 0.0, 64.0, 0.0, 0.0f);
    SampleHolder longer { makeSample (20000, wave, "/osc/cyclelong") };
    for (float note : { 60.37f, 53.0f, 66.1f })
    {
        SampleOscillator looped, plain;
        startOscillator (looped, cycle.sample, note);
        startOscillator (plain, longer.sample, note);
        const auto a = render (looped, 8192), b = render (plain, 8192);
        float worst = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
        EXPECT_LT (worst, 1.0e-4f) << note;
    }
}

TEST (SampleOscillator, LoopHeldUntilReleaseThenPlaysOnToTheEnd)
{
    SampleHolder holder { makeSample (3000, rampFrame, "/osc/sustain") };
    holder.sample->setLoop (0, 3, 0, 1000.0, 2000.0, 0.0, 0.0f);
    SampleOscillator osc;
    startOscillator (osc, holder.sample, 60.0f);
    render (osc, 5500);
    EXPECT_LT (osc.getPosition(), 2000.0); // looping while held
    EXPECT_FALSE (osc.isFinished());

    osc.noteOff (0, 0, 60, 0, 0);
    const auto out = render (osc, 2100);
    EXPECT_TRUE (osc.isFinished());
    // The pass in progress runs through the loop end into the rest of the sample.
    EXPECT_NEAR (out[(std::size_t) (2000 - 1500 + 10)], rampFrame (2010), 1.0e-6f);
}

TEST (SampleOscillator, KeyTrackingScalesThePitchAwayFromTheRoot)
{
    SampleHolder holder { makeSample (1000, [] (int) { return 0.1f; }, "/osc/tracking") };
    struct Case { float tracking, note; double speed; };
    for (const auto& c : { Case { 1.0f, 72.0f, 2.0 }, Case { 0.5f, 72.0f, std::sqrt (2.0) }, Case { 0.5f, 48.0f, std::sqrt (0.5) },
                           Case { 0.0f, 96.0f, 1.0 } })
    {
        holder.sample->setPitchKeyTracking (c.tracking);
        SampleOscillator osc;
        prepareOscillator (osc, holder.sample, c.note);
        EXPECT_NEAR (osc.getSpeed(), c.speed, 1.0e-5) << c.tracking << " " << c.note;
    }
}

TEST (SampleOscillator, HostileParametersStayInsideTheSampleAndAllocateNothing)
{
    SampleHolder holder { makeSample (300, [] (int i) { return sine (i, 30.0); }, "/osc/hostile") };
    holder.sample->setLoop (0, 1, 0, 10.0, 12.5, 1.0, 0.0f);
    SampleOscillator osc;
    prepareOscillator (osc, holder.sample, 60.0f);
    std::vector<float> fm (64, 1.0f), out (64);

    std::fill (fm.begin(), fm.begin() + 32, -1.0f); // drives the position far below 0, then lets go
    const float settings[][3] = { { 7, 50 }, { 4, -3 }, { 8, 1.0e9f }, { 9, -1.0e9f }, { 5, -1.0e6f }, { 6, 1.0e6f },
                                  { 0, 1.0e6f }, { 0, std::nanf ("") }, { 3, 1000 }, { 3, 3.0e38f }, { 0, 200 } };
    vantor_test::AllocationCounter allocations;
    for (const auto& s : settings)
    {
        osc.setParameter ((int) s[0], s[1]);
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);
        for (int block = 0; block < 20; ++block)
        {
            osc.processChannel (block % 2 == 0 ? fm.data() : nullptr, out.data(), out.size());
            for (float v : out)
                ASSERT_TRUE (v >= -2.0f && v <= 2.0f);
        }
    }
    EXPECT_EQ (allocations.count(), 0);
}

//==============================================================================
namespace
{
void prepareGrains (GrainOscillator& osc, const Sample* sample)
{
    osc.prepare (44100.0f, 16);
    osc.setInterpolator (&kernels());
    osc.setMasterTune (440.0f);
    osc.setSample (sample, 0);
    osc.setParameter (0, 60.0f);
}

/** Runs the oscillator for `blocks` blocks of 16 and counts grain starts (free -> busy). */
int countGrainStarts (GrainOscillator& osc, int blocks, int& busyAtEnd)
{
    std::array<bool, GrainOscillator::maxGrains> busy {};
    int starts = 0;
    float out[16];

    for (int b = 0; b < blocks; ++b)
    {
        osc.processChannel (nullptr, out, 16);
        for (int g = 0; g < GrainOscillator::maxGrains; ++g)
        {
            const bool now = osc.getGrains()[g].stage != 4;
            starts += now && ! busy[(std::size_t) g];
            busy[(std::size_t) g] = now;
        }
    }

    busyAtEnd = (int) std::count (busy.begin(), busy.end(), true);
    return starts;
}
} // namespace

TEST (GrainOscillator, DensityAndLengthSetTheGrainRate)
{
    SampleHolder holder { makeSample (88200, [] (int i) { return 0.5f * sine (i, 100.0); }, "/grain/rate") };
    int busy = 0;

    GrainOscillator sparse;
    prepareGrains (sparse, holder.sample);
    sparse.noteOn (0, 0, 60, 0, 1, 0, 0);
    EXPECT_NEAR (countGrainStarts (sparse, 44100 / 16, busy), 50, 1); // 1 ms grains every 20 ms

    GrainOscillator dense;
    prepareGrains (dense, holder.sample);
    dense.setParameter (12, 1.0f);
    dense.setParameter (16, 0.75f); // 1 s grains, one every 50 ms
    dense.noteOn (0, 0, 60, 0, 1, 0, 0);
    countGrainStarts (dense, 2 * 44100 / 16, busy);
    EXPECT_NEAR (busy, 20, 1);
}

TEST (GrainOscillator, BusyGrainsAreShortenedUntilOneIsFree)
{
    SampleHolder holder { makeSample (88200, [] (int) { return 0.1f; }, "/grain/busy") };
    GrainOscillator osc;
    prepareGrains (osc, holder.sample);
    osc.setParameter (12, 2.0f); // past the normalised range: a start every 0.000125 grain lengths
    osc.setParameter (16, 0.5f); // 100 ms grains
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    int busy = 0;
    countGrainStarts (osc, 4, busy);
    ASSERT_EQ (busy, 30);

    // A start is overdue: each block takes one block more off every sustaining grain.
    const auto before = osc.getGrains()[5].countdown;
    ASSERT_EQ (osc.getGrains()[5].stage, 2);
    float out[16];
    osc.processChannel (nullptr, out, 16);
    EXPECT_EQ (osc.getGrains()[5].countdown, before - 32);

    // The first 30 grains ended long ago: whatever sounds a second later started since.
    countGrainStarts (osc, 44100 / 16, busy);
    osc.processChannel (nullptr, out, 16);
    EXPECT_GT (std::abs (out[15]), 0.5f);
}

TEST (GrainOscillator, GrainsReadLoopsExactlyAndWaitSilentlyForTheirStart)
{
    // Square window, no ramps: a grain is the sample's frames at full level. Grains on a looped
    // ramp sound exactly like grains on the loop unrolled, before and after their jumps.
    SampleHolder holder { makeSample (2000, rampFrame, "/grain/exact") };
    holder.sample->setLoop (0, 1, 0, 1000.0, 1100.0, 0.0, 0.0f);
    SampleHolder unrolled { makeSample (2000, [] (int i) { return rampFrame (i < 1100 ? i : 1000 + (i - 1100) % 100); },
                                        "/grain/exactunrolled") };
    for (float pitch : { 60.0f, 60.37f, 55.0f })
    {
        std::vector<float> out[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            GrainOscillator osc;
            prepareGrains (osc, pass == 0 ? holder.sample : unrolled.sample);
            osc.setParameter (0, pitch);
            osc.setParameter (11, 5.0f);
            osc.setParameter (5, 0.545f); // starts at frame 1090
            osc.noteOn (0, 0, 60, 0, 1, 0, 0);
            out[pass].resize (1024);
            osc.processChannel (nullptr, out[pass].data(), out[pass].size());
        }

        for (std::size_t i = 0; i < out[0].size(); ++i)
            ASSERT_NEAR (out[0][i], out[1][i], 1.0e-6f) << pitch << " " << i;

        // The second grain is due 20 grain lengths (882 samples) into the block: silent until
        // then, it starts reading where it was placed, as the first did.
        const auto interval = 882;
        for (int i = 60; i < interval; ++i)
            ASSERT_EQ (out[0][(std::size_t) i], 0.0f) << i;
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ (out[0][(std::size_t) (interval + i)], out[0][(std::size_t) i]) << pitch << " " << i;
        EXPECT_NEAR (out[0][5], rampFrame (1095), 0.002f) << pitch; // near the start it reads frame 1090 on
    }
}

TEST (GrainOscillator, WindowCurves)
{
    struct Case { int shape; float x; float expected; };
    for (const auto& c : { Case { 0, 1.0f, 1.0f }, Case { 0, 0.0f, 0.0f }, Case { 0, 0.5f, 0.75f }, Case { 1, 0.0f, 0.0f },
                           Case { 1, 1.0f, 1.0f }, Case { 2, 0.0f, 0.08f }, Case { 2, 1.0f, 1.0f }, Case { 3, 0.3f, 0.3f },
                           Case { 4, 0.5f, 0.25f }, Case { 5, 0.1f, 1.0f }, Case { 9, 1.0f, 1.0f } })
        EXPECT_NEAR (GrainOscillator::window (c.shape, c.x), c.expected, 1.0e-6f) << c.shape << " " << c.x;
}

TEST (GrainOscillator, GrainsStartInsideTheRangeAndTogetherWithoutScanOrRandomness)
{
    SampleHolder holder { makeSample (10000, [] (int) { return 0.1f; }, "/grain/place") };
    GrainOscillator osc;
    prepareGrains (osc, holder.sample);
    osc.setParameter (5, 0.1f);
    osc.setParameter (9, 0.5f);
    osc.setParameter (12, 1.0f);
    osc.noteOn (0, 0, 60, 0, 1, 0, 0);
    int busy = 0;
    countGrainStarts (osc, 100, busy);
    for (int g = 0; g < busy; ++g)
        EXPECT_NEAR (osc.getGrains()[g].position - osc.getGrains()[g].speed * 0, osc.getGrains()[0].position, 2000.0);

    // Position pushed past either end: grains are placed at the start or the last frame.
    for (float offset : { 1.0f, -1.0f })
    {
        osc.setParameter (13, offset * 5.0f);
        osc.noteOn (0, 0, 60, 0, 1, 0, 0);
        float out[16];
        osc.processChannel (nullptr, out, 16);
        const auto& first = osc.getGrains()[0];
        EXPECT_GE (first.position, 1000.0);
        EXPECT_LE (first.position, 4999.0 + 16 * first.speed);
    }
}

TEST (GrainOscillator, SilentWithoutASampleAndBoundedWithHostileParameters)
{
    GrainOscillator none;
    prepareGrains (none, nullptr);
    none.noteOn (0, 0, 60, 0, 1, 0, 0);
    int busy = 0;
    EXPECT_EQ (countGrainStarts (none, 100, busy), 0);

    SampleHolder holder { makeSample (500, [] (int i) { return sine (i, 50.0); }, "/grain/hostile") };
    holder.sample->setLoop (0, 1, 1, 100.0, 103.0, 0.0, 0.0f);
    GrainOscillator osc;
    prepareGrains (osc, holder.sample);
    std::vector<float> fm (64, -1.0f), out (64);
    osc.noteOn (0, 0, 72, 0, 1, 0, 0);
    osc.processChannel (nullptr, out.data(), out.size()); // the thread's random source is made on first use
    const std::pair<int, float> settings[] = { { 9, 40.0f }, { 13, 1.0f }, { 14, 1.0f }, { 15, 1.0f }, { 12, 1.0f },
                                               { 16, 0.0f }, { 21, 1.0f }, { 5, -2.0f }, { 3, 1.0f }, { 15, -1.0f } };
    vantor_test::AllocationCounter allocations;

    for (const auto& s : settings)
    {
        osc.setParameter (s.first, s.second);
        osc.noteOn (0, 0, 72, 0, 1, 0, 0);
        for (int block = 0; block < 50; ++block)
        {
            osc.processChannel (block % 3 == 0 ? fm.data() : nullptr, out.data(), out.size());
            for (float v : out)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 40.0f);
        }
    }
    EXPECT_EQ (allocations.count(), 0);
}
