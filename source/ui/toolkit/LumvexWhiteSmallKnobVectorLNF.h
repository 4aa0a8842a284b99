#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the three small knobs (high-pass, mix, low-pass): a flat light disc with a dark
    dot; the middle of the rotary range always points straight up. One process-wide instance,
    made when the library loads, so it outlives every editor that uses it. */
juce::LookAndFeel& getWhiteSmallKnobLookAndFeel();
