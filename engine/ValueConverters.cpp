/*
 * Maps parameter values to the numbers the sound blocks work in, such as seconds, cycles per
 * sample or filter type numbers. Stepped choices go through constant tables, continuous ones
 * mostly through formulas. Rate and modifier conversions scale by timing members inherited from
 * AudioObject, so they follow the last prepare, while tempo-synced ones ask the engine on each
 * call.
 */
#include "engine/ValueConverters.h"

#include "model/ParameterChoices.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
/** Row truncation (x) of a constant table, limited to the table; NaN gives row 0. */
template <std::size_t n>
float tableEntry (const float (&table)[n], float x) noexcept
{
    // The limit comes before the cast because converting a float beyond the int range is
    // undefined. With n = 3, x = 7.9 gives row 2.
    const int row = x >= 1.0f ? (int) std::min (x, (float) (n - 1)) : 0;
    return table[row];
}

float clockRateClocks (float x) noexcept
{
    const auto table = clockRateTable();
    return table.rows[lookUpChoiceRow (x, table)].value;
}
} // namespace

float ConverterPitch::toValue (int, float x) const { return 192.0f * x + 60.0f; }
float ConverterNoiseDensity::toValue (int, float x) const { return 128.0f * x + 118.0f; }
float ConverterSize::toValue (int, float x) const { return x + 1.0f; }
float ConverterArpMaxInputNotes::toValue (int, float x) const { return x + 1.0f; }

float ConverterUniPower3::toValue (int, float x) const
{
    const float c = std::clamp (x, 0.0f, 1.0f);
    return c * c * c;
}

float ConverterArpLength::toValue (int, float x) const { return x <= 0.5f ? 1.5f * x + 0.25f : 6.0f * x - 2.0f; }
float ConverterReverbTime::toValue (int, float x) const { return x < 0.0f ? 0.0f : 120.0f * x * x * x; }
float ConverterDelayTime::toValue (int, float x) const { return x < 0.0f ? 0.0f : x * x; }
float ConverterLFOClock::toValue (int, float x) const { return clockRateClocks (x); }
float ConverterArpClock::toValue (int, float x) const { return clockRateClocks (x) / 6.0f; }

float ConverterLFOType::toValue (int, float x) const
{
    // LFO wave numbers in the order of the shape choices: Sine, Triangle, Pulse, Pulse +, Saw Dn,
    // 4 St Up, 8 St Up, S & H, Noise, Saw Up, 4 St Dn, 8 St Dn.
    static constexpr float waves[] { 1, 0, 2, 3, 4, 6, 7, 10, 11, 5, 8, 9 };
    return tableEntry (waves, x);
}

float ConverterEQLowType::toValue (int, float x) const
{
    static constexpr float types[] { 0, 2, 5 }; // Low Shelf, Bell, Low Cut
    return tableEntry (types, x);
}

float ConverterEQHighType::toValue (int, float x) const
{
    static constexpr float types[] { 1, 2, 3 }; // High Shelf, Bell, High Cut
    return tableEntry (types, x);
}

// The limits must be positive and differ, since log (1) = 0 would become a divisor. For 0.01 to
// 100 Hz base is 10000, so x = 0.5 gives 0.01 * 100 = 1 Hz.
ConverterLogRate::ConverterLogRate (float minimumHz, float maximumHz)
    : minimum (minimumHz),
      maximum (maximumHz),
      base (maximumHz / minimumHz)
{
    scaledMinimum = minimum * base;
    inverseLogBase = 1.0f / std::log (base);
}

float ConverterFXModRate::toValue (int, float x) const { return rateInHz (x) * samplePeriod; }
float ConverterLFORate::toValue (int, float x) const { return rateInHz (x) * blockDuration; }

float ConverterModifierCutoff::toValue (int, float x) const
{
    // The exponent is 0 at x = 60 / 128. At 44100 Hz x = 1 gives about 1.014, which the clamp cuts
    // to 1.
    const float coefficient = 880.0f * samplePeriod * std::pow (2.0f, (128.0f * x + 9.0f - 69.0f) / 12.0f);
    return std::clamp (coefficient, 0.0f, 1.0f);
}

float ConverterModifierRamp::toValue (int, float x) const
{
    // Without this case the division by zero would give infinity, which the clamp would turn into
    // 2.
    if (x == 0.0f)
        return 1.0f;

    const float x2 = x * x;
    return std::clamp (1.0f / (x2 * x2 * sampleRate * 0.0625f * 60.0f), 0.0f, 2.0f);
}

float ConverterPPQ::toValue (int, float x) const
{
    const auto hostTempo = (float) engine->getHostTempo();
    const float tempo = hostTempo >= 10.0f ? hostTempo : 120.0f;
    // At 24 MIDI clocks per quarter note, one clock lasts 60 / (24 t) = 2.5 / t seconds: 24 clocks
    // at tempo 120 give 0.5.
    return syncDivisionToClocks (x) * 2.5f / tempo;
}

float ConverterClockedDelayTime::toValue (int, float x) const
{
    float result = seconds.toValue (0, x);

    // Halving keeps the delay a binary fraction of the synced length: 3 s becomes 1.5, then 0.75.
    while (result > 1.0f)
        result *= 0.5f;

    return result;
}

ConverterFMLevel::ConverterFMLevel()
    : table ([] (float y) { return y == 0.0f ? 0.0f : std::pow (0.00933033f, 1.0f - y); }, 0.0f, 1.0f, 100)
{
}

float ConverterFMLevel::toValue (int, float x) const
{
    // The negated test also sends NaN to 0; the unchecked lookup below does no range test of its
    // own.
    if (! (x >= 0.0f && x <= 1.0f))
        return 0.0f;

    return table.processSampleUnchecked (x);
}

// None of these reads the sample period, block duration or sample rate, so they can go unprepared.
ConverterLFOType SharedConverters::lfoType;
ConverterEQLowType SharedConverters::eqLowType;
ConverterEQHighType SharedConverters::eqHighType;
ConverterPitch SharedConverters::pitch;
ConverterNoiseDensity SharedConverters::noiseDensity;
ConverterLFOClock SharedConverters::lfoClock;
ConverterUniPower3 SharedConverters::uniPower3;
ConverterArpClock SharedConverters::arpClock;
ConverterArpLength SharedConverters::arpLength;
ConverterArpMaxInputNotes SharedConverters::arpMaxInputNotes;
ConverterSize SharedConverters::size;
ConverterFMLevel SharedConverters::fmLevel;

} // namespace Morvex
