/*
 * Runs a delay box edited in milliseconds from 0 to 6 on a 0.01 ms grid. It reads and writes its
 * value only through callbacks from setCallbacks. Drags, Alt-clicks, double-clicks and wheel
 * bursts each open one begin/end gesture pair. tick advances the hover fade, closes wheel gestures
 * after wheelIdleMs of no wheel events, and otherwise polls the getter about every 32 ms so
 * outside changes show.
 */
#include "ui/toolkit/MsDelayForPhaseControl.h"

#include "ui/toolkit/EmbeddedFonts.h"

#include <cmath>

namespace
{
    constexpr float maxDelayMs = 6.0f;
    constexpr float sameValueTolerance = 0.000001f;
    constexpr float followTolerance = 0.0005f;
    constexpr juce::uint32 pollIntervalMs = 32;

    const juce::Colour zeroBase { 0xff2d2d2d };
    const juce::Colour zeroHover { 0xff4c4c4c };
    const juce::Colour activeBase { 0xffe6e7e8 };
    const juce::Colour activeHover { 0xffffffff };
    const juce::Colour draggingFill { 0xff4c4c4c };
}

float quantiseDelayMs (float ms)
{
    // Infinite or NaN input gives 0.
    if (! std::isfinite (ms))
        return 0.0f;

    // Example: 2.345 becomes 234.5, rounds to 235, and returns 2.35; 7 clamps to 6.
    return std::round (juce::jlimit (0.0f, maxDelayMs, ms) * 100.0f) * 0.01f;
}

//==============================================================================
MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    // Closes any open gesture through the end callback before the callbacks disappear.
    clearCallbacks();
}

void MsDelayForPhaseControl::setCallbacks (std::function<float()> getValue,
                                           std::function<void (float)> setValueInMs,
                                           std::function<void()> beginGestureFn,
                                           std::function<void()> endGestureFn)
{
    // An open gesture is ended with the old end callback before it is replaced.
    clearCallbacks();

    getValueCallback = std::move (getValue);
    setValueCallback = std::move (setValueInMs);
    beginGestureCallback = std::move (beginGestureFn);
    endGestureCallback = std::move (endGestureFn);

    if (getValueCallback != nullptr)
        value = readParameter();

    repaint();
}

void MsDelayForPhaseControl::clearCallbacks()
{
    if ((dragging || wheelGesture) && endGestureCallback != nullptr)
        endGestureCallback();

    getValueCallback = nullptr;
    setValueCallback = nullptr;
    beginGestureCallback = nullptr;
    endGestureCallback = nullptr;

    dragging = false;
    wheelGesture = false;
    hoverFade.stop();
}

void MsDelayForPhaseControl::setValue (float ms)
{
    const auto q = quantiseDelayMs (ms);

    // Values within the tolerance of the current one are not re-sent to the setter.
    if (std::abs (q - value) <= sameValueTolerance)
        return;

    value = q;

    if (setValueCallback != nullptr)
        setValueCallback (q);

    repaint();
}

float MsDelayForPhaseControl::readParameter() const
{
    // Without a getter, the local value stands in for the parameter.
    return getValueCallback != nullptr ? quantiseDelayMs (getValueCallback()) : value;
}

void MsDelayForPhaseControl::beginGesture()
{
    if (beginGestureCallback != nullptr)
        beginGestureCallback();
}

void MsDelayForPhaseControl::endGesture()
{
    if (endGestureCallback != nullptr)
        endGestureCallback();
}

void MsDelayForPhaseControl::startHoverFade (float target)
{
    hoverFade.start (target, clock.now());
}

//==============================================================================
void MsDelayForPhaseControl::tick (juce::uint32 nowMs)
{
    if (hoverFade.advance (nowMs))
        repaint();

    // A negative wheelIdleMs counts as 0, so a wheel gesture then ends on the next tick after any
    // elapsed time.
    if (wheelGesture && AnimationClock::elapsed (nowMs, lastWheelMs) > (juce::uint32) juce::jmax (wheelIdleMs, 0))
    {
        wheelGesture = false;
        endGesture();
    }

    const auto sinceLastPoll = lastPoll.since (nowMs);

    // Polling pauses during a drag or wheel gesture so the parameter cannot fight the user's edit.
    // The first poll runs at once because lastPoll holds no time yet.
    if (! dragging && ! wheelGesture && getValueCallback != nullptr
        && (! sinceLastPoll.has_value() || *sinceLastPoll > pollIntervalMs))
    {
        lastPoll.set (nowMs);
        const auto v = readParameter();

        // Any real step on the 0.01 ms grid exceeds the 0.0005 tolerance, so every outside change
        // is followed.
        if (std::abs (v - value) > followTolerance)
        {
            value = v;
            repaint();
        }
    }
}

