/*
 * Builds effects through the factory, binds their parameters to an array of routes and checks what
 * arrives in the blocks. Values are placed in the routes first and reach a block when createEffect
 * or resendRoutes sends them, after which the tests read the block's parameters or render noise
 * through it. Dynamic casts identify the block that was built, and pointer comparisons show
 * whether a swap replaced a block or kept it.
 */
#include "EffectTestKit.h"

#include "engine/AudioObjectChain.h"
#include "engine/StereoAudioObject.h"
#include "engine/dsp/Chorus.h"
#include "engine/dsp/DriveTube.h"
#include "engine/dsp/GriesingerLargeHall.h"
#include "engine/dsp/GriesingerPlate.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/StereoCompressor.h"
#include "engine/dsp/StereoStateVariableFilterOversample.h"
#include "engine/dsp/StereoStateVariableFilterOversample24.h"
#include "product/EffectFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

using namespace Morvex;
namespace fx = Morvex::EffectFactory;

namespace
{
using Routes = std::array<Dest, fx::numRoutes>;

// The object whose parameter vector a bound route writes: a stereo pair forwards to its halves.
AudioObject& parameterHolder (AudioObject& module)
{
    if (auto* pair = dynamic_cast<StereoAudioObject*> (&module))
        return pair->getLeft();

    return module;
}

// Whether module is effect or one of its blocks.
bool belongsTo (const AudioObject* module, AudioObject& effect)
{
    // Compares addresses, first with the effect itself and then with the direct children of a
    // chain. A block nested deeper would not be found.
    if (module == &effect)
        return true;

    if (auto* chain = dynamic_cast<AudioObjectChain*> (&effect))
        for (std::uint64_t c = 0; c < chain->getNumChildren(); ++c)
            if (module == chain->getChild (c))
                return true;

    return false;
}

// (type, sub-type) pairs covering every block the factory builds, and values outside the lists.
std::vector<std::pair<int, int>> everyBuild()
{
    std::vector<std::pair<int, int>> builds;

    // Both ends lie outside the list of types on purpose. Sub-type 0 of each type is covered here,
    // which is why the drive and filter loops below start at 1.
    for (int type = -1; type <= fx::numEffectTypes; ++type)
        builds.push_back ({ type, 0 });

    for (int drive = 1; drive < fx::numDriveTypes; ++drive)
        builds.push_back ({ fx::distortion, drive });

    for (int filterType = 1; filterType <= fx::numFilterTypes; ++filterType)
        builds.push_back ({ fx::filter, filterType });

    return builds;
}
} // namespace

TEST (EffectFactory, EveryBuildBindsItsOwnParametersAndRendersFinite)
{
    effect_test::ConvertingSynthesizer synth;
    // The fixed seed repeats the same values on each run, so a failing build can be reproduced.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (auto [rawType, subType] : everyBuild())
    {
        SCOPED_TRACE (testing::Message() << "type " << rawType << " sub-type " << subType);
        // Out-of-range numbers such as -1 are turned into a usable type here, before buildEffect
        // and bindRoutes see them; both must get the same type and sub-type for the routes to fit
        // the blocks.
        const int type = fx::effectTypeFor ((float) rawType);
        auto effect = fx::buildEffect (type, subType, synth.getSampleRate(), synth.getBlockSize());
        Routes routes;
        fx::bindRoutes (type, subType, *effect, routes.data(), synth);

        int bound = 0;

        for (auto& route : routes)
        {
            // An unbound route has no module, and the checks below dereference it.
            if (! route.isBound())
                continue;

            ++bound;
            EXPECT_TRUE (belongsTo (route.module, *effect));
            EXPECT_LT (route.parameter, parameterHolder (*route.module).getNumParameters());
            // A stepped route takes whole numbers from 0 to steps: with steps at 2, a draw of 0.9
            // gives floor(0.9 x 3) = 2. A continuous route takes the draw as it is, between 0 and
            // 1.
            route.value = route.steps > 0.0f ? std::floor (unit (random) * (route.steps + 1.0f)) : unit (random);
        }

        EXPECT_GE (bound, 1);
        // Until now the values only sit in the routes; this hands them to the blocks, so that the
        // rendering below runs with the random settings instead of the defaults.
        fx::resendRoutes (routes.data(), 0, fx::numRoutes);

        std::vector<float> left (256), right (256), outLeft (256), outRight (256);

        // Eight blocks in a row let filter and delay state carry over, so a value that grows out
        // of bounds has time to show. The input is noise between -1 and 1.
        for (int block = 0; block < 8; ++block)
        {
            for (std::size_t i = 0; i < left.size(); ++i)
            {
                left[i] = unit (random) * 2.0f - 1.0f;
                right[i] = unit (random) * 2.0f - 1.0f;
            }

            float* in[2] = { left.data(), right.data() };
            float* out[2] = { outLeft.data(), outRight.data() };
            effect->process (in, out, 256);

            for (std::size_t i = 0; i < left.size(); ++i)
                ASSERT_TRUE (std::isfinite (outLeft[i]) && std::isfinite (outRight[i]));
        }
    }
}

