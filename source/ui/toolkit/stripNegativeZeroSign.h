#pragma once

#include <juce_core/juce_core.h>

/** Removes the minus sign of a negative zero ("-0.00", "-0,0 dB" become "0.00", "0,0 dB"), so a
    value that rounds to zero never reads as negative. Anything else ("-0.01", "-.0", "-inf")
    is returned unchanged. */
juce::String stripNegativeZeroSign (const juce::String& text);
