#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** One A/B slot as read back from a host's project state: the cleaned slot blob with its preset
    path, baseline, difference mask and modified flag. A new record is empty and not valid.
*/
struct StateSlotRecord
{
    static constexpr int numTrackedParameters = 13;

    juce::MemoryBlock state;
    juce::String presetPath;
    std::array<float, numTrackedParameters> baseline {};
    juce::uint32 diffMask = 0;
    bool dirty = false;
    bool valid = false;
};
