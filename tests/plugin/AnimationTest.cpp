/*
 * Checks the functions that turn the state of a ring into the affine transform of one of its
 * layers. Each factory, such as getRotationAroundCentre, returns a function that is then called
 * with a Context holding time, size and pad position; most of them first take a Setup with period
 * and angles. The helpers ring() and turning() build these two with a fixed size of 300, so the
 * centre lies at (150, 150). Expected transforms are written out with JUCE calls in the order that
 * matters: rotation first, then scaling about a pivot.
 */
#include "plugin/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Morvex;

constexpr float pi = 3.1415927f;

/** A 300-pixel ring at the origin with the pad at (xValue, yValue). */
Animation::Context ring (float xValue, float yValue, std::int64_t time = 0, bool animating = true)
{
    Animation::Context c;
    c.time = time;
    c.width = c.height = 300.0f;
    c.xValue = xValue;
    c.yValue = yValue;
    c.animating = animating;
    return c;
}

// The period is in milliseconds and the angles are in radians. The setup is enabled here because a
// disabled one makes the timed layers stand still.
Animation::Setup turning (std::int64_t period, float minAngle, float maxAngle)
{
    Animation::Setup s;
    s.period = period;
    s.minAngle = minAngle;
    s.maxAngle = maxAngle;
    s.enabled = true;
    return s;
}

// The factor by which a transform changes areas. Zero means that the layer is squashed to nothing,
// which is how the tests recognise a layer to be skipped.
float determinant (const juce::AffineTransform& t) { return t.mat00 * t.mat11 - t.mat01 * t.mat10; }

// One tolerance serves all six entries, although mat02 and mat12 are offsets in pixels and the
// others are plain factors.
void expectNear (const juce::AffineTransform& actual, const juce::AffineTransform& expected, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.mat00, expected.mat00, tolerance);
    EXPECT_NEAR (actual.mat01, expected.mat01, tolerance);
    EXPECT_NEAR (actual.mat02, expected.mat02, tolerance);
    EXPECT_NEAR (actual.mat10, expected.mat10, tolerance);
    EXPECT_NEAR (actual.mat11, expected.mat11, tolerance);
    EXPECT_NEAR (actual.mat12, expected.mat12, tolerance);
}

TEST (Animation, PadAtOriginLeavesBonsaiLayersInPlaceAndSkipsTheOthers)
{
    const auto setup = turning (1000, 0.0f, 1.0f);
    // A quarter period is where the swing is at its largest, so an identity result comes from the
    // pad position and not from the time.
    const auto c = ring (0.0f, 0.0f, 250);

    EXPECT_TRUE (Animation::getBonzaiAnimation (setup) (c).isIdentity());
    EXPECT_TRUE (Animation::getBonzaiBirdAnimation (setup) (c).isIdentity());
    EXPECT_EQ (determinant (Animation::getRotationAroundCentre (setup) (c)), 0.0f);
    EXPECT_EQ (determinant (Animation::getContinuousRotationAroundCentre (setup, true) (c)), 0.0f);
    EXPECT_EQ (determinant (Animation::getCircuitAnimation (setup, false) (c)), 0.0f);
    EXPECT_TRUE (Animation::getNoAnimation() (c).isIdentity());
}

TEST (Animation, CircuitTranslatesByTheRemainingScale)
{
    struct Case
    {
        float x, s;
        bool reversed;
        float dx, dy;
    };

    for (const auto& k : { Case { 0.0f, 1.0f, false, 0.0f, 0.0f }, Case { 0.0f, 0.5f, false, 40.0f, 40.0f },
                           Case { 0.0f, 0.5f, true, -40.0f, -40.0f }, Case { -1.0f, 0.5f, false, 40.0f, -40.0f } })
    {
        // The pad value s is the scale. At 1 the layer stays in place, at 0.5 it is moved by 40
        // pixels along each axis.
        auto c = ring (k.s, 0.0f);
        c.x = k.x;
        // Reversing flips both offsets, while an x of -1 flips only the vertical one. The setup is
        // left at its defaults since this layer does not need a period here.
        const auto t = Animation::getCircuitAnimation ({}, k.reversed) (c);
        expectNear (t, juce::AffineTransform::translation (k.dx, k.dy));
    }
}

TEST (Animation, ContinuousRotationTurnsWithTimeInEitherDirection)
{
    const auto setup = turning (10000, 0.0f, 2.0f * pi);
    // The pad values add up to 1, so no scaling is left and the transform is a pure rotation. At
    // 2500 of 10000 ms a quarter of the full turn is done: 0.5 pi forwards, or 1.5 pi when turning
    // the other way.
    const auto c = ring (0.5f, 0.5f, 2500);
    const auto centred = [] (float a) { return juce::AffineTransform::rotation (a, 150.0f, 150.0f); };

    expectNear (Animation::getContinuousRotationAroundCentre (setup, true) (c), centred (0.5f * pi));
    expectNear (Animation::getContinuousRotationAroundCentre (setup, false) (c), centred (1.5f * pi));

    // The turn restarts every period, and a time before the start runs the phase backwards.
    expectNear (Animation::getContinuousRotationAroundCentre (setup, true) (ring (0.5f, 0.5f, 12500)), centred (0.5f * pi));
    expectNear (Animation::getContinuousRotationAroundCentre (setup, true) (ring (0.5f, 0.5f, -2500)), centred (-0.5f * pi));
}

