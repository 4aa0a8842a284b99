#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterIds.h"

#include <atomic>
#include <cmath>
#include <memory>

/** The parameter table: layout, value/text forms, the filter knob mappings and the lock-free
    readers the audio path uses on the raw parameter atomics.
*/
namespace TambrixParameters
{
    //==============================================================================
    /** Builds the three parameter groups ("general", "pedal", "advanced") in host order. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex);
    std::unique_ptr<juce::AudioParameterChoice> makeChannelModeParameter (const juce::StringArray& choices, int defaultIndex);
    std::unique_ptr<juce::AudioParameterChoice> makeFilterPlacementParameter (const juce::StringArray& choices, int defaultIndex);

    //==============================================================================
    /** Reads a number that may carry one unit suffix (%, dB, ms, sec, s, x). Anything that is not a
        plain signed decimal number reads as 0; units are stripped, never scaled.
    */
    float parseValueWithUnit (const juce::String& text);

    // Value-to-text and text-to-value forms. The maximum-length argument hosts pass is ignored.
    juce::String boolToText (bool value, int maximumLength);
    bool textToBool (const juce::String& text);

    juce::String decibelsToText (float value, int maximumLength);
    juce::String millisecondsToText (float value, int maximumLength);
    float textToUnitValue (const juce::String& text);

    juce::String percentToText (float value, int maximumLength);
    float textToPercent (const juce::String& text);

    juce::String highPassToText (float value, int maximumLength);
    float textToHighPass (const juce::String& text);

    juce::String lowPassToText (float value, int maximumLength);
    float textToLowPass (const juce::String& text);

    //==============================================================================
    /** The high-pass knob: off over the first 2 % of travel, then 10 to 200 Hz linearly over half of
        the rest and 200 to 20000 Hz logarithmically over the other half.
    */
    float highPassFromNormalised (float normalised);
    float highPassToNormalised (float hertz);
    float highPassLegalValue (float hertz);
    juce::NormalisableRange<float> makeHighPassRange();

    /** The low-pass knob: 10 to 2000 Hz linearly up to 49 %, 2000 to 20000 Hz logarithmically up to
        98 %, off over the last 2 %.
    */
    float lowPassFromNormalised (float normalised);
    float lowPassToNormalised (float hertz);
    float lowPassLegalValue (float hertz);
    juce::NormalisableRange<float> makeLowPassRange();

    //==============================================================================
    /** Raw-value readers for the audio thread: no lock, no allocation, never a non-finite result. */
    inline float finiteOrZero (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    /** Nearest choice index (halves away from zero), limited to 0..maximumIndex; null or
        non-finite reads as 0.
    */
    inline int readChoiceIndex (const std::atomic<float>* raw, int maximumIndex) noexcept
    {
        if (raw == nullptr)
            return 0;

        const auto value = raw->load (std::memory_order_relaxed);

        if (! std::isfinite (value))
            return 0;

        const auto rounded = std::round (value);

        if (rounded < 0.0f)
            return 0;

        if (rounded > (float) maximumIndex)
            return maximumIndex;

        return (int) rounded;
    }

    /** The value limited to lower..upper; the fallback stands in for a null pointer or a
        non-finite value.
    */
    inline float readClampedValue (const std::atomic<float>* raw, float fallback, float lower, float upper) noexcept
    {
        auto value = raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;

        if (! std::isfinite (value))
            value = fallback;

        if (value < lower)
            return lower;

        if (value > upper)
            return upper;

        return value;
    }
}
