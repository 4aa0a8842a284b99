/*
 * Turns a polled level into a smoothed, peak-held bar. Each tick reads levelSource, picks a target
 * (forced to zero once the activity source has reported silence for three ticks), holds falling
 * targets for 0.1 s, and moves the level by a one-pole step with separate rise and fall time
 * constants and per-second caps. A repaint is requested only when the level crosses the silence
 * threshold or moves at least 0.002. setSources and clearSources reset all of this state to an
 * empty bar.
 */
#include "ui/toolkit/SimpleVUMeter.h"

#include <cmath>

namespace
{
    constexpr float silenceThreshold = 0.0005f;
    constexpr float peakHoldSeconds = 0.1f;
    constexpr float riseTimeConstant = 0.04f;
    constexpr float fallTimeConstant = 0.42f;
    constexpr float maxRisePerSecond = 24.0f;
    constexpr float maxFallPerSecond = 5.0f;
    constexpr float defaultFrameSeconds = 1.0f / 60.0f;
    constexpr float repaintStep = 0.002f;

    const juce::Colour meterBackground { 0xff2d2d2d };
    const juce::Colour meterRed { 0xffc01c2c };

    // NaN, infinities and negative values give 0; anything above 1 gives 1.
    float sanitisedPosition (float v) noexcept
    {
        if (! std::isfinite (v) || v < 0.0f)
            return 0.0f;

        return juce::jmin (v, 1.0f);
    }
}

SimpleVUMeter::SimpleVUMeter()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    // Recording a start time lets the first tick measure a real interval instead of using the
    // default frame length.
    lastTick.set (clock.now());
}

SimpleVUMeter::~SimpleVUMeter() = default;

void SimpleVUMeter::repaintOnMessageThread()
{
    // Off the message thread the repaint is skipped; the sentinel lastPaintedLevel of -1 makes the
    // next visible tick repaint anyway.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

void SimpleVUMeter::setSources (std::function<float()> level_, std::function<bool()> activity)
{
    levelSource = std::move (level_);
    activitySource = std::move (activity);
    lastTick.set (clock.now());
    // Starting at 3 counts the meter as already silent, so a quiet first tick targets 0 at once.
    silentTicks = 3;
    target = level = holdLeft = 0.0f;
    // With level 0, the difference from -1 is 1, far above repaintStep, so the first tick always
    // repaints.
    lastPaintedLevel = -1.0f;
    repaintOnMessageThread();
}

void SimpleVUMeter::clearSources()
{
    levelSource = nullptr;
    activitySource = nullptr;
    target = level = holdLeft = 0.0f;
    lastPaintedLevel = -1.0f;
    lastTick.clear();
    silentTicks = 3;
    repaintOnMessageThread();
}

void SimpleVUMeter::tick()
{
    tick (clock.now());
}

void SimpleVUMeter::tick (juce::uint32 nowMs)
{
    if (levelSource == nullptr)
        return;

    // While hidden, time still advances but the level is frozen, so showing the meter again does
    // not produce one long step.
    if (! isVisible())
    {
        lastTick.set (nowMs);
        return;
    }

    const auto sinceLastTick = lastTick.since (nowMs);
    // For example, 20 ms since the last tick gives dt = 0.02; with no recorded time, dt is 1/60.
    // The clamp to 0.25 s limits how far a single stalled frame can move the bar.
    auto dt = sinceLastTick.has_value() ? (float) *sinceLastTick * 0.001f : defaultFrameSeconds;
    lastTick.set (nowMs);
    dt = juce::jlimit (0.0f, 0.25f, dt);

    const auto v = sanitisedPosition (levelSource());

    if (activitySource != nullptr)
    {
        // In the quiet branch, silentTicks goes 1, 2, 3: the first two quiet ticks still follow v
        // (itself at or below the threshold), and the third forces the target to 0.
        if (activitySource() || v > silenceThreshold)
        {
            silentTicks = 0;
            target = v;
        }
        else
        {
            silentTicks = juce::jmin (silentTicks + 1, 3);
            target = silentTicks >= 3 ? 0.0f : v;
        }
    }
    else
    {
        // Without an activity source, the target always follows the level directly.
        silentTicks = 0;
        target = v;
    }

    if (! std::isfinite (dt))
        dt = defaultFrameSeconds;

    // Peak hold: a falling target leaves the bar where it is for a moment.
    if (target >= level)
    {
        // Every tick whose target is at or above the level refills the hold, so a fall starts only
        // after 0.1 s without a new peak (about six ticks at 60 fps).
        holdLeft = peakHoldSeconds;
    }
    else if (holdLeft > 0.0f)
    {
        target = level;
        holdLeft = juce::jmax (holdLeft - dt, 0.0f);
    }

    const auto timeConstant = level < target ? riseTimeConstant : fallTimeConstant;
    // At dt = 1/60, k is about 0.341 for a rise and about 0.039 for a fall, so a jump from 0 to 1
    // reaches 0.341 in one frame.
    auto k = 1.0f - std::exp (-dt / timeConstant);

    if (! std::isfinite (k))
        k = 1.0f;

    k = juce::jlimit (0.0f, 1.0f, k);
    const auto next = level + (target - level) * k;
    const auto step = next - level;

    // The step is cut to maxFallPerSecond * dt down or maxRisePerSecond * dt up; at dt = 1/60 that
    // is about 0.083 and 0.4 per frame.
    if (step < -maxFallPerSecond * dt)
        level -= maxFallPerSecond * dt;
    else if (step > maxRisePerSecond * dt)
        level += maxRisePerSecond * dt;
    else
        level = next;

    level = sanitisedPosition (level);

    const auto crossedSilence = (level <= silenceThreshold) != (lastPaintedLevel <= silenceThreshold);

    if (crossedSilence || std::abs (level - lastPaintedLevel) >= repaintStep)
    {
        lastPaintedLevel = level;
        repaint();
    }
}

// Returning false for every point lets all clicks pass to whatever lies beneath the meter.
bool SimpleVUMeter::hitTest (int, int)
{
    return false;
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (meterBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    auto l = level;

    if (l < 0.0f)
        return;

    l = juce::jmin (l, 1.0f);

    if (l <= silenceThreshold)
        return;

    const auto barHeight = h * l;

    // A bar shorter than half a pixel is not drawn at all.
    if (barHeight <= 0.5f)
        return;

    const juce::Rectangle<float> bar (0.0f, h - barHeight, w, barHeight);
    // Opacity starts at 0.18 and adds 0.82 times smoothStep of the level, clamped to 0..1.
    const auto alpha = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * AnimationClock::smoothStep (l));
    const auto red = meterRed.withAlpha (alpha);
    const auto white = juce::Colours::white.withAlpha (alpha);

    // Gradient over the whole meter, not the bar: the bar is white and turns red only within
    // 24 pixels of the meter's top (solid red in the top 8).
    juce::ColourGradient gradient (red, w * 0.5f, 0.0f, white, w * 0.5f, h, false);
    // safeHeight avoids dividing by zero when the meter has no height. For h = 100 the stops fall
    // at 0.08 and 0.24; below 24 pixels of height, the white stop clamps to the bottom.
    const auto safeHeight = juce::jmax (h, 1.0f);
    gradient.addColour (juce::jmin (8.0f / safeHeight, 1.0f), red);
    gradient.addColour (juce::jmin (24.0f / safeHeight, 1.0f), white);

    juce::Graphics::ScopedSaveState saved (g);
    // The clip limits the whole-meter gradient to the bar, and filling a rounded bar rounds its
    // top.
    g.reduceClipRegion (bar.getSmallestIntegerContainer());
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (bar, 3.0f);
}
