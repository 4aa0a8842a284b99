#pragma once

#include "ui/toolkit/AnimationClock.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Clamps a delay to 0..6 ms and puts it on the 0.01 ms grid (halves away from zero);
    a non-finite delay gives 0. */
float quantiseDelayMs (float ms);

//==============================================================================
/**
    The wet-path alignment delay (0 to 6 ms in 0.01 ms steps) as a small pill showing e.g.
    "1.25ms". Drag up and down (Shift at the press for fine steps), turn the mouse wheel (Shift for
    fine steps), Alt-click or double-click to reset to zero. Zero draws dark with white text, any
    other value light with black text.

    The control holds no parameter: its owner binds it through four callbacks (get and set the
    value in ms, begin and end a change gesture). Every begin-gesture call is matched by exactly
    one end-gesture call, also when callbacks are replaced or cleared mid-gesture.

    tick (nowMs), called every frame, runs the hover fade, ends a wheel gesture after 250 ms
    without wheel events, and follows the parameter while idle (polling at most every 33 ms).
*/
class MsDelayForPhaseControl : public juce::Component
{
public:
    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    /** Replaces the callbacks (closing any open gesture on the old ones) and shows the value. */
    void setCallbacks (std::function<float()> getValue,
                       std::function<void (float)> setValueInMs,
                       std::function<void()> beginGesture,
                       std::function<void()> endGesture);

    /** Closes any open gesture and drops the callbacks. */
    void clearCallbacks();

    /** Shows a new value and passes it to the set callback when it moved. */
    void setValue (float ms);

    float getValue() const noexcept { return value; }

    void startHoverFade (float target);

    /** Per-frame step: hover fade, wheel gesture timeout, parameter following. */
    void tick (juce::uint32 nowMs);

    bool isDragging() const noexcept { return dragging; }
    bool isWheelGestureOpen() const noexcept { return wheelGesture; }
    float getHover() const noexcept { return hoverFade.getAmount(); }
    bool isHoverAnimating() const noexcept { return hoverFade.isRunning(); }

    /** The text shown, e.g. "0.00ms" or "1.25ms". */
    juce::String getDisplayedText() const;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** Travel for the full 6 ms, normally and with Shift; a wheel gesture ends after wheelIdleMs. */
    int rangePixels = 750;
    int fineRangePixels = 6000;
    int wheelIdleMs = 250;

    /** Time source of mouse and wheel events. */
    AnimationClock clock;

private:
    void beginGesture();
    void endGesture();
    float readParameter() const;

    std::function<float()> getValueCallback;
    std::function<void (float)> setValueCallback;
    std::function<void()> beginGestureCallback;
    std::function<void()> endGestureCallback;

    float value = 0.0f;
    bool hovered = false;
    bool dragging = false;
    HoverFade hoverFade { 250, HoverFade::Curve::smoothStep };
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int dragPixels = 750;
    bool wheelGesture = false;
    juce::uint32 lastWheelMs = 0;
    double wheelValue = 0.0;
    int wheelPixels = 750;
    AnimationClock::Moment lastPoll;

    // Made once: paint runs on every frame of a fade.
    const juce::Font textFont = makeMediumFontNoFallback (15.0f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
