#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

//==============================================================================
/**
    The millisecond clock of the editor, the size wrapper, the dialogs and the controls, and the
    one place where two of its times are compared.

    The framework's counter is 32 bits and wraps after 49.7 days of uptime, and its value passes
    2^31 after 24.9 days: a time is only ever compared with another through elapsed(), an
    unsigned difference, never by ordering raw values or by a signed difference against 0. A time
    that has not been taken yet is a Moment that is not set, never time 0.

    Every reader takes its time from the shared source (the framework's counter), which a test
    replaces to put the whole window at any counter value. A control's own clock may also be
    given a source of its own.
*/
class AnimationClock
{
public:
    /** This clock's time: its own source when it has one, otherwise the shared one. */
    juce::uint32 now() const;

    /** Replaces this clock's own source; an empty function goes back to the shared one. */
    void setSource (std::function<juce::uint32()> newSource);

    //==============================================================================
    /** The shared millisecond counter: the framework's unless a test has replaced it. */
    static juce::uint32 sharedNow();

    /** The shared counter in fractional milliseconds (the framework's high-resolution counter);
        with a replaced source, that source's count. */
    static double sharedNowHiRes();

    /** Replaces the shared source for every reader; an empty function restores the framework's
        counters. Message thread. */
    static void setSharedSource (std::function<juce::uint32()> newSource);

    //==============================================================================
    /** Milliseconds from startMs to nowMs, across the counter's wrap at 2^32 ms. */
    static juce::uint32 elapsed (juce::uint32 nowMs, juce::uint32 startMs) noexcept;

    /** The same for high-resolution times: a negative difference can only be a wrap of the
        32-bit count, so it is taken modulo 2^32 ms. */
    static double elapsed (double nowMs, double startMs) noexcept;

    /** Progress of a fade that started at startMs and lasts durationMs, clamped to 0..1. */
    static float progress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept;
    static float progress (double nowMs, double startMs, int durationMs) noexcept;

    /** t clamped to 0..1, then t * t * (3 - 2t): the ease used by the hover fades. */
    static float smoothStep (float x) noexcept;

    //==============================================================================
    /** A moment on the millisecond counter, or none yet ("no block yet", "not polled yet"). */
    class Moment
    {
    public:
        void set (juce::uint32 nowMs) noexcept { ms = nowMs; }
        void clear() noexcept { ms.reset(); }
        bool isSet() const noexcept { return ms.has_value(); }

        /** True when the moment is set and fewer than durationMs have passed since it. */
        bool isWithin (juce::uint32 nowMs, juce::uint32 durationMs) const noexcept
        {
            return ms.has_value() && elapsed (nowMs, *ms) < durationMs;
        }

        /** Milliseconds since the moment, or nothing when none is set. */
        std::optional<juce::uint32> since (juce::uint32 nowMs) const noexcept
        {
            return ms.has_value() ? std::optional<juce::uint32> (elapsed (nowMs, *ms)) : std::nullopt;
        }

    private:
        std::optional<juce::uint32> ms;
    };

private:
    std::function<juce::uint32()> source;
};
