#include "tests/support/AllocationCounter.h"

#include "engine/dsp/Chorus.h"
#include "engine/dsp/GriesingerLargeHall.h"
#include "engine/dsp/GriesingerPlate.h"
#include "engine/dsp/NonlinearReverb.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/ShortModDelay.h"
#include "engine/dsp/StereoConvolutionFilter.h"
#include "engine/dsp/StereoCompressor.h"

#include "StereoEffectKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace effect_test;

namespace
{

constexpr float rate = 48000.0f;

struct ControlRange
{
    int index;
    float low, high;
};

struct EffectCase
{
    const char* name;
    std::function<std::unique_ptr<Morvex::AudioObject>()> make;
    int controls; // parameter indices the owner sets (0 .. controls - 1)

    // Normalised ranges narrower than 0..1 for musical use: modulation speeds below audio rates
    // and feedback short of the lossless ends, where a sustained input builds up by design.
    std::vector<ControlRange> musical;

    // Settings whose tail dies within a few seconds.
    std::function<void (Morvex::AudioObject&)> shortTail;
};

template <typename T>
std::unique_ptr<Morvex::AudioObject> make()
{
    auto effect = std::make_unique<T>();
    effect->prepare (rate, 256);
    return effect;
}

void setAll (Morvex::AudioObject& effect, int controls, float value)
{
    for (int index = 0; index < controls; ++index)
        effect.setParameterNormalised (index, value);
}

/** A reverb with a 0.3 s decay and its high-passes just above 0 Hz, as the effect slot sets them. */
void shortReverbTail (Morvex::AudioObject& reverb)
{
    setAll (reverb, 12, 0.5f);
    reverb.setParameter (3, 0.3f);
    reverb.setParameter (8, 0.001f);
    reverb.setParameter (10, 0.001f);
}

std::vector<EffectCase> effects()
{
    return {
        { "Chorus", make<Morvex::Chorus>, 9, { { 3, 0.0f, 0.001f }, { 8, 0.05f, 0.95f } },
          [] (Morvex::AudioObject& e) { setAll (e, 9, 0.2f); e.setParameterNormalised (8, 0.7f); } },
        { "ShortModDelay", make<Morvex::ShortModDelay>, 12, { { 4, 0.0f, 0.001f }, { 2, 0.05f, 0.95f } },
          [] (Morvex::AudioObject& e) { setAll (e, 12, 0.3f); e.setParameter (1, 0.005f); e.setParameterNormalised (2, 0.7f); } },
        { "Phaser", make<Morvex::Phaser>, 8, { { 2, 0.0f, 0.002f }, { 6, 0.05f, 0.95f } },
          [] (Morvex::AudioObject& e) { setAll (e, 8, 0.6f); e.setParameter (2, 0.0005f); } },
        { "StereoCompressor", make<Morvex::StereoCompressor>, 7, {},
          [] (Morvex::AudioObject& e) { setAll (e, 7, 0.6f); } },
        { "GriesingerPlate", make<Morvex::GriesingerPlate>, 12, {}, shortReverbTail },
        { "GriesingerLargeHall", make<Morvex::GriesingerLargeHall>, 12, {}, shortReverbTail },
        { "NonlinearReverb", make<Morvex::NonlinearReverb>, 11, {},
          [] (Morvex::AudioObject& e) { setAll (e, 11, 0.5f); e.setParameter (7, 0.001f); e.setParameter (9, 0.001f); } },
        // Its biquads add a tiny noise to their input, so it has no tail that ends in zeros.
        { "StereoConvolutionFilter", make<Morvex::StereoConvolutionFilter>, 4, {}, nullptr },
    };
}

float drawControl (const EffectCase& effect, int index, std::mt19937& random)
{
    float low = 0.0f, high = 1.0f;
    for (const auto& range : effect.musical)
        if (range.index == index)
        {
            low = range.low;
            high = range.high;
        }
    return std::uniform_real_distribution<float> (low, high) (random);
}

/** Largest output magnitude for inputs within -1..1 at musical settings (the strongest
    resonances, feedback near 0.99 around a phaser's chain, stay well inside it). */
constexpr float outputBound = 100.0f;

} // namespace

TEST (EffectRobustness, OutputsStayFiniteForAnyControlAndInput)
{
    const auto inputs = hostileInputs (6000);
    const auto shortInputs = hostileInputs (2048);
    const auto values = hostileControlValues();

    for (const auto& effect : effects())
    {
        SCOPED_TRACE (effect.name);

        // Each control alone going through every hostile value, each value with every input.
        for (int index = 0; index < effect.controls; ++index)
        {
            auto block = effect.make();
            for (float value : values)
            {
                block->setParameterNormalised (index, value);
                for (const auto& [inputName, input] : shortInputs)
                {
                    const auto out = renderInPlace (*block, input);
                    ASSERT_TRUE (allFinite (out)) << "control " << index << " = " << value << ", " << inputName;
                }
            }
        }

        // All controls at once, drawn from the hostile values and the whole range.
        std::mt19937 random (17);
        for (int trial = 0; trial < 40; ++trial)
        {
            auto block = effect.make();
            for (int index = 0; index < effect.controls; ++index)
            {
                const bool hostile = random() % 3 == 0;
                const float value = hostile ? values[random() % values.size()]
                                            : std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
                block->setParameterNormalised (index, value);
            }
            for (const auto& [inputName, input] : inputs)
                ASSERT_TRUE (allFinite (render (*block, input, 64 + (std::size_t) trial * 16))) << "trial " << trial << ", " << inputName;
        }
    }
}

