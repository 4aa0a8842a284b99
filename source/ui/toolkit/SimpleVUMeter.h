#pragma once

#include "ui/toolkit/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
/**
    A vertical level bar driven by two callbacks: the meter position (0..1) and whether audio is
    running. It rises fast (40 ms) and falls slowly (420 ms), holds a peak for 0.1 s, never moves
    faster than 24 full scales per second up or 5 down, and turns red only near its top.

    tick() is called every frame by the editor; it repaints only when the bar visibly moved.
*/
class SimpleVUMeter : public juce::Component
{
public:
    SimpleVUMeter();
    ~SimpleVUMeter() override;

    /** Takes new sources (replacing the old ones) and starts from an empty bar. */
    void setSources (std::function<float()> level, std::function<bool()> activity);

    /** Drops both sources; the meter stays empty and ignores ticks until new ones arrive. */
    void clearSources();

    /** Per-frame update at the clock's current time. */
    void tick();

    /** Per-frame update at a given time; tick() calls this with the clock's time. */
    void tick (juce::uint32 nowMs);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    float getLevel() const noexcept { return level; }
    float getTarget() const noexcept { return target; }
    float getHoldLeft() const noexcept { return holdLeft; }
    int getSilentTicks() const noexcept { return silentTicks; }

    /** Time source of tick() and of the sources' start time. */
    AnimationClock clock;

private:
    void repaintOnMessageThread();

    std::function<float()> levelSource;
    std::function<bool()> activitySource;
    AnimationClock::Moment lastTick;
    int silentTicks = 3;
    float target = 0.0f;
    float level = 0.0f;
    float holdLeft = 0.0f;
    float lastPaintedLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
