/*
 * Tracks a 0..1 amount that moves linearly or by smoothstep from where it stands toward a target
 * over durationMs. start captures the current amount as the origin, so a reversal mid-fade
 * continues without a jump.
 */
#include "ui/toolkit/HoverFade.h"

#include "ui/toolkit/AnimationClock.h"

HoverFade::HoverFade (int fadeMs, Curve fadeCurve) noexcept
    : durationMs (fadeMs), curve (fadeCurve)
{
}

void HoverFade::start (float target, juce::uint32 nowMs) noexcept
{
    from = amount;
    to = juce::jlimit (0.0f, 1.0f, target);
    startMs = nowMs;
    running = true;
}

bool HoverFade::advance (juce::uint32 nowMs) noexcept
{
    if (! running)
        return false;

    const auto t = AnimationClock::progress (nowMs, startMs, durationMs);
    // At t = 0.5 with smoothstep, a fade from 0 to 1 gives smoothStep (0.5); with linear it gives
    // 0.5.
    amount = from + (to - from) * (curve == Curve::smoothStep ? AnimationClock::smoothStep (t) : t);

    if (t >= 1.0f)
    {
        amount = to;
        running = false;
    }

    return true;
}

void HoverFade::reset() noexcept
{
    running = false;
    amount = from = to = 0.0f;
}