TEST (EffectRobustness, OutputsStayBoundedAtMusicalSettings)
{
    const auto inputs = hostileInputs (12000);
    for (const auto& effect : effects())
    {
        SCOPED_TRACE (effect.name);
        std::mt19937 random (23);
        float largest = 0.0f;
        for (int trial = 0; trial < 30; ++trial)
        {
            auto block = effect.make();
            for (int index = 0; index < effect.controls; ++index)
                block->setParameterNormalised (index, drawControl (effect, index, random));
            for (const auto& [inputName, input] : inputs)
                largest = std::max (largest, peak (render (*block, input)));
        }
        EXPECT_LT (largest, outputBound);
    }
}

TEST (EffectRobustness, RawValuesNeverProduceNonFiniteOutput)
{
    // Owners store real values directly too; out-of-range and non-finite ones must not break the
    // arithmetic.
    const float raw[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, -1.0f, 1.0e6f };
    const auto input = noise (1024, 31);

    for (const auto& effect : effects())
    {
        SCOPED_TRACE (effect.name);
        for (int index = 0; index < effect.controls; ++index)
        {
            auto block = effect.make();
            for (float value : raw)
            {
                block->setParameter (index, value);
                const auto out = render (*block, input);
                ASSERT_TRUE (allFinite (out)) << "parameter " << index << " = " << value;
                // and it keeps working once the value is sane again
                block->setParameterNormalised (index, 0.2f);
                ASSERT_TRUE (allFinite (render (*block, input))) << "parameter " << index << " = " << value;
            }
            EXPECT_GT (peak (render (*block, input)), 0.0f) << "parameter " << index;
        }
    }
}

TEST (EffectRobustness, TailsEndInExactZeros)
{
    // Recursive states flush tiny values, so a decaying tail reaches exact zeros instead of
    // lingering in denormals.
    for (const auto& effect : effects())
    {
        if (effect.shortTail == nullptr)
            continue;
        SCOPED_TRACE (effect.name);
        auto block = effect.make();
        effect.shortTail (*block);

        Stereo signal = noise (8192, 41);
        signal.left.resize (48000 * 16, 0.0f);
        signal.right.resize (48000 * 16, 0.0f);
        const auto out = render (*block, signal);
        EXPECT_TRUE (endsInExactSilence (out.left, 4800));
        EXPECT_TRUE (endsInExactSilence (out.right, 4800));
    }
}

TEST (EffectRobustness, ProcessingAllocatesNothingWhileControlsMove)
{
    const auto input = noise (256, 51);
    Stereo output (256);
    const float* in[] { input.left.data(), input.right.data() };
    float* out[] { output.left.data(), output.right.data() };

    for (const auto& effect : effects())
    {
        auto block = effect.make();
        block->process (in, out, 256); // first block: lazy set-up

        std::mt19937 random (3);
        vantor_test::AllocationCounter counter;
        for (int b = 0; b < 200; ++b)
        {
            for (int index = 0; index < effect.controls; ++index)
                block->setParameterNormalised (index, std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            block->process (in, out, 1 + (std::size_t) random() % 256);
        }
        block->reset();
        block->process (in, out, 256);
        EXPECT_EQ (counter.count(), 0) << effect.name;
    }
}

// At mix 0 the effects with a mix control pass their input bit for bit. Those with delay lines
// keep writing them meanwhile: turned wet only, they play the delayed input at once.
TEST (StereoEffects, MixZeroPassesTheInputExactlyWhileTheLinesKeepFilling)
{
    using Control = std::function<void (Morvex::AudioObject&)>;

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<Morvex::AudioObject>()> make;
        Control dryOnly; // mix 0 and the settings the effect is heard with
        std::size_t length;
        std::uint32_t seed;
        Control wetOnly; // null for an effect without delay lines
        std::size_t wetLength;
        float wetPeakAbove;
    };

    const Case cases[] {
        { "Chorus", make<Morvex::Chorus>,
          [] (Morvex::AudioObject& e)
          {
              e.setParameterNormalised (0, 0.0f);
              e.setParameterNormalised (1, 1.0f);
              e.setParameterNormalised (8, 0.8f);
              e.setParameter (7, 600.0f);
          },
          2048, 3, [] (Morvex::AudioObject& e) { e.setParameterNormalised (0, 1.0f); }, 512, 0.1f },
        { "ShortModDelay", make<Morvex::ShortModDelay>,
          [] (Morvex::AudioObject& e)
          {
              e.setParameterNormalised (0, 0.0f);
              e.setParameter (1, 0.01f);
              e.setParameterNormalised (2, 0.9f);
          },
          4096, 21, [] (Morvex::AudioObject& e) { e.setParameter (0, 1.0f); }, 4096, 0.05f },
        { "Phaser", make<Morvex::Phaser>,
          [] (Morvex::AudioObject& e)
          {
              e.setParameterNormalised (0, 0.0f);
              e.setParameterNormalised (6, 0.9f);
          },
          4096, 11, nullptr, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = c.make();
        c.dryOnly (*effect);
        const auto in = noise (c.length, c.seed);
        const auto out = render (*effect, in);
        EXPECT_EQ (out.left, in.left);
        EXPECT_EQ (out.right, in.right);

        if (c.wetOnly != nullptr)
        {
            c.wetOnly (*effect);
            EXPECT_GT (peak (render (*effect, Stereo (c.wetLength))), c.wetPeakAbove);
        }
    }
}
