/*
 * Checks how parameter values turn into text and back, along with version numbers, note lengths,
 * range mappings and the small handle that sets a parameter. The parameters come from the test
 * processor, whose ranges, intervals and labels determine the expected texts. The conversion
 * functions are made for a parameter index, so tests look the index up by id first.
 */
#include "GestureCounter.h"
#include "TestFrameProcessor.h"

#include "frame/processor/ParameterRef.h"
#include "frame/processor/ParameterTextConversions.h"
#include "frame/processor/RangeMapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brackvane::plugins;
using frame_test::TestFrameProcessor;

namespace
{

int indexOf (TestFrameProcessor& processor, const juce::String& id)
{
    for (int i = 0; i < processor.getParameters().size(); ++i)
        if (processor.getParameterIdentifier (i) == id)
            return i;
    // -1 means that no parameter has this id.
    return -1;
}

} // namespace

TEST (ParameterTextConversions, ValueToTextUsesTheIntervalsDecimalsAndTheTrimmedLabel)
{
    TestFrameProcessor processor;
    struct Case { const char* id; float value; const char* text; };
    // The interval sets the decimals: 0.01 gives two, 0.1 gives one, and a continuous parameter
    // gets three. Whole-number parameters show six significant digits, which is why a large value
    // turns to exponent form. A label is trimmed before it is appended, so one made of spaces
    // leaves no trailing blank.
    const Case cases[] = {
        { "gain", 12.345f, "12.35 dB" },    // interval 0.01
        { "freq", 440.0f, "440 Hz" },       // interval 1
        { "freq", 1234567.0f, "1.23457e+06 Hz" },
        { "shape", 0.5f, "0.500" },          // continuous, no label
        { "pct", 33.333f, "33.3 %" },        // interval 0.1
        { "spaces", 2.0f, "2.0" },           // a label of two spaces
    };

    // The length limit of 4 passed here does not shorten the text: "12.35 dB" comes back whole.
    for (const auto& c : cases)
        EXPECT_EQ (getGenericToTextFunction (&processor, indexOf (processor, c.id)) (c.value, 4), c.text) << c.id;
}

TEST (ParameterTextConversions, TextToValueReadsTheLeadingNumberAndLimitsItToTheRange)
{
    TestFrameProcessor processor;
    const auto pct = getTextToGenericFunction (&processor, indexOf (processor, "pct"));   // 0..100
    const auto gain = getTextToGenericFunction (&processor, indexOf (processor, "gain")); // -60..12

    struct Case { const char* text; float pct; float gain; };
    // Each text is read once and then limited to two different ranges. Text without a number reads
    // as 0, but "nan" gives the start of the range, so the gain is 0 for the one and -60 for the
    // other.
    const Case cases[] = {
        { "  2.5xyz", 2.5f, 2.5f },
        { "+2.5", 2.5f, 2.5f },
        { "abc", 0.0f, 0.0f },
        { "-7 dB", 0.0f, -7.0f },
        { "250", 100.0f, 12.0f },
        { "inf", 100.0f, 12.0f },
        { "-inf", 0.0f, -60.0f },
        { "nan", 0.0f, -60.0f },
        { "1e1", 10.0f, 10.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pct (c.text), c.pct) << c.text;
        EXPECT_EQ (gain (c.text), c.gain) << c.text;
    }
}

