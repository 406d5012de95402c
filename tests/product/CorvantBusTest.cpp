#include "EffectTestKit.h"

#include "support/AllocationCounter.h"
#include "engine/AudioObjectChain.h"
#include "engine/StereoAudioObject.h"
#include "engine/dsp/Chorus.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/DriveTube.h"
#include "engine/dsp/ShortModDelay.h"
#include "engine/dsp/StereoCompressor.h"
#include "engine/dsp/StereoStateVariableFilterOversample.h"
#include "product/CorvantBus.h"
#include "product/EffectFactory.h"
#include "model/BusDocument.h"
#include "model/CorvantParameterManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace Morvex;
namespace fx = Morvex::EffectFactory;

namespace
{
constexpr int block = 256;
constexpr float rate = 48000.0f;

int activeRow (int slot) { return 1 + 32 * slot; }
int typeRow (int slot) { return 2 + 32 * slot; }
int effectRow (int slot, int d) { return 3 + 32 * slot + d; }

/** A bus over its own document and a converting synthesizer; renders blocks the way the
    synthesizer does: meters reset and transport told at the block start, the input added into the
    bus's channels, then process and the buffers cleared. */
struct BusBench
{
    // How many blocks a test renders while it waits for the builder varies, and the effects
    // draw on the thread's random source: leave it as it was for the tests that follow.
    struct RandomKeeper
    {
        Morvex::DspRandom saved = Morvex::DspRandom::forThisThread();
        ~RandomKeeper() { Morvex::DspRandom::forThisThread() = saved; }
    } randomKeeper;

    effect_test::ReportLog log;
    effect_test::ConvertingSynthesizer synth { &log };
    BusDocument document { nullptr, CorvantParameterManager::getInstance(), 0 };
    std::unique_ptr<CorvantBus> bus;
    std::vector<float> scratchLeft = std::vector<float> ((std::size_t) block), scratchRight = scratchLeft;

    /** Sets a slot row of the document as a real value. */
    void set (int row, float value) { document.setRealValue (row, value); }

    void build()
    {
        bus = std::make_unique<CorvantBus> (document, &synth);
        bus->prepare (rate, (std::uint64_t) block);
    }

    /** One block; dry(i) and send(i) give channel 0/1 and 2/3 input at sample i of the block. */
    void render (std::vector<float>& left, std::vector<float>& right, const std::function<float (int)>& dry,
                 const std::function<float (int)>& send)
    {
        bus->resetMeters();
        bus->transportChanged (0.0, 0.0, (std::size_t) block);
        float* channels[Bus::maxInputs] {};
        bus->getChannelPointers (0, channels);

        for (int i = 0; i < block; ++i)
        {
            channels[0][i] = channels[1][i] = dry ? dry (i) : 0.0f;
            channels[2][i] = channels[3][i] = send ? send (i) : 0.0f;
        }

        left.assign ((std::size_t) block, 0.0f); // sized once: no allocation after the first block
        right.assign ((std::size_t) block, 0.0f);
        float* out[2] = { left.data(), right.data() };
        bus->process (channels, out, (std::size_t) block);
        bus->clearBuffers();
    }

    /** Renders the send signal for blocks and returns the left output. */
    std::vector<float> renderSend (const std::function<float (int)>& send, int blocks)
    {
        std::vector<float> all, left, right;

        for (int b = 0; b < blocks; ++b)
        {
            render (left, right, nullptr, [&] (int i) { return send (b * block + i); });
            all.insert (all.end(), left.begin(), left.end());
        }

        return all;
    }
};

float rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;

    for (auto i = from; i < to; ++i)
        sum += (double) x[i] * x[i];

    return (float) std::sqrt (sum / (double) (to - from));
}

// Magnitude of frequency f (Hz) in x[from..to).
float magnitudeAt (const std::vector<float>& x, float f, std::size_t from, std::size_t to)
{
    double re = 0.0, im = 0.0;
    const double w = 2.0 * juce::MathConstants<double>::pi * f / rate;

    for (auto i = from; i < to; ++i)
    {
        re += x[i] * std::cos (w * (double) i);
        im += x[i] * std::sin (w * (double) i);
    }

    return (float) (2.0 * std::sqrt (re * re + im * im) / (double) (to - from));
}

std::function<float (int)> sine (float frequency, float amplitude)
{
    return [=] (int i) { return amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * frequency * (float) i / rate); };
}

