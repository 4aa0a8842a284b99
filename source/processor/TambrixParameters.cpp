/*
 * Defines the plugin's JUCE parameter table. createParameterLayout builds three groups of float,
 * bool and choice parameters, each paired with display and parsing functions defined further down.
 * Typed text goes through parseValueWithUnit, which strips one unit suffix and accepts only a
 * plain signed decimal; cutoff text first loses its Hz or kHz. The two filter cutoffs use custom
 * NormalisableRanges whose lambdas call the FromNormalised, ToNormalised and LegalValue functions.
 * That way the knob position, snapping and the text forms all agree on where the off value sits.
 */
#include "processor/TambrixParameters.h"

namespace TambrixParameters
{
namespace
{
    // Share of normalised travel reserved for the off value: the first 2 % on the high-pass knob,
    // the last 2 % on the low-pass knob.
    constexpr float offZone = 0.02f;
    // Cutoffs reached at the middle of each knob's on-travel, where the mapping switches from
    // linear to logarithmic.
    constexpr float highPassPivotHz = 200.0f;
    constexpr float lowPassPivotHz = 2000.0f;

    /** Nearest whole number, halves away from zero. */
    float roundHalfAway (float value) noexcept
    {
        return std::round (value);
    }

    /** Two decimals, never "-0.00", followed by the unit. */
    juce::String twoDecimalsWithUnit (float value, const char* unitSuffix)
    {
        // Two-decimal formatting turns a small negative such as -0.001 into "-0.00", which the
        // next check replaces.
        auto text = juce::String ((double) value, 2);

        if (text == "-0.00")
            text = "0.00";

        return text + unitSuffix;
    }

    bool isOffText (const juce::String& text)
    {
        // Trimmed and case-blind, so " OFF " and "Off" both switch a filter off.
        return text.trim().equalsIgnoreCase ("off");
    }

    /** Linear below the pivot, logarithmic from the pivot to the top cutoff; t is 0..1. */
    float sweepToHertz (float t, float pivotHz) noexcept
    {
        // Both branches give exactly the pivot at t = 0.5, so the curve has no jump.
        if (t <= 0.5f)
            return ParameterIds::lowestCutoffHz + 2.0f * t * (pivotHz - ParameterIds::lowestCutoffHz);

        // The exponent runs from 0 at t = 0.5 to 1 at t = 1, so the result climbs from the pivot
        // to exactly highestCutoffHz.
        const auto power = std::pow ((double) (ParameterIds::highestCutoffHz / pivotHz), 2.0 * (double) (t - 0.5f));
        return pivotHz * (float) power;
    }

    /** Inverse of sweepToHertz for a cutoff already limited to 10..20000 Hz; returns 0..1. */
    float hertzToSweep (float hertz, float pivotHz) noexcept
    {
        if (hertz <= pivotHz)
            return (hertz - ParameterIds::lowestCutoffHz) / juce::jmax (pivotHz - ParameterIds::lowestCutoffHz, 0.0001f) * 0.5f;

        // The ratio of logs undoes the power in sweepToHertz: 0 at the pivot, 1 at
        // highestCutoffHz.
        const auto logRatio = std::log ((double) (hertz / pivotHz)) / std::log ((double) (ParameterIds::highestCutoffHz / pivotHz));
        return 0.5f + 0.5f * (float) logRatio;
    }

    /** Cutoffs are shown as "150 Hz", so typed text may carry that unit (or kHz) too. */
    float parseCutoffText (const juce::String& text)
    {
        const auto trimmed = text.trim();

        // kHz is tested before Hz because "kHz" also ends in "hz"; "1.5 kHz" leaves "1.5 ", which
        // reads as 1.5, then 1500.
        if (trimmed.endsWithIgnoreCase ("khz"))
            return parseValueWithUnit (trimmed.dropLastCharacters (3)) * 1000.0f;

        if (trimmed.endsWithIgnoreCase ("hz"))
            return parseValueWithUnit (trimmed.dropLastCharacters (2));

        return parseValueWithUnit (trimmed);
    }

