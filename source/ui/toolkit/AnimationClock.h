#pragma once

#include <juce_core/juce_core.h>

#include <functional>

//==============================================================================
/**
    The millisecond clock that an animated control reads when an event (a press, a hover change,
    a wheel step) starts a fade or a timeout.

    Per-frame steps take the time as an argument (`tick (nowMs)`); this clock covers the moments
    that come from mouse events instead. By default it is the framework's millisecond counter;
    a test gives it its own source so that fades start at a known time.
*/
class AnimationClock
{
public:
    /** The current time in milliseconds; differences are taken as unsigned 32-bit values. */
    juce::uint32 now() const;

    /** Replaces the time source; an empty function restores the framework's counter. */
    void setSource (std::function<juce::uint32()> newSource);

    /** Progress of a fade that started at startMs and lasts durationMs, clamped to 0..1. Works
        across the counter's wrap-around because the difference is unsigned. */
    static float progress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept;

    /** t clamped to 0..1, then t * t * (3 - 2t): the ease used by the hover fades. */
    static float smoothStep (float x) noexcept;

private:
    std::function<juce::uint32()> source;
};
