#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The copy of one slot that "Copy state" takes and "Paste state" gives back. There is one per
    process, shared by every editor of every instance of the plug-in, so a slot copied in one
    instance can be pasted into another. Each copy replaces it whole.

    Hold `lock` only to copy the fields in or out; never call into the processor while holding it.
*/
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock state;                // a stripped slot blob
    juce::String presetPath;
    bool modified = false;
    bool hasReference = false;
    std::vector<float> reference;           // the slot's tracked-parameter reference values

    /** The process-wide record, made on first use (thread-safe) and kept until the library unloads. */
    static StateClipboard& get();
};