std::function<float (int)> impulse()
{
    return [] (int i) { return i == 0 ? 1.0f : 0.0f; };
}

/** Waits, rendering blocks, until the builder thread has put a new block into the slot. */
bool waitForNewEffect (BusBench& bench, int slot, const AudioObject* old)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (std::chrono::steady_clock::now() < end)
    {
        bench.render (bench.scratchLeft, bench.scratchRight, nullptr, nullptr);

        if (bench.bus->getEffectSlots().getEffect (slot) != old && ! bench.bus->getEffectSlots().isBuildPending (slot))
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return false;
}
} // namespace

TEST (CorvantBus, BuildsEverySlotFromItsDocument)
{
    BusBench bench;
    bench.set (activeRow (0), 1.0f);
    bench.set (typeRow (0), 5.0f);          // Delay
    bench.set (effectRow (0, 1), 0.5f);     // Time
    bench.set (typeRow (1), 4.0f);          // Filter
    bench.set (effectRow (1, 0), 4.0f);     // HP 12
    bench.set (typeRow (2), 0.0f);          // Distortion
    bench.set (effectRow (2, 0), 4.0f);     // Tube
    bench.set (typeRow (3), 3.0f);          // Compressor
    bench.build();

    auto& slots = bench.bus->getEffectSlots();
    auto* delay = dynamic_cast<ShortModDelay*> (slots.getEffect (0));
    ASSERT_NE (delay, nullptr);
    EXPECT_TRUE (slots.isActive (0));
    EXPECT_FALSE (slots.isActive (1));
    EXPECT_FLOAT_EQ (delay->getParameter (1), 0.25f); // the time row is squared into seconds

    auto* filter = dynamic_cast<StereoStateVariableFilterOversample*> (slots.getEffect (1));
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->getParameter (4), 2.0f);

    auto* chain = dynamic_cast<AudioObjectChain*> (slots.getEffect (2));
    ASSERT_NE (chain, nullptr);
    auto* tube = dynamic_cast<StereoAudioObject*> (chain->getChild (0));
    ASSERT_NE (tube, nullptr);
    EXPECT_NE (dynamic_cast<DriveTube*> (&tube->getLeft()), nullptr);

    EXPECT_NE (dynamic_cast<StereoCompressor*> (slots.getEffect (3)), nullptr);
    EXPECT_EQ (bench.bus->getParameterIdBase(), CorvantParameterManager::getInstance()->getGlobalId (4, 0, 0));
}

TEST (CorvantBus, DelayTimeAndClockFollowTheSyncSwitchAndKeepTheirValues)
{
    BusBench bench;
    bench.set (typeRow (0), 5.0f);
    bench.set (effectRow (0, 1), 0.5f);
    bench.build();

    auto& bus = *bench.bus;
    auto* delay = dynamic_cast<ShortModDelay*> (bus.getEffectSlots().getEffect (0));
    ASSERT_NE (delay, nullptr);

    bus.setParameter (effectRow (0, 3), 0.9f); // clock while sync is off: nothing
    EXPECT_FLOAT_EQ (delay->getParameter (1), 0.25f);

    bus.setParameter (effectRow (0, 2), 1.0f); // sync on: the clock decides at once
    const float clocked = delay->getParameter (1);
    EXPECT_NE (clocked, 0.25f);

    bus.setParameter (effectRow (0, 3), 0.2f); // clock while sync is on: at once
    EXPECT_NE (delay->getParameter (1), clocked);

    bus.setParameter (effectRow (0, 1), 0.3f); // time while sync is on: kept for later
    bus.setParameter (effectRow (0, 2), 0.0f);
    EXPECT_FLOAT_EQ (delay->getParameter (1), 0.09f);
}

