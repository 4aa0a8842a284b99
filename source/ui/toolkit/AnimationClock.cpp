/*
 * AnimationClock reads millisecond time from a replaceable source and compares times across the
 * 32-bit counter wrap. Static readers use the shared source when one is set, and the framework's
 * counters otherwise. An instance's now() prefers its own source over the shared one. The elapsed
 * and progress helpers turn two times into a span or a clamped 0..1 fraction.
 */
#include "ui/toolkit/AnimationClock.h"

namespace
{
    constexpr double counterPeriodMs = 4294967296.0; // 2^32

    std::function<juce::uint32()>& sharedSource()
    {
        // A function-local static exists on first use, whatever the order in which static objects
        // are initialised.
        static std::function<juce::uint32()> source;
        return source;
    }
}

juce::uint32 AnimationClock::now() const
{
    return source != nullptr ? source() : sharedNow();
}

void AnimationClock::setSource (std::function<juce::uint32()> newSource)
{
    source = std::move (newSource);
}

juce::uint32 AnimationClock::sharedNow()
{
    const auto& shared = sharedSource();
    return shared != nullptr ? shared() : juce::Time::getMillisecondCounter();
}

double AnimationClock::sharedNowHiRes()
{
    const auto& shared = sharedSource();
    // A replaced source only gives whole milliseconds, returned as a double.
    return shared != nullptr ? (double) shared() : juce::Time::getMillisecondCounterHiRes();
}

void AnimationClock::setSharedSource (std::function<juce::uint32()> newSource)
{
    sharedSource() = std::move (newSource);
}

juce::uint32 AnimationClock::elapsed (juce::uint32 nowMs, juce::uint32 startMs) noexcept
{
    // Unsigned subtraction wraps. For example, start 4294967291 and now 5 give 10.
    return (juce::uint32) (nowMs - startMs);
}

double AnimationClock::elapsed (double nowMs, double startMs) noexcept
{
    const auto difference = nowMs - startMs;
    // For example, start 4294967295.0 and now 3.0 give a difference of -4294967292. fmod leaves it
    // unchanged, and adding 2^32 gives 4.
    return difference >= 0.0 ? difference : std::fmod (difference, counterPeriodMs) + counterPeriodMs;
}

float AnimationClock::progress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept
{
    // A zero or negative duration counts as already finished.
    if (durationMs <= 0)
        return 1.0f;

    return juce::jlimit (0.0f, 1.0f, (float) elapsed (nowMs, startMs) / (float) durationMs);
}

float AnimationClock::progress (double nowMs, double startMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;

    return (float) juce::jlimit (0.0, 1.0, elapsed (nowMs, startMs) / (double) durationMs);
}

float AnimationClock::smoothStep (float x) noexcept
{
    const auto t = juce::jlimit (0.0f, 1.0f, x);
    // For example, 0.25 gives 0.15625, while 0.5 stays 0.5.
    return t * t * (3.0f - 2.0f * t);
}