TEST (ParameterTextConversions, NumberTexts)
{
    struct Case { std::string text; const char* expected; };
    // The decimals follow the size without its sign: three below 1, two below 10, one from there
    // on. The choice is made before rounding, so 9.999 still gets two and prints as 10.00. Hertz
    // and integers are cut towards zero, so -2.7 becomes -2.
    const Case cases[] = {
        { formatDecibels (-0.5), "-0.500 dB" },
        { formatDecibels (-6.0), "-6.00 dB" },
        { formatDecibels (-24.3), "-24.3 dB" },
        { formatDecibels (9.999), "10.00 dB" },
        { formatDecibels (10.0), "10.0 dB" },
        { formatFixed3 (1.0 / 3.0), "0.333" },
        { formatHertz (1000.9), "1000 Hz" },
        { formatHertz (-2.7), "-2 Hz" },
        { formatInteger (-3.99), "-3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (ParameterTextConversions, VersionNumbers)
{
    // Each part moves the earlier ones up by eight bits: 2 x 65536 + 4 x 256 + 0 = 0x20400. Empty
    // parts are skipped, and with five parts the first is pushed out.
    EXPECT_EQ (parseVersionNumber ("2.4.0"), 0x20400);
    EXPECT_EQ (parseVersionNumber ("1, 2"), 258);
    EXPECT_EQ (parseVersionNumber ("1..2"), 258);
    EXPECT_EQ (parseVersionNumber (""), 0);
    EXPECT_EQ (parseVersionNumber ("1.2.3.4.5"), 0x02030405);   // wraps at 32 bits
}

TEST (ParameterTextConversions, NoteDurationsFollowTempoAndTimeSignature)
{
    auto at = [] (double bpm, int numerator, int denominator) {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
        return juce::makeOptional (info);
    };
    const juce::Optional<juce::AudioPlayHead::PositionInfo> none;

    EXPECT_FLOAT_EQ (getNoteDurationSeconds (1, at (120.0, 4, 4)), 0.5f);
    // In 6/8 the tempo counts eighths, so a quarter note lasts two beats of 0.5 s.
    EXPECT_FLOAT_EQ (getNoteDurationSeconds (1, at (120.0, 6, 8)), 1.0f);
    EXPECT_FLOAT_EQ (getNoteDurationSeconds (0, at (60.0, 4, 4)), 2.0f);
    // Without a position the fallback is 120 beats per minute in 4/4: a whole note is 2 s, and
    // index 3 is a sixteenth of that.
    EXPECT_FLOAT_EQ (getNoteDurationSeconds (3, none), 0.125f);
    EXPECT_FLOAT_EQ (getNoteDurationSeconds (7, at (30.0, 4, 4)), 1.0f);
    EXPECT_FLOAT_EQ (getNoteDurationSeconds (-1, none), 1.0f);
    // A position that exists but carries no tempo or time signature falls back to the same values.
    EXPECT_FLOAT_EQ (getWholeNoteFractionSeconds (juce::makeOptional (juce::AudioPlayHead::PositionInfo()), 1.0f), 2.0f);
}

TEST (RangeMapping, KindsMapBothWays)
{
    using K = RangeMapping::Kind;
    struct Case { RangeMapping mapping; double normalised; double real; };
    // For base2Exponent the limits are exponents: halfway between -2 and 4 is 1, and 2^1 = 2. The
    // exponential kind multiplies instead, 10 x 100^0.5 = 100, so its limits have to be above
    // zero.
    const Case cases[] = {
        { { -2.0, 4.0, K::base2Exponent }, 0.5, 2.0 },
        { { 10.0, 1000.0, K::exponential }, 0.5, 100.0 },
        { { 10.0, 1000.0, K::exponential }, 0.0, 10.0 },
        { { -1.0, 3.0, K::linear }, 0.25, 0.0 },
        { { -1.0, 3.0, K::linear }, 1.5, 5.0 },   // not limited
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.mapping.toReal (c.normalised), c.real, 1.0e-9);
        EXPECT_NEAR (c.mapping.toNormalised (c.real), c.normalised, 1.0e-9);
    }

    const RangeMapping rounded { 0.0, 10.0, K::roundedLinear };
    EXPECT_EQ (rounded.toReal (0.34), 3.0);
    // 0.35 x 10 = 3.5 rounds up to 4. The way back does not round, so a value that went through
    // toReal returns as its step, not as the original position.
    EXPECT_EQ (rounded.toReal (0.35), 4.0);
    EXPECT_DOUBLE_EQ (rounded.toNormalised (3.0), 0.3);
}

TEST (ParameterRef, SetsKnownParametersInGesturesAndIgnoresUnknownOnes)
{
    TestFrameProcessor processor;

    // Declared after the processor, so it is destroyed first and can still unregister itself.
    frame_test::GestureCounter gestures (processor);

    const ParameterRef pct (processor.getParameterState(), "pct");
    ASSERT_NE (pct.parameter, nullptr);
    pct.setValueAsGesture (33.333f);
    // 33.333 lands on the nearest step of 0.1.
    EXPECT_NEAR (pct.rawValue->load(), 33.3f, 1.0e-4f);
    // The plain setter limits 120 to the top of the range and opens no gesture, which is why both
    // counts below stay at 1.
    pct.setValue (120.0f);
    EXPECT_FLOAT_EQ (pct.rawValue->load(), 100.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    const ParameterRef missing (processor.getParameterState(), "nothing");
    EXPECT_EQ (missing.parameter, nullptr);
    EXPECT_EQ (missing.rawValue, nullptr);
    EXPECT_EQ (missing.range.start, 0.0f);
    EXPECT_EQ (missing.range.end, 1.0f);
    // With no parameter behind the handle this does nothing: no gesture is opened and the null
    // pointer is not used.
    missing.setValueAsGesture (0.5f);
    EXPECT_EQ (gestures.begins, 1);
}