TEST (EffectFactory, ANewChorusTakesTheSlotValuesWithStageCountAndAutoDepthAsRealValues)
{
    effect_test::ConvertingSynthesizer synth;
    Routes routes;
    // Set before the effect exists: createEffect has to bind the routes to the new block and then
    // send what they already hold.
    routes[0].value = 0.25f; // Mix
    routes[1].value = 2.0f;  // Stage Count, 0..2
    routes[8].value = 1.0f;  // Auto Depth
    routes[3].value = 0.9f;  // Feedback

    auto effect = fx::createEffect (fx::chorus, routes.data(), synth);
    auto* chorus = dynamic_cast<Chorus*> (effect.get());
    ASSERT_NE (chorus, nullptr);

    EXPECT_FLOAT_EQ (chorus->getParameter (1), 2.0f); // sent normalised it would read 3 x 1
    EXPECT_FLOAT_EQ (chorus->getParameter (2), 1.0f);
    EXPECT_FLOAT_EQ (chorus->getParameter (0), chorus->toValue (0, 0.25f));
    // Slot and parameter numbers differ. Slot 3 writes parameter 8 and slot 8 writes parameter 2,
    // so reading a parameter by its slot number would check the wrong one.
    EXPECT_FLOAT_EQ (chorus->getParameter (8), chorus->toValue (8, 0.9f));
    EXPECT_FLOAT_EQ (routes[3].lastSent, 0.9f);
    EXPECT_EQ (routes[4].converter, synth.getConverter (fx::modRateConverter));
}

TEST (EffectFactory, ADistortionSwapsItsDriveAndKeepsItsToneFilter)
{
    effect_test::ConvertingSynthesizer synth;
    Routes routes;
    routes[1].value = 0.6f;

    auto effect = fx::createEffect (fx::distortion, routes.data(), synth);
    auto* chain = dynamic_cast<AudioObjectChain*> (effect.get());
    ASSERT_NE (chain, nullptr);
    // Remembered so that the later comparison can prove the swap left this very object in place,
    // with child 0 as the drive and child 1 as the filter.
    auto* toneFilter = chain->getChild (1);
    EXPECT_NE (dynamic_cast<StereoStateVariableFilterOversample*> (toneFilter), nullptr);

    fx::setDistortionDrive (effect.get(), 4, routes.data(), synth); // "Tube"
    auto* tube = dynamic_cast<StereoAudioObject*> (chain->getChild (0));
    ASSERT_NE (tube, nullptr);
    EXPECT_NE (dynamic_cast<DriveTube*> (&tube->getLeft()), nullptr);
    EXPECT_EQ (chain->getChild (1), toneFilter);
    // The route has to follow the swap, as it would otherwise still point at the drive that was
    // replaced. The next check shows that the stored 0.6 was also sent again to the new drive.
    EXPECT_EQ (routes[1].module, tube);
    EXPECT_FLOAT_EQ (tube->getLeft().getParameter (0), tube->getLeft().toValue (0, 0.6f));

    fx::setDistortionDrive (effect.get(), 9, routes.data(), synth); // no such drive: kept
    EXPECT_EQ (chain->getChild (0), tube);

    // This binds the same routes to the chorus, so from here on they no longer lead to the
    // distortion.
    auto chorus = fx::createEffect (fx::chorus, routes.data(), synth);
    fx::setDistortionDrive (chorus.get(), 4, routes.data(), synth); // not a distortion: nothing
    EXPECT_NE (dynamic_cast<Chorus*> (chorus.get()), nullptr);
}

