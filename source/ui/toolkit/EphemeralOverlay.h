#pragma once

#include "ui/toolkit/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    A translucent highlight laid over another control. It pulses (flash), fades in and holds
    (fadeInAndHold), or fades out (fadeOut); its strength is the component alpha. Hidden and
    transparent while idle, and it never takes clicks.

    The animation advances in tick (nowMs), called by the editor's frame timer; a tick that
    changes nothing (idle, or holding) repaints nothing.
*/
class EphemeralOverlay : public juce::Component
{
public:
    enum Mode
    {
        pulse = 0,
        fadeInHold = 1,
        fadeOutOnly = 2
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    /** Runs `repeats` pulses (at least one): fade in to peakAlpha, fade out to 0. Phases last at
        least 1 ms. Brings the overlay to the front without taking focus. */
    void flash (int fadeInMs, int fadeOutMs, float peakAlpha, int repeats);

    /** Fades in over 250 ms to alpha and stays there until fadeOut. */
    void fadeInAndHold (float alpha);

    /** Fades from the current alpha to 0 over 250 ms, then hides. Does nothing when already
        hidden and transparent. */
    void fadeOut();

    /** Per-frame step. */
    void tick (juce::uint32 nowMs);

    void paint (juce::Graphics&) override;

    int getMode() const noexcept { return mode; }
    int getPhase() const noexcept { return phase; }
    int getRepeatsLeft() const noexcept { return repeatsLeft; }
    float getPeakAlpha() const noexcept { return peakAlpha; }

    /** Which corners are rounded, and how much. */
    bool curveTopLeft = true;
    bool curveTopRight = true;
    bool curveBottomRight = true;
    bool curveBottomLeft = true;
    float cornerRadius = 12.0f;

    /** Flat fill colour; the component alpha scales it. */
    juce::Colour colour { 0x33ffffff };

    /** Time source of the fades' start. */
    AnimationClock clock;

private:
    bool isIdle() const;
    void applyAlpha (float alpha);

    int mode = pulse;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float startAlpha = 0.0f;
    int phase = 0;
    int repeatsLeft = 0;
    juce::uint32 startMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
