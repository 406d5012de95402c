/*
 * Turns normalised parameter values into display text and typed text back into normalised values,
 * with the record's display kind choosing the formula in both directions. To show a value, the
 * code maps it through the record's range, then formats either that real value or the normalised
 * one. To read a text, it splits off words, number and suffix, applies the inverse formula of the
 * same kind, then normalises and clamps the result. snapToText can afterwards nudge a parsed value
 * until it prints as typed. The two switches mirror each other, so a formula changed in one needs
 * its inverse changed in the other.
 */
#include "model/ParameterText.h"

#include "model/ParameterChoices.h"
#include "model/ParameterManager.h"
#include "utilities/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace Morvex::ParameterText
{
namespace
{
    using brackvane_utilities::floatToDisplayText;
    using brackvane_utilities::floatToText;
    using brackvane_utilities::noteNumberToName;

    /** A logarithmic range: normalised u maps to minimum * ratio^u. */
    struct LogRange
    {
        // The braced return in between() fills these by position, so their order must match it.
        // The stored inverses let toNormalised multiply and take a single logarithm.
        float minimum, maximum, invMinimum, ratio, invLogRatio;

        // Both ends must be positive and different: equal ends give a ratio of 1, whose logarithm
        // is 0, and invLogRatio would be infinite.
        static LogRange between (float minimum, float maximum) noexcept
        {
            const auto ratio = maximum / minimum;
            return { minimum, maximum, 1.0f / minimum, ratio, 1.0f / std::log (ratio) };
        }

        float fromNormalised (float u) const noexcept { return minimum * std::pow (ratio, u); }
        // A v of 0 gives minus infinity and a negative one NaN; textToValue brings both to the
        // bottom of the range.
        double toNormalised (double v) const noexcept { return std::log (v * invMinimum) * invLogRatio; }
    };

    const LogRange& slowRate() noexcept
    {
        // The ratio is 250000, so the middle position 0.5 is 0.002 * 500 = 1 Hz. The range is
        // built once, on the first call.
        static const auto range = LogRange::between (0.002f, 500.0f); // LFO rates, hertz
        return range;
    }

    const LogRange& effectRate() noexcept
    {
        // The ratio is 10000, so 0.5 lands on 0.01 * 100 = 1 Hz.
        static const auto range = LogRange::between (0.01f, 100.0f); // effect modulation speeds, hertz
        return range;
    }

    /** Float to int by truncation, saturating, with NaN as 0. */
    int truncToInt (double v) noexcept
    {
        // std::clamp would let NaN through, and converting NaN to int is undefined, so it is
        // caught first.
        if (std::isnan (v))
            return 0;

        // Both limits are exact in double, so the clamped value always fits an int. The cast drops
        // the fraction towards zero: -0.5 becomes 0.
        return static_cast<int> (std::clamp (v, -2147483648.0, 2147483647.0));
    }

    juce::String choiceText (int kind, double d)
    {
        const auto* list = getChoiceList (kind);

        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too and never becomes an index.
        if (! (d >= 0.0 && d < list->count))
            return "value exceeds range";

        return (*list)[static_cast<int> (d)];
    }

    /** Level in decibels of a 0..1 gain control, in single precision. */
    float levelInDecibels (float g) noexcept
    {
        // Full gain 1 gives 25 * 1 * 0.04 = 1, or 0 dB; 0.5 gives 5 * 0.5 * 0.04 = 0.1, or -20 dB;
        // 0 gives minus infinity.
        return 20.0f * std::log10 (std::pow (25.0f, g) * g * 0.04f);
    }

    juce::String decibelText (float d)
    {
        auto y = levelInDecibels (d);

        // Rounding can leave full gain a hair below 0 dB, which would print with a minus sign.
        // Minus infinity fails the first comparison and passes unchanged.
        if (y > -0.01f && y < 0.0f)
            y = 0.0f;

        return floatToDisplayText (y, 3);
    }

    /** Inverts levelInDecibels by a short search around a closed-form first guess. */
    double decibelsToGain (double decibels) noexcept
    {
        // The guess is already close: -20 dB gives 1 + 0.5255 * log10(0.1125), about 0.501, where
        // the exact gain is 0.5. The 0.0125 keeps the logarithm finite for very low levels, where
        // the guess falls to about 0.
        auto g = std::max (0.0f, 1.0f + 0.5255f * std::log10 (std::pow (10.0f, static_cast<float> (decibels / 20.0)) + 0.0125f));
        // The step halves every round, so the whole search moves g by less than 0.02. It can
        // refine a near guess but not rescue a distant one, so guess and step belong together.
        auto step = 0.01f;

        for (int i = 0; i < 30; ++i)
        {
            const auto y = levelInDecibels (g);

            if (std::abs (y - decibels) < 0.005)
                break;

            // The level rises with g, so a target above the current level means a larger gain. The
            // floor of 0 keeps the logarithm's argument from going negative.
            g = std::max (0.0f, decibels > y ? g + step : g - step);
            step *= 0.5f;
        }

        return g;
    }

    juce::String panText (double d)
    {
        // Maps 0..1 to -100..100: 0.25 becomes -50 and prints "L50", 0.75 prints "R50".
        const auto v = 200.0 * d - 100.0;

        if (v > -1.0 && v < 1.0)
            return "Ctr";

        if (v < -99.0)
            return "L";

        if (v > 99.0)
            return "R";

        return (v < 0.0 ? "L" : "R") + floatToText (std::abs (v), 0);
    }

    /** Seconds as "<n> ms" below one second, else "<n> s". */
    juce::String timeText (double seconds, const char* millisecondUnit, const char* secondUnit)
    {
        if (seconds < 1.0)
            return floatToDisplayText (1000.0 * seconds, 3) + millisecondUnit;

        return floatToDisplayText (seconds, 3) + secondUnit;
    }

    juce::String fadeText (double d)
    {
        if (d == 0.0)
            return "0";

        // Positive values grow from 0, while negative ones are measured from -1: -0.5 becomes 0.5,
        // and 10 * 0.5^4 = 0.625 s prints "625 >ms". The arrow carries the sign, and the parser of
        // kind 101 looks for '>' to restore it.
        const auto m = 10.0 * std::pow (std::abs (d < 0.0 ? d + 1.0 : d), 4.0);
        return d > 0.0 ? timeText (m, " <ms", " <s") : timeText (m, " >ms", " >s");
    }

    juce::String rateText (float u)
    {
        const auto f = slowRate().fromNormalised (u);

        if (f < 1.0f)
            return floatToDisplayText (1000.0f * f, 3) + " mHz";

        if (f < 1000.0f)
            return floatToDisplayText (f, 3) + " Hz";

        return floatToDisplayText (f / 1000.0f, 3) + " kHz";
    }

    juce::String envelopeTimeText (double u)
    {
        // The fourth power gives short times most of the travel: 0.5 is 60 * 0.0625 = 3.75 s, and
        // 0.05 is 0.000375 s, shown in microseconds.
        const auto t = 60.0 * std::pow (u, 4.0);

        if (t < 0.001)
            return floatToDisplayText (1000000.0 * t, 3) + " us";

        return timeText (t, " ms", " s");
    }

    juce::String slopeText (double u)
    {
        // Maps 0..1 to -1..1, so 0.25 gives -0.5 and prints "Exp 50 %". Values within 0.01 of the
        // centre print "Linear", which typedCurve reads back as exactly 0.5.
        const auto v = 2.0 * u - 1.0;

        if (v <= -0.01)
            return "Exp " + floatToText (-100.0 * v, 0) + " %";

        if (v >= 0.01)
            return "Inv " + floatToText (100.0 * v, 0) + " %";

        return "Linear";
    }

    juce::String grainLengthText (double u)
    {
        // The result is in milliseconds, from 1 to 10000: 0.5 gives 100 ms, and 0.75 reaches 1000
        // ms, where the display changes to seconds.
        const auto t = std::pow (10000.0, u);
        return t < 1000.0 ? floatToDisplayText (t, 3) + " ms" : floatToDisplayText (t / 1000.0, 3) + " s";
    }

    bool isNumberCharacter (juce::juce_wchar c) noexcept
    {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',';
    }

    /** A typed text taken apart: the words before the number, the number and what follows it. */
    struct TypedText
    {
        explicit TypedText (const juce::String& text)
            : t (text.trim())
        {
            const auto first = t.indexOfAnyOf ("0123456789+-.,");
            const auto last = t.lastIndexOfAnyOf ("0123456789+-.,");

            // Without a number character, word and suffix both hold the whole text and number
            // stays 0. For "Exp 50 %" word is "Exp" and suffix " %".
            word = (first < 0 ? t : t.substring (0, first)).trim();
            suffix = last < 0 ? t : t.substring (last + 1);

            // Every number character, in order, with a comma read as a decimal point ("1,5 kHz" is 1.5).
            juce::String digits;

            for (auto p = t.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                // Characters between the digits are skipped, so "1 500" reads as 1500. A comma is
                // never a thousands separator: "1,500" is 1.5.
                if (isNumberCharacter (c))
                    digits += (c == ',' ? juce::juce_wchar ('.') : c);
            }

            // readDoubleValue takes the pointer by reference and advances it, so it needs a named
            // variable.
            auto d = digits.getCharPointer();
            number = digits.isEmpty() ? 0.0 : juce::CharacterFunctions::readDoubleValue (d);
        }

        juce::String t, word, suffix;
        double number = 0.0;
    };

    /** Note number of a typed note name ("C#3", "Bb2", "H2") with the octave already read. */
    double typedNote (const juce::String& word, double octave)
    {
        // H is the German name for B natural. Replacing it with a capital B keeps it apart from
        // the lower-case b that marks a flat in second place.
        const auto name = word.replaceCharacter ('h', 'B').replaceCharacter ('H', 'B');
        int place = 0;

        switch (juce::CharacterFunctions::toUpperCase (name[0]))
        {
            case 'C': place = 0; break;
            case 'D': place = 2; break;
            case 'E': place = 4; break;
            case 'F': place = 5; break;
            case 'G': place = 7; break;
            case 'A': place = 9; break;
            case 'B': place = 11; break;
            default:  break;
        }

        // The place may leave 0..11, and the sum below carries it into the neighbouring octave:
        // "Cb3" is -1 + 60 = 59, the B below.
        if (name.length() > 1)
        {
            if (name[1] == '#')
                ++place;
            else if (name[1] == 'b')
                --place;
        }

        // Octave 3 starts at 12 * 5 = 60, so "C#3" is 61 and "Bb2" is 10 + 48 = 58.
        return place + truncToInt (12.0 * (octave + 2.0));
    }

    double signedSquareRoot (double s) noexcept
    {
        // Undoes the |d| * d curve of kinds 82 to 84 while keeping the sign; a plain square root
        // would give NaN for negative values.
        return s >= 0.0 ? std::sqrt (s) : -std::sqrt (-s);
    }

    /** Typed time in seconds: a bare number is in milliseconds, a trailing "s" (not "ms") means seconds. */
    double typedSeconds (const TypedText& in, double number)
    {
        const auto inSeconds = in.suffix.containsIgnoreCase ("s") && ! in.suffix.containsIgnoreCase ("ms");
        return inSeconds ? number : number / 1000.0;
    }

    double fourthRootOfTime (double seconds) noexcept
    {
        // Inverts 10 * x^4 seconds. The clamp keeps the root real and holds longer times at the
        // top: 0.625 s gives 0.0625^0.25 = 0.5.
        return std::pow (std::clamp (seconds / 10.0, 0.0, 1.0), 0.25);
    }

    /** Typed time in milliseconds, in the units the time displays print: "us", "ms" (or a bare
        number) and "s". */
    double typedMilliseconds (const TypedText& in, double number)
    {
        // Tested first because "us" also contains an "s" and would otherwise be taken for seconds.
        if (in.suffix.containsIgnoreCase ("us"))
            return number / 1000.0;

        return in.suffix.containsIgnoreCase ("s") && ! in.suffix.containsIgnoreCase ("ms") ? number * 1000.0 : number;
    }

    /** Curve texts: "Exp n %" bends one way, "Inv n %" the other, "Linear" is straight; a bare
        number is the signed percentage. Returns the normalised value. */
    double typedCurve (const TypedText& in)
    {
        if (in.word.startsWithIgnoreCase ("lin"))
            return 0.5;

        // The word decides the direction, so a sign typed after it is ignored: both "Exp 50" and
        // "Exp -50" give -0.5, normalised 0.25.
        const auto v = std::abs (in.number) / 100.0;
        const auto signedV = in.word.startsWithIgnoreCase ("exp") ? -v : in.word.startsWithIgnoreCase ("inv") ? v : in.number / 100.0;
        return (std::clamp (signedV, -1.0, 1.0) + 1.0) / 2.0;
    }

    /** Kinds whose text is a function of the normalised value itself: their parse gives the
        normalised value, whatever the record's range. */
    bool parsesToNormalised (int kind) noexcept
    {
        // Must name exactly the kinds whose case in typedRealValue returns a normalised value,
        // since textToValue skips the record's range for them.
        return kind == 105 || kind == 106 || kind == 139 || kind == 140;
    }

    /** The real value a typed text stands for, by display kind. */
    double typedRealValue (int kind, const TypedText& in)
    {
        const auto w = in.number;

        if (kind >= 0 && kind <= 35)
        {
            const auto* list = getChoiceList (kind);

            // The first entry containing the typed text wins, so a part of a name is enough and
            // list order settles ties. The number serves as an index only when no entry matches.
            for (int i = 0; i < list->count; ++i)
                if (juce::String::fromUTF8 ((*list)[i]).containsIgnoreCase (in.t))
                    return i;

            return w;
        }

        switch (kind)
        {
            case 45: return w - 1.0;
            case 46: return w >= 127.0 ? 1.0 : w / 128.0; // the text stops at 127, the top of the range

            case 47:
                if (in.word.isEmpty())
                    return w < 0.5 ? 0.0 : 1.0;

                return in.word.containsIgnoreCase ("on") || in.word.containsIgnoreCase ("true")
                           || in.word.containsIgnoreCase ("yes") ? 1.0 : 0.0;

            case 48: case 49: case 50: case 51: case 76:
                return w / 100.0;

            case 52: case 53: case 54: case 55:
                return w / 200.0 + 0.5;

            case 61:
            {
                // Silence: "off", or the words "-inf", "inf" and "-oo" (the display's own text), which
                // may stand before a unit; letters elsewhere in a text do not count.
                const auto first = in.t.initialSectionNotContaining (" \t");

                // The minus of "-inf" and "-oo" counts as a number character, which leaves word
                // empty, so these are recognised by the first token instead.
                if (in.word.containsIgnoreCase ("off") || first.equalsIgnoreCase ("-inf")
                    || first.equalsIgnoreCase ("inf") || first.equalsIgnoreCase ("-oo") || w <= -100.0)
                    return 0.0;

                return decibelsToGain (w);
            }

            case 62:
            {
                // A bare "L" or "R" (the display's text for the hard positions) means hard left or right.
                const auto hasDigits = in.t.containsAnyOf ("0123456789");

                if (in.word.startsWithIgnoreCase ("C") || in.word.startsWithIgnoreCase ("M"))
                    return 0.5;

                // The letter sets the side, so the sign of the number is dropped: "L50" gives -50
                // / 200 + 0.5 = 0.25. "R50" falls through to the signed formula below and gives
                // 0.75.
                if (in.word.startsWithIgnoreCase ("L"))
                    return hasDigits ? -std::abs (w) / 200.0 + 0.5 : 0.0;

                if (in.word.startsWithIgnoreCase ("R") && ! hasDigits)
                    return 1.0;

                return w / 200.0 + 0.5;
            }

            case 65: return w / 50.0 - 1.0;

            case 68:
                if (in.word.startsWithIgnoreCase ("omni"))
                    return 0.0;

                // The display prints "Off" for anything above 16, so 17 reads back as the same
                // text.
                return in.word.startsWithIgnoreCase ("off") ? 17.0 : w;

            // The number after a note name is its octave: "C3" gives (60 + 60) / 192 = 0.625.
            case 72: return in.word.isEmpty() ? w : (typedNote (in.word, w) + 60.0) / 192.0;
            case 73: return in.word.isEmpty() ? w : typedNote (in.word, w);
            case 74: return w / 4.0;
            case 75: return w / 12.0;
            case 78: return (frequencyToNote (static_cast<float> (w)) + 60.0) / 192.0;

            case 79: case 80:
                return in.t.containsIgnoreCase ("free") ? 0.0 : w / 360.0;

            case 82: return signedSquareRoot (w / 100.0);
            case 83: return signedSquareRoot (w / 128.0);
            case 84: return signedSquareRoot ((w - 1.0) / 10.0);
            case 86: return w / 1000.0;

            case 88: case 129:
                return std::sqrt (w / 1000.0);

            case 89: case 130:
                return lookUpChoiceIndex (in.t, syncDivisionTable());

            case 90: return in.t.containsIgnoreCase ("cons") ? 0.0 : w;

            case 97: case 126:
                return w / 60.0;

            case 98:
            {
                auto hertz = w;

                // The comparison ignores case, so "MHz" is read as millihertz too, the unit
                // rateText prints below 1 Hz.
                if (in.suffix.containsIgnoreCase ("mHz"))
                    hertz = w / 1000.0;
                else if (in.suffix.containsIgnoreCase ("kHz"))
                    hertz = w * 1000.0;

                return slowRate().toNormalised (hertz);
            }

            case 99: return lookUpChoiceIndex (in.t, clockRateTable());
            case 100: return fourthRootOfTime (typedSeconds (in, w));

            case 101:
            {
                const auto negative = in.t.containsChar ('>') || w < 0.0;
                // The magnitude is converted without its sign, because the clamp in
                // fourthRootOfTime would turn a negative time into 0. The shift by -1 then
                // restores the side, so "625 >ms" gives 0.5 - 1 = -0.5.
                const auto v = fourthRootOfTime (typedSeconds (in, std::abs (w)));
                return negative ? v - 1.0 : v;
            }

            case 104: case 118:
                // 440 Hz is note 69, so it gives 60 / 128 = 0.46875; the display adds the 9 back.
                return (frequencyToNote (static_cast<float> (w)) - 9.0) / 128.0;

            // The two slopes meet at 100, where both formulas give 0.5.
            case 111: return w < 100.0 ? (w - 25.0) / 150.0 : (w + 200.0) / 600.0;
            // The first test also keeps zero and negative numbers away from the division.
            case 112: return w <= 0.7071068 ? 0.0 : (1.0 - 0.7071068 / w) / 0.99;
            case 113: return w / 20.0;
            case 122: return effectRate().toNormalised (w);
            // The display is 40x - 20 dB, so 0 dB gives log10(10) / log10(100) = 0.5.
            case 123: return std::log10 (10.0 * std::pow (10.0, w / 20.0)) / std::log10 (100.0);
            case 124: return std::log10 (1000.0 * std::pow (10.0, w / 20.0)) / std::log10 (1000.0);
            case 125: return std::log10 (w) / std::log10 (100.0);
            case 127: return std::log10 (10.0 * w) / std::log10 (1000.0);
            case 128: return std::log10 (w) / std::log10 (1000.0);
            case 131: return (w - 1.0) / 99.0;
            case 132: return (w - 25.0) / 475.0;
            case 133: return std::cbrt (w / 120.0);

            // Normalised values (parsesToNormalised).
            case 105: return std::pow (std::max (0.0, typedMilliseconds (in, w) / 60000.0), 0.25);
            case 106: return typedCurve (in);
            // Zero and below have no logarithm and go to the bottom. A typed 1 gives 1 - ln(0.05)
            // / ln(0.0025) = 0.5.
            case 139: return w > 0.0 ? 1.0 - std::log (w / 20.0) / std::log (0.0025) : 0.0;
            // Four decades span the range, so 100 ms gives 2 / 4 = 0.5.
            case 140: return w > 0.0 ? std::log10 (typedMilliseconds (in, w)) / 4.0 : 0.0;

            case 141: return w / 10.0;
            case 142: return w / 48.0;
            default:  return w;
        }
    }
} // namespace

//==================================================================================================

float noteToFrequency (float note) noexcept
{
    // A NaN or infinite note is treated as note 0, about 8.18 Hz, so the result does not become
    // NaN or infinite from such input.
    if (! std::isfinite (note))
        note = 0.0f;

    return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
}

float frequencyToNote (float hertz) noexcept
{
    // Inverse of noteToFrequency: 440 Hz gives 69 and 880 Hz gives 81. Zero gives minus infinity
    // and negative input NaN, which textToValue absorbs.
    return 69.0f + 12.0f * std::log2 (hertz / 440.0f);
}

juce::String valueToText (const ParameterInfo& r, float u, const ParameterManager& names)
{
    // d is the real value in the record's range and x the normalised one. Cases that print only x
    // ignore the range, yet unless parsesToNormalised lists the kind, its typed text is still read
    // as a real value.
    const double d = ParameterInfo::fromNormalised (r, u);
    const double x = u;

    if (r.kind >= 0 && r.kind <= 35)
        return choiceText (r.kind, d);

    switch (r.kind)
    {
        case 37: case 38:   return {};
        case 39: case 43:   return floatToText (d, 4);
        case 40: case 64:   return floatToText (d, 1);
        case 41:            return floatToText (d, 2);
        case 42:            return floatToText (d, 3);
        case 44: case 121:  return floatToText (d, 0);
        case 45:            return floatToText (d + 1.0, 0);
        case 46:            return floatToText (std::clamp (128.0 * d, 0.0, 127.0), 0);
        case 47:            return d < 0.5 ? "Off" : "On";
        case 48:            return floatToDisplayText (100.0 * d, 3);
        case 49:            return floatToText (100.0 * d, 0);
        case 50:            return floatToText (100.0 * d, 1);
        case 51:            return floatToText (100.0 * d, 2);
        case 52:            return floatToDisplayText (200.0 * d - 100.0, 3);
        case 53:            return floatToText (200.0 * d - 100.0, 0);
        case 54:            return floatToText (200.0 * d - 100.0, 1);
        case 55:            return floatToText (200.0 * d - 100.0, 2);
        case 61:            return decibelText (static_cast<float> (d));
        case 62:            return panText (d);
        case 65:            return floatToText (50.0 * d + 50.0, 1);
        case 66: case 67:   return d == 0.0 ? juce::String ("Kit") : floatToText (d, 0);
        case 68:            return d <= 0.0 ? juce::String ("Omni") : d > 16.0 ? juce::String ("Off") : floatToText (d, 0);
        case 72:            return noteNumberToName (truncToInt (192.0 * x - 60.0));
        // The top position would give 128, one past the last MIDI note, so it is held at 127.
        case 73:            return noteNumberToName (truncToInt (std::min (128.0 * x, 127.0)));
        case 74:            return floatToText (std::trunc (4.0 * d) + 0.0, 0);  // + 0.0 turns -0 into 0
        // The factor 12.9 leaves room for rounding before the truncation: 7 is stored as 7/12 and
        // comes back as 7.525, so it prints 7, and 12 gives 12.9 and prints 12.
        case 75:            return floatToText (std::trunc (12.9 * d) + 0.0, 0);
        case 76:            return floatToDisplayText (100.0 * d, 4);
        case 78:            return floatToDisplayText (noteToFrequency (static_cast<float> (192.0 * x - 60.0)), 4);
        case 79:            return floatToText (360.0 * d, 1);
        case 80:            return d == 0.0 ? juce::String ("Free") : floatToText (360.0 * d, 1);
        case 82:            return floatToDisplayText (std::abs (d) * d * 100.0, 3);
        case 83:            return floatToDisplayText (std::abs (d) * d * 128.0, 3);
        case 84:            return floatToDisplayText (std::abs (d) * d * 10.0 + 1.0, 3);
        case 86:            return floatToText (1000.0 * d, 0);
        case 88: case 129:  return floatToDisplayText (1000.0 * x * x, 3);
        case 89: case 130:  return lookUpChoiceName (u, syncDivisionTable());
        case 90:            return d == 0.0 ? juce::String ("Constant") : choiceText (17, d);
        // The value is a row index within part 5 and is shown as that row's name; this case is why
        // the function needs the manager.
        case 91:            return names.getName (5, 0, truncToInt (d));
        case 97:            return floatToText (60.0 * x, 2);
        case 98:            return rateText (u);
        case 99:            return lookUpChoiceName (u, clockRateTable());
        case 100:           return timeText (10.0 * std::pow (x, 4.0), " ms", " s");
        case 101:           return fadeText (d);
        case 104: case 118: return floatToDisplayText (noteToFrequency (static_cast<float> (128.0 * x + 9.0)), 4);
        case 105:           return envelopeTimeText (x);
        case 106:           return slopeText (x);
        case 109:           return x == 0.0 ? juce::String ("Inf") : floatToText (d, 0);
        case 110:           return x == 0.0 ? juce::String ("Pat") : floatToText (d, 0);
        case 111:           return floatToText (x <= 0.5 ? 150.0 * x + 25.0 : 600.0 * x - 200.0, 0);
        case 112:           return floatToDisplayText (0.70710677 / (1.0 - 0.99 * x), 4);
        case 113:           return floatToDisplayText (20.0 * d, 3);
        case 122:           return floatToDisplayText (effectRate().fromNormalised (u), 4);
        case 123:           return floatToDisplayText (20.0 * std::log10 (0.1 * std::pow (100.0, x)), 3);
        case 124:           return floatToDisplayText (20.0 * std::log10 (0.001 * std::pow (1000.0, x)), 3);
        case 125:           return floatToDisplayText (std::pow (100.0, x), 3);
        // The logarithm simplifies to -3x, so this prints 60x: 0.5 shows 30, which the parser
        // divides by 60.
        case 126:           return floatToDisplayText (-20.0 * std::log10 (0.001 * std::pow (1000.0, 1.0 - x)), 3);
        case 127:           return floatToDisplayText (0.1 * std::pow (1000.0, x), 3);
        case 128:           return floatToDisplayText (std::pow (1000.0, x), 3);
        case 131:           return floatToDisplayText (99.0 * x + 1.0, 3);
        case 132:           return floatToDisplayText (475.0 * x + 25.0, 3);
        case 133:           return floatToDisplayText (120.0 * x * x * x, 3);
        case 137:           return floatToDisplayText (d, 3);
        case 138:           return lookUpChoiceName (u, factorTable());
        case 139:           return floatToText (20.0 * std::pow (0.0025, 1.0 - x), 2);
        case 140:           return grainLengthText (x);
        case 141:           return floatToDisplayText (10.0 * d, 4);
        case 142:           return floatToDisplayText (48.0 * d, 3);
        case 143:           return floatToText (std::exp2 (std::clamp (d, 0.0, 2.0)) * 32768.0, 0);
        default:            return "impl me";
    }
}

float textToValue (const ParameterInfo& r, const juce::String& text)
{
    const auto typed = static_cast<float> (typedRealValue (r.kind, TypedText (text)));
    // Here the record's range is undone, except for kinds whose parse has already produced a
    // normalised value.
    const auto u = parsesToNormalised (r.kind) ? typed : ParameterInfo::toNormalised (r, typed);

    // Texts with no real value (a negative time or ratio) come out as NaN: the bottom of the range.
    return std::isnan (u) ? 0.0f : std::clamp (u, 0.0f, 1.0f);
}

float snapToText (const ParameterInfo& r, float u, const juce::String& text, const ParameterManager& names)
{
    const auto wanted = text.trim();

    // Parsing can land just beside a truncation step. For kind 72 over a 0..1 range, note 61 is
    // 121/192, which as a float lies slightly below the exact fraction and prints as note 60; the
    // next float up prints as 61.
    if (valueToText (r, u, names) == wanted)
        return u;

    auto up = u, down = u;

    // Tries the 32 nearest floats on each side, so the value moves by an inaudible amount at most,
    // and up to 65 texts are built per call.
    for (int step = 0; step < 32; ++step)
    {
        // The targets lie outside 0..1 so that each step keeps moving past the ends; the range
        // tests below then skip those values.
        up = std::nextafter (up, 2.0f);
        down = std::nextafter (down, -1.0f);

        if (up <= 1.0f && valueToText (r, up, names) == wanted)
            return up;

        if (down >= 0.0f && valueToText (r, down, names) == wanted)
            return down;
    }

    // No neighbour prints the text exactly, for instance because it was typed without its unit or
    // in other letter case, so the parsed value stands.
    return u;
}

} // namespace Morvex::ParameterText