TEST (EffectFactory, FilterTypesPickTheirBlockAndMode)
{
    // The mode is the value expected in the block's mode parameter. The resonance flag also tells
    // the two kinds of block apart, since the one-pole pair has no use for that route.
    struct Case { int filterType; int mode; bool resonance; };
    const Case cases[] = {
        { 1, 1, false },  // HP 6: one-pole pair, resonance route inert
        { 4, 2, true },   // HP 12: 12 dB state-variable, high-pass
        { 7, 1, true },   // BP 24: 24 dB state-variable, band-pass
        { 17, 0, false }, // no such type: LP 6
        { -3, 0, false },
    };

    effect_test::ConvertingSynthesizer synth;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filterType);
        Routes routes;
        routes[1].value = 0.5f;
        auto filter = fx::createFilterEffect (c.filterType, routes.data(), synth);

        // The else branch covers type 1 and the two unknown types, which all have to end up as a
        // pair of one-pole filters.
        if (c.filterType == 4)
            EXPECT_NE (dynamic_cast<StereoStateVariableFilterOversample*> (filter.get()), nullptr);
        else if (c.filterType == 7)
            EXPECT_NE (dynamic_cast<StereoStateVariableFilterOversample24*> (filter.get()), nullptr);
        else
        {
            auto* pair = dynamic_cast<StereoAudioObject*> (filter.get());
            ASSERT_NE (pair, nullptr);
            ASSERT_NE (dynamic_cast<OnePole*> (&pair->getLeft()), nullptr);
        }

        // The mode sits at parameter 4 in the state-variable filters and at parameter 1 in the
        // one-pole, so type 4 is read at index 4 and type 1 at index 1.
        const int modeIndex = c.resonance ? 4 : 1;
        EXPECT_EQ (parameterHolder (*filter).getParameter (modeIndex), (float) c.mode);
        EXPECT_EQ (routes[2].isBound(), c.resonance);
        EXPECT_EQ (routes[1].module, filter.get());
        EXPECT_EQ (routes[1].converter, synth.getConverter (fx::cutoffConverter));
        EXPECT_FLOAT_EQ (routes[1].lastSent, 0.5f);
    }
}

TEST (EffectFactory, PlateAndNaturalReverbsBindAlikeAndOddTypesBuildACompressor)
{
    effect_test::ConvertingSynthesizer synth;
    Routes plate, natural, odd;
    auto plateBlock = fx::createEffect (fx::reverbPlate, plate.data(), synth);
    auto naturalBlock = fx::createEffect (fx::reverbNatural, natural.data(), synth);

    EXPECT_NE (dynamic_cast<GriesingerPlate*> (plateBlock.get()), nullptr);
    EXPECT_NE (dynamic_cast<GriesingerLargeHall*> (naturalBlock.get()), nullptr);

    // Going through all the routes, unbound ones included, shows that the two reverbs can be
    // exchanged without a slot changing its meaning.
    for (int d = 0; d < fx::numRoutes; ++d)
    {
        EXPECT_EQ (plate[(std::size_t) d].parameter, natural[(std::size_t) d].parameter) << d;
        EXPECT_EQ (plate[(std::size_t) d].converter, natural[(std::size_t) d].converter) << d;
        EXPECT_EQ (plate[(std::size_t) d].isBound(), natural[(std::size_t) d].isBound()) << d;
    }

    EXPECT_EQ (plate[4].converter, &SharedConverters::uniPower3);

    // NaN is passed on as a float because converting it straight to an integer is undefined in
    // C++; effectTypeFor has to sort it out first. The routes are reused, and each createEffect
    // binds them anew.
    for (float type : { 3.0f, 9.0f, -1.0f, std::nanf ("") })
    {
        auto compressor = fx::createEffect (fx::effectTypeFor (type), odd.data(), synth);
        EXPECT_NE (dynamic_cast<StereoCompressor*> (compressor.get()), nullptr) << type;
        EXPECT_EQ (odd[7].parameter, 9); // the gain-reduction row reaches the meter value
    }
}
