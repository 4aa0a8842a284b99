/*
 * Animates a highlight overlay's component alpha. It fades to a peak and back (flash), fades in
 * and holds, or fades out from wherever it stands. Each starter stamps startMs from clock and sets
 * mode, phase and durations. tick then steps phase 0 (rise from startAlpha to peakAlpha) and phase
 * 1 (fall from startAlpha to 0). Once the last fall ends, it hides the overlay, so isIdle lets
 * later ticks return at once.
 */
#include "ui/toolkit/EphemeralOverlay.h"

namespace
{
    constexpr int holdFadeInMs = 250;
    constexpr int fadeOutOnlyMs = 250;
}

EphemeralOverlay::EphemeralOverlay()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay() = default;

// Idle needs both conditions: a hidden overlay still partly opaque, or a visible one at zero
// alpha, still counts as active.
bool EphemeralOverlay::isIdle() const
{
    return ! isVisible() && getAlpha() <= 0.001f;
}

void EphemeralOverlay::flash (int newFadeInMs, int newFadeOutMs, float newPeakAlpha, int repeats)
{
    mode = pulse;
    fadeInMs = juce::jmax (newFadeInMs, 1);
    fadeOutMs = juce::jmax (newFadeOutMs, 1);
    peakAlpha = juce::jlimit (0.0f, 1.0f, newPeakAlpha);
    repeatsLeft = juce::jmax (repeats, 1);
    phase = 0;
    startMs = clock.now();
    // A flash always restarts from transparent, even if an earlier fade was mid-way.
    startAlpha = 0.0f;
    setAlpha (0.0f);
    setVisible (true);
    // Only flash raises the overlay; the other starters keep its z-order.
    toFront (false);
    repaint();
}

void EphemeralOverlay::fadeInAndHold (float alpha)
{
    mode = fadeInHold;
    fadeInMs = holdFadeInMs;
    // Unused while holding, because a fadeInHold overlay never leaves phase 0 unless fadeOut takes
    // over.
    fadeOutMs = 1;
    peakAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    phase = 0;
    repeatsLeft = 1;
    startMs = clock.now();
    startAlpha = 0.0f;
    setAlpha (0.0f);
    setVisible (true);
    repaint();
}

void EphemeralOverlay::fadeOut()
{
    if (isIdle())
        return;

    mode = fadeOutOnly;
    fadeInMs = 1;
    fadeOutMs = fadeOutOnlyMs;
    peakAlpha = 0.0f;
    repeatsLeft = 1;
    // Starts straight in the falling phase from the current alpha, so interrupting a pulse or hold
    // does not jump.
    phase = 1;
    startMs = clock.now();
    startAlpha = getAlpha();
    setVisible (true);
    repaint();
}

void EphemeralOverlay::applyAlpha (float alpha)
{
    // setAlpha repaints only when the stored alpha changes, so a held overlay costs nothing.
    setAlpha (alpha);
}

void EphemeralOverlay::tick (juce::uint32 nowMs)
{
    if (isIdle())
        return;

    auto alpha = getAlpha();

    if (phase == 0)
    {
        const auto t = AnimationClock::progress (nowMs, startMs, fadeInMs);
        alpha = startAlpha + (peakAlpha - startAlpha) * t;

        if (t >= 1.0f)
        {
            // A pulse turns at its peak and falls from it. For example, flash (50, 300, 0.2f, 2)
            // rises 50 ms to 0.2, falls 300 ms to 0, then does this a second time.
            if (mode == pulse)
            {
                startAlpha = peakAlpha;
                phase = 1;
                startMs = nowMs;
            }
            else if (mode == fadeInHold)
            {
                // A fade-in-and-hold pins the peak exactly and stays in phase 0 on every later
                // tick.
                alpha = peakAlpha;
            }
        }

        applyAlpha (alpha);
        return;
    }

    const auto t = AnimationClock::progress (nowMs, startMs, fadeOutMs);
    alpha = (1.0f - t) * startAlpha;

    if (t >= 1.0f)
    {
        alpha = 0.0f;

        // The decrement runs only for pulses. With 2 repeats the first fall leaves 1 and restarts
        // phase 0; the second leaves 0 and hides.
        if (mode == pulse && --repeatsLeft > 0)
        {
            startAlpha = 0.0f;
            phase = 0;
            startMs = nowMs;
        }
        else
        {
            // Keeps getRepeatsLeft from ever reporting a negative count.
            repeatsLeft = juce::jmax (repeatsLeft, 0);
            applyAlpha (alpha);
            setVisible (false);
            return;
        }
    }

    applyAlpha (alpha);
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (colour);
    const auto bounds = getLocalBounds().toFloat();
    const auto anyCurved = curveTopLeft || curveTopRight || curveBottomRight || curveBottomLeft;

    // A zero radius, or no corner marked as curved, falls back to a plain rectangle. The fill
    // colour's own alpha is further scaled by the component alpha.
    if (cornerRadius > 0.0f && anyCurved)
    {
        juce::Path outline;
        // Path takes the corners in the order top-left, top-right, bottom-left, bottom-right.
        outline.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                     cornerRadius, cornerRadius,
                                     curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);
        g.fillPath (outline);
    }
    else
    {
        g.fillRect (bounds);
    }
}
