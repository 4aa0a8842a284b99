/*
 * Checks the millisecond delay control, a pill that shows a value from 0 to 6 ms with two decimals
 * and changes it through left-button drags, wheel notches, Alt-click and double-click. A fake
 * parameter binding records every set, begin and end the control issues and flags nested or
 * unmatched gestures, so most tests end by asserting the gestures are balanced. The fixture feeds
 * mouse events straight to the control and drives time through a manual clock. That clock is
 * handed to the control and to tick, which closes idle wheel gestures, polls the parameter and
 * advances the hover fade. A seeded random run mixes all inputs to show that range and balance
 * hold throughout.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "support/UserDriver.h"
#include "ui/toolkit/MsDelayForPhaseControl.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace toolkitTest;

namespace
{
    /** Stands in for the parameter binding: stores the value and logs every call, and checks
        that change gestures never nest or close twice. */
    struct FakeDelayParameter
    {
        // Returned by the getter and overwritten by the setter; tests also write it directly to
        // act as host automation.
        float valueMs = 0.0f;
        // Count of open gestures: a begin must take it from 0 to 1 and an end from 1 to 0,
        // otherwise nestingError latches.
        int depth = 0;
        int begins = 0;
        int ends = 0;
        bool nestingError = false;
        // Ordered entries "begin", "end" and "set" with the value to two decimals, which the tests
        // compare whole.
        juce::StringArray log;

        void bind (MsDelayForPhaseControl& control)
        {
            control.setCallbacks ([this] { return valueMs; },
                                  [this] (float ms) { valueMs = ms; log.add ("set " + juce::String (ms, 2)); },
                                  [this] { ++begins; if (++depth != 1) nestingError = true; log.add ("begin"); },
                                  [this] { ++ends; if (--depth != 0) nestingError = true; log.add ("end"); });
        }

        // A binding is balanced when no nesting slip happened, no gesture is open and every begin
        // had its end.
        bool balanced() const { return ! nestingError && depth == 0 && begins == ends; }
    };

    struct DelayControlTest : public ::testing::Test
    {
        DelayControlTest()
        {
            control.setBounds (0, 0, 60, 32);
            // The control reads time from the fixture's manual clock, so tick times can be chosen
            // exactly.
            control.clock.setSource (clock.source());
            parameter.bind (control);
        }

        void press (int y, int extraMods = 0, int clicks = 1)
        {
            // The press point is also the mouse-down position, and pressY keeps it for later drags
            // and the release.
            control.mouseDown (mouseEvent (control, { 30.0f, (float) y }, leftButton (extraMods), { 30.0f, (float) y }, clicks));
            pressY = y;
        }

        void dragTo (int y, int extraMods = 0)
        {
            // Each drag event carries the original press point as its mouse-down position, so a
            // drag is an offset from pressY.
            control.mouseDrag (mouseEvent (control, { 30.0f, (float) y }, leftButton (extraMods), { 30.0f, (float) pressY }));
        }

        void release (int y)
        {
            // The release carries no button modifiers, as a real mouse-up does.
            control.mouseUp (mouseEvent (control, { 30.0f, (float) y }, juce::ModifierKeys(), { 30.0f, (float) pressY }));
        }

        void wheel (float delta, int mods = 0, bool reversed = false)
        {
            // Always sent at the centre of the 60-by-32 control; reversed marks a wheel whose
            // direction is inverted.
            control.mouseWheelMove (mouseEvent (control, { 30.0f, 16.0f }, juce::ModifierKeys (mods)), wheelNotch (delta, reversed));
        }

        ManualClock clock;
        FakeDelayParameter parameter;
        MsDelayForPhaseControl control;
        int pressY = 0;
    };
}

