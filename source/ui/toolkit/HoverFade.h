#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    A hover amount 0..1 that fades from wherever it is toward a target over a fixed time.
    The control that owns it starts fades from mouse events, advances it with the frame or timer
    time and repaints while it moves.
*/
class HoverFade
{
public:
    enum class Curve
    {
        linear,
        smoothStep
    };

    HoverFade (int durationMs, Curve curve) noexcept;

    /** Starts a fade from the current amount toward target (clamped to 0..1). */
    void start (float target, juce::uint32 nowMs) noexcept;

    /** Moves the amount along the running fade, landing exactly on the target at its end.
        Returns false, changing nothing, when no fade runs. */
    bool advance (juce::uint32 nowMs) noexcept;

    /** Stops a running fade where it is. */
    void stop() noexcept { running = false; }

    /** Stops any fade and puts the amount and the target at 0 at once. */
    void reset() noexcept;

    float getAmount() const noexcept { return amount; }
    float getTarget() const noexcept { return to; }
    bool isRunning() const noexcept { return running; }

private:
    const int durationMs;
    const Curve curve;
    float amount = 0.0f, from = 0.0f, to = 0.0f;
    juce::uint32 startMs = 0;
    bool running = false;
};
