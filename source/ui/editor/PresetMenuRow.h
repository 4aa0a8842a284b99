#pragma once

#include <juce_core/juce_core.h>

/** One row of the preset menu, as the editor builds it and the callout shows it. */
struct PresetMenuRow
{
    enum Kind
    {
        groupHeader = 0,
        preset = 1,
        separator = 2,
        saveAction = 3,
        deleteAction = 4
    };

    int kind = preset;
    juce::String key;       // header: the group key; preset: its path
    juce::String label;     // header: the key in capitals; preset: the name shown
    bool selected = false;  // preset: it is the shown slot's preset
    bool isFactory = false; // preset: read-only
};
