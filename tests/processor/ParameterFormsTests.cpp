/*
 * Table-driven checks of TambrixParameters: value-to-text and text-to-value forms for dB, ms,
 * percent, on/off and filter cutoffs, the unit-stripping number parser, the normalised mappings of
 * the two filter ranges with their Off ends (high-pass 0 Hz, low-pass 20001 Hz), and the readers
 * of raw atomic values. Each table row pairs a function pointer with an input and its expected
 * result, and the form label is printed only when a row fails.
 */
#include <gtest/gtest.h>

#include "processor/TambrixParameters.h"

#include <limits>

using namespace TambrixParameters;

namespace
{
    // Non-finite inputs are used to check that every converter and reader turns them into a fixed
    // value.
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    struct ValueToText
    {
        const char* form;
        // Called with 3 by the loop below; the expected dB and ms texts still show two decimals.
        juce::String (*toText) (float, int);
        float value;
        const char* expected;
    };

    struct TextToValue
    {
        const char* form;
        float (*toValue) (const juce::String&);
        const char* text;
        float expected;
    };
}

//==============================================================================
TEST (ParameterForms, ValuesReadAsTheHostAndEditorShowThem)
{
    // Worked rows: -0.004 dB prints "0.00 dB" with no minus sign; percent clamps to 0..100 and
    // rounds halves to the even neighbour (50.5 to 50, 51.5 to 52); high-pass rounds to whole
    // hertz, so 9.4 becomes 9, which is below 10 and prints "Off"; low-pass 20000.5 rounds to
    // 20001, the Off value.
    const ValueToText cases[] = {
        { "dB", decibelsToText, 0.0f, "0.00 dB" },
        { "dB", decibelsToText, -0.004f, "0.00 dB" },
        { "dB", decibelsToText, 3.456f, "3.46 dB" },
        { "dB", decibelsToText, -30.0f, "-30.00 dB" },
        { "dB", decibelsToText, -2.5f, "-2.50 dB" },
        { "ms", millisecondsToText, 1.25f, "1.25 ms" },
        { "ms", millisecondsToText, -0.001f, "0.00 ms" },
        { "ms", millisecondsToText, 6.0f, "6.00 ms" },
        { "%", percentToText, 100.0f, "100%" },
        { "%", percentToText, 50.5f, "50%" },   // halves go to the even neighbour
        { "%", percentToText, 51.5f, "52%" },
        { "%", percentToText, 0.0f, "0%" },
        { "%", percentToText, 140.0f, "100%" },
        { "%", percentToText, -3.0f, "0%" },
        { "hpf", highPassToText, 0.0f, "Off" },
        { "hpf", highPassToText, 9.4f, "Off" },
        { "hpf", highPassToText, 9.5f, "10 Hz" },
        { "hpf", highPassToText, 10.0f, "10 Hz" },
        { "hpf", highPassToText, 150.0f, "150 Hz" },
        { "hpf", highPassToText, 20000.0f, "20000 Hz" },
        { "hpf", highPassToText, notANumber, "Off" },
        { "lpf", lowPassToText, 20001.0f, "Off" },
        { "lpf", lowPassToText, 20000.0f, "20000 Hz" },
        { "lpf", lowPassToText, 20000.4f, "20000 Hz" },
        { "lpf", lowPassToText, 20000.5f, "Off" },
        { "lpf", lowPassToText, 10.0f, "10 Hz" },
        { "lpf", lowPassToText, notANumber, "Off" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.value, 3), juce::String (c.expected)) << c.form << " form of " << c.value;
}

TEST (ParameterForms, BoolTexts)
{
    EXPECT_EQ (boolToText (true, 1), juce::String ("On"));
    EXPECT_EQ (boolToText (false, 1), juce::String ("Off"));

    // On/off text ignores case and surrounding whitespace; only on, true and 1 count as true, and
    // anything else, including "1.0" and "yes", is false.
    for (auto* text : { "on", "ON", " On ", "true", "TRUE", "tRuE", "1", " 1\t" })
        EXPECT_TRUE (textToBool (text)) << "'" << text << "'";

    for (auto* text : { "off", "false", "0", "", "yes", "2", "1.0", "enabled", "o n" })
        EXPECT_FALSE (textToBool (text)) << "'" << text << "'";
}

