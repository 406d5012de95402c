#pragma once

#include "engine/AudioObject.h"
#include "engine/Engine.h"

#include <juce_dsp/juce_dsp.h>

namespace Morvex
{

/** Value converters: audio objects whose one job is toValue, mapping a parameter value
    (normalised, or the real value of a stepped parameter) to the unit a block wants. The
    parameter index is ignored; toNormalised stays the identity. Timing-dependent converters
    use their own prepared sample period (T), block duration (B) and sample rate. All of them
    read constants only and are safe on every rendering thread.
*/

/** 192 x + 60 */
class ConverterPitch : public AudioObject { public: float toValue (int, float x) const override; };

/** 128 x + 118 */
class ConverterNoiseDensity : public AudioObject { public: float toValue (int, float x) const override; };

/** x + 1 */
class ConverterSize : public AudioObject { public: float toValue (int, float x) const override; };

/** x + 1: 1 to 16 notes. */
class ConverterArpMaxInputNotes : public AudioObject { public: float toValue (int, float x) const override; };

/** x^3 with x limited to 0..1. */
class ConverterUniPower3 : public AudioObject { public: float toValue (int, float x) const override; };

/** Gate length 0.25 to 4, 1 at the middle: 1.5 x + 0.25 up to 0.5, then 6 x - 2. */
class ConverterArpLength : public AudioObject { public: float toValue (int, float x) const override; };

/** Reverb time in seconds: 120 x^3, 0 for negative x. */
class ConverterReverbTime : public AudioObject { public: float toValue (int, float x) const override; };

/** Delay time in seconds: x^2, 0 for negative x. */
class ConverterDelayTime : public AudioObject { public: float toValue (int, float x) const override; };

/** The clock-rate table's length in MIDI clocks at row truncation (36 x), limited to 0..35. */
class ConverterLFOClock : public AudioObject { public: float toValue (int, float x) const override; };

/** ConverterLFOClock's length divided by 6 (a sixteenth note gives 1). */
class ConverterArpClock : public AudioObject { public: float toValue (int, float x) const override; };

/** LFO wave number of the LFO shape choice truncation (x). */
class ConverterLFOType : public AudioObject { public: float toValue (int, float x) const override; };

/** Biquad filter type of the low EQ band's type choice truncation (x). */
class ConverterEQLowType : public AudioObject { public: float toValue (int, float x) const override; };

/** Biquad filter type of the high EQ band's type choice truncation (x). */
class ConverterEQHighType : public AudioObject { public: float toValue (int, float x) const override; };

/** A logarithmic rate range: minimum * (maximum / minimum)^x. */
class ConverterLogRate : public AudioObject
{
public:
    ConverterLogRate (float minimumHz, float maximumHz);

    float getMinimum() const noexcept { return minimum; }
    float getBase() const noexcept { return base; }

protected:
    /** minimum * base^x in Hz. */
    float rateInHz (float x) const { return minimum * std::pow (base, x); }

    float minimum, maximum, scaledMinimum, base, inverseLogBase;
};

/** Effect modulation rate, 0.01 to 100 Hz as cycles per sample. */
class ConverterFXModRate : public ConverterLogRate
{
public:
    ConverterFXModRate (float minimumHz = 0.01f, float maximumHz = 100.0f) : ConverterLogRate (minimumHz, maximumHz) {}
    float toValue (int, float x) const override;
};

/** LFO rate, 0.002 to 500 Hz as cycles per block. */
class ConverterLFORate : public ConverterLogRate
{
public:
    ConverterLFORate (float minimumHz = 0.002f, float maximumHz = 500.0f) : ConverterLogRate (minimumHz, maximumHz) {}
    float toValue (int, float x) const override;
};

/** Modifier filter coefficient: 880 T 2^((128 x + 9 - 69) / 12), limited to 0..1. */
class ConverterModifierCutoff : public AudioObject { public: float toValue (int, float x) const override; };

/** Modifier ramp step: 1 for x = 0, else 1 / (|x|^4 fs 0.0625 60), limited to 0..2. */
class ConverterModifierRamp : public AudioObject { public: float toValue (int, float x) const override; };

/** A tempo-synced length in seconds: L * 2.5 / t, L the sync-division length in MIDI clocks for
    x and t the engine's host tempo (120 below 10 beats per minute). */
class ConverterPPQ : public AudioObject
{
public:
    /** engine: whose host tempo it reads (not owned). */
    explicit ConverterPPQ (const Engine* engineToFollow) : engine (engineToFollow) {}
    float toValue (int, float x) const override;

private:
    const Engine* engine;
};

/** ConverterPPQ's seconds, halved while above 1, for a delay of at most one second. */
class ConverterClockedDelayTime : public AudioObject
{
public:
    explicit ConverterClockedDelayTime (const Engine* engineToFollow) : seconds (engineToFollow) {}
    float toValue (int, float x) const override;

private:
    ConverterPPQ seconds;
};

/** FM level curve: 0 outside 0..1; else interpolated in a 100-point table of 0.00933033^(1 - y)
    (0 at y = 0). */
class ConverterFMLevel : public AudioObject
{
public:
    ConverterFMLevel();
    float toValue (int, float x) const override;

private:
    juce::dsp::LookupTableTransform<float> table;
};

/** The converters shared by every route of the process: built when the module loads, never
    prepared (they keep the audio-object timing defaults). */
struct SharedConverters
{
    static ConverterLFOType lfoType;
    static ConverterEQLowType eqLowType;
    static ConverterEQHighType eqHighType;
    static ConverterPitch pitch;
    static ConverterNoiseDensity noiseDensity;
    static ConverterLFOClock lfoClock;
    static ConverterUniPower3 uniPower3;
    static ConverterArpClock arpClock;
    static ConverterArpLength arpLength;
    static ConverterArpMaxInputNotes arpMaxInputNotes;
    static ConverterSize size;
    static ConverterFMLevel fmLevel;
};

} // namespace Morvex
