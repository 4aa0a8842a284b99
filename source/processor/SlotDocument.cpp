/*
 * Implements the slot tree helpers: display rounding per parameter id, equality of two normalised
 * values as the controls would show them, and edits of PARAM children (removing, copying,
 * resetting to defaults). Ids are matched as literal strings, so they must agree with
 * ParameterIds; an unknown id falls to two-decimal rounding.
 */
#include "processor/SlotDocument.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr auto paramTag = "PARAM";

    /** Nearest whole number with halves to the even neighbour, as a 32-bit integer. */
    double nearestEven (double x)
    {
        if (std::isnan (x))
            return x;

        // Clamped to the int range, so 3e9 becomes 2147483647.
        const auto rounded = std::nearbyint (x);
        return juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), rounded);
    }

    /** Nearest whole number of the single-precision value, halves away from zero. */
    double nearestAwayFromZero (double x)
    {
        return (double) std::round ((float) x);
    }
}

//==============================================================================
double displayRoundedValue (const juce::String& parameterId, double plainValue)
{
    if (std::isnan (plainValue))
        return plainValue;

    if (parameterId == "hpfHz")
        return nearestAwayFromZero (plainValue) < 10.0 ? -1.0 : nearestEven (plainValue);

    if (parameterId == "lpfHz")
        return nearestAwayFromZero (plainValue) > 20000.0 ? -1.0 : nearestEven (plainValue);

    if (parameterId == "globalMix" || parameterId == "limiterButton" || parameterId == "filterButton"
        || parameterId == "wetPolarity" || parameterId == "channelMode")
        return nearestEven (plainValue);

    // Two decimals: -3.456 becomes -345.6, then -346, then -3.46.
    return std::nearbyint (plainValue * 100.0) / 100.0;
}

bool valuesEqualForDisplay (juce::AudioProcessorValueTreeState& tree,
                            const juce::String& parameterId,
                            float normalisedA,
                            float normalisedB)
{
    if (std::isnan (normalisedA) || std::isnan (normalisedB))
        return false;

    auto* parameter = tree.getParameter (parameterId);

    if (parameter == nullptr)
        return std::abs (normalisedA - normalisedB) <= 0.000001f;

    const auto& range = parameter->getNormalisableRange();
    // Inputs are clamped to 0..1 first, so an out-of-range value compares as the nearest end of
    // the range.
    const auto plainA = (double) range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedA));
    const auto plainB = (double) range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedB));

    const auto shownA = displayRoundedValue (parameterId, plainA);
    const auto shownB = displayRoundedValue (parameterId, plainB);
    // True exactly when the two rounded values are equal. Gains of -3.454 and -3.446 both show
    // -3.45 and so compare equal.
    return shownA <= shownB && shownA >= shownB;
}

//==============================================================================
void stripSlotProperties (juce::ValueTree& state)
{
    state.removeProperty ("isStateA", nullptr);
    state.removeProperty ("presetName", nullptr);
    removeParamById (state, "bypassOn");
}

void removeParamById (juce::ValueTree& state, const juce::String& parameterId)
{
    // Walks backwards so a removal never shifts a child still to be visited. Only direct children
    // are checked.
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);

        if (child.getType().toString() == paramTag && child.getProperty ("id").toString() == parameterId)
            state.removeChild (i, nullptr);
    }
}

bool copyParamValue (const juce::ValueTree& from, juce::ValueTree& to, const juce::String& parameterId)
{
    // Removing first leaves the destination with exactly one PARAM for the id on success and none
    // on failure.
    removeParamById (to, parameterId);

    for (const auto& child : from)
    {
        if (child.getType().toString() == paramTag && child.getProperty ("id").toString() == parameterId)
        {
            // A deep copy, so the destination never shares a node with the source.
            to.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

void setParamsToDefaults (juce::ValueTree& state, juce::AudioProcessorValueTreeState& tree)
{
    for (auto child : state)
    {
        if (child.getType().toString() == paramTag)
        {
            if (auto* parameter = tree.getParameter (child.getProperty ("id").toString()))
            {
                const auto& range = parameter->getNormalisableRange();
                const auto defaultValue = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
                // The plain default is snapped to a legal value and stored as a double. PARAMs
                // whose id names no parameter keep their value.
                child.setProperty ("value", (double) range.snapToLegalValue (range.convertFrom0to1 (defaultValue)), nullptr);
            }
        }

        // Recurses into every child, PARAM nodes included.
        setParamsToDefaults (child, tree);
    }
}