    std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* id, const char* name,
                                                            const juce::StringArray& choices, int defaultIndex)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, defaultIndex);
    }
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;

    // Each attributes object pairs a display form with its parser, so a value typed in a host
    // reads back the way it is shown.
    const auto decibelAttributes = juce::AudioParameterFloatAttributes()
                                       .withLabel ("dB")
                                       .withStringFromValueFunction (decibelsToText)
                                       .withValueFromStringFunction (textToUnitValue);

    const auto boolAttributes = juce::AudioParameterBoolAttributes()
                                    .withStringFromValueFunction (boolToText)
                                    .withValueFromStringFunction (textToBool);

    const auto highPassAttributes = juce::AudioParameterFloatAttributes()
                                        .withLabel ("Hz")
                                        .withStringFromValueFunction (highPassToText)
                                        .withValueFromStringFunction (textToHighPass);

    const auto lowPassAttributes = juce::AudioParameterFloatAttributes()
                                       .withLabel ("Hz")
                                       .withStringFromValueFunction (lowPassToText)
                                       .withValueFromStringFunction (textToLowPass);

    const auto delayAttributes = juce::AudioParameterFloatAttributes()
                                     .withLabel ("ms")
                                     .withStringFromValueFunction (millisecondsToText)
                                     .withValueFromStringFunction (textToUnitValue);

    const auto mixAttributes = juce::AudioParameterFloatAttributes()
                                   .withLabel ("%")
                                   .withStringFromValueFunction (percentToText)
                                   .withValueFromStringFunction (textToPercent);

    auto general = std::make_unique<juce::AudioProcessorParameterGroup> (
        "general", "General", "/",
        std::make_unique<Bool> (juce::ParameterID { ParameterIds::bypassOn, 0 }, "Bypass", false, boolAttributes),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::inputGain, 0 }, "Input",
                                 juce::NormalisableRange<float> (-30.0f, 30.0f), 0.0f, decibelAttributes),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::outputGain, 0 }, "Output",
                                 juce::NormalisableRange<float> (-30.0f, 30.0f), 0.0f, decibelAttributes));

    auto pedal = std::make_unique<juce::AudioProcessorParameterGroup> (
        "pedal", "Pedal", "/",
        std::make_unique<Float> (juce::ParameterID { ParameterIds::pedalSensitivity, 0 }, "Sensitivity", 0.0f, 10.0f, 5.0f),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::pedalSnap, 0 }, "Snap", 0.0f, 100.0f, 50.0f),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::pedalOutput, 0 }, "Output", -16.0f, 16.0f, 0.0f));

    auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> (
        "advanced", "Advanced", "/",
        makeLimiterModeParameter ({ "Off", "Safe", "Aggro" }, 0),
        makeChannelModeParameter ({ "Stereo", "Dual Mono" }, 0),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::hpfHz, 0 }, "HPF",
                                 makeHighPassRange(), ParameterIds::highPassOffValue, highPassAttributes),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::lpfHz, 0 }, "LPF",
                                 makeLowPassRange(), ParameterIds::lowPassOffValue, lowPassAttributes),
        makeFilterPlacementParameter ({ "Pre Pedal", "Post Pedal" }, 0),
        std::make_unique<Bool> (juce::ParameterID { ParameterIds::wetPolarity, 0 }, "Phase Flip", false, boolAttributes),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::msDelayForPhase, 0 }, "Delay (ms)",
                                 juce::NormalisableRange<float> (0.0f, 6.0f, 0.01f), 0.0f, delayAttributes),
        std::make_unique<Float> (juce::ParameterID { ParameterIds::globalMix, 0 }, "Global Mix",
                                 juce::NormalisableRange<float> (0.0f, 100.0f), 100.0f, mixAttributes));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (general), std::move (pedal), std::move (advanced));
    return layout;
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoice (ParameterIds::limiterButton, "Limiter Mode", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeChannelModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoice (ParameterIds::channelMode, "Channel Mode (ignored in mono)", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeFilterPlacementParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoice (ParameterIds::filterButton, "Filters Placement", choices, defaultIndex);
}

//==============================================================================
float parseValueWithUnit (const juce::String& text)
{
    auto number = text.trim();

    // Order matters: "ms" and "sec" end in "s", so they are stripped before the lone "s". Only one
    // suffix is removed, so "5 dB%" leaves "5 dB" and reads as 0.
    if (number.endsWithChar ('%'))
        number = number.dropLastCharacters (1).trim();
    else if (number.endsWithIgnoreCase ("db") || number.endsWithIgnoreCase ("ms"))
        number = number.dropLastCharacters (2).trim();
    else if (number.endsWithIgnoreCase ("sec"))
        number = number.dropLastCharacters (3).trim();
    else if (number.endsWithIgnoreCase ("s") || number.endsWithIgnoreCase ("x"))
        number = number.dropLastCharacters (1).trim();

    // Empty text, or a bare unit such as "dB", reads as 0.
    if (number.isEmpty())
        return 0.0f;

    // Only a plain signed decimal is accepted: no exponents, no stray signs, no second point,
    // so a typo never turns into a surprising value.
    bool sawDigit = false;
    bool sawPoint = false;
    int index = 0;

    for (auto p = number.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if ((c == '+' || c == '-') && index == 0)
            continue;
        else if (c == '.' && ! sawPoint)
            sawPoint = true;
        else
            return 0.0f;
    }

    const auto value = number.getDoubleValue();

    // A lone sign or point has no digit, and enough digits can overflow to infinity; both read as
    // 0.
    if (! sawDigit || ! std::isfinite (value))
        return 0.0f;

    return (float) value;
}

//==============================================================================
juce::String boolToText (bool value, int)
{
    return value ? "On" : "Off";
}

bool textToBool (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Anything else, including "yes" or "0", reads as off.
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}

juce::String decibelsToText (float value, int)
{
    return twoDecimalsWithUnit (value, " dB");
}

juce::String millisecondsToText (float value, int)
{
    return twoDecimalsWithUnit (value, " ms");
}

float textToUnitValue (const juce::String& text)
{
    return parseValueWithUnit (text);
}

juce::String percentToText (float value, int)
{
    // Clamped before rounding, so the display stays within 0 to 100; 49.6 shows as "50%".
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

float textToPercent (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseValueWithUnit (text));
}

juce::String highPassToText (float value, int)
{
    // Rounding first keeps this in step with highPassLegalValue. The negated comparison also sends
    // NaN to "Off".
    if (! (roundHalfAway (value) >= ParameterIds::lowestCutoffHz))
        return "Off";

    return juce::String (juce::roundToInt (value)) + " Hz";
}

float textToHighPass (const juce::String& text)
{
    if (isOffText (text))
        return ParameterIds::highPassOffValue;

    const auto hertz = roundHalfAway (parseCutoffText (text));

    // Typed values below the lowest cutoff switch the filter off rather than clamping up; values
    // above are capped.
    if (hertz < ParameterIds::lowestCutoffHz)
        return ParameterIds::highPassOffValue;

    return juce::jmin (hertz, ParameterIds::highestCutoffHz);
}

juce::String lowPassToText (float value, int)
{
    if (! (roundHalfAway (value) <= ParameterIds::highestCutoffHz))
        return "Off";

    return juce::String (juce::roundToInt (value)) + " Hz";
}

float textToLowPass (const juce::String& text)
{
    if (isOffText (text))
        return ParameterIds::lowPassOffValue;

    const auto hertz = roundHalfAway (parseCutoffText (text));

    // This mirrors the high-pass rule: values above the top switch the low-pass off, and values
    // below clamp up to lowestCutoffHz.
    if (hertz > ParameterIds::highestCutoffHz)
        return ParameterIds::lowPassOffValue;

    return juce::jlimit (ParameterIds::lowestCutoffHz, ParameterIds::highestCutoffHz, hertz);
}

//==============================================================================
float highPassFromNormalised (float normalised)
{
    const auto x = juce::jlimit (0.0f, 1.0f, normalised);

    // jlimit lets NaN through, so the negated test is what turns it into the off value.
    if (! (x >= offZone)) // NaN included
        return ParameterIds::highPassOffValue;

    // On-travel is rescaled to 0..1. For example, normalised 0.51 gives t = 0.49 / 0.98 = 0.5, the
    // 200 Hz pivot.
    return sweepToHertz ((x - offZone) / (1.0f - offZone), highPassPivotHz);
}

float highPassToNormalised (float hertz)
{
    const auto rounded = roundHalfAway (hertz);

    // The off value and NaN map to 0, inside the off zone, so highPassFromNormalised reads them
    // back as off.
    if (! (rounded >= ParameterIds::lowestCutoffHz))
        return 0.0f;

    const auto limited = juce::jmin (rounded, ParameterIds::highestCutoffHz);
    const auto normalised = offZone + hertzToSweep (limited, highPassPivotHz) * (1.0f - offZone);
    // The clamp keeps every real cutoff at or above offZone, out of the off zone. For example, 200
    // Hz gives 0.02 + 0.5 · 0.98 = 0.51.
    return juce::jlimit (offZone, 1.0f, normalised);
}

float highPassLegalValue (float hertz)
{
    const auto rounded = roundHalfAway (hertz);

    if (! (rounded >= ParameterIds::lowestCutoffHz))
        return ParameterIds::highPassOffValue;

    // Whole hertz, as the text forms also round.
    return juce::jmin (rounded, ParameterIds::highestCutoffHz);
}

juce::NormalisableRange<float> makeHighPassRange()
{
    // The lambdas ignore their start and end arguments; the two ends given here only bound the
    // range for the framework.
    return { ParameterIds::highPassOffValue, ParameterIds::highestCutoffHz,
             [] (float, float, float normalised) { return highPassFromNormalised (normalised); },
             [] (float, float, float hertz) { return highPassToNormalised (hertz); },
             [] (float, float, float hertz) { return highPassLegalValue (hertz); } };
}

float lowPassFromNormalised (float normalised)
{
    constexpr auto onTravel = 1.0f - offZone;
    const auto x = juce::jlimit (0.0f, 1.0f, normalised);

    // Everything past 98 % of travel, and NaN, is the off value at the top of the range.
    if (! (x <= onTravel)) // NaN included
        return ParameterIds::lowPassOffValue;

    // Normalised 0.49 gives t = 0.5, the 2000 Hz pivot; 0.98 gives t = 1, highestCutoffHz.
    return sweepToHertz (x / onTravel, lowPassPivotHz);
}

float lowPassToNormalised (float hertz)
{
    constexpr auto onTravel = 1.0f - offZone;
    const auto rounded = roundHalfAway (hertz);

    if (! (rounded <= ParameterIds::highestCutoffHz))
        return 1.0f;

    const auto limited = juce::jlimit (ParameterIds::lowestCutoffHz, ParameterIds::highestCutoffHz, rounded);
    // The clamp to onTravel keeps real cutoffs out of the off zone. For example, 2000 Hz gives 0.5
    // · 0.98 = 0.49.
    return juce::jlimit (0.0f, onTravel, hertzToSweep (limited, lowPassPivotHz) * onTravel);
}

float lowPassLegalValue (float hertz)
{
    const auto rounded = roundHalfAway (hertz);

    if (! (rounded <= ParameterIds::highestCutoffHz))
        return ParameterIds::lowPassOffValue;

    return juce::jlimit (ParameterIds::lowestCutoffHz, ParameterIds::highestCutoffHz, rounded);
}

juce::NormalisableRange<float> makeLowPassRange()
{
    // The range runs from lowestCutoffHz up to the off value, so off sits at the top of the knob.
    return { ParameterIds::lowestCutoffHz, ParameterIds::lowPassOffValue,
             [] (float, float, float normalised) { return lowPassFromNormalised (normalised); },
             [] (float, float, float hertz) { return lowPassToNormalised (hertz); },
             [] (float, float, float hertz) { return lowPassLegalValue (hertz); } };
}
}