TEST (CorvantBus, TypeChangesAreBuiltOffTheAudioThreadAndSwappedInAtABlockStart)
{
    BusBench bench;
    bench.set (activeRow (0), 1.0f);
    bench.set (typeRow (0), 1.0f);          // Chorus
    bench.build();

    auto& bus = *bench.bus;
    auto& slots = bus.getEffectSlots();
    auto* chorus = slots.getEffect (0);
    ASSERT_NE (dynamic_cast<Chorus*> (chorus), nullptr);

    bus.setParameter (effectRow (0, 1), 0.5f); // what becomes the delay time
    const auto input = sine (440.0f, 0.5f);
    {
        vantor_test::AllocationCounter allocations;
        bus.setParameter (typeRow (0), 1.0f); // the same type still rebuilds
        bench.render (bench.scratchLeft, bench.scratchRight, nullptr, input);
        EXPECT_EQ (allocations.count(), 0);
    }

    EXPECT_EQ (slots.getEffect (0), chorus); // the old block plays on until the new one is there
    ASSERT_TRUE (waitForNewEffect (bench, 0, chorus));
    EXPECT_NE (dynamic_cast<Chorus*> (slots.getEffect (0)), nullptr);

    {
        vantor_test::AllocationCounter allocations;
        bus.setParameter (typeRow (0), 5.0f); // Delay
        auto* old = slots.getEffect (0);
        ASSERT_TRUE (waitForNewEffect (bench, 0, old));
        EXPECT_EQ (allocations.count(), 0);
    }

    // A delay that arrives later still reads its time through the delay-time curve.
    auto* delay = dynamic_cast<ShortModDelay*> (slots.getEffect (0));
    ASSERT_NE (delay, nullptr);
    EXPECT_FLOAT_EQ (delay->getParameter (1), 0.25f);

    // A filter type change rebuilds the filter off the thread too; NaN selects the compressor.
    bus.setParameter (typeRow (0), 4.0f);
    ASSERT_TRUE (effect_test::settle (slots));
    bus.setParameter (effectRow (0, 0), 4.0f);
    ASSERT_TRUE (effect_test::settle (slots));
    auto* filter = dynamic_cast<StereoStateVariableFilterOversample*> (slots.getEffect (0));
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->getParameter (4), 2.0f);

    bus.setParameter (typeRow (0), std::nanf (""));
    ASSERT_TRUE (effect_test::settle (slots));
    EXPECT_NE (dynamic_cast<StereoCompressor*> (slots.getEffect (0)), nullptr);
}

TEST (CorvantBus, MetersTakeMagnitudesAndASilentBusStopsAfterOneSecond)
{
    BusBench bench;
    bench.build();
    auto& bus = *bench.bus;
    std::vector<float> left, right;

    bench.render (left, right, [] (int) { return -0.5f; }, nullptr);
    EXPECT_FLOAT_EQ (bus.getMeter (0), 0.5f);
    EXPECT_FLOAT_EQ (bus.getPeak(), 0.5f);
    EXPECT_FLOAT_EQ (left[10], -0.5f);
    EXPECT_TRUE (bus.isActive());

    int silentBlocks = 0;

    while (bus.isActive() && silentBlocks < 1000)
    {
        bench.render (left, right, nullptr, nullptr);
        EXPECT_EQ (bus.getMeter (0), 0.0f);
        EXPECT_EQ (bus.getPeak(), 0.0f);
        ++silentBlocks;
    }

    EXPECT_EQ (silentBlocks, (int) std::ceil (rate / (float) block)); // one second of blocks
}

TEST (CorvantBus, ReportsCompressorMetersUnderItsOwnIds)
{
    BusBench bench;
    bench.set (activeRow (1), 1.0f);
    bench.set (typeRow (1), 3.0f);
    bench.set (effectRow (1, 1), 0.2f); // a low threshold
    bench.set (effectRow (1, 3), 1.0f); // the highest ratio
    bench.build();

    const auto loud = sine (200.0f, 0.9f);
    bench.renderSend (loud, 40);

    const int base = bench.bus->getParameterIdBase();
    const float gain = bench.log.last (base + CorvantBus::compressorGainRow + 1);
    EXPECT_GT (gain, 0.0f);
    EXPECT_LT (gain, 0.9f); // reduction
    EXPECT_GT (bench.log.last (base + CorvantBus::compressorRmsRow + 1), 0.0f);
    EXPECT_GT (bench.log.last (base + CorvantBus::compressorOutputRow + 1), 0.0f);
    EXPECT_EQ (bench.log.last (base + CorvantBus::compressorGainRow), -1.0f); // slot 0 is no compressor
}