TEST (QuantiseDelayMs, ClampsAndSnapsToTheHundredthGrid)
{
    struct Case
    {
        float input;
        float expected;
    };

    // Values snap to 0.01 ms and clamp to 0..6; NaN and both infinities become 0 rather than being
    // clamped to an end.
    const Case cases[] = {
        { 0.0f, 0.0f },
        { 1.234f, 1.23f },
        { 1.236f, 1.24f },
        { 2.0f, 2.0f },
        { -0.5f, 0.0f },
        { 6.0f, 6.0f },
        { 9.0f, 6.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (quantiseDelayMs (c.input), c.expected, 1.0e-6f) << "input " << c.input;
}

TEST_F (DelayControlTest, DragUpSetsTheDelayAndReleaseCommitsAndClosesTheGesture)
{
    press (200);
    EXPECT_TRUE (control.isDragging());
    // The press alone opens the gesture without setting a value.
    EXPECT_EQ (parameter.log, juce::StringArray ({ "begin" }));

    // 375 pixels up reads 3.00 ms, so an unmodified drag moves 1 ms per 125 pixels.
    dragTo (200 - 375);
    EXPECT_EQ (control.getDisplayedText(), "3.00ms");
    EXPECT_FLOAT_EQ (parameter.valueMs, 3.0f);

    release (200 - 375);
    EXPECT_FALSE (control.isDragging());
    // The release sets the final value once more before it closes the gesture.
    EXPECT_EQ (parameter.log, juce::StringArray ({ "begin", "set 3.00", "set 3.00", "end" }));
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, ShiftAtThePressMakesTheDragEightTimesFiner)
{
    press (200, juce::ModifierKeys::shiftModifier);
    dragTo (100); // Shift released mid-drag: the press decided the scale
    // 100 pixels unmodified would give 0.80 ms; eight times finer gives 0.10 ms.
    EXPECT_EQ (control.getDisplayedText(), "0.10ms");
    release (100);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, DraggingPastEitherEndStaysInRange)
{
    press (500);
    // 2000 pixels up would be 16 ms, clamped to 6; the same distance down clamps to 0.
    dragTo (500 - 2000);
    EXPECT_EQ (control.getDisplayedText(), "6.00ms");
    dragTo (500 + 2000);
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    release (500 + 2000);
    EXPECT_FLOAT_EQ (parameter.valueMs, 0.0f);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, AltClickResetsInOneGestureAndDoesNothingAtZero)
{
    control.setValue (2.5f);
    parameter.log.clear();

    press (10, juce::ModifierKeys::altModifier);
    // The reset is one complete begin, set, end triple, and no drag follows the press.
    EXPECT_EQ (parameter.log, juce::StringArray ({ "begin", "set 0.00", "end" }));
    EXPECT_FALSE (control.isDragging());

    parameter.log.clear();
    press (10, juce::ModifierKeys::altModifier);
    // Already at zero, Alt-click issues no calls at all.
    EXPECT_TRUE (parameter.log.isEmpty());
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, RightClickDoesNothing)
{
    control.setValue (1.0f);
    parameter.log.clear();

    // A right-button press and drag leave both the value and the parameter untouched.
    control.mouseDown (mouseEvent (control, { 30, 16 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    control.mouseDrag (mouseEvent (control, { 30, -300 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    control.mouseUp (mouseEvent (control, { 30, -300 }, juce::ModifierKeys()));

    EXPECT_TRUE (parameter.log.isEmpty());
    EXPECT_FLOAT_EQ (control.getValue(), 1.0f);
}

TEST_F (DelayControlTest, OnlyLeftButtonGesturesChangeTheValueThroughTheRealMouse)
{
    // Delivered through a real window, so that the framework counts the clicks: it reports a
    // right-button double click as a double click too.
    constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
    const juce::Point<float> centre (30.0f, 16.0f);

    struct Case
    {
        const char* name;
        std::function<void (UserDriver&)> gesture;
        const char* shown;
        bool changesTheParameter;
    };

    // Each gesture goes through a real window; the left-button rows show the path works by
    // resetting 1.50 to 0.00.
    const Case cases[] = {
        { "right click",        [&] (UserDriver& u) { u.rightClick (centre); },                     "1.50ms", false },
        { "right double click", [&] (UserDriver& u) { u.doubleClick (centre, {}, right); },         "1.50ms", false },
        { "right drag up",      [&] (UserDriver& u) { u.press (centre, {}, right);
                                                      u.dragTo ({ 30.0f, -200.0f });
                                                      u.release ({ 30.0f, -200.0f }); },             "1.50ms", false },
        { "alt right click",    [&] (UserDriver& u) { u.rightClick (centre, alt); },                "1.50ms", false },
        // The same path with the left button resets, so the events above did arrive.
        { "left double click",  [&] (UserDriver& u) { u.doubleClick (centre); },                    "0.00ms", true },
        { "alt left click",     [&] (UserDriver& u) { u.click (centre, alt); },                     "0.00ms", true },
    };

    for (const auto& c : cases)
    {
        // A fresh window each pass; the control is added again and reset to 1.5 ms so that every
        // case starts alike.
        juce::Component window;
        window.setSize (100, 60);
        window.addAndMakeVisible (control);
        control.setBounds (0, 0, 60, 32);
        control.setValue (1.5f);
        parameter.log.clear();

        UserDriver user (window);
        ASSERT_TRUE (user.hasWindow()) << "no window for the mouse events";
        c.gesture (user);

        EXPECT_EQ (control.getDisplayedText(), c.shown) << c.name;
        EXPECT_EQ (! parameter.log.isEmpty(), c.changesTheParameter) << c.name << ": " << parameter.log.joinIntoString (", ");
        EXPECT_FLOAT_EQ (parameter.valueMs, c.changesTheParameter ? 0.0f : 1.5f) << c.name;
        EXPECT_FALSE (control.isDragging()) << c.name;
        EXPECT_TRUE (parameter.balanced()) << c.name;
    }
}

TEST_F (DelayControlTest, WheelNotchesStepOneHundredthOrOneThousandthWithShift)
{
    // Ten notches of 0.1 take 0 to 0.10 ms, one hundredth each, all inside one gesture.
    for (int i = 0; i < 10; ++i)
        wheel (0.1f);

    EXPECT_EQ (control.getDisplayedText(), "0.10ms");
    EXPECT_EQ (parameter.begins, 1);
    EXPECT_TRUE (control.isWheelGestureOpen());

    // The gesture ends only after more than 250 ms without wheel events.
    control.tick (clock.nowMs + 250);
    EXPECT_TRUE (control.isWheelGestureOpen());
    // 251 ms of quiet is past the limit, so this tick closes the gesture.
    control.tick (clock.nowMs + 251);
    EXPECT_FALSE (control.isWheelGestureOpen());
    EXPECT_TRUE (parameter.balanced());

    clock.nowMs += 1000;
    control.setValue (0.0f);

    // Shift notches step one thousandth: ten of them give 0.010, shown as 0.01ms.
    for (int i = 0; i < 10; ++i)
        wheel (0.1f, juce::ModifierKeys::shiftModifier);

    EXPECT_EQ (control.getDisplayedText(), "0.01ms");

    for (int i = 0; i < 4; ++i)
        wheel (-0.1f, juce::ModifierKeys::shiftModifier);

    EXPECT_EQ (control.getDisplayedText(), "0.01ms"); // 0.006 rounds back up to 0.01

    // Two more notches bring it to 0.004, which shows as 0.00ms.
    wheel (-0.1f, juce::ModifierKeys::shiftModifier);
    wheel (-0.1f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");

    // Lets the wheel gesture time out so that the binding ends balanced.
    control.tick (clock.nowMs + 300);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, ReversedWheelAndZeroDeltaAndDragIgnoreRules)
{
    // With reversed set, a positive delta moves down, so at zero the value stays at zero.
    wheel (0.2f, 0, true);
    EXPECT_EQ (control.getDisplayedText(), "0.00ms"); // reversed up at 0 clamps at 0
    // A negative reversed delta of 0.2 moves up one hundredth, the same step a 0.1 notch gave
    // above.
    wheel (-0.2f, 0, true);
    EXPECT_EQ (control.getDisplayedText(), "0.01ms");

    const auto eventsBefore = parameter.log.size();
    // A zero delta logs nothing, so it neither sets a value nor opens a gesture.
    wheel (0.0f);
    EXPECT_EQ (parameter.log.size(), eventsBefore);

    // Closes the open wheel gesture before the drag starts.
    control.tick (clock.nowMs + 300);
    press (100);
    wheel (0.5f); // ignored during a drag
    EXPECT_FALSE (control.isWheelGestureOpen());
    release (100);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, PressDuringAWheelGestureEndsItBeforeTheDragBegins)
{
    wheel (0.1f);
    wheel (0.1f);
    press (50);

    // The open wheel gesture is ended before the press begins the drag gesture, so the two never
    // nest.
    EXPECT_EQ (parameter.log, juce::StringArray ({ "begin", "set 0.01", "set 0.02", "end", "begin" }));
    EXPECT_FALSE (control.isWheelGestureOpen());
    release (50);
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, DoubleClickResetsWithinTheOpenDragOrInItsOwnGesture)
{
    control.setValue (4.0f);
    parameter.log.clear();

    // The framework's order for a double-click: down, up, down, double-click, up.
    press (16);
    release (16);
    press (16, 0, 2);
    // The double-click arrives while the second press's drag gesture is open and resets to zero
    // inside it, without a gesture of its own.
    control.mouseDoubleClick (mouseEvent (control, { 30, 16 }, leftButton(), { 30, 16 }, 2));
    EXPECT_FLOAT_EQ (parameter.valueMs, 0.0f);
    dragTo (16); // the drag now starts from zero
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    release (16);
    // One gesture comes from each press; the double-click added none.
    EXPECT_EQ (parameter.begins, 2);
    EXPECT_TRUE (parameter.balanced());

    // Without an open gesture (e.g. a double-click delivered on its own) it makes its own.
    control.setValue (1.5f);
    parameter.log.clear();
    control.mouseDoubleClick (mouseEvent (control, { 30, 16 }));
    EXPECT_EQ (parameter.log, juce::StringArray ({ "begin", "set 0.00", "end" }));
}

TEST_F (DelayControlTest, FollowsTheParameterOnlyWhileIdleAndNotFasterThanThePollInterval)
{
    auto now = clock.nowMs;
    // This first tick sets the poll baseline.
    control.tick (now);

    press (100);
    parameter.valueMs = 2.0f; // host automation during the drag
    control.tick (now += 100);
    // An open drag gesture holds the shown value, so automation during it is not followed.
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    release (100);

    // The release committed 0; the host moves it again afterwards.
    parameter.valueMs = 2.0f;
    const auto lastPoll = now + 40;
    // 40 ms after the last tick is past the poll interval, so idle polling picks up 2 ms.
    control.tick (lastPoll);
    EXPECT_EQ (control.getDisplayedText(), "2.00ms");

    parameter.valueMs = 3.0f;
    control.tick (lastPoll + 32); // not more than 32 ms since the last poll
    EXPECT_EQ (control.getDisplayedText(), "2.00ms");
    control.tick (lastPoll + 33);
    // 33 ms is past the interval, so the new value shows.
    EXPECT_EQ (control.getDisplayedText(), "3.00ms");

    parameter.valueMs = std::numeric_limits<float>::quiet_NaN();
    // A NaN read from the parameter is shown as 0.00ms, as with setValue.
    control.tick (lastPoll + 100);
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    EXPECT_TRUE (parameter.balanced());
}

TEST_F (DelayControlTest, ReplacingOrClearingCallbacksClosesTheOpenGesture)
{
    press (100);
    FakeDelayParameter other;
    // Rebinding mid-drag ends the drag on the old binding before switching to the new one.
    other.bind (control);
    EXPECT_TRUE (parameter.balanced());
    EXPECT_FALSE (control.isDragging());
    release (100); // the old drag is gone: nothing reaches the new binding
    EXPECT_TRUE (other.log.isEmpty());

    wheel (0.1f);
    // clearCallbacks also ends the open wheel gesture on the current binding.
    control.clearCallbacks();
    EXPECT_TRUE (other.balanced());
    EXPECT_EQ (other.begins, 1);

    FakeDelayParameter third;
    {
        // Destroying a control with a drag gesture open still sends the end.
        MsDelayForPhaseControl temporary;
        third.bind (temporary);
        temporary.mouseDown (mouseEvent (temporary, { 10, 10 }));
    }
    EXPECT_TRUE (third.balanced());
    EXPECT_EQ (third.begins, 1);
}

TEST_F (DelayControlTest, RandomEventSequencesAlwaysKeepGesturesBalanced)
{
    // The fixed seed keeps the 5000-step sequence the same on every run.
    std::mt19937 random (1234);
    std::uniform_int_distribution<int> pick (0, 10);
    auto now = clock.nowMs;

    for (int step = 0; step < 5000; ++step)
    {
        // y runs from -100 to 299, so presses and drags often fall outside the 32-pixel-tall
        // control.
        const auto y = (int) (random() % 400) - 100;
        // Shift is held on about a quarter of events and Alt on about a sixth, independently.
        const auto mods = (random() % 4 == 0 ? juce::ModifierKeys::shiftModifier : 0)
                        | (random() % 6 == 0 ? juce::ModifierKeys::altModifier : 0);

        switch (pick (random))
        {
            case 0: press (y, mods); break;
            case 1: press (y, mods, 2); break;
            case 2: dragTo (y, mods); break;
            case 3: release (y); break;
            case 4: wheel ((random() % 2 == 0) ? 0.1f : -0.1f, mods); break;
            case 5: control.mouseDoubleClick (mouseEvent (control, { 30, 16 })); break;
            case 6: control.mouseDown (mouseEvent (control, { 30, 16 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier))); break;
            // Simulated automation goes up to 6.99 ms, above the 6 ms top, so the control's
            // clamping is exercised.
            case 7: parameter.valueMs = (float) (random() % 700) * 0.01f; break;
            // Occasional rebinding to the same fake, which must close any open gesture first.
            case 8: if (random() % 20 == 0) parameter.bind (control); break;
            default: break;
        }

        // Time moves 0 to 119 ms per step, so wheel gestures sometimes time out and sometimes stay
        // open.
        clock.nowMs = (now += (juce::uint32) (random() % 120));
        control.tick (now);

        // Checked on every step so that the first slip is reported with its step number.
        ASSERT_FALSE (parameter.nestingError) << "step " << step;
        ASSERT_GE (control.getValue(), 0.0f);
        ASSERT_LE (control.getValue(), 6.0f);
    }

    // Clearing the callbacks closes whatever gesture was left open, so begins must equal ends.
    control.clearCallbacks();
    EXPECT_TRUE (parameter.balanced()) << parameter.begins << " begins, " << parameter.ends << " ends";
}

TEST_F (DelayControlTest, HoverFadesWithSmoothstepOver250Milliseconds)
{
    control.mouseEnter (mouseEvent (control, { 30, 16 }));
    control.tick (clock.nowMs + 50);
    EXPECT_NEAR (control.getHover(), 0.104f, 1.0e-4f); // 0.2^2 * (3 - 0.4)
    control.tick (clock.nowMs + 125);
    // At 125 ms, half of the 250 ms fade, smoothstep gives exactly 0.5.
    EXPECT_NEAR (control.getHover(), 0.5f, 1.0e-5f);
    control.tick (clock.nowMs + 250);
    EXPECT_FLOAT_EQ (control.getHover(), 1.0f);
    // At 250 ms the hover animation has ended.
    EXPECT_FALSE (control.isHoverAnimating());
}

TEST_F (DelayControlTest, DrawsZeroDarkAndOtherValuesLightWithHoverAndDragColours)
{
    struct Case
    {
        const char* name;
        float value;
        float hover;
        bool dragging;
        juce::uint32 fill;
        juce::uint32 text;
    };

    // Zero draws dark and other values light; each row gives the fill and text colours expected
    // with hover or a drag.
    const Case cases[] = {
        { "delay-zero", 0.0f, 0.0f, false, 0xff2d2d2d, 0xffffffff },
        { "delay-zero-hovered", 0.0f, 1.0f, false, 0xff4c4c4c, 0xffffffff },
        { "delay-active", 1.25f, 0.0f, false, 0xffe6e7e8, 0xff000000 },
        { "delay-active-hovered", 1.25f, 1.0f, false, 0xffffffff, 0xff000000 },
        { "delay-dragging", 1.25f, 0.0f, true, 0xff4c4c4c, 0xffffffff },
    };

    for (const auto& c : cases)
    {
        // A fresh pill, clock and binding per row, so hover and gesture state never carry over.
        MsDelayForPhaseControl pill;
        ManualClock pillClock;
        pill.clock.setSource (pillClock.source());
        pill.setBounds (0, 0, 60, 32);
        FakeDelayParameter binding;
        binding.valueMs = c.value;
        binding.bind (pill);

        if (c.hover > 0.0f)
        {
            pill.mouseEnter (mouseEvent (pill, { 30, 16 }));
            // A full 250 ms brings the hover to 1.
            pill.tick (pillClock.nowMs + 250);
        }

        if (c.dragging)
            pill.mouseDown (mouseEvent (pill, { 30, 16 }));

        // Rendered over a fixed background so that the rounded corners can be told apart from the
        // fill.
        const auto image = renderOver (pill, juce::Colour (0xff808000));
        uiSnapshot::saveSnapshot (c.name, image);

        // Fill beside the text, inside the rounded corners.
        EXPECT_TRUE (closeTo (image.getPixelAt (6, 16), juce::Colour (c.fill))) << c.name << ": " << describe (image.getPixelAt (6, 16));
        // The corner is outside the 12-pixel rounding: background shows.
        EXPECT_TRUE (closeTo (image.getPixelAt (0, 0), juce::Colour (0xff808000), 40)) << c.name;

        // The text colour appears in the middle.
        const auto textPixels = countPixels (image, [&] (juce::Colour p) { return closeTo (p, juce::Colour (c.text), 40); },
                                             { 8, 8, 44, 16 });
        EXPECT_GT (textPixels, 10) << c.name;

        if (c.dragging)
            pill.mouseUp (mouseEvent (pill, { 30, 16 }, juce::ModifierKeys()));
    }
}

TEST (MsDelayForPhaseControl, ShowsTwoDecimalsAndRejectsNonFiniteValues)
{
    MsDelayForPhaseControl control;
    // A new control with no callbacks shows zero.
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");
    control.setValue (6.0f);
    EXPECT_EQ (control.getDisplayedText(), "6.00ms");
    control.setValue (1.256f);
    // 1.256 rounds to 1.26 for display.
    EXPECT_EQ (control.getDisplayedText(), "1.26ms");
    control.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (control.getDisplayedText(), "0.00ms");

    // Without callbacks, pointer gestures change nothing.
    control.setBounds (0, 0, 60, 32);
    control.mouseWheelMove (mouseEvent (control, { 30, 16 }), wheelNotch (0.1f));
    EXPECT_FALSE (control.isWheelGestureOpen());
    // The hit area is the whole 60-by-32 rectangle, corners included, even though painting leaves
    // the corner pixel showing the background.
    EXPECT_TRUE (control.hitTest (0, 0));
    EXPECT_TRUE (control.hitTest (59, 31));
}
