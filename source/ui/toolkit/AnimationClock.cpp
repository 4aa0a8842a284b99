#include "ui/toolkit/AnimationClock.h"

juce::uint32 AnimationClock::now() const
{
    return source != nullptr ? source() : juce::Time::getMillisecondCounter();
}

void AnimationClock::setSource (std::function<juce::uint32()> newSource)
{
    source = std::move (newSource);
}

float AnimationClock::progress (juce::uint32 nowMs, juce::uint32 startMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;

    const auto elapsed = (juce::uint32) (nowMs - startMs);
    return juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) durationMs);
}

float AnimationClock::smoothStep (float x) noexcept
{
    const auto t = juce::jlimit (0.0f, 1.0f, x);
    return t * t * (3.0f - 2.0f * t);
}