//==============================================================================
void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    startHoverFade (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    startHoverFade (0.0f);
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // An unfinished wheel gesture is closed first so that gestures never overlap.
    if (wheelGesture)
    {
        wheelGesture = false;
        endGesture();
    }

    // A press without a release in between (a lost mouse-up) must not open a second gesture.
    if (dragging)
    {
        dragging = false;
        endGesture();
    }

    if (getValueCallback != nullptr)
        value = readParameter();

    // A plain press opens a drag gesture. The range in pixels is fixed at the press, so toggling
    // Shift mid-drag has no effect.
    if (! e.mods.isAltDown())
    {
        dragStartValue = value;
        dragStartY = e.y;
        dragPixels = e.mods.isShiftDown() ? fineRangePixels : rangePixels;
        dragging = true;
        beginGesture();
        repaint();
        return;
    }

    if (setValueCallback == nullptr)
        return;

    // Alt-click resets to 0 in a gesture of its own. Already at 0, it only snaps the local value.
    if (std::abs (value) > sameValueTolerance)
    {
        beginGesture();
        setValue (0.0f);
        endGesture();
    }
    else
    {
        value = 0.0f;
        repaint();
    }
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Upward travel increases the value. Example: with dragPixels 300, 50 pixels up adds 50 × 6 /
    // 300 = 1 ms to the value at the press.
    const auto travel = dragStartY - e.y;
    setValue (quantiseDelayMs (dragStartValue + (float) travel * maxDelayMs / (float) juce::jmax (dragPixels, 1)));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;

    // The final quantised value is sent again before the gesture closes.
    if (setValueCallback != nullptr)
        setValueCallback (quantiseDelayMs (value));

    endGesture();
    repaint();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The framework reports two right clicks as a double click too; a right click does nothing.
    if (e.mods.isRightButtonDown() || setValueCallback == nullptr)
        return;

    // Inside an open drag or wheel gesture, the reset joins that gesture instead of opening
    // another.
    const auto gestureOpen = dragging || wheelGesture;

    if (! gestureOpen)
        beginGesture();

    setValue (0.0f);
    // Rebases the drag and wheel accumulators on 0 so that further steps start from the reset.
    dragStartValue = 0.0f;
    wheelValue = 0.0;

    if (! gestureOpen)
        endGesture();
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (setValueCallback == nullptr || dragging || wheel.deltaY == 0.0f)
        return;

    // Only the sign of deltaY counts. Each event moves one step of 6 / wheelPixels ms, so with 600
    // pixels a notch is 0.01 ms.
    auto direction = wheel.deltaY >= 0.0f ? 1.0 : -1.0;

    if (wheel.isReversed)
        direction = -direction;

    if (! wheelGesture)
    {
        wheelGesture = true;
        wheelValue = getValueCallback != nullptr ? (double) readParameter() : (double) value;
        wheelPixels = e.mods.isShiftDown() ? fineRangePixels : rangePixels;
        beginGesture();
    }

    // Every wheel event pushes back the idle timeout that tick uses to close the gesture.
    lastWheelMs = clock.now();

    wheelValue = juce::jlimit (0.0, (double) maxDelayMs, wheelValue + direction * maxDelayMs / juce::jmax (wheelPixels, 1));
    const auto q = quantiseDelayMs ((float) wheelValue);

    // Normal steps stay on the 0.01 ms grid; fine steps accumulate below it.
    if (wheelPixels == rangePixels)
        wheelValue = q;

    setValue (q);
}

bool MsDelayForPhaseControl::hitTest (int x, int y)
{
    return getLocalBounds().contains (x, y);
}

//==============================================================================
juce::String MsDelayForPhaseControl::getDisplayedText() const
{
    // Example: 1.5 shows as "1.50ms".
    const auto shown = std::round (value * 100.0f) / 100.0f;
    return juce::String (shown, 2) + "ms";
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    const auto shown = std::round (value * 100.0f) / 100.0f;
    const auto isZero = std::abs (shown) <= sameValueTolerance;

    // A zero value draws a dark box with white text; any other value draws a light box with black
    // text. Hover brightens either, and dragging overrides both.
    const auto base = isZero ? zeroBase : activeBase;
    const auto hoverColour = isZero ? zeroHover : activeHover;
    auto fill = base.interpolatedWith (hoverColour, juce::jlimit (0.0f, 1.0f, getHover()));
    auto textColour = isZero ? juce::Colours::white : juce::Colours::black;

    if (dragging)
    {
        fill = draggingFill;
        textColour = juce::Colours::white;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);

    g.setColour (textColour);
    g.setFont (textFont);
    g.drawText (getDisplayedText(), getLocalBounds(), juce::Justification::centred, false);
}