TEST (ParameterForms, TypedTextBecomesValues)
{
    // Unreadable text falls back per form: 0 for dB and percent, Off for high-pass, but 10 Hz, the
    // bottom of the range, for low-pass. High-pass "9.5" rounds to 10 and stays on, while "9.4"
    // rounds below 10 and turns Off; low-pass above 20000 turns Off. "kHz" multiplies by 1000, so
    // "1.5 kHz" gives 1500.
    const TextToValue cases[] = {
        { "dB", textToUnitValue, "-3.5 dB", -3.5f },
        { "dB", textToUnitValue, "6", 6.0f },
        { "dB", textToUnitValue, "loud", 0.0f },
        { "ms", textToUnitValue, "2.5ms", 2.5f },
        { "%", textToPercent, "50%", 50.0f },
        { "%", textToPercent, "150", 100.0f },
        { "%", textToPercent, "-20 %", 0.0f },
        { "%", textToPercent, "half", 0.0f },
        { "hpf", textToHighPass, "Off", 0.0f },
        { "hpf", textToHighPass, "  oFF ", 0.0f },
        { "hpf", textToHighPass, "9.5", 10.0f },
        { "hpf", textToHighPass, "9.4", 0.0f },
        { "hpf", textToHighPass, "5", 0.0f },
        { "hpf", textToHighPass, "25000", 20000.0f },
        { "hpf", textToHighPass, "150.4", 150.0f },
        { "hpf", textToHighPass, "150 Hz", 150.0f },
        { "hpf", textToHighPass, "150hz", 150.0f },
        { "hpf", textToHighPass, "1.5 kHz", 1500.0f },
        { "hpf", textToHighPass, "gibberish", 0.0f },
        { "lpf", textToLowPass, "OFF", 20001.0f },
        { "lpf", textToLowPass, " off  ", 20001.0f },
        { "lpf", textToLowPass, "25000", 20001.0f },
        { "lpf", textToLowPass, "20000", 20000.0f },
        { "lpf", textToLowPass, "5", 10.0f },
        { "lpf", textToLowPass, "8000 Hz", 8000.0f },
        { "lpf", textToLowPass, "12k", 10.0f },   // an unknown suffix is unreadable text
        { "lpf", textToLowPass, "gibberish", 10.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.toValue (c.text), c.expected) << c.form << " from '" << c.text << "'";
}

//==============================================================================
TEST (ParameterForms, ParseValueWithUnit)
{
    // Accepted grammar: optional leading sign, digits with at most one point and at least one
    // digit, then at most one unit of dB, ms, s or sec, % or x in any case, with spaces around;
    // anything else gives 0. Hz is not among these units, so "12 Hz" gives 0 even though the
    // filter parsers above accept it.
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {
        { "-3.5 dB", -3.5f }, { "-3.5 DB", -3.5f }, { "-3.5 db", -3.5f }, { "-3.5dB", -3.5f },
        { "12ms", 12.0f }, { "12 MS", 12.0f },
        { "1.5 sec", 1.5f }, { "1.5s", 1.5f }, { "2 S", 2.0f },    // time units are stripped, never scaled
        { "50%", 50.0f }, { " 50 % ", 50.0f },
        { "2x", 2.0f }, { "2 X", 2.0f },
        { "+4", 4.0f }, { "-0.25", -0.25f }, { ".5", 0.5f }, { "5.", 5.0f },
        { "  7  ", 7.0f },
        { "", 0.0f }, { "   ", 0.0f }, { "dB", 0.0f }, { "%", 0.0f },
        { "1e3", 0.0f }, { "1E-2", 0.0f },               // no exponents
        { "4-2", 0.0f }, { "+-4", 0.0f }, { "4+", 0.0f }, // a sign only in front
        { "1.2.3", 0.0f },                                // one point at most
        { ".", 0.0f }, { "-", 0.0f }, { "+.", 0.0f },     // no digit at all
        { "abc", 0.0f }, { "12 Hz", 0.0f }, { "3 dB dB", 0.0f }, { "1,5", 0.0f },
        { "notANumber", 0.0f }, { "inf", 0.0f },
        { "10 %%", 0.0f },                                // only one unit is stripped
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parseValueWithUnit (c.text), c.expected) << "'" << c.text << "'";
}

TEST (ParameterForms, ParseValueWithUnitNeverGivesANonFiniteNumber)
{
    // Four hundred nines overflow a float; the parser must return 0 rather than infinity.
    const auto hugeNumber = juce::String::repeatedString ("9", 400);
    EXPECT_FLOAT_EQ (parseValueWithUnit (hugeNumber), 0.0f);
}

//==============================================================================
TEST (FilterMappings, HighPassFromNormalised)
{
    // Normalised values below 0.02 are Off. Tested anchors: 0.02 maps to 10 Hz, 0.51 to 200 Hz,
    // 0.755 to 2000 Hz and 1.0 to 20000 Hz, so above 0.51 each further 0.245 is a factor of ten.
    // Values out of range clamp, and NaN reads as Off.
    EXPECT_FLOAT_EQ (highPassFromNormalised (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (highPassFromNormalised (0.0199f), 0.0f);
    EXPECT_FLOAT_EQ (highPassFromNormalised (0.02f), 10.0f);
    EXPECT_NEAR (highPassFromNormalised (0.51f), 200.0f, 0.01f);
    EXPECT_NEAR (highPassFromNormalised (0.755f), 2000.0f, 0.5f);   // halfway up the log sweep
    EXPECT_FLOAT_EQ (highPassFromNormalised (1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (highPassFromNormalised (1.5f), 20000.0f);
    EXPECT_FLOAT_EQ (highPassFromNormalised (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (highPassFromNormalised (notANumber), 0.0f);
}

TEST (FilterMappings, HighPassToNormalised)
{
    EXPECT_FLOAT_EQ (highPassToNormalised (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (highPassToNormalised (9.4f), 0.0f);
    EXPECT_FLOAT_EQ (highPassToNormalised (10.0f), 0.02f);
    EXPECT_FLOAT_EQ (highPassToNormalised (200.0f), 0.51f);
    EXPECT_FLOAT_EQ (highPassToNormalised (20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (highPassToNormalised (30000.0f), 1.0f);
    EXPECT_FLOAT_EQ (highPassToNormalised (notANumber), 0.0f);

    // Legal values are whole hertz, clamped to 20000, with anything that rounds below 10 snapped
    // to Off: 123.6 becomes 124 and 9.4 becomes 0.
    EXPECT_FLOAT_EQ (highPassLegalValue (9.4f), 0.0f);
    EXPECT_FLOAT_EQ (highPassLegalValue (123.6f), 124.0f);
    EXPECT_FLOAT_EQ (highPassLegalValue (50000.0f), 20000.0f);
}

TEST (FilterMappings, LowPassBothWays)
{
    // Low-pass anchors: 0 maps to 10 Hz, 0.49 to 2000 Hz and 0.98 to 20000 Hz. Anything above
    // 0.98, and NaN, is the Off value 20001.
    EXPECT_FLOAT_EQ (lowPassFromNormalised (0.0f), 10.0f);
    EXPECT_NEAR (lowPassFromNormalised (0.49f), 2000.0f, 0.05f);
    EXPECT_NEAR (lowPassFromNormalised (0.98f), 20000.0f, 0.5f);
    EXPECT_FLOAT_EQ (lowPassFromNormalised (0.981f), 20001.0f);
    EXPECT_FLOAT_EQ (lowPassFromNormalised (1.0f), 20001.0f);
    EXPECT_FLOAT_EQ (lowPassFromNormalised (notANumber), 20001.0f);

    EXPECT_FLOAT_EQ (lowPassToNormalised (10.0f), 0.0f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (2.0f), 0.0f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (2000.0f), 0.49f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (20000.0f), 0.98f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (20001.0f), 1.0f);
    EXPECT_FLOAT_EQ (lowPassToNormalised (notANumber), 1.0f);

    // Rounding decides Off: 20000.4 stays at 20000 while 20000.5 rounds to 20001, which is Off;
    // values under 10 clamp up to 10.
    EXPECT_FLOAT_EQ (lowPassLegalValue (20000.4f), 20000.0f);
    EXPECT_FLOAT_EQ (lowPassLegalValue (20000.5f), 20001.0f);
    EXPECT_FLOAT_EQ (lowPassLegalValue (3.0f), 10.0f);
}

TEST (FilterMappings, EveryWholeCutoffSurvivesARoundTrip)
{
    // Hosts store normalised values; a cutoff must come back as the same whole hertz.
    const auto highPass = makeHighPassRange();
    const auto lowPass = makeLowPassRange();

    // Steps every hertz from 10 to 299, then every 37 Hz from 300, so the last cutoff tried is
    // 19984. Each must survive normalise, denormalise and snap unchanged.
    for (int hz = 10; hz <= 20000; hz += (hz < 300 ? 1 : 37))
    {
        const auto value = (float) hz;
        EXPECT_FLOAT_EQ (highPass.snapToLegalValue (highPass.convertFrom0to1 (highPass.convertTo0to1 (value))), value) << hz;
        EXPECT_FLOAT_EQ (lowPass.snapToLegalValue (lowPass.convertFrom0to1 (lowPass.convertTo0to1 (value))), value) << hz;
    }
}

//==============================================================================
TEST (RawValueReaders, ReadChoiceIndex)
{
    // Rows show the raw value rounded to the nearest index and clamped to 0..maximum: 1.5 gives 2,
    // 0.49 gives 0 and 3.0e9 clamps to 2. NaN, both infinities and a null pointer all give 0.
    const struct
    {
        float raw;
        int maximum;
        int expected;
    } cases[] = {
        { 1.5f, 2, 2 }, { -0.4f, 2, 0 }, { 7.0f, 2, 2 }, { 0.49f, 2, 0 }, { 1.0f, 1, 1 },
        { -3.0f, 2, 0 }, { notANumber, 2, 0 }, { infinity, 2, 0 }, { -infinity, 2, 0 }, { 3.0e9f, 2, 2 },
    };

    for (const auto& c : cases)
    {
        std::atomic<float> raw { c.raw };
        EXPECT_EQ (readChoiceIndex (&raw, c.maximum), c.expected) << c.raw;
    }

    EXPECT_EQ (readChoiceIndex (nullptr, 2), 0);
}

TEST (RawValueReaders, ReadClampedValueAndFiniteOrZero)
{
    // Finite values clamp to the bounds. NaN, infinities and a null pointer return the fallback,
    // and the fallback itself is clamped, so 50 with a null pointer gives 30.
    const struct
    {
        float raw;
        float expected;
    } cases[] = {
        { 3.0f, 3.0f }, { -40.0f, -30.0f }, { 40.0f, 30.0f }, { notANumber, 1.5f }, { infinity, 1.5f }, { -infinity, 1.5f },
    };

    for (const auto& c : cases)
    {
        std::atomic<float> raw { c.raw };
        EXPECT_FLOAT_EQ (readClampedValue (&raw, 1.5f, -30.0f, 30.0f), c.expected) << c.raw;
    }

    EXPECT_FLOAT_EQ (readClampedValue (nullptr, 1.5f, -30.0f, 30.0f), 1.5f);
    EXPECT_FLOAT_EQ (readClampedValue (nullptr, 50.0f, -30.0f, 30.0f), 30.0f);

    EXPECT_FLOAT_EQ (finiteOrZero (-2.5f), -2.5f);
    EXPECT_FLOAT_EQ (finiteOrZero (notANumber), 0.0f);
    EXPECT_FLOAT_EQ (finiteOrZero (infinity), 0.0f);
    EXPECT_FLOAT_EQ (finiteOrZero (-infinity), 0.0f);
}