TEST (CorvantBus, IgnoresRowsOutsideItsPartAndRecordsNoAutomation)
{
    BusBench bench;
    bench.build();
    auto& bus = *bench.bus;

    for (int row : { -1, 142, 1 << 20 })
    {
        bus.setParameter (row, 0.5f); // nothing to see, nothing written out of bounds
        EXPECT_EQ (bus.getParameter (row), 0.0f);
    }

    for (int row = 0; row < CorvantBus::numParameters; ++row)
        EXPECT_FALSE (bus.isAutomatableParameter (row));

    bus.beginParameterGesture (1.0, effectRow (0, 1));
    bus.applyParameterNormalised (1.5, effectRow (0, 1), 0.75f);
    bus.endParameterGesture (2.0, effectRow (0, 1));
    EXPECT_FLOAT_EQ (bus.getParameter (effectRow (0, 1)), bus.toValue (effectRow (0, 1), 0.75f));

    std::map<int, float> values;
    bench.bus->getAutomationPlayer().setActive (false);
    EXPECT_FALSE (bench.bus->getAutomationPlayer().getValuesAt (1.5, values));
}

TEST (CorvantBus, EachEffectTypeIsAudibleAsItself)
{
    struct Case
    {
        const char* name;
        int type;
        std::vector<std::pair<int, float>> rows; // effect row d, real value
        std::function<void (BusBench&)> check;
    };

    const auto tailAfter = [] (float seconds) {
        return [seconds] (BusBench& bench) {
            const auto from = (std::size_t) (seconds * rate);
            const auto out = bench.renderSend (impulse(), (int) ((from + 4800) / block) + 1);
            ASSERT_GE (out.size(), from + 4800);
            EXPECT_GT (rms (out, from, from + 4800), 1.0e-4f); // still ringing
        };
    };

    // The reverbs' defaults with a longer decay: mix, width, size, decay, slope, density,
    // diffusion, low and high cut, low and high damping.
    const std::vector<std::pair<int, float>> reverbRows = { { 0, 0.5f }, { 2, 1.0f }, { 4, 0.5f }, { 5, 0.6f },
                                                            { 6, 0.5f }, { 7, 0.8f }, { 8, 0.8f }, { 11, 0.1f },
                                                            { 12, 0.9f }, { 13, 0.1f }, { 14, 0.9f } };

    const std::vector<Case> cases = {
        { "Distortion", 0, { { 1, 1.0f }, { 2, 1.0f }, { 4, 1.0f } }, [] (BusBench& bench) {
             const auto out = bench.renderSend (sine (500.0f, 0.5f), 20);
             EXPECT_GT (magnitudeAt (out, 1500.0f, 2048, 4096), 0.02f * magnitudeAt (out, 500.0f, 2048, 4096));
         } },
        { "Chorus", 1, { { 0, 1.0f }, { 2, 0.5f }, { 5, 0.0f }, { 7, 0.0f } }, [] (BusBench& bench) {
             const auto out = bench.renderSend (impulse(), 12);
             // A copy of the impulse arrives around 25 ms (0.5^3 x 0.2 s) later.
             EXPECT_GT (rms (out, 1100, 1300), 10.0f * rms (out, 300, 1000) + 1.0e-4f);
         } },
        { "Phaser", 2, { { 0, 0.5f }, { 1, 5.0f }, { 2, 0.6f }, { 3, 0.5f }, { 6, 0.0f } }, [] (BusBench& bench) {
             float lowest = 10.0f, highest = 0.0f;
             for (float f = 100.0f; f < 12000.0f; f *= 1.25f)
             {
                 bench.bus->reset();
                 const auto out = bench.renderSend (sine (f, 0.5f), 12);
                 const float gain = magnitudeAt (out, f, 1024, 3072) / 0.5f;
                 lowest = std::min (lowest, gain);
                 highest = std::max (highest, gain);
             }
             EXPECT_GT (highest, 2.0f * lowest); // notches
         } },
        { "Compressor", 3, { { 1, 0.3f }, { 3, 1.0f } }, [] (BusBench& bench) {
             const auto quiet = bench.renderSend (sine (300.0f, 0.01f), 40);
             bench.bus->reset();
             const auto loud = bench.renderSend (sine (300.0f, 0.9f), 40);
             const float quietGain = rms (quiet, 8192, 10240) / 0.01f, loudGain = rms (loud, 8192, 10240) / 0.9f;
             EXPECT_LT (loudGain, 0.5f * quietGain);
         } },
        { "Filter", 4, { { 0, 2.0f }, { 1, 0.3f } }, [] (BusBench& bench) {
             const auto low = bench.renderSend (sine (100.0f, 0.5f), 12);
             bench.bus->reset();
             const auto high = bench.renderSend (sine (8000.0f, 0.5f), 12);
             EXPECT_GT (rms (low, 1024, 3072), 10.0f * rms (high, 1024, 3072));
         } },
        { "Delay", 5, { { 0, 0.5f }, { 1, 0.1f }, { 4, 0.0f } }, [] (BusBench& bench) {
             const auto out = bench.renderSend (impulse(), 8);
             // The echo arrives 0.1^2 s = 480 samples later, and nothing much before it.
             EXPECT_GT (rms (out, 470, 490), 10.0f * rms (out, 10, 460));
         } },
        { "Reverb Natural", 6, reverbRows, tailAfter (0.5f) },
        { "Reverb Plate", 7, reverbRows, tailAfter (0.5f) },
        { "Reverb Non-Linear", 8, { { 0, 0.5f }, { 4, 1.0f }, { 6, 1.0f }, { 7, 0.8f }, { 8, 0.8f } }, [] (BusBench& bench) {
             // A rising slope builds the reverberation up, and it stops after a fixed time.
             const auto out = bench.renderSend (impulse(), 220);
             const float early = rms (out, 2400, 7200), middle = rms (out, 14400, 24000), late = rms (out, 48000, 52800);
             EXPECT_GT (middle, 2.0f * early);
             EXPECT_GT (middle, 1.0e-5f);
             EXPECT_LT (late, 0.1f * middle);
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BusBench bench;
        bench.set (activeRow (0), 1.0f);
        bench.set (typeRow (0), (float) c.type);

        for (auto [d, value] : c.rows)
            bench.set (effectRow (0, d), value);

        bench.build();
        c.check (bench);
    }
}

TEST (CorvantBus, RendersWithoutAllocatingWhateverItsRowsAreSetTo)
{
    BusBench bench;

    for (int slot = 0; slot < 4; ++slot)
    {
        bench.set (activeRow (slot), 1.0f);
        bench.set (typeRow (slot), (float) (slot * 2 + 1)); // chorus, compressor, delay, plate
    }

    bench.build();
    auto& bus = *bench.bus;
    std::mt19937 random (11);
    std::uniform_int_distribution<int> anyRow (-2, CorvantBus::numParameters + 1);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto input = sine (330.0f, 0.7f);
    bool finite = true;

    vantor_test::AllocationCounter allocations;

    for (int b = 0; b < 300; ++b)
    {
        for (int change = 0; change < 24; ++change)
        {
            const int row = anyRow (random);
            const bool choice = row >= 1 && row <= 128 && ((row - 1) % 32 == 1 || (row - 1) % 32 == 2);
            // Type and sub-type rows get whole numbers (some beyond their lists), the rest 0..1.
            const auto before = allocations.count();
            const float v = choice ? std::floor (unit (random) * 20.0f) - 1.0f : unit (random);
            bus.setParameter (row, v);
            if (allocations.count() != before) printf ("row %d value %g type %d\n", row, v, row > 0 && row < 129 ? bus.getEffectSlots().getType ((row - 1) / 32) : -9);
        }

        const auto before = allocations.count();
        bench.render (bench.scratchLeft, bench.scratchRight, input, input);
        if (allocations.count() != before) printf ("render\n");

        for (int i = 0; i < block; ++i)
            finite = finite && std::isfinite (bench.scratchLeft[(std::size_t) i]) && std::isfinite (bench.scratchRight[(std::size_t) i]);
    }

    EXPECT_EQ (allocations.count(), 0);
    EXPECT_TRUE (finite);
}

TEST (CorvantBus, OnlySwitchingASlotOnRestartsItsEffect)
{
    for (bool offFirst : { false, true })
    {
        SCOPED_TRACE (offFirst ? "off, then on" : "on again");
        BusBench bench;
        bench.set (activeRow (0), 1.0f);
        bench.set (typeRow (0), 5.0f);
        bench.set (effectRow (0, 0), 1.0f);
        bench.set (effectRow (0, 1), 0.1f); // an echo 480 samples later
        bench.set (effectRow (0, 9), 1.0f); // input high cut open
        bench.build();

        std::vector<float> left, right;
        bench.render (left, right, nullptr, impulse());

        if (offFirst)
            bench.bus->setParameter (activeRow (0), 0.0f);

        bench.bus->setParameter (activeRow (0), 1.0f);
        bench.render (left, right, nullptr, nullptr);
        const float echo = rms (left, 0, (std::size_t) block);

        if (offFirst)
            EXPECT_LT (echo, 1.0e-7f);
        else
            EXPECT_GT (echo, 1.0e-3f);
    }
}