TEST (Animation, RotationSwingsBetweenItsAnglesAboutTheCentre)
{
    const auto setup = turning (1000, 0.25f, 1.0f);
    const auto swing = Animation::getRotationAroundCentre (setup);

    // The swing is a sine about the middle of the two angles, (0.25 + 1.0) / 2 = 0.625. It starts
    // there, peaks at 1.0 after a quarter period and is lowest, at 0.25, after three quarters.
    for (const auto& [time, angle] : { std::pair { 0, 0.625f }, std::pair { 250, 1.0f }, std::pair { 750, 0.25f } })
    {
        const auto c = ring (0.4f, 0.4f, time);
        // The scale is the sum of the pad values, 0.4 + 0.4 = 0.8, and is applied after the
        // rotation.
        expectNear (swing (c), juce::AffineTransform::rotation (angle, 150.0f, 150.0f).scaled (0.8f, 0.8f, 150.0f, 150.0f));
    }
}

TEST (Animation, TimeDrivenAnimationsStandStillWhenNotAnimatingOrDisabled)
{
    const auto setup = turning (1000, 0.0f, 3.0f);
    auto disabled = setup;
    disabled.enabled = false;

    // Switched off by the ring control, or by the setup.
    for (const auto& [used, animating] : { std::pair { setup, false }, std::pair { disabled, true } })
    {
        const Animation::Function functions[] = { Animation::getRotationAroundCentre (used),
                                                  Animation::getContinuousRotationAroundCentre (used, true),
                                                  Animation::getBonzaiAnimation (used), Animation::getBonzaiBirdAnimation (used) };

        // Two unrelated times have to give exactly the same matrix, hence the tolerance of zero.
        // The pad is kept away from the origin, where the results would be trivial.
        for (const auto& f : functions)
            expectNear (f (ring (0.45f, 0.4f, 123, animating)), f (ring (0.45f, 0.4f, 789, animating)), 0.0f);
    }

    // Standing still, the rotating layers are only scaled about the centre.
    expectNear (Animation::getRotationAroundCentre (setup) (ring (0.3f, 0.3f, 400, false)),
                juce::AffineTransform::scale (0.6f, 0.6f, 150.0f, 150.0f));
}

TEST (Animation, BonsaiLayersRotateThenScaleTowardsTheirPivots)
{
    const auto setup = turning (1000, 0.0f, 1.0f);

    // Above their thresholds: the base angle only while not animating.
    const auto c = ring (0.3f, 0.2f, 0, false);
    // The scale is again the sum of the pad values, 0.3 + 0.2 = 0.5, but the pivot is off centre.
    // The bird turns by the opposite angle, and its pivot (225, 25) is the point opposite (75,
    // 275) through the centre.
    expectNear (Animation::getBonzaiAnimation (setup) (c),
                juce::AffineTransform::rotation (0.4f, 150.0f, 150.0f).scaled (0.5f, 0.5f, 75.0f, 275.0f));
    expectNear (Animation::getBonzaiBirdAnimation (setup) (c),
                juce::AffineTransform::rotation (-0.4f, 150.0f, 150.0f).scaled (0.5f, 0.5f, 225.0f, 25.0f));

    // Animating adds the swing: at a quarter period it is the maximum angle.
    expectNear (Animation::getBonzaiAnimation (setup) (ring (0.3f, 0.2f, 250)),
                juce::AffineTransform::rotation (1.4f, 150.0f, 150.0f).scaled (0.5f, 0.5f, 75.0f, 275.0f));

    // Between the two thresholds only the bird stays untransformed.
    const auto between = ring (0.2f, 0.1f);
    // Here the pad values add up to only 0.3, which is enough for the first layer but not for the
    // bird.
    EXPECT_FALSE (Animation::getBonzaiAnimation (setup) (between).isIdentity());
    EXPECT_TRUE (Animation::getBonzaiBirdAnimation (setup) (between).isIdentity());
}

TEST (Animation, PeriodOfZeroOrLessReadsAsOneMillisecond)
{
    for (const std::int64_t period : { 0LL, -5LL })
    {
        // A period of 0 could not be divided by. Read as 1 ms, every whole millisecond starts a
        // new turn, so the phase is 0 and the rotation vanishes.
        const auto setup = turning (period, 0.0f, 2.0f);
        EXPECT_EQ (Animation::getPhase (setup, 12345), 0.0f);

        const auto t = Animation::getContinuousRotationAroundCentre (setup, true) (ring (0.5f, 0.5f, 12345));
        expectNear (t, juce::AffineTransform());
    }

    // For contrast, a normal period: 1250 ms is one full turn of 1000 ms plus a quarter.
    EXPECT_FLOAT_EQ (Animation::getPhase (turning (1000, 0.0f, 1.0f), 1250), 0.25f);
}

} // namespace
